// Writing a disk image: blank images, and storing a file (granule allocation, table, directory entry).
#include "diskimage_layout.h"

#include "translate.h"

#include <algorithm>

using namespace disklayout;

namespace {

// Every granule in the order new files take them: tracks by distance from the directory track, the lower
// one first at equal distance, and on each track its first granule before its second.
std::vector<int> AllocationOrder(int tracks)
{
    std::vector<int> order;
    for (int distance = 1; distance < tracks; ++distance)
        for (const int track : {DirectoryTrack - distance, DirectoryTrack + distance})
            if (track >= 0 && track < tracks) {
                const int first = 2 * (track < DirectoryTrack ? track : track - 1);
                order.push_back(first);
                order.push_back(first + 1);
            }
    return order;
}

// How a file of `size` bytes ends: the granules it takes, the sectors of its last granule and the bytes of
// its last sector. An empty file takes one granule and uses none of it.
struct FileShape {
    std::size_t granules;
    int lastSectors;
    int lastSectorBytes;
};

FileShape ShapeOf(std::size_t size)
{
    if (size == 0)
        return {1, 0, 0};
    const std::size_t granules = (size + GranuleSize - 1) / GranuleSize;
    const std::size_t inLastGranule = size - (granules - 1) * GranuleSize;
    const std::size_t sectors = (inLastGranule + SectorSize - 1) / SectorSize;
    return {granules, static_cast<int>(sectors), static_cast<int>(inLastGranule - (sectors - 1) * SectorSize)};
}

void WritePadded(unsigned char* field, const std::string& text, std::size_t length)
{
    std::fill(field, field + length, ' ');
    std::copy(text.begin(), text.end(), field);
}

std::string Number(std::size_t value)
{
    return std::to_string(value);
}

}  // namespace

DiskResult<std::vector<unsigned char>> DiskImage::Format(int trackCount)
{
    if (std::find(std::begin(DiskTrackCounts), std::end(DiskTrackCounts), trackCount) == std::end(DiskTrackCounts))
        return DiskResult<std::vector<unsigned char>>::Failure(
            FillIn(_("A disk image of %s tracks cannot be made; choose 35, 40 or 80."), {std::to_string(trackCount)}));
    return {std::vector<unsigned char>(trackCount * TrackSize, 0xFF), ""};
}

std::optional<std::size_t> DiskImage::FreeSlotIndex() const
{
    for (std::size_t index = 0; index < EntryCount; ++index) {
        const unsigned char first = bytes[EntryOffset(index)];
        if (first == DeletedEntry || first == NeverUsedEntry)
            return index;
    }
    return std::nullopt;
}

DiskResult<std::vector<unsigned char>> DiskImage::WriteFile(const std::string& name,
                                                            const std::vector<unsigned char>& data,
                                                            DiskFileType type, bool ascii, bool replace) const
{
    using Result = DiskResult<std::vector<unsigned char>>;
    const auto parsed = ParseDiskFileName(name);
    if (!parsed)
        return Result::Failure(
            // TRANSLATORS: the values are the name, then the rule for disk file names.
            FillIn(_("\"%s\" is not a valid disk file name: it takes %s."), {name, DiskFileNameRule()}));
    const std::string fullName = JoinName(parsed->name, parsed->extension);
    if (!problems.empty())
        return Result::Failure(FillIn(_("The image is cut short, so %s cannot be written to it."), {fullName}));

    const std::vector<Slot> slots = ListedSlots();
    const std::vector<Chain> chains = FollowChains(slots);
    const auto existing = FindListed(slots, fullName);
    if (existing && !replace)
        return Result::Failure(FillIn(_("A file named %s exists already."), {fullName}));
    const auto slot = existing ? std::optional<std::size_t>(slots[*existing].index) : FreeSlotIndex();
    if (!slot)
        return Result::Failure(_("The directory is full: it holds 72 files."));

    // Granules of the replaced file that no other file reaches become free.
    const std::vector<bool> reachedByOthers = ReachedGranules(chains, existing);
    std::vector<bool> freed(Granules(), false);
    if (existing)
        for (const int granule : chains[*existing].granules)
            freed[granule] = !reachedByOthers[granule];
    std::vector<int> available;
    for (const int granule : AllocationOrder(tracks))
        if ((TableByte(granule) == FreeGranule || freed[granule]) && !reachedByOthers[granule])
            available.push_back(granule);
    const FileShape shape = ShapeOf(data.size());
    if (available.size() < shape.granules) {
        const std::string pattern = shape.granules == 1
                                        // TRANSLATORS: the values are the file's name, the granules it needs and
                                        // the free granules.
                                        ? _("The disk is full: %s needs %s granule; free granules: %s.")
                                        : _("The disk is full: %s needs %s granules; free granules: %s.");
        return Result::Failure(FillIn(pattern, {fullName, Number(shape.granules), Number(available.size())}));
    }

    std::vector<unsigned char> image = bytes;
    unsigned char* table = &image[SectorOffset(DirectoryTrack, TableSector)];
    for (int granule = 0; granule < Granules(); ++granule)
        if (freed[granule])
            table[granule] = FreeGranule;
    for (std::size_t i = 0; i < shape.granules; ++i) {
        const int granule = available[i];
        const bool last = i + 1 == shape.granules;
        table[granule] = last ? LastGranuleMark + shape.lastSectors : available[i + 1];
        unsigned char* target = &image[SectorOffset(GranuleTrack(granule), GranuleFirstSector(granule))];
        const std::size_t begin = i * GranuleSize, end = std::min(data.size(), begin + GranuleSize);
        std::fill(std::copy(data.begin() + begin, data.begin() + end, target), target + GranuleSize, 0xFF);
    }

    const std::size_t entryOffset = EntryOffset(*slot);
    const bool endsDirectory = image[entryOffset] == NeverUsedEntry;
    unsigned char* entry = &image[entryOffset];
    WritePadded(entry + EntryName, parsed->name, NameLength);
    WritePadded(entry + EntryExtension, parsed->extension, ExtensionLength);
    entry[EntryFileType] = static_cast<unsigned char>(type);
    entry[EntryAscii] = ascii ? 0xFF : 0x00;
    entry[EntryFirstGranule] = static_cast<unsigned char>(available[0]);
    entry[EntryLastSectorBytes] = static_cast<unsigned char>(shape.lastSectorBytes >> 8);
    entry[EntryLastSectorBytes + 1] = static_cast<unsigned char>(shape.lastSectorBytes & 0xFF);
    std::fill(entry + EntryUnused, entry + EntrySize, 0);
    if (endsDirectory && *slot + 1 < EntryCount)
        image[EntryOffset(*slot + 1)] = NeverUsedEntry;

    return CheckedWrite(std::move(image), fullName, data);
}

// The written image, once the file reads back from it byte for byte and without problems.
DiskResult<std::vector<unsigned char>> DiskImage::CheckedWrite(std::vector<unsigned char> image,
                                                               const std::string& fullName,
                                                               const std::vector<unsigned char>& data)
{
    using Result = DiskResult<std::vector<unsigned char>>;
    auto written = Open(std::move(image));
    const auto readBack = written ? written.value->ReadFile(fullName) : DiskResult<DiskFile>::Failure(written.error);
    if (!readBack || readBack.value->bytes != data || !readBack.value->problems.empty())
        return Result::Failure(
            FillIn(_("Writing %s failed its check by reading it back; nothing was written."), {fullName}));
    return {std::move(written.value->bytes), ""};
}
