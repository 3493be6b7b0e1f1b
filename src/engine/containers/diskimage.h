// Color Computer disk images (".dsk"): the Disk BASIC file system read and written on bytes in memory.
#pragma once

#include "container.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An image as bytes: an optional header (the image size modulo 256 bytes long), then 256-byte sectors, 18 a
// track, track after track, single-sided. Track 17 holds the granule table (sector 2) and the directory
// (sectors 3 to 11, 72 entries). A granule is half a track (9 sectors, 2,304 bytes); track 17 holds none.
//
// Conventions where Disk BASIC leaves a choice:
// - Allocation order: the tracks nearest the directory track first, moving outward alternately, the lower
//   track first at equal distance (16, 18, 15, 19, ..., 0, 34, 35, ...), and on each track its first granule
//   before its second. On a 35-track disk: 32, 33, 34, 35, 30, 31, 36, 37, ... A new file takes the free
//   granules in this order; granules that a listed file still reaches are never taken, even where the
//   table marks them free.
// - A file's granules are written whole: its bytes, then FF up to the granule's end (as on a freshly
//   formatted disk).
// - An empty file holds one granule marked C0 (no sector used) and 0 bytes in its last sector.
// - A replaced file keeps its directory slot; a new file takes the first deleted or never-used slot. Its
//   old granules are marked free (their contents stay) unless another file reaches them too.
// - When a new file takes the never-used slot that ends the directory, the next slot is marked never used.
// - An image cut short in the middle of a track counts as the next usual size (35, 40 or 80 tracks); what
//   is cut off reads as missing, and such an image is not written to.
// - Damage: a granule whose table byte breaks the chain (free, pointing outside the table, looping back)
//   is read whole and ends the file; a last-granule byte above C9 counts as 9 sectors; a last sector of 0
//   or more than 256 bytes is read whole. Each such fault is named in the file's problems.

// The track counts of the images Disk BASIC formats, and the one a new image takes when none is chosen.
const int DiskTrackCounts[] = {35, 40, 80};
const int DefaultDiskTracks = 35;

// The directory's file types.
enum class DiskFileType : unsigned char {
    BasicProgram = 0,
    BasicData = 1,
    MachineCode = 2,
    TextSource = 3,
};

// One file of the directory as found on the disk.
struct DiskDirEntry {
    std::string name;        // blanks at the end removed, as stored
    std::string extension;   // blanks at the end removed, as stored
    int type = 0;            // the type byte as stored (DiskFileType for the four known ones)
    bool ascii = false;      // the ASCII flag: saved as text rather than binary or tokenised
    std::size_t size = 0;    // the bytes ReadFile gives
    std::size_t granules = 0;
    std::vector<std::string> problems;   // damage found in its chain or directory entry

    // "NAME.EXT", or "NAME" where the extension is blank.
    std::string FullName() const;
};

// A file's bytes, with the damage that was read around.
struct DiskFile {
    std::vector<unsigned char> bytes;
    std::vector<std::string> problems;
};

// A value, or a message in the user's language naming why there is none.
template <typename T>
using DiskResult = ContainerResult<T>;

class DiskImage {
public:
    // Takes the bytes of an image; an error names why they are not one (too short, a header of another
    // geometry). A header is taken only when the rest is a whole known geometry; otherwise an image that is
    // not a whole number of sectors is read as cut short.
    static DiskResult<DiskImage> Open(std::vector<unsigned char> bytes);
    // The same with a header of `header` bytes (0: none), whatever the size says.
    static DiskResult<DiskImage> Open(std::vector<unsigned char> bytes, std::size_t header);
    // The header an image of `fileSize` bytes is taken to have: the bytes beyond whole sectors, when the rest
    // is 35, 40 or 80 whole tracks; otherwise none.
    static std::size_t HeaderSizeOf(std::size_t fileSize);
    // A freshly formatted image of 35, 40 or 80 tracks: FF in every byte, no header.
    static DiskResult<std::vector<unsigned char>> Format(int tracks);

    const std::vector<unsigned char>& Bytes() const { return bytes; }
    int Tracks() const { return tracks; }
    // The bytes before the first sector.
    std::size_t HeaderSize() const { return headerSize; }
    int Granules() const;
    // Damage of the image as a whole (an image that ends in the middle of a track).
    const std::vector<std::string>& Problems() const { return problems; }

    // The files in directory order (deleted entries left out; the first never-used entry ends the list).
    std::vector<DiskDirEntry> Directory() const;
    // The granules a new file may take (free in the table and reached by no listed file).
    std::size_t FreeGranules() const;

    // The file `name` ("NAME.EXT" or "NAME" for a blank extension, case ignored). An error if there is none.
    DiskResult<DiskFile> ReadFile(const std::string& name) const;
    // The file at `position` of Directory(), whatever its name holds.
    DiskFile ReadListedFile(std::size_t position) const;

    // The image with `data` stored as `name`, checked by reading it back. An error leaves nothing written:
    // an invalid name, an existing file without `replace`, a full directory or disk, a cut-short image.
    DiskResult<std::vector<unsigned char>> WriteFile(const std::string& name, const std::vector<unsigned char>& data,
                                                     DiskFileType type, bool ascii, bool replace) const;

private:
    // Whether `bodySize` bytes are 35, 40 or 80 whole tracks.
    static bool IsKnownGeometry(std::size_t bodySize);
    struct Chain;
    struct Slot;

    DiskImage(std::vector<unsigned char> bytes, std::size_t headerSize, int tracks);

    std::size_t BodySize() const { return bytes.size() - headerSize; }
    std::size_t SectorOffset(int track, int sector) const;
    unsigned char TableByte(int granule) const;
    std::vector<Slot> ListedSlots() const;
    static std::optional<std::size_t> FindListed(const std::vector<Slot>& slots, const std::string& fileName);
    Chain FollowChain(int firstGranule) const;
    std::vector<Chain> FollowChains(const std::vector<Slot>& slots) const;
    DiskFile Extract(const Slot& slot, const Chain& chain) const;
    std::vector<std::string> SharingProblems(const std::vector<Slot>& slots, const std::vector<Chain>& chains,
                                             std::size_t file) const;
    DiskFile ReadListed(const std::vector<Slot>& slots, const std::vector<Chain>& chains, std::size_t file) const;
    std::vector<bool> ReachedGranules(const std::vector<Chain>& chains, std::optional<std::size_t> except) const;
    std::size_t EntryOffset(std::size_t index) const;
    std::optional<std::size_t> FreeSlotIndex() const;
    static DiskResult<std::vector<unsigned char>> CheckedWrite(std::vector<unsigned char> image,
                                                               const std::string& fullName,
                                                               const std::vector<unsigned char>& data);

    std::vector<unsigned char> bytes;
    std::size_t headerSize;
    int tracks;
    std::vector<std::string> problems;
};

// True for a name Disk BASIC accepts: 1 to 8 characters, optionally "." and 0 to 3 more; printable ASCII
// without . / : " , and without blanks at either end of the name or extension. Case is free (stored upper).
bool IsValidDiskFileName(const std::string& name);
// That rule in the user's language, to complete a message ("it takes ..." or "a name takes ...").
std::string DiskFileNameRule();

// Splits "IMAGE,NAME.EXT" at its last comma into the image path and the file name, when what follows that
// comma is a valid disk file name and something precedes it; otherwise nothing.
std::optional<std::pair<std::string, std::string>> SplitImagePath(const std::string& path);
