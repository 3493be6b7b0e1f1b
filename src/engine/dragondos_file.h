// The DragonDOS file header that heads every BASIC program and machine-code file the Dragon's disk system
// saves, and the program lines behind it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

/*
 * A DragonDOS file. Every number is unsigned, most significant byte first.
 *
 *   offset  size  content
 *   0       1     0x55: marks a DragonDOS file
 *   1       1     file type: 0x01 BASIC program, 0x02 machine code
 *   2       2     load address: where the data lay in memory (a BASIC program: &H2401 with the DOS)
 *   4       2     length of the data after the header. One tool writes the whole file size, header included;
 *                 the DOS loads such a file all the same, so it is read and reported, never written.
 *   6       2     exec address (a BASIC program: &H8B8D, the ROM's ?FC ERROR routine)
 *   8       1     0xAA: the complement of the first byte
 *   9       n     the data: for a BASIC program the program lines as in parse_intermediate.h, from the first
 *                 link field to the end-of-program marker, linked for the load address
 *
 * A file without this header (a .DAT file, a program saved as text) is stored as it is.
 */
namespace dragondos {

const unsigned char HeadMarker = 0x55;
const unsigned char TailMarker = 0xAA;
const std::size_t HeaderSize = 9;
const std::size_t TypeOffset = 1;
const std::size_t LoadOffset = 2;
const std::size_t LengthOffset = 4;
const std::size_t ExecOffset = 6;
const std::size_t TailOffset = 8;
const unsigned char TypeBasic = 0x01;
const unsigned char TypeMachineCode = 0x02;
const unsigned BasicLoadAddress = 0x2401;
const unsigned BasicExecAddress = 0x8B8D;

struct FileHeader {
    unsigned char type = TypeBasic;
    unsigned load = BasicLoadAddress;
    unsigned length = 0;
    unsigned exec = BasicExecAddress;
};

// The header at the start of the `size` bytes of `data`: both markers in place and a known file type.
std::optional<FileHeader> ReadFileHeader(const unsigned char* data, std::size_t size);
// The 9 header bytes.
std::string HeaderBytes(const FileHeader& header);
// True when the length field counts the header too: it equals the whole file size of `fileSize` bytes.
bool LengthCountsHeader(const FileHeader& header, std::size_t fileSize);

// Rewrites the link fields of the program lines that begin at `offset` of `program` so that the first line
// lies at `address`; stops at the end-of-program marker or where the bytes end.
void Relink(std::string& program, std::size_t offset, unsigned address);

// A BASIC program file: the header for the program lines of `lines` (from the first link field to the end
// marker, linked for &H2401) followed by them.
std::string BasicFile(const std::string& lines);

}  // namespace dragondos
