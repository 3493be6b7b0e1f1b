// Color Computer disk images as a container: recognition by the directory track, entries and stores.
#include "rsdos_disk.h"

#include "ascii_text.h"
#include "diskimage_layout.h"

#include <algorithm>

namespace {

// Problem codes of disk images.
const char* const CutShortCode = "ContainerCutShort";
// DamagedFileCode tags the problems of a single listed file, while CutShortCode tags those the
// image as a whole reports.
const char* const DamagedFileCode = "DamagedFile";

// Each message becomes one problem carrying the same code; no messages give an empty list.
std::vector<ContainerProblem> AsProblems(const std::vector<std::string>& messages, const char* code)
{
    std::vector<ContainerProblem> problems;
    for (const std::string& message : messages)
        problems.push_back({code, message});
    return problems;
}

// Any type byte other than the four known ones, including values above TextSource, maps to
// EntryType::Other; Entries keeps the raw byte in rawType alongside it.
EntryType EntryTypeOf(int diskType)
{
    switch (diskType) {
    case static_cast<int>(DiskFileType::BasicProgram): return EntryType::BasicProgram;
    case static_cast<int>(DiskFileType::BasicData): return EntryType::BasicData;
    case static_cast<int>(DiskFileType::MachineCode): return EntryType::MachineCode;
    case static_cast<int>(DiskFileType::TextSource): return EntryType::TextSource;
    default: return EntryType::Other;
    }
}

// A table byte is accepted when it marks a free granule, names an existing granule (0 up to
// granules - 1), or is a last-granule mark from LastGranuleMark through LastGranuleMark +
// SectorsPerGranule inclusive.
bool IsTableByte(unsigned char value, int granules)
{
    using namespace disklayout;
    return value == FreeGranule || value < granules ||
           (value >= LastGranuleMark && value <= LastGranuleMark + SectorsPerGranule);
}

bool IsListedEntryPlausible(const unsigned char* entry)
{
    return entry[disklayout::EntryFileType] <= static_cast<unsigned char>(DiskFileType::TextSource) &&
           (entry[disklayout::EntryAscii] == 0x00 || entry[disklayout::EntryAscii] == 0xFF);
}

// Whether the directory track of `image` holds a granule table and a directory as Disk BASIC writes them.
bool HasDirectoryTrack(const DiskImage& image)
{
    using namespace disklayout;
    const std::vector<unsigned char>& bytes = image.Bytes();
    // Sectors are numbered from 1, so the table and directory sectors start (sector - 1) *
    // SectorSize bytes into the directory track, which itself starts after any header.
    const std::size_t track = image.HeaderSize() + DirectoryTrack * TrackSize;
    const unsigned char* table = &bytes[track + (TableSector - 1) * SectorSize];
    const int granules = image.Granules();
    // Only the first `granules` bytes of the table sector are checked; the rest of that sector may
    // hold anything.
    if (!std::all_of(table, table + granules, [&](unsigned char value) { return IsTableByte(value, granules); }))
        return false;
    const unsigned char* directory = &bytes[track + (FirstDirectorySector - 1) * SectorSize];
    for (std::size_t index = 0; index < EntryCount; ++index) {
        const unsigned char* entry = directory + index * EntrySize;
        // A never-used entry ends the directory, so the entries after it are not checked at all.
        if (entry[EntryName] == NeverUsedEntry)
            break;
        // Deleted entries are skipped unchecked, since their type and flag bytes may be left over.
        if (entry[EntryName] != DeletedEntry && !IsListedEntryPlausible(entry))
            return false;
    }
    return true;
}

}  // namespace

// The problems are built once here so Problems() can return a reference; this relies on `image`
// being declared before `problems`, so it is already moved in when its problems are read.
RsDosDisk::RsDosDisk(DiskImage opened) : image(std::move(opened)), problems(AsProblems(image.Problems(), CutShortCode))
{
}

std::unique_ptr<Container> RsDosDisk::Recognise(const std::vector<unsigned char>& bytes)
{
    DiskResult<DiskImage> opened = DiskImage::Open(bytes);
    if (!opened)
        return nullptr;
    // Bytes beyond whole sectors may be a stray tail rather than a header: where taking them as a header
    // shifts the directory track into garbage and the image reads well without, they are a tail.
    if (!HasDirectoryTrack(*opened.value) && opened.value->HeaderSize() != 0)
        opened = DiskImage::Open(bytes, 0);
    if (!opened || !HasDirectoryTrack(*opened.value))
        return nullptr;
    // The constructor is private, so the object is made with new here rather than with
    // std::make_unique.
    return std::unique_ptr<Container>(new RsDosDisk(std::move(*opened.value)));
}

ContainerResult<std::vector<unsigned char>> RsDosDisk::MakeBlank(const BlankOptions& options)
{
    return DiskImage::Format(options.tracks == 0 ? DefaultDiskTracks : options.tracks);
}

std::vector<ContainerEntry> RsDosDisk::Entries() const
{
    std::vector<ContainerEntry> entries;
    for (const DiskDirEntry& file : image.Directory()) {
        ContainerEntry entry;
        entry.name = EscapedEntryName(file.FullName());
        // The reference is the escaped listed name, which Read's first loop matches directly.
        entry.reference = entry.name;
        entry.type = EntryTypeOf(file.type);
        entry.rawType = file.type;
        entry.ascii = file.ascii;
        entry.size = file.size;
        entry.problems = AsProblems(file.problems, DamagedFileCode);
        entries.push_back(std::move(entry));
    }
    return entries;
}

ContainerResult<ContainerFile> RsDosDisk::Read(const std::string& reference) const
{
    // By the listed spelling first, which reaches any name (one with a dot, a comma or a control code too).
    const std::vector<DiskDirEntry> directory = image.Directory();
    // Names are compared without regard to ASCII case; with duplicate names the first listed one
    // wins, and reading by its position returns exactly that entry.
    for (std::size_t position = 0; position < directory.size(); ++position) {
        if (AsciiUpperCase(EscapedEntryName(directory[position].FullName())) == AsciiUpperCase(reference)) {
            DiskFile file = image.ReadListedFile(position);
            return {ContainerFile{std::move(file.bytes), AsProblems(file.problems, DamagedFileCode)}, ""};
        }
    }
    // Any other spelling falls back to DiskImage's own name lookup, and its error is passed on
    // unchanged.
    DiskResult<DiskFile> file = image.ReadFile(reference);
    if (!file)
        return ContainerResult<ContainerFile>::Failure(file.error);
    return {ContainerFile{std::move(file.value->bytes), AsProblems(file.value->problems, DamagedFileCode)}, ""};
}

bool RsDosDisk::IsValidName(const std::string& name) const
{
    return IsValidDiskFileName(name);
}

std::string RsDosDisk::NameRule() const
{
    return DiskFileNameRule();
}

ContainerResult<std::vector<unsigned char>> RsDosDisk::Write(const std::string& name, const StoredProgram& program,
                                                             bool replace) const
{
    // The file is always stored as type BasicProgram; `replace` is passed through, and this const
    // call returns the bytes of the image with the file written.
    return image.WriteFile(name, program.bytes, DiskFileType::BasicProgram, program.ascii, replace);
}
