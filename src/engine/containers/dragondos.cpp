// DragonDOS disks (layout and choices in dragondos.h): recognising, listing, reading, writing and formatting.
#include "dragondos.h"

#include "ascii_text.h"
#include "dragondos_file.h"
#include "translate.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Geometry of the directory as the code reads it: 160 entries of 25 bytes, 10 to a sector, fill 16
// sectors of the 18-sector directory track, starting at its third sector (FirstEntrySector - 1
// sectors in).
const std::size_t SectorSize = 256;
const int SectorsPerSide = 18;
const int DirectoryTrack = 20;
const int BackupTrack = 16;
const std::size_t EntrySize = 25;
const std::size_t EntriesPerSector = 10;
const std::size_t EntryCount = 160;
const int FirstEntrySector = 3;
// Bits of the free map held in each directory sector: 1440 bits is 180 bytes. An LSN of 1440 or
// more moves on to the track's next sector.
const unsigned LsnsPerBitmapSector = 1440;
// The four geometry bytes (tracks, sectors per track, and the complement of each) end exactly at
// the sector's end: 0xFC + 4 = 256.
const std::size_t GeometryOffset = 0xFC;   // in the directory track's first sector
// An extent's sector count is stored in one byte, so a run longer than 255 sectors is split into
// several extents.
const std::size_t MaxExtentSectors = 255;
// A head entry has room for 4 three-byte extents at bytes 12 to 23. A continuation entry has room
// for 7 at bytes 1 to 21. Byte 24 holds either the index of the next entry or the byte count of
// the last sector.
const std::size_t HeadExtents = 4;
const std::size_t HeadExtentOffset = 12;
const std::size_t ContinuationExtents = 7;
const std::size_t ContinuationExtentOffset = 1;
const std::size_t NameSize = 8;
const std::size_t ExtensionSize = 3;
const std::size_t LastByteOffset = 24;

// Flag bits of an entry's first byte. FlagEnd marks the first entry past the directory's end.
// FlagContinuation marks an entry that only carries extents for an earlier entry.
const unsigned char FlagDeleted = 0x80;
const unsigned char FlagContinued = 0x20;
const unsigned char FlagEnd = 0x08;
const unsigned char FlagProtected = 0x02;
const unsigned char FlagContinuation = 0x01;
// A formatted entry is deleted, ends the directory and is a continuation, so Files skips it or
// stops at it.
const unsigned char FormattedEntry = FlagDeleted | FlagEnd | FlagContinuation;
const unsigned char FormattedSector = 0xE5;

// The VDK header starts with 'd','k' and stores its size little-endian in bytes 2 and 3. Its low
// three bits of byte 11 must be zero, or the image is not taken.
const std::size_t VdkMinHeader = 12;
const unsigned char VdkVersion = 0x10;
const std::size_t VdkTracksOffset = 8;
const std::size_t VdkSidesOffset = 9;
const std::size_t VdkCompressionOffset = 11;

// Used by MakeBlank when the options give 0 tracks or 0 sides.
const int DefaultTracks = 40;
const int DefaultSides = 1;

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "NAME.EXT" split at the first '.' or '/'.
std::pair<std::string, std::string> SplitName(const std::string& name)
{
    // Either separator splits the name, and only at its first occurrence: "A.B.C" gives "A" and
    // "B.C". IsValidName then rejects that extension because '.' is no name character.
    const std::size_t dot = name.find_first_of("./");
    if (dot == std::string::npos)
        return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool AllNameCharacters(const std::string& part)
{
    return std::all_of(part.begin(), part.end(), IsNameCharacter);
}

// The name as the directory holds it: upper case, ".BAS" where no extension is given.
std::string StoredName(const std::string& name)
{
    // The test for a separator is made on the original name, so "prog" becomes "PROG.BAS", and
    // "a/b" becomes "A.B" because '/' is dropped by the split.
    auto [base, extension] = SplitName(AsciiUpperCase(name));
    return base + "." + (name.find_first_of("./") == std::string::npos ? std::string("BAS") : extension);
}

// Text of a name field: up to its first 00, blanks at the end removed.
std::string FieldText(const unsigned char* field, std::size_t size)
{
    // A field of "AB", 00 and then blanks gives "AB". An all-blank field gives "", because
    // find_last_not_of returns npos and npos + 1 wraps to 0.
    std::string text(reinterpret_cast<const char*>(field), size);
    text = text.substr(0, text.find('\0'));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool LooksLikeText(const std::vector<unsigned char>& bytes)
{
    // An empty file is never taken as text. Bytes of 0x80 and above count as text, as do CR, LF
    // and tab.
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) {
        return b == '\r' || b == '\n' || b == '\t' || b >= 0x20;
    });
}

// The tracks in the order a new file takes them: nearest the directory track first, the lower one first at
// equal distance; neither directory track.
std::vector<int> AllocationOrder(int tracks)
{
    // For 40 tracks the order is 19, 21, 18, 22, 17, 23, 24, 15, 25, ... because track 16 is
    // skipped. Distances reach tracks - 1, so track 0 and the top track are both included.
    std::vector<int> order;
    for (int distance = 1; distance < tracks; ++distance)
        for (int track : {DirectoryTrack - distance, DirectoryTrack + distance})
            if (track >= 0 && track < tracks && track != BackupTrack)
                order.push_back(track);
    return order;
}

ContainerProblem Problem(const char* code, std::string message)
{
    return {code, std::move(message)};
}

}  // namespace

// One listed file. It holds the index of its head entry, the indices of its continuation entries
// in chain order, every extent with a nonzero count, and its size worked out from the sectors and
// the last-byte field.
struct DragonDosDisk::FileSlot {
    std::size_t index = 0;
    std::string name;
    bool isProtected = false;
    std::vector<Extent> extents;
    std::vector<std::size_t> continuations;
    std::size_t size = 0;
    std::vector<ContainerProblem> problems;
};

// The image is kept even when cut short. The problem is recorded and Write refuses while any
// problem stands. The count reported uses integer division, so a partly present last sector is not
// counted.
DragonDosDisk::DragonDosDisk(std::vector<unsigned char> image, std::size_t header, int trackCount, int sideCount)
    : bytes(std::move(image)), headerSize(header), tracks(trackCount), sides(sideCount)
{
    if (bytes.size() < headerSize + SectorCount() * SectorSize)
        problems.push_back(Problem("ContainerCutShort",
                                   FillIn(_("the disk image ends after %s of its %s sectors"),
                                          {std::to_string((bytes.size() - headerSize) / SectorSize),
                                           std::to_string(SectorCount())})));
}

std::unique_ptr<DragonDosDisk> DragonDosDisk::Recognise(const std::vector<unsigned char>& bytes)
{
    // Reads the geometry bytes from the directory track's first sector, assuming sides × 18
    // sectors per track after the header. With one side and no header they sit at 20 × 18 × 256 +
    // 0xFC = 92412. The bytes are accepted only when the sector count matches, both complements
    // hold and the track count is above the directory track.
    auto geometryAt = [&bytes](std::size_t header, int sides) -> std::optional<int> {
        const std::size_t at = header + static_cast<std::size_t>(DirectoryTrack * sides * SectorsPerSide) * SectorSize +
                               GeometryOffset;
        if (at + 4 > bytes.size())
            return std::nullopt;
        const unsigned char t = bytes[at], s = bytes[at + 1];
        if (s != SectorsPerSide * sides || bytes[at + 2] != static_cast<unsigned char>(~t) ||
            bytes[at + 3] != static_cast<unsigned char>(~s) || t <= DirectoryTrack)
            return std::nullopt;
        return t;
    };
    // A VDK image with a bad geometry block is still returned, with a BadGeometry problem. That
    // makes it readable but blocks Write.
    if (bytes.size() >= VdkMinHeader && bytes[0] == 'd' && bytes[1] == 'k') {
        const std::size_t header = bytes[2] | static_cast<std::size_t>(bytes[3]) << 8;
        const int tracks = bytes[VdkTracksOffset], sides = bytes[VdkSidesOffset];
        if (header < VdkMinHeader || header > bytes.size() || (bytes[VdkCompressionOffset] & 0x07) != 0 ||
            tracks <= DirectoryTrack || (sides != 1 && sides != 2))
            return nullptr;
        std::unique_ptr<DragonDosDisk> disk(new DragonDosDisk(bytes, header, tracks, sides));
        if (geometryAt(header, sides) != tracks)
            disk->problems.push_back(Problem("BadGeometry", _("the directory track's geometry bytes do not match "
                                                              "the VDK header")));
        return disk;
    }
    // A headerless image that is not a whole number of sectors was cut short inside one: it is read as such.
    for (int sides : {1, 2}) {
        const std::optional<int> tracks = geometryAt(0, sides);
        if (tracks && bytes.size() <= static_cast<std::size_t>(*tracks * sides * SectorsPerSide) * SectorSize)
            return std::unique_ptr<DragonDosDisk>(new DragonDosDisk(bytes, 0, *tracks, sides));
    }
    return nullptr;
}

ContainerResult<std::vector<unsigned char>> DragonDosDisk::MakeBlank(const BlankOptions& options)
{
    // Only 40 or 80 tracks and 1 or 2 sides pass. A zero in the options picks the default.
    const int tracks = options.tracks == 0 ? DefaultTracks : options.tracks;
    const int sides = options.sides == 0 ? DefaultSides : options.sides;
    if (tracks != 40 && tracks != 80)
        return ContainerResult<std::vector<unsigned char>>::Failure(
            FillIn(_("a DragonDOS disk has 40 or 80 tracks, not %s"), {std::to_string(tracks)}));
    if (sides != 1 && sides != 2)
        return ContainerResult<std::vector<unsigned char>>::Failure(
            FillIn(_("a DragonDOS disk has 1 or 2 sides, not %s"), {std::to_string(sides)}));
    // The twelve header bytes are: the magic, the header size (12, 0), the version twice, two
    // zeros, tracks, sides, and two zeros. The zero in byte 11 is what Recognise needs in its
    // compression bits.
    std::vector<unsigned char> image = {'d', 'k', static_cast<unsigned char>(VdkMinHeader), 0, VdkVersion, VdkVersion,
                                        0, 0, static_cast<unsigned char>(tracks), static_cast<unsigned char>(sides),
                                        0, 0};
    // Every data sector starts filled with 0xE5. Only the directory track is zeroed below.
    image.resize(VdkMinHeader + static_cast<std::size_t>(tracks * sides * SectorsPerSide) * SectorSize,
                 FormattedSector);
    DragonDosDisk disk(std::move(image), VdkMinHeader, tracks, sides);
    const std::size_t directory = disk.LsnOffset(disk.DirectoryLsn(DirectoryTrack));
    // The directory sectors must be zeroed before SetFree runs, because the free-map bits live in
    // those sectors. Setting bits over 0xE5 would leave stray bits marked free.
    std::fill_n(disk.bytes.begin() + static_cast<long>(directory), SectorsPerSide * SectorSize, 0);
    // First every sector is marked free, then the 18 sectors of the backup and directory tracks
    // are marked used, so no file is ever allocated there.
    for (unsigned lsn = 0; lsn < disk.SectorCount(); ++lsn)
        disk.SetFree(lsn, true);
    for (int track : {BackupTrack, DirectoryTrack})
        for (int sector = 0; sector < SectorsPerSide; ++sector)
            disk.SetFree(disk.DirectoryLsn(track) + static_cast<unsigned>(sector), false);
    // For 40 tracks and one side the four bytes are 0x28, 0x12, 0xD7, 0xED, which is what
    // geometryAt checks for.
    const unsigned char spt = static_cast<unsigned char>(SectorsPerSide * sides);
    const unsigned char geometry[] = {static_cast<unsigned char>(tracks), spt, static_cast<unsigned char>(~tracks),
                                      static_cast<unsigned char>(~spt)};
    std::copy(std::begin(geometry), std::end(geometry), disk.bytes.begin() + static_cast<long>(directory + GeometryOffset));
    // Every entry gets the formatted flags, so the first one already ends the directory and Files
    // lists nothing.
    for (std::size_t entry = 0; entry < EntryCount; ++entry)
        disk.bytes[disk.EntryOffset(entry)] = FormattedEntry;
    // Runs after all directory writes, so the backup track matches the finished directory.
    disk.CopyDirectoryToBackup();
    return {std::move(disk.bytes), std::string()};
}

std::size_t DragonDosDisk::EntryOffset(std::size_t index) const
{
    // Entry 23 lies 2 + 23 / 10 = 4 sectors into the directory track, at byte (23 % 10) × 25 = 75.
    const unsigned lsn = DirectoryLsn(DirectoryTrack) + FirstEntrySector - 1 + static_cast<unsigned>(index / EntriesPerSector);
    return LsnOffset(lsn) + (index % EntriesPerSector) * EntrySize;
}

DragonDosDisk::FileSlot DragonDosDisk::FollowEntry(std::size_t index) const
{
    FileSlot slot;
    slot.index = index;
    const unsigned char* head = bytes.data() + EntryOffset(index);
    slot.isProtected = (head[0] & FlagProtected) != 0;
    // The name is read from bytes 1 to 8 and the extension from bytes 9 to 11. With an empty
    // extension no '.' is added.
    const std::string base = FieldText(head + 1, NameSize), extension = FieldText(head + 1 + NameSize, ExtensionSize);
    slot.name = extension.empty() ? base : base + "." + extension;
    // Each extent is three bytes: the LSN big-endian, then the count. A count of 0 marks an unused
    // slot and is skipped.
    auto addExtents = [&slot](const unsigned char* at, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, at += 3)
            if (at[2] != 0)
                slot.extents.push_back({static_cast<unsigned>(at[0] << 8 | at[1]), at[2]});
    };
    addExtents(head + HeadExtentOffset, HeadExtents);
    const unsigned char* entry = head;
    // The chain ends when it points out of range, to an entry already visited, or to one without
    // the continuation flag. The set stops a loop of entries from running forever.
    std::set<std::size_t> seen = {index};
    while (entry[0] & FlagContinued) {
        const std::size_t next = entry[LastByteOffset];
        if (next >= EntryCount || !seen.insert(next).second ||
            !(bytes[EntryOffset(next)] & FlagContinuation)) {
            slot.problems.push_back(Problem("BrokenChain", FillIn(_("the entry of %s points to entry %s, which "
                                                                    "does not continue it"),
                                                                  {slot.name, std::to_string(next)})));
            break;
        }
        slot.continuations.push_back(next);
        entry = bytes.data() + EntryOffset(next);
        addExtents(entry + ContinuationExtentOffset, ContinuationExtents);
    }
    std::size_t sectors = 0;
    for (const Extent& extent : slot.extents) {
        sectors += extent.count;
        if (ReachesDirectory(extent))
            slot.problems.push_back(Problem("DirectorySector",
                                            FillIn(_("%s lists sectors of a directory track (from sector %s)"),
                                                   {slot.name, std::to_string(extent.lsn)})));
    }
    // The last-byte field of the final entry reached gives the size of the last sector, and 0
    // there means a full 256. If the chain broke, that entry still has FlagContinued and its byte
    // is an index, so 256 is used. Three sectors with a last byte of 10 give 2 × 256 + 10 = 522.
    const std::size_t lastBytes = (entry[0] & FlagContinued) || entry[LastByteOffset] == 0 ? SectorSize
                                                                                           : entry[LastByteOffset];
    slot.size = sectors == 0 ? 0 : (sectors - 1) * SectorSize + lastBytes;
    return slot;
}

bool DragonDosDisk::ReachesDirectory(const Extent& extent) const
{
    for (int track : {BackupTrack, DirectoryTrack}) {
        const unsigned first = DirectoryLsn(track);
        // Tests whether the half-open ranges [lsn, lsn + count) and [first, first + 18) overlap.
        // An extent ending just before a directory track does not count.
        if (extent.lsn < first + SectorsPerSide && extent.lsn + extent.count > first)
            return true;
    }
    return false;
}

std::vector<DragonDosDisk::FileSlot> DragonDosDisk::Files() const
{
    std::vector<FileSlot> files;
    // Entry reads further down assume the whole directory track is present. A shorter image lists
    // no files.
    if (bytes.size() < LsnOffset(DirectoryLsn(DirectoryTrack) + SectorsPerSide))
        return files;
    for (std::size_t index = 0; index < EntryCount; ++index) {
        const unsigned char flags = bytes[EntryOffset(index)];
        // Listing stops at the first entry flagged as the end. Deleted entries and continuation
        // entries before it are skipped, because continuations are reached through their head.
        if (flags & FlagEnd)
            break;
        if (!(flags & (FlagDeleted | FlagContinuation)))
            files.push_back(FollowEntry(index));
    }
    return files;
}

ContainerFile DragonDosDisk::Extract(const FileSlot& slot) const
{
    ContainerFile file;
    file.problems = slot.problems;
    for (const Extent& extent : slot.extents) {
        // Sectors are taken only until the listed size is reached, so extents listing more sectors
        // than the size needs are not read past it.
        for (unsigned i = 0; i < extent.count && file.bytes.size() < slot.size; ++i) {
            const unsigned lsn = extent.lsn + i;
            const std::size_t at = LsnOffset(lsn);
            // At the first sector beyond the image, the bytes read so far are returned along with
            // a problem. Such a file is then shorter than its listed size.
            if (lsn >= SectorCount() || at + SectorSize > bytes.size()) {
                file.problems.push_back(Problem("ContainerCutShort",
                                                FillIn(_("%s reaches sector %s, which the disk image does not hold"),
                                                       {slot.name, std::to_string(lsn)})));
                return file;
            }
            file.bytes.insert(file.bytes.end(), bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at + SectorSize));
        }
    }
    if (file.bytes.size() > slot.size)
        file.bytes.resize(slot.size);
    return file;
}

// What reaches each file: its name, and NAME#2, NAME#3 ... for later files of a name that a damaged directory
// lists more than once (names compared without regard to case).
std::vector<std::string> DragonDosDisk::References(const std::vector<FileSlot>& files)
{
    std::map<std::string, std::size_t> seen;
    std::vector<std::string> references;
    for (const FileSlot& slot : files) {
        const std::string spelt = EscapedEntryName(slot.name);
        // Counting is done by the upper-cased spelling. For "GAME.BAS" followed by "game.bas", the
        // second gets its own spelling with "#2" added.
        const std::size_t occurrence = ++seen[AsciiUpperCase(spelt)];
        references.push_back(occurrence == 1 ? spelt : spelt + "#" + std::to_string(occurrence));
    }
    return references;
}

std::vector<ContainerEntry> DragonDosDisk::Entries() const
{
    std::vector<ContainerEntry> entries;
    const std::vector<FileSlot> files = Files();
    const std::vector<std::string> references = References(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileSlot& slot = files[i];
        const ContainerFile file = Extract(slot);
        ContainerEntry entry;
        entry.name = EscapedEntryName(slot.name);
        entry.reference = references[i];
        entry.isProtected = slot.isProtected;
        // The size is what was actually extracted, so it can be smaller than the directory's size
        // on a cut-short image.
        entry.size = file.bytes.size();
        entry.problems = file.problems;
        const auto header = dragondos::ReadFileHeader(file.bytes.data(), file.bytes.size());
        if (header) {
            entry.rawType = header->type;
            // Any file header that is not BASIC is reported as machine code. The text test is made
            // only when no header is found.
            entry.type = header->type == dragondos::TypeBasic ? EntryType::BasicProgram : EntryType::MachineCode;
            entry.loadAddress = header->load;
            entry.execAddress = header->exec;
        } else {
            entry.ascii = LooksLikeText(file.bytes);
            entry.type = EntryType::Other;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::size_t> DragonDosDisk::FindFile(const std::vector<FileSlot>& files, const std::string& fullName) const
{
    // Names are compared without regard to case, and the first match wins. A name a damaged
    // directory repeats is therefore found at its first listing.
    const std::string wanted = AsciiUpperCase(fullName);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (AsciiUpperCase(files[i].name) == wanted)
            return i;
    return std::nullopt;
}

ContainerResult<ContainerFile> DragonDosDisk::Read(const std::string& reference) const
{
    const std::vector<FileSlot> files = Files();
    const std::vector<std::string> references = References(files);
    // Matching is done on references rather than names, so "NAME#2" reaches the second file of
    // that name.
    const std::string wanted = AsciiUpperCase(reference);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (AsciiUpperCase(references[i]) == wanted)
            return {Extract(files[i]), std::string()};
    return ContainerResult<ContainerFile>::Failure(FillIn(_("there is no file %s on the disk"), {reference}));
}

bool DragonDosDisk::IsValidName(const std::string& name) const
{
    const auto [base, extension] = SplitName(name);
    const bool hasSeparator = name.find_first_of("./") != std::string::npos;
    // A separator must be followed by a nonempty extension, so "PROG." and "." are rejected, while
    // "PROG" alone passes.
    return !base.empty() && base.size() <= NameSize && AllNameCharacters(base) &&
           (!hasSeparator || (!extension.empty() && extension.size() <= ExtensionSize && AllNameCharacters(extension)));
}

std::string DragonDosDisk::NameRule() const
{
    return _("A DragonDOS file name has 1 to 8 letters, digits or '-', optionally followed by '.' and an "
             "extension of 1 to 3 of them; without an extension it is given .BAS.");
}

bool DragonDosDisk::IsFree(unsigned lsn) const
{
    // A set bit means free. For LSN 1500: map sector 1, 60 bits in, byte 7, bit 4.
    const unsigned sector = lsn / LsnsPerBitmapSector, inSector = lsn % LsnsPerBitmapSector;
    const std::size_t at = LsnOffset(DirectoryLsn(DirectoryTrack) + sector) + inSector / 8;
    return (bytes[at] >> (inSector % 8) & 1) != 0;
}

void DragonDosDisk::SetFree(unsigned lsn, bool free)
{
    const unsigned sector = lsn / LsnsPerBitmapSector, inSector = lsn % LsnsPerBitmapSector;
    const std::size_t at = LsnOffset(DirectoryLsn(DirectoryTrack) + sector) + inSector / 8;
    const unsigned char bit = static_cast<unsigned char>(1u << (inSector % 8));
    bytes[at] = static_cast<unsigned char>(free ? bytes[at] | bit : bytes[at] & ~bit);
}

// Free sectors are walked in track order, then side, then sector. A sector is skipped when the map
// marks it used or another file's extents reach it. With one side, track 19's last sector (LSN
// 359) and track 21's first (LSN 378) are not adjacent, so a new extent starts. With two sides,
// both sides of a track are adjacent and merge.
std::vector<DragonDosDisk::Extent> DragonDosDisk::Allocate(std::size_t sectors,
                                                           const std::set<unsigned>& reached) const
{
    std::vector<Extent> extents;
    std::size_t taken = 0;
    for (int track : AllocationOrder(tracks))
        for (int side = 0; side < sides; ++side)
            for (int sector = 0; sector < SectorsPerSide && taken < sectors; ++sector) {
                const unsigned lsn = static_cast<unsigned>((track * sides + side) * SectorsPerSide + sector);
                if (!IsFree(lsn) || reached.count(lsn))
                    continue;
                if (!extents.empty() && extents.back().lsn + extents.back().count == lsn &&
                    extents.back().count < MaxExtentSectors)
                    ++extents.back().count;
                else
                    extents.push_back({lsn, 1});
                ++taken;
            }
    // A partial allocation is dropped, so an empty result means no room, except when 0 sectors
    // were asked for.
    if (taken < sectors)
        extents.clear();
    return extents;
}

// Entries are taken in index order. The replaced file's own entries are always taken. Other
// entries are taken when deleted or at or past the end marker, provided no other listed file uses
// them.
std::vector<std::size_t> DragonDosDisk::FreeEntries(std::size_t count, const std::vector<std::size_t>& reusable,
                                                    const std::set<std::size_t>& used) const
{
    std::vector<std::size_t> slots;
    bool pastEnd = false;
    for (std::size_t index = 0; index < EntryCount && slots.size() < count; ++index) {
        const unsigned char flags = bytes[EntryOffset(index)];
        // Once the end flag is seen, every later entry counts as past the end, and so does the
        // entry carrying the flag.
        pastEnd = pastEnd || (flags & FlagEnd);
        const bool reused = std::find(reusable.begin(), reusable.end(), index) != reusable.end();
        if (reused || ((pastEnd || (flags & FlagDeleted)) && !used.count(index)))
            slots.push_back(index);
    }
    // The end of the directory moves behind the last entry taken past it, which must be an entry no file uses.
    const std::size_t after = slots.empty() ? 0 : slots.back() + 1;
    // StoreFile overwrites the entry after the last one taken with a new end marker. If another
    // file uses that entry, the whole choice is refused.
    if (slots.size() < count || (pastEnd && after < EntryCount && used.count(after)))
        slots.clear();
    return slots;
}

void DragonDosDisk::Release(const FileSlot& slot)
{
    // Sectors outside the disk are not touched in the map. Entries only gain the deleted flag, and
    // their contents stay in place.
    for (const Extent& extent : slot.extents)
        for (unsigned i = 0; i < extent.count; ++i)
            if (extent.lsn + i < SectorCount())
                SetFree(extent.lsn + i, true);
    for (std::size_t index : slot.continuations)
        bytes[EntryOffset(index)] |= FlagDeleted;
    bytes[EntryOffset(slot.index)] |= FlagDeleted;
}

void DragonDosDisk::StoreFile(const std::string& fullName, const std::vector<unsigned char>& data,
                              const std::vector<Extent>& extents, const std::vector<std::size_t>& slots)
{
    // An entry taken past the end of the directory moves the end behind it.
    const std::size_t last = slots.back();
    const bool movesEnd = bytes[EntryOffset(last)] & FlagEnd;
    if (movesEnd && last + 1 < EntryCount) {
        unsigned char* next = bytes.data() + EntryOffset(last + 1);
        std::fill_n(next, EntrySize, 0);
        next[0] = FormattedEntry;
    }
    std::size_t extent = 0;
    const std::size_t lastBytes = data.size() % SectorSize;
    for (std::size_t n = 0; n < slots.size(); ++n) {
        unsigned char* entry = bytes.data() + EntryOffset(slots[n]);
        // The name is copied over zeroed bytes, so a short base is padded with 00, which FieldText
        // cuts at. The extension is blank-padded. A head entry gets no flags, so a rewritten file
        // is never protected.
        std::fill_n(entry, EntrySize, 0);
        const bool more = n + 1 < slots.size();
        std::size_t room = HeadExtents;
        unsigned char* at = entry + HeadExtentOffset;
        if (n == 0) {
            const auto [base, extension] = SplitName(fullName);
            std::copy(base.begin(), base.end(), entry + 1);
            std::fill_n(entry + 1 + NameSize, ExtensionSize, ' ');
            std::copy(extension.begin(), extension.end(), entry + 1 + NameSize);
        } else {
            entry[0] = FlagContinuation;
            room = ContinuationExtents;
            at = entry + ContinuationExtentOffset;
        }
        for (std::size_t i = 0; i < room && extent < extents.size(); ++i, ++extent, at += 3) {
            at[0] = static_cast<unsigned char>(extents[extent].lsn >> 8);
            at[1] = static_cast<unsigned char>(extents[extent].lsn);
            at[2] = static_cast<unsigned char>(extents[extent].count);
        }
        if (more)
            entry[0] |= FlagContinued;
        // An entry index fits this byte because there are 160 entries. A size of 522 stores 10
        // here. A whole number of sectors stores 0, which FollowEntry reads back as a full last
        // sector.
        entry[LastByteOffset] = static_cast<unsigned char>(more ? slots[n + 1] : lastBytes);
    }
    std::size_t written = 0;
    for (const Extent& run : extents)
        for (unsigned i = 0; i < run.count; ++i, written += SectorSize) {
            SetFree(run.lsn + i, false);
            const std::size_t at = LsnOffset(run.lsn + i);
            // Only the file's own bytes are written into the last sector, and the rest of that
            // sector keeps its old contents.
            const std::size_t count = std::min(SectorSize, data.size() - written);
            std::copy_n(data.begin() + static_cast<long>(written), count, bytes.begin() + static_cast<long>(at));
        }
}

void DragonDosDisk::CopyDirectoryToBackup()
{
    // Copies all 18 sectors, free map included, from the directory track to the backup track.
    const std::size_t from = LsnOffset(DirectoryLsn(DirectoryTrack)), to = LsnOffset(DirectoryLsn(BackupTrack));
    std::copy_n(bytes.begin() + static_cast<long>(from), SectorsPerSide * SectorSize,
                bytes.begin() + static_cast<long>(to));
}

ContainerResult<std::vector<unsigned char>> DragonDosDisk::Write(const std::string& name, const StoredProgram& program,
                                                                 bool replace) const
{
    using Result = ContainerResult<std::vector<unsigned char>>;
    if (!IsValidName(name))
        return Result::Failure(FillIn(_("%s is no DragonDOS file name"), {name}) + ": " + NameRule());
    if (!problems.empty())
        return Result::Failure(FillIn(_("the disk is damaged (%s); nothing was written to it"), {problems[0].message}));
    const std::string fullName = StoredName(name);
    std::vector<unsigned char> data;
    const auto header = dragondos::ReadFileHeader(program.bytes.data(), program.bytes.size());
    // Text, or a program that already carries a DragonDOS BASIC header, is stored as given. A
    // program starting with 0xFF and at least three bytes long has its first three bytes dropped,
    // and the rest goes to dragondos::BasicFile.
    if (program.ascii || (header && header->type == dragondos::TypeBasic)) {
        data = program.bytes;
    } else if (!program.bytes.empty() && program.bytes[0] == 0xFF && program.bytes.size() >= 3) {
        const std::string file =
            dragondos::BasicFile(std::string(program.bytes.begin() + 3, program.bytes.end()));
        data.assign(file.begin(), file.end());
    } else {
        return Result::Failure(FillIn(_("%s is neither a tokenised BASIC program nor text"), {fullName}));
    }

    // All changes go to a copy, so this disk is left as it was whenever a failure is returned.
    DragonDosDisk copy(*this);
    const std::vector<FileSlot> files = Files();
    const std::optional<std::size_t> existing = FindFile(files, fullName);
    std::vector<std::size_t> reusable;
    if (existing) {
        const FileSlot& old = files[*existing];
        if (old.isProtected)
            return Result::Failure(FillIn(_("%s is protected on the disk and is not replaced"), {fullName}));
        if (!replace)
            return Result::Failure(FillIn(_("%s is already on the disk"), {fullName}));
        copy.Release(old);
        // The replaced file's entries are offered for reuse, head first, so the new head can take
        // the old head's place.
        reusable = old.continuations;
        reusable.insert(reusable.begin(), old.index);
    }
    // Sectors and entries that another listed file reaches are never taken, even where the bitmap or the
    // flags mark them free.
    std::set<unsigned> reached;
    std::set<std::size_t> usedEntries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (existing && i == *existing)
            continue;
        for (const Extent& extent : files[i].extents)
            for (unsigned n = 0; n < extent.count; ++n)
                reached.insert(extent.lsn + n);
        usedEntries.insert(files[i].index);
        usedEntries.insert(files[i].continuations.begin(), files[i].continuations.end());
    }
    // The sector count rounds up: 522 bytes take 3 sectors, and an empty file takes none.
    const std::size_t sectors = (data.size() + SectorSize - 1) / SectorSize;
    const std::vector<Extent> extents = copy.Allocate(sectors, reached);
    if (sectors > 0 && extents.empty())
        return Result::Failure(FillIn(_("the disk has no room for %s"), {fullName}));
    const std::size_t beyondHead = extents.size() > HeadExtents ? extents.size() - HeadExtents : 0;
    // Four extents fit in the head and seven in each continuation. Five extents need 1 + (1 + 6) /
    // 7 = 2 entries, and twelve need 1 + 14 / 7 = 3.
    const std::size_t entries = 1 + (beyondHead + ContinuationExtents - 1) / ContinuationExtents;
    const std::vector<std::size_t> slots = copy.FreeEntries(entries, reusable, usedEntries);
    if (slots.empty())
        return Result::Failure(FillIn(_("the disk's directory has no room for %s"), {fullName}));
    copy.StoreFile(fullName, data, extents, slots);
    copy.CopyDirectoryToBackup();

    // The new image is recognised and read again from scratch. Any difference from the data or any
    // problem rejects the write.
    const std::unique_ptr<DragonDosDisk> check = Recognise(copy.bytes);
    const auto back = check ? check->Read(fullName) : ContainerResult<ContainerFile>::Failure(std::string());
    if (!back || back.value->bytes != data || !back.value->problems.empty())
        return Result::Failure(FillIn(_("%s did not read back as written; the disk was left unchanged"), {fullName}));
    return {std::move(copy.bytes), std::string()};
}

// These two free functions only forward to the static members of DragonDosDisk.
std::unique_ptr<Container> RecogniseDragonDosDisk(const std::vector<unsigned char>& bytes)
{
    return DragonDosDisk::Recognise(bytes);
}

ContainerResult<std::vector<unsigned char>> MakeBlankDragonDosDisk(const BlankOptions& options)
{
    return DragonDosDisk::MakeBlank(options);
}
