// The layout of a Color Computer / Dragon cassette, stated once: the recorded byte stream of blocks, the name
// block, and the leaders and pauses our writers put around them.
#pragma once

#include <cstddef>

// A tape is a stream of bits, least significant bit of each byte first, with no framing between bytes. A
// `.cas` image is that stream with the pauses left out (some tools write zero bytes for them); it may start
// on any bit when it was taken from a real tape.
//
// Block, as recorded:
//   offset  size    meaning
//   0       1       55        block start (preceded by a leader of 55 bytes after every motor start)
//   1       1       3C        sync: the reader hunts for it bit by bit
//   2       1       type      00 name block, 01 data block, FF end-of-file block
//   3       1       length    number of data bytes, 0 to 255
//   4       length  data
//   4+len   1       checksum  (type + length + every data byte) mod 256
//   5+len   1       55        trailer
// The end-of-file block is always 55 3C FF 00 FF 55.
namespace tape {

constexpr unsigned char LeaderByte = 0x55;
constexpr unsigned char SyncByte = 0x3C;

constexpr unsigned char NameBlock = 0x00;
constexpr unsigned char DataBlock = 0x01;
constexpr unsigned char EndBlock = 0xFF;

constexpr std::size_t MaxBlockData = 255;

// Name block data (type 00, 15 bytes):
//   offset  size  meaning
//   0       8     file name, padded with blanks (20); a save without a name writes 8 blanks
//   8       1     file type: 00 BASIC program, 01 data file, 02 machine code (03 text source is seen in tools)
//   9       1     ASCII flag: 00 binary or tokenised, FF saved as text
//   10      1     gap flag: 00 continuous, FF gapped (the motor stops after every block)
//   11      2     exec (transfer) address, big-endian; meaningful only for machine code
//   13      2     load (start) address, big-endian; meaningful only for machine code
constexpr std::size_t NameOffset = 0;
constexpr std::size_t NameSize = 8;
constexpr std::size_t FileTypeOffset = 8;
constexpr std::size_t AsciiFlagOffset = 9;
constexpr std::size_t GapFlagOffset = 10;
constexpr std::size_t ExecAddressOffset = 11;
constexpr std::size_t LoadAddressOffset = 13;
constexpr std::size_t NameBlockSize = 15;

constexpr unsigned char BasicFile = 0x00;
constexpr unsigned char DataFile = 0x01;
constexpr unsigned char MachineCodeFile = 0x02;
constexpr unsigned char TextSourceFile = 0x03;
constexpr unsigned char FlagSet = 0xFF;

// What our writers put on a tape: a leader of 128 bytes after every motor start (as the ROM writes it), before
// the name block, before the first data block and, in a gapped file, before every further block.
constexpr std::size_t FullLeader = 128;

// Audio: one sine cycle per bit, starting at a rising zero crossing; a long cycle is 0, a short one 1. Our
// writer uses the tones the ROM writes.
constexpr double ZeroToneHz = 1087.0;
constexpr double OneToneHz = 2065.0;
// Silence before the first leader and before every leader that follows a motor stop. The ROM waits out its
// motor delay (0.59 s on the Color Computer, 0.50 s on the Dragon) and then needs 24 leader bytes to lock:
// 0.5 s of silence and a 128-byte leader (0.75 s) leave it more than enough.
constexpr double PauseSeconds = 0.5;
constexpr double FinalSilenceSeconds = 0.5;

}  // namespace tape
