// Reading a disk image: its geometry, the directory, the granule chains and the files' bytes, damage included.
#include "diskimage_layout.h"

#include "ascii_text.h"
#include "translate.h"

#include <algorithm>

using namespace disklayout;

namespace {

std::string Number(std::size_t value)
{
    return std::to_string(value);
}

// Why a header's geometry cannot be read, or nothing when it can.
std::optional<std::string> HeaderProblem(const std::vector<unsigned char>& bytes, std::size_t headerSize)
{
    const auto field = [&](std::size_t index, unsigned char standard) {
        return index < headerSize ? bytes[index] : standard;
    };
    const std::string size = Number(headerSize);
    if (field(HeaderSectorsPerTrack, SectorsPerTrack) != SectorsPerTrack) {
        // TRANSLATORS: the values are the header's length in bytes, then the number of sectors it gives.
        return FillIn(_("The image's header (%s bytes, as its size is not a multiple of 256) gives %s sectors per "
                        "track; only 18 are supported."),
                      {size, Number(field(HeaderSectorsPerTrack, 0))});
    }
    if (field(HeaderSides, 1) != 1) {
        // TRANSLATORS: the values are the header's length in bytes, then the number of sides it gives.
        return FillIn(_("The image's header (%s bytes, as its size is not a multiple of 256) gives %s sides; only "
                        "single-sided images are supported."),
                      {size, Number(field(HeaderSides, 0))});
    }
    const unsigned sizeCode = field(HeaderSectorSizeCode, 1);
    if (sizeCode != 1 && sizeCode < 8) {
        // TRANSLATORS: the values are the header's length in bytes, then the sector size it gives in bytes.
        return FillIn(_("The image's header (%s bytes, as its size is not a multiple of 256) gives sectors of %s "
                        "bytes; only 256-byte sectors are supported."),
                      {size, Number(128u << sizeCode)});
    }
    if (sizeCode != 1) {
        // TRANSLATORS: the values are the header's length in bytes, then its sector size code (8 or more).
        return FillIn(_("The image's header (%s bytes, as its size is not a multiple of 256) gives sectors of size "
                        "code %s; only 256-byte sectors are supported."),
                      {size, Number(sizeCode)});
    }
    if (field(HeaderAttributeFlag, 0) != 0) {
        // TRANSLATORS: the value is the header's length in bytes.
        return FillIn(_("The image's header (%s bytes, as its size is not a multiple of 256) announces an attribute "
                        "byte before each sector; that is not supported."),
                      {size});
    }
    return std::nullopt;
}

// The tracks of an image cut short within track `partialTracks`: the next of the usual sizes, so that the
// granule table keeps its meaning and what is cut off reads as missing.
std::size_t CutShortTracks(std::size_t partialTracks)
{
    for (const int usual : DiskTrackCounts)
        if (partialTracks <= static_cast<std::size_t>(usual))
            return usual;
    return partialTracks;
}

std::string TrimEnd(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

DiskImage::DiskImage(std::vector<unsigned char> imageBytes, std::size_t header, int trackCount)
    : bytes(std::move(imageBytes)), headerSize(header), tracks(trackCount)
{
    const std::size_t partial = BodySize() % TrackSize;
    if (partial != 0)
        // TRANSLATORS: the values are the last whole sector, its track and the tracks the image should hold.
        problems.push_back(FillIn(_("The image is cut short: it ends after sector %s of track %s, short of %s tracks."),
                                  {Number(partial / SectorSize), Number(BodySize() / TrackSize), Number(tracks)}));
}

bool DiskImage::IsKnownGeometry(std::size_t bodySize)
{
    return bodySize % TrackSize == 0 &&
           std::find(std::begin(DiskTrackCounts), std::end(DiskTrackCounts), bodySize / TrackSize) !=
               std::end(DiskTrackCounts);
}

std::size_t DiskImage::HeaderSizeOf(std::size_t fileSize)
{
    const std::size_t header = fileSize % SectorSize;
    return IsKnownGeometry(fileSize - header) ? header : 0;
}

DiskResult<DiskImage> DiskImage::Open(std::vector<unsigned char> imageBytes)
{
    return Open(std::move(imageBytes), HeaderSizeOf(imageBytes.size()));
}

DiskResult<DiskImage> DiskImage::Open(std::vector<unsigned char> imageBytes, std::size_t header)
{
    const std::size_t body = imageBytes.size() - header;
    if (body < MinTracks * TrackSize)
        return DiskResult<DiskImage>::Failure(
            // TRANSLATORS: the values are the image's length in bytes, the least number of tracks and their bytes.
            FillIn(_("The image is too short: %s bytes, but a disk image holds at least %s tracks (%s bytes) up to "
                     "its directory track."),
                   {Number(imageBytes.size()), Number(MinTracks), Number(MinTracks * TrackSize)}));
    if (const auto problem = HeaderProblem(imageBytes, header))
        return DiskResult<DiskImage>::Failure(*problem);
    std::size_t trackCount = (body + TrackSize - 1) / TrackSize;
    // Not a whole number of tracks, or of sectors: the image was cut short (or has bytes to spare).
    if (body % TrackSize != 0)
        trackCount = CutShortTracks(trackCount);
    if (trackCount > static_cast<std::size_t>(MaxTracks))
        return DiskResult<DiskImage>::Failure(FillIn(_("The image is too long: %s tracks, at most %s are supported."),
                                                     {Number(trackCount), Number(MaxTracks)}));
    return {DiskImage(std::move(imageBytes), header, static_cast<int>(trackCount)), ""};
}

int DiskImage::Granules() const
{
    return 2 * (tracks - 1);
}

std::size_t DiskImage::SectorOffset(int track, int sector) const
{
    return headerSize + (static_cast<std::size_t>(track) * SectorsPerTrack + sector - 1) * SectorSize;
}

std::size_t DiskImage::EntryOffset(std::size_t index) const
{
    return SectorOffset(DirectoryTrack, static_cast<int>(EntrySector(index))) + EntryOffsetInSector(index);
}

unsigned char DiskImage::TableByte(int granule) const
{
    return bytes[SectorOffset(DirectoryTrack, TableSector) + granule];
}

std::vector<DiskImage::Slot> DiskImage::ListedSlots() const
{
    std::vector<Slot> slots;
    for (std::size_t index = 0; index < EntryCount; ++index) {
        const unsigned char* entry = &bytes[EntryOffset(index)];
        if (entry[EntryName] == NeverUsedEntry)
            break;
        if (entry[EntryName] == DeletedEntry)
            continue;
        Slot slot;
        slot.index = index;
        slot.name = TrimEnd(std::string(entry + EntryName, entry + EntryName + NameLength));
        slot.extension = TrimEnd(std::string(entry + EntryExtension, entry + EntryExtension + ExtensionLength));
        slot.type = entry[EntryFileType];
        slot.ascii = entry[EntryAscii] != 0;
        slot.firstGranule = entry[EntryFirstGranule];
        slot.lastSectorBytes = entry[EntryLastSectorBytes] << 8 | entry[EntryLastSectorBytes + 1];
        slots.push_back(slot);
    }
    return slots;
}

std::optional<std::size_t> DiskImage::FindListed(const std::vector<Slot>& slots, const std::string& fileName)
{
    const DiskName key = LookupKey(fileName);
    const auto found = std::find_if(slots.begin(), slots.end(), [&](const Slot& slot) {
        return AsciiUpperCase(slot.name) == key.name && AsciiUpperCase(slot.extension) == key.extension;
    });
    if (found == slots.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - slots.begin());
}

// Follows the table from `firstGranule`. Each step moves to an unvisited granule, so the walk ends within
// the number of granules.
DiskImage::Chain DiskImage::FollowChain(int firstGranule) const
{
    Chain chain;
    const int granuleCount = Granules();
    const std::string lastInTable = Number(granuleCount - 1);
    if (firstGranule >= granuleCount) {
        chain.problems.push_back(
            // TRANSLATORS: the values are the file's first granule and the last granule of the table.
            FillIn(_("Its first granule, %s, lies outside the granule table (0 to %s); nothing can be read."),
                   {Number(firstGranule), lastInTable}));
        return chain;
    }
    std::vector<bool> visited(granuleCount, false);
    int granule = firstGranule;
    chain.lastSectors = SectorsPerGranule;
    for (;;) {
        visited[granule] = true;
        chain.granules.push_back(granule);
        const unsigned char next = TableByte(granule);
        const std::string here = Number(granule);
        if (next == FreeGranule) {
            chain.problems.push_back(
                FillIn(_("Granule %s is marked free in the granule table; it is read whole as the file's last."),
                       {here}));
        } else if (next >= LastGranuleMark) {
            chain.marked = true;
            chain.lastSectors = next - LastGranuleMark;
            if (chain.lastSectors > SectorsPerGranule) {
                // TRANSLATORS: the values are the granule, the sectors its table byte gives and that byte in hex.
                chain.problems.push_back(FillIn(_("Granule %s is marked last with %s sectors used (%s), but a granule "
                                                  "holds 9; 9 are read."),
                                                {here, Number(chain.lastSectors), HexByte(next)}));
                chain.lastSectors = SectorsPerGranule;
            }
        } else if (next >= granuleCount) {
            // TRANSLATORS: the values are the granule, the one it points to and the last granule of the table.
            chain.problems.push_back(FillIn(_("Granule %s points to granule %s, outside the granule table (0 to %s); "
                                              "it is read whole as the file's last."),
                                            {here, Number(next), lastInTable}));
        } else if (visited[next]) {
            // TRANSLATORS: the values are the granule where the chain turns back, then the granule it returns to.
            chain.problems.push_back(FillIn(_("The chain of granules loops back from granule %s to granule %s; "
                                              "granule %s is read whole as the file's last."),
                                            {here, Number(next), here}));
        } else {
            granule = next;
            continue;
        }
        return chain;
    }
}

// The bytes of the chain's sectors, the last sector cut to the directory's count. Sectors past the end of a
// cut-short image are missing.
DiskFile DiskImage::Extract(const Slot& slot, const Chain& chain) const
{
    DiskFile file;
    file.problems = chain.problems;
    std::size_t lastBytes = SectorSize;
    if (chain.marked && chain.lastSectors > 0) {
        lastBytes = static_cast<std::size_t>(slot.lastSectorBytes);
        if (lastBytes == 0 || lastBytes > SectorSize) {
            file.problems.push_back(
                FillIn(_("The directory gives %s bytes in the last sector, outside 1 to 256; the whole sector is "
                         "read."),
                       {Number(lastBytes)}));
            lastBytes = SectorSize;
        }
    } else if (chain.marked && slot.lastSectorBytes != 0) {
        file.problems.push_back(
            FillIn(_("The last granule uses no sector, yet the directory gives %s bytes in the last sector; none are "
                     "read."),
                   {Number(slot.lastSectorBytes)}));
    }
    std::size_t missing = 0;
    int firstMissingTrack = 0, firstMissingSector = 0;
    for (std::size_t i = 0; i < chain.granules.size(); ++i) {
        const int granule = chain.granules[i];
        const bool lastGranule = i + 1 == chain.granules.size();
        const int sectors = lastGranule ? chain.lastSectors : SectorsPerGranule;
        for (int s = 0; s < sectors; ++s) {
            const int track = GranuleTrack(granule), sector = GranuleFirstSector(granule) + s;
            const std::size_t offset = SectorOffset(track, sector);
            const std::size_t length = lastGranule && s + 1 == sectors ? lastBytes : SectorSize;
            if (offset + length <= bytes.size()) {
                file.bytes.insert(file.bytes.end(), bytes.begin() + offset, bytes.begin() + offset + length);
                continue;
            }
            if (missing == 0) {
                firstMissingTrack = track;
                firstMissingSector = sector;
            }
            missing += length;
        }
    }
    if (missing != 0)
        file.problems.push_back(
            // TRANSLATORS: the values are the first missing sector, its track and the number of missing bytes.
            FillIn(_("The image ends before sector %s of track %s; the file's last %s bytes are missing."),
                   {Number(firstMissingSector), Number(firstMissingTrack), Number(missing)}));
    return file;
}

// One problem for each other file that reaches granules of file `file`, naming those granules.
std::vector<std::string> DiskImage::SharingProblems(const std::vector<Slot>& slots, const std::vector<Chain>& chains,
                                                    std::size_t file) const
{
    std::vector<bool> own(Granules(), false);
    for (const int granule : chains[file].granules)
        own[granule] = true;
    std::vector<std::string> sharing;
    for (std::size_t other = 0; other < chains.size(); ++other) {
        std::vector<int> shared;
        for (const int granule : chains[other].granules)
            if (own[granule] && other != file)
                shared.push_back(granule);
        if (shared.empty())
            continue;
        std::sort(shared.begin(), shared.end());
        std::string list = Number(shared[0]);
        for (std::size_t i = 1; i < shared.size(); ++i)
            list += ", " + Number(shared[i]);
        const std::string pattern =
            // TRANSLATORS: the values are a granule (or a list of them), then the name of the other file.
            shared.size() == 1 ? _("Granule %s is also used by %s.") : _("Granules %s are also used by %s.");
        sharing.push_back(FillIn(pattern, {list, slots[other].FullName()}));
    }
    return sharing;
}

std::vector<DiskImage::Chain> DiskImage::FollowChains(const std::vector<Slot>& slots) const
{
    std::vector<Chain> chains;
    for (const Slot& slot : slots)
        chains.push_back(FollowChain(slot.firstGranule));
    return chains;
}

DiskFile DiskImage::ReadListed(const std::vector<Slot>& slots, const std::vector<Chain>& chains,
                               std::size_t file) const
{
    DiskFile read = Extract(slots[file], chains[file]);
    const std::vector<std::string> sharing = SharingProblems(slots, chains, file);
    read.problems.insert(read.problems.end(), sharing.begin(), sharing.end());
    return read;
}

std::vector<DiskDirEntry> DiskImage::Directory() const
{
    const std::vector<Slot> slots = ListedSlots();
    const std::vector<Chain> chains = FollowChains(slots);
    std::vector<DiskDirEntry> entries;
    for (std::size_t file = 0; file < slots.size(); ++file) {
        DiskFile read = ReadListed(slots, chains, file);
        DiskDirEntry entry;
        entry.name = slots[file].name;
        entry.extension = slots[file].extension;
        entry.type = slots[file].type;
        entry.ascii = slots[file].ascii;
        entry.size = read.bytes.size();
        entry.granules = chains[file].granules.size();
        entry.problems = std::move(read.problems);
        entries.push_back(std::move(entry));
    }
    return entries;
}

DiskResult<DiskFile> DiskImage::ReadFile(const std::string& name) const
{
    const std::vector<Slot> slots = ListedSlots();
    const auto file = FindListed(slots, name);
    if (!file)
        return DiskResult<DiskFile>::Failure(FillIn(_("There is no file named %s on the disk."), {name}));
    const std::vector<Chain> chains = FollowChains(slots);
    return {ReadListed(slots, chains, *file), ""};
}

DiskFile DiskImage::ReadListedFile(std::size_t position) const
{
    const std::vector<Slot> slots = ListedSlots();
    return ReadListed(slots, FollowChains(slots), position);
}

std::vector<bool> DiskImage::ReachedGranules(const std::vector<Chain>& chains, std::optional<std::size_t> except) const
{
    std::vector<bool> reached(Granules(), false);
    for (std::size_t file = 0; file < chains.size(); ++file)
        if (file != except)
            for (const int granule : chains[file].granules)
                reached[granule] = true;
    return reached;
}

std::size_t DiskImage::FreeGranules() const
{
    const std::vector<bool> reached = ReachedGranules(FollowChains(ListedSlots()), std::nullopt);
    std::size_t free = 0;
    for (int granule = 0; granule < Granules(); ++granule)
        free += TableByte(granule) == FreeGranule && !reached[granule];
    return free;
}
