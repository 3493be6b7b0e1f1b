// The layout of a Color Computer disk image, byte by byte, shared by the reader and the writer of DiskImage.
#pragma once

#include "diskimage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace disklayout {

// Geometry: 256-byte sectors numbered 1 to 18 on each track; granules of 9 sectors, two a track.
const std::size_t SectorSize = 256;
const int SectorsPerTrack = 18;
const std::size_t TrackSize = SectorSize * SectorsPerTrack;
const int SectorsPerGranule = 9;
const std::size_t GranuleSize = SectorSize * SectorsPerGranule;
const int MinTracks = 18;   // up to and including the directory track
const int MaxTracks = 80;

// The optional header before the first sector: its length is the image size modulo 256; each byte, where
// present, describes the geometry.
const std::size_t HeaderSectorsPerTrack = 0;   // default 18
const std::size_t HeaderSides = 1;             // default 1
const std::size_t HeaderSectorSizeCode = 2;    // sector size 128 << code; default 1 (256 bytes)
const std::size_t HeaderAttributeFlag = 4;     // default 0: no attribute byte before each sector

// Track 17 holds the granule table (sector 2) and the directory (sectors 3 to 11).
const int DirectoryTrack = 17;
const int TableSector = 2;
const int FirstDirectorySector = 3;
const int LastDirectorySector = 11;

// Granule table: one byte a granule, from byte 0.
const unsigned char FreeGranule = 0xFF;
const unsigned char LastGranuleMark = 0xC0;   // C0 + n: the file's last granule, n sectors of it used

// Directory entry of 32 bytes, 8 to a sector.
const std::size_t EntrySize = 32;
const std::size_t EntriesPerSector = SectorSize / EntrySize;
const std::size_t EntryCount = EntriesPerSector * (LastDirectorySector - FirstDirectorySector + 1);
const std::size_t EntryName = 0;             // 8 bytes, padded with blanks
const std::size_t NameLength = 8;
const std::size_t EntryExtension = 8;        // 3 bytes, padded with blanks
const std::size_t ExtensionLength = 3;
const std::size_t EntryFileType = 11;        // DiskFileType
const std::size_t EntryAscii = 12;           // 00 binary or tokenised, FF text
const std::size_t EntryFirstGranule = 13;
const std::size_t EntryLastSectorBytes = 14;   // 2 bytes, big-endian, 1 to 256
const std::size_t EntryUnused = 16;            // 16 zeros to the end
const unsigned char DeletedEntry = 0x00;       // first name byte of a deleted file's free slot
const unsigned char NeverUsedEntry = 0xFF;     // first name byte of the first never-used slot: the end

inline int GranuleTrack(int granule)
{
    return granule / 2 < DirectoryTrack ? granule / 2 : granule / 2 + 1;
}
inline int GranuleFirstSector(int granule)
{
    return 1 + SectorsPerGranule * (granule % 2);
}
inline std::size_t EntrySector(std::size_t index)
{
    return FirstDirectorySector + index / EntriesPerSector;
}
inline std::size_t EntryOffsetInSector(std::size_t index)
{
    return (index % EntriesPerSector) * EntrySize;
}

// A name split into its two parts, upper case, without padding.
struct DiskName {
    std::string name;
    std::string extension;
};

// The name and extension of a valid disk file name, upper case; nothing for an invalid one.
std::optional<DiskName> ParseDiskFileName(const std::string& fileName);
// What a lookup compares: the part before the first ".", and the rest, upper case.
DiskName LookupKey(const std::string& fileName);
// "NAME.EXT", or "NAME" where the extension is blank.
std::string JoinName(const std::string& name, const std::string& extension);

}  // namespace disklayout

// A file's granules in file order, each once, and how many sectors of the last one it uses.
struct DiskImage::Chain {
    std::vector<int> granules;
    int lastSectors = 0;
    bool marked = false;   // ended at a last-granule mark; otherwise damage ended it and its last granule is whole
    std::vector<std::string> problems;
};

// A listed directory entry: where it stands and what it says.
struct DiskImage::Slot {
    std::size_t index = 0;   // 0 to 71
    std::string name;        // blanks at the end removed
    std::string extension;
    int type = 0;
    bool ascii = false;
    int firstGranule = 0;
    int lastSectorBytes = 0;

    std::string FullName() const { return disklayout::JoinName(name, extension); }
};
