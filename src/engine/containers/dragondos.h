// DragonDOS disks, headerless or in a VDK image: the Dragon's disk file system read and written on bytes in
// memory through the Container interface.
#pragma once

#include "container.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

/*
 * The VDK image header (all other images are headerless). Numbers are little-endian.
 *
 *   offset  size  content
 *   0       2     "dk"
 *   2       2     header length: the sectors begin there (12 without a disk name)
 *   4       1     VDK version (0x10)
 *   5       1     oldest version that reads it (0x10)
 *   6       1     program that wrote it ('P', 'X', 'M', or 0)
 *   7       1     that program's version
 *   8       1     tracks
 *   9       1     sides
 *   10      1     flags (bit 0: write-protected)
 *   11      1     bits 0-2: compression (not zero: compressed, not read); bits 3-7: length of a disk name
 *   12      n     the rest of the header, kept as found
 *
 * The sectors: 256 bytes, 18 to a track side, numbered 1 to 18; track by track and within a track side 0,
 * then side 1. A logical sector number (LSN) counts them in that order from track 0 sector 1, so the image
 * holds LSN n at 256 * n after the header. Directory tracks are counted like any other.
 *
 * Track 20 (side 0) holds the directory, track 16 (side 0) a copy of it; both are written, track 20 is read.
 *   sector 1   bytes 0-179    allocation bitmap of LSN 0-1439: bit n % 8 of byte n / 8, 1 = free
 *              bytes 252-255  tracks, sectors per track (18, or 36 on two sides), and their complements
 *   sector 2   bytes 0-179    allocation bitmap of LSN 1440-2879
 *   sectors 3-18              160 entries of 25 bytes, 10 to a sector (bytes 250-255 unused)
 *
 * A directory entry:
 *   offset  size  file entry                          continuation entry
 *   0       1     flags                               flags (with 0x01)
 *   1       8     name, padded with 00                7 extents at 1, 4, 7, 10, 13, 16, 19
 *   9       3     extension
 *   12      12    4 extents: LSN (2, big-endian),
 *                 sector count (1); unused: 00 00 00
 *   24      1     with flag 0x20: the index of the entry that continues the extents; without: the bytes
 *                 used in the last sector (0 = 256)
 * Flags: 0x80 deleted, 0x20 continued in another entry, 0x08 end of the directory (no entry from here on is
 * in use), 0x02 protected, 0x01 a continuation entry. A freshly formatted disk has 0x89 in every entry.
 * File size: 256 * (sectors of all extents) - 256 + the bytes in the last sector.
 *
 * Choices where the DOS leaves them open (its own allocation order was not studied):
 * - A new file takes free sectors track by track, nearest the directory track first, the lower track first
 *   at equal distance (19, 21, 18, 22, 17, 23, 15, ...: track 16 is the directory's copy), side 0 before
 *   side 1; an extent is a run of consecutive free sectors, at most 255. A sector that a listed file reaches
 *   is never taken, even where the bitmap marks it free.
 * - A name without an extension is given ".BAS", as SAVE does; an extension shorter than three characters is
 *   padded with blanks, a name with 00.
 * - A replaced file keeps its entry; its continuation entries and sectors are freed first. A protected file
 *   is never replaced.
 * - A BASIC program is stored with the DragonDOS header, linked for &H2401; Ascii text is stored as it is.
 * - A new image is a VDK image, its sectors filled with E5 as the DOS's DSKINIT leaves them.
 */
class DragonDosDisk : public Container {
public:
    // The disk in `bytes`, or null when they are no DragonDOS disk: a VDK header, or for a headerless image
    // the geometry bytes on track 20 with their complements, in an image of that geometry's size.
    static std::unique_ptr<DragonDosDisk> Recognise(const std::vector<unsigned char>& bytes);
    // A freshly formatted disk in a VDK image: 40 or 80 tracks (default 40), 1 or 2 sides (default 1).
    static ContainerResult<std::vector<unsigned char>> MakeBlank(const BlankOptions& options);

    ContainerKind Kind() const override { return ContainerKind::DragonDosDisk; }
    std::vector<ContainerEntry> Entries() const override;
    const std::vector<ContainerProblem>& Problems() const override { return problems; }
    ContainerResult<ContainerFile> Read(const std::string& reference) const override;
    bool IsValidName(const std::string& name) const override;
    std::string NameRule() const override;
    ContainerResult<std::vector<unsigned char>> Write(const std::string& name, const StoredProgram& program,
                                                      bool replace) const override;

    int Tracks() const { return tracks; }
    int Sides() const { return sides; }

private:
    struct Extent {
        unsigned lsn;
        unsigned count;
    };
    struct FileSlot;

    DragonDosDisk(std::vector<unsigned char> bytes, std::size_t headerSize, int tracks, int sides);

    std::size_t SectorCount() const { return static_cast<std::size_t>(tracks) * sides * 18; }
    unsigned DirectoryLsn(int track) const { return static_cast<unsigned>(track * sides * 18); }
    std::size_t LsnOffset(unsigned lsn) const { return headerSize + 256 * static_cast<std::size_t>(lsn); }
    std::size_t EntryOffset(std::size_t index) const;
    std::vector<FileSlot> Files() const;
    FileSlot FollowEntry(std::size_t index) const;
    bool ReachesDirectory(const Extent& extent) const;
    ContainerFile Extract(const FileSlot& slot) const;
    std::optional<std::size_t> FindFile(const std::vector<FileSlot>& files, const std::string& fullName) const;
    static std::vector<std::string> References(const std::vector<FileSlot>& files);
    bool IsFree(unsigned lsn) const;
    void SetFree(unsigned lsn, bool free);
    // Free sectors for `sectors` sectors of a new file, none of them `reached` by another file; empty when
    // there are too few.
    std::vector<Extent> Allocate(std::size_t sectors, const std::set<unsigned>& reached) const;
    // `count` directory entries for a new file: `reusable` ones, deleted ones and those past the end of the
    // directory, none of them `used` by another file; empty when there are too few.
    std::vector<std::size_t> FreeEntries(std::size_t count, const std::vector<std::size_t>& reusable,
                                         const std::set<std::size_t>& used) const;
    void StoreFile(const std::string& fullName, const std::vector<unsigned char>& data,
                   const std::vector<Extent>& extents, const std::vector<std::size_t>& slots);
    void Release(const FileSlot& slot);
    void CopyDirectoryToBackup();

    std::vector<unsigned char> bytes;
    std::size_t headerSize;
    int tracks;
    int sides;
    std::vector<ContainerProblem> problems;
};

// The registry's entries for DragonDOS disks.
std::unique_ptr<Container> RecogniseDragonDosDisk(const std::vector<unsigned char>& bytes);
ContainerResult<std::vector<unsigned char>> MakeBlankDragonDosDisk(const BlankOptions& options);
