// Reading and writing the DragonDOS file header (layout in dragondos_file.h) and relinking program lines.
#include "dragondos_file.h"

#include "parse_intermediate.h"

#include <algorithm>

namespace dragondos {

namespace {

// Reads a big-endian word: the bytes 0x24 0x01 give 0x2401.
unsigned Word(const unsigned char* at)
{
    return static_cast<unsigned>(at[0]) << 8 | at[1];
}

// Stores the high byte first; bits above 0xFFFF are dropped.
void PutWord(std::string& bytes, std::size_t offset, unsigned value)
{
    bytes[offset] = static_cast<char>(value >> 8 & 0xFF);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}

}  // namespace

std::optional<FileHeader> ReadFileHeader(const unsigned char* data, std::size_t size)
{
    // The size is checked first so that reading the tail marker at TailOffset stays within `data`.
    if (size < HeaderSize || data[0] != HeadMarker || data[TailOffset] != TailMarker)
        return std::nullopt;
    const unsigned char type = data[TypeOffset];
    if (type != TypeBasic && type != TypeMachineCode)
        return std::nullopt;
    FileHeader header;
    header.type = type;
    header.load = Word(data + LoadOffset);
    header.length = Word(data + LengthOffset);
    header.exec = Word(data + ExecOffset);
    return header;
}

std::string HeaderBytes(const FileHeader& header)
{
    std::string bytes(HeaderSize, '\0');
    bytes[0] = static_cast<char>(HeadMarker);
    bytes[TypeOffset] = static_cast<char>(header.type);
    PutWord(bytes, LoadOffset, header.load);
    PutWord(bytes, LengthOffset, header.length);
    PutWord(bytes, ExecOffset, header.exec);
    bytes[TailOffset] = static_cast<char>(TailMarker);
    return bytes;
}

bool LengthCountsHeader(const FileHeader& header, std::size_t fileSize)
{
    // A 100-byte file whose field reads 100 counts the header; one reading 91 does not.
    return fileSize > HeaderSize && header.length == fileSize;
}

void Relink(std::string& program, std::size_t offset, unsigned address)
{
    std::size_t pos = offset;
    while (pos + intermediate::LinkSize <= program.size()) {
        const unsigned char* at = reinterpret_cast<const unsigned char*>(program.data()) + pos;
        if (Word(at) == 0)
            return;
        // The line end is searched for only after the link and line-number fields, so a zero byte
        // in either is not taken as the end.
        const std::size_t textStart = pos + intermediate::LinkSize + intermediate::LineNumberSize;
        if (textStart > program.size())
            return;
        const std::size_t end = program.find(static_cast<char>(intermediate::LineEnd), textStart);
        if (end == std::string::npos)
            return;
        const std::size_t next = end + 1;
        // Each link becomes the address of the next line: a 10-byte line at 0x2401 gets the link
        // 0x240B, and the next line continues from there.
        address += static_cast<unsigned>(next - pos);
        PutWord(program, pos, address & 0xFFFF);
        pos = next;
    }
}

std::string BasicFile(const std::string& lines)
{
    FileHeader header;
    // Only the length field is capped at MaxProgramLength; the file still carries all of `lines`.
    header.length = static_cast<unsigned>(std::min<std::size_t>(lines.size(), intermediate::MaxProgramLength));
    std::string file = HeaderBytes(header) + lines;
    // The lines start after the 9 header bytes and are linked for the header's default load
    // address.
    Relink(file, HeaderSize, BasicLoadAddress);
    return file;
}

}  // namespace dragondos
