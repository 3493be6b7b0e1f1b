// Tests of Color Computer disk images: the real images of the outside corpus, writing and replacing files,
// the writer's errors, file names, and damaged images made here.
#include "diskimage.h"
#include "outside_corpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The layout as the facts of the format give it, for checking the engine from outside.
const std::size_t SectorSize = 256;
// A track is 18 sectors of 256 bytes, 4,608 bytes; a granule is half a track, 9 sectors or 2,304
// bytes. These constants and the offsets below assume an image with no header in front.
const std::size_t TrackSize = 18 * SectorSize;
const std::size_t GranuleSize = 9 * SectorSize;

// Sectors are numbered from 1 within a track, so sector 1 of track 0 lies at offset 0. Example:
// track 17, sector 2 gives (17 * 18 + 2 - 1) * 256 = 78,592.
std::size_t SectorOffset(std::size_t track, std::size_t sector)
{
    return (track * 18 + sector - 1) * SectorSize;
}
// Each track holds two granules: the even one in sectors 1 to 9 and the odd one in sectors 10 to
// 18. Example: granule 33 is track 16, sector 10, at (16 * 18 + 9) * 256 = 76,032.
std::size_t GranuleOffset(int granule)
{
    // The directory track 17 holds no granules, so granule 34 and up lie one track further out.
    // Granule 34 is track 18, sector 1, not track 17.
    const std::size_t track = granule < 34 ? granule / 2 : granule / 2 + 1;
    return SectorOffset(track, 1 + 9 * (granule % 2));
}
// The granule table lies in sector 2 of track 17, one byte per granule. The directory runs from
// sector 3 up to but not including sector 12. That is 9 sectors of 32-byte entries, 72 entries in
// all, the limit the write-error test reaches.
const std::size_t TableOffset = SectorOffset(17, 2);
const std::size_t DirectoryOffset = SectorOffset(17, 3);
const std::size_t DirectoryEnd = SectorOffset(17, 12);
// In each 32-byte entry, byte 13 holds the first granule and bytes 14 and 15 the count of bytes in
// the last sector, high byte first. The tests below read these offsets directly.
std::size_t EntryOffset(std::size_t index)
{
    return DirectoryOffset + 32 * index;
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes CorpusDisk(const std::string& name)
{
    return ReadFileBytes(outside_corpus::Dir() + "disks/" + name);
}

Bytes FixtureProgram(const std::string& name)
{
    return ReadFileBytes(outside_corpus::FixturesDir() + name);
}

// On a refused image, the failure is recorded and a blank 35-track image is returned instead. The
// calling test goes on without dereferencing an empty result.
DiskImage OpenImage(const Bytes& bytes)
{
    auto image = DiskImage::Open(bytes);
    if (!image)
        ADD_FAILURE() << image.error;
    return image ? *image.value : *DiskImage::Open(*DiskImage::Format(35).value).value;
}

// Dereferences the result unchecked; callers pass only 35, 40 or 80, which the format test shows
// are accepted.
Bytes Blank(int tracks)
{
    return *DiskImage::Format(tracks).value;
}

// Bytes that differ from granule to granule and from sector to sector.
Bytes Pattern(std::size_t size, unsigned seed = 1)
{
    // i * 7 repeats every 256 bytes, and the i / 251 term shifts that cycle, so no two sectors
    // look alike. Example, seed 1: byte 0 is 1 and byte 256 is (1792 + 1 + 1) % 256 = 2.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 251 + seed) % 256);
    return bytes;
}

// Writes and fails the test on an error; returns the new image.
Bytes Write(const Bytes& image, const std::string& name, const Bytes& data, bool replace = false,
            DiskFileType type = DiskFileType::BasicProgram, bool ascii = false)
{
    // On an error, the unchanged image is returned after the failure is recorded, so a test's
    // later steps still run on valid bytes.
    auto written = OpenImage(image).WriteFile(name, data, type, ascii, replace);
    if (!written) {
        ADD_FAILURE() << name << ": " << written.error;
        return image;
    }
    return *written.value;
}

// A blank image on which one file, TAKEN.DAT, holds the granules `taken` (linked in that order), so that only
// the others are free.
Bytes WithGranulesTaken(int tracks, const std::vector<int>& taken)
{
    // The write only puts the right number of granules on the disk. The table is then rewritten by
    // hand so the file holds exactly the listed granules, wherever the writer had put it.
    Bytes image = Write(Blank(tracks), "TAKEN.DAT", Pattern(taken.size() * GranuleSize), false, DiskFileType::BasicData);
    // Every granule is first marked free (0xFF), undoing the chain the write made. 2 * (tracks -
    // 1) is the count of granules in the table.
    std::fill(image.begin() + TableOffset, image.begin() + TableOffset + 2 * (tracks - 1), 0xFF);
    for (std::size_t i = 0; i < taken.size(); ++i)
        image[TableOffset + taken[i]] = static_cast<unsigned char>(i + 1 < taken.size() ? taken[i + 1] : 0xC9);
    // The directory entry is pointed at the new first granule, so the chain read from the entry is
    // the one built above.
    image[EntryOffset(0) + 13] = static_cast<unsigned char>(taken.front());
    return image;
}

// The granules `first` to `last`, both included.
std::vector<int> Granules(int first, int last)
{
    std::vector<int> granules;
    for (int granule = first; granule <= last; ++granule)
        granules.push_back(granule);
    return granules;
}

std::vector<int> Concatenated(std::vector<int> first, const std::vector<int>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Writes as BASIC data and expects a refusal. The error text is returned for comparison, and the
// test fails if the write succeeded.
std::string WriteError(const Bytes& image, const std::string& name, const Bytes& data, bool replace = false)
{
    const auto written = OpenImage(image).WriteFile(name, data, DiskFileType::BasicData, false, replace);
    EXPECT_FALSE(written) << name << " was written";
    return written.error;
}

// The granules of a file in chain order, as the table of `image` links them from `first`.
std::vector<int> ChainOf(const Bytes& image, int first)
{
    // Table bytes below 0xC0 are links to the next granule. A byte of 0xC0 or more (a last-granule
    // mark, or 0xFF for free) ends the chain, and that granule stays in the result. The cap of 200
    // stops a looped chain from running forever.
    std::vector<int> chain{first};
    while (image[TableOffset + chain.back()] < 0xC0 && chain.size() < 200)
        chain.push_back(image[TableOffset + chain.back()]);
    return chain;
}

// The pointer returned points into `entries` and is valid only while that vector lives.
const DiskDirEntry* FindEntry(const std::vector<DiskDirEntry>& entries, const std::string& fullName)
{
    for (const DiskDirEntry& entry : entries)
        if (entry.FullName() == fullName)
            return &entry;
    return nullptr;
}

std::string Joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems)
        text += problem + "\n";
    return text;
}

// Expects `after` to equal `before` outside the granule table, the directory and `granules`.
void ExpectUnchangedOutside(const Bytes& before, const Bytes& after, const std::vector<int>& granules)
{
    ASSERT_EQ(before.size(), after.size());
    // Marks the whole table sector and directory sectors 3 to 11 as allowed to change, together
    // with every byte of the given granules. Any other differing byte is counted.
    std::vector<bool> mayChange(before.size(), false);
    std::fill(mayChange.begin() + TableOffset, mayChange.begin() + TableOffset + SectorSize, true);
    std::fill(mayChange.begin() + DirectoryOffset, mayChange.begin() + DirectoryEnd, true);
    for (const int granule : granules)
        std::fill(mayChange.begin() + GranuleOffset(granule), mayChange.begin() + GranuleOffset(granule) + GranuleSize,
                  true);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += !mayChange[i] && before[i] != after[i];
    EXPECT_EQ(0u, changed) << "bytes changed outside the table, directory and the file's granules";
}

// An image some of whose granules are taken, and the chain a new file of `granules` granules gets on it.
struct AllocationCase {
    const char* why;
    Bytes image;
    std::size_t granules;
    // An empty chain means the case expects the file to take all 68 granules of a blank 35-track
    // image.
    std::vector<int> chain;   // empty: every granule of a blank 35-track image
};

void ExpectAllocation(const AllocationCase& c)
{
    SCOPED_TRACE(c.why);
    // 100 bytes short of `granules` whole granules, so the file needs exactly that many granules,
    // the last one partly filled.
    const Bytes written = Write(c.image, "ORDER.DAT", Pattern(c.granules * GranuleSize - 100));
    const DiskImage image = OpenImage(written);
    // The new file is taken as the last listed entry. That holds because none of these images has
    // a deleted slot before the end.
    const std::size_t slot = image.Directory().size() - 1;
    std::vector<int> chain = ChainOf(written, written[EntryOffset(slot) + 13]);
    if (c.chain.empty()) {
        // Every granule once: the last ones are the tracks furthest out.
        EXPECT_EQ(68u, chain.size());
        EXPECT_EQ((std::vector<int>{0, 1, 66, 67}), std::vector<int>({chain[64], chain[65], chain[66], chain[67]}));
    } else {
        EXPECT_EQ(c.chain, chain);
    }
}

// Writes `program` into the image `before` and expects it to read back, the other files to stay, and all
// bytes outside the table, the directory and the new file's granules to stay as they were.
void ExpectWrittenProgramReadsBackAndLeavesTheRestAlone(const Bytes& before, const Bytes& program)
{
    const DiskImage original = OpenImage(before);
    // The name is written in mixed case and is looked up below in upper case, as the writer stores
    // it.
    const Bytes after = Write(before, "Phreak.bas", program);
    const DiskImage image = OpenImage(after);

    const auto read = image.ReadFile("PHREAK.BAS");
    ASSERT_TRUE(read);
    EXPECT_EQ(program, read.value->bytes);
    const std::vector<DiskDirEntry> entries = image.Directory();
    ASSERT_EQ(original.Directory().size() + 1, entries.size());
    EXPECT_EQ("PHREAK.BAS", entries.back().FullName());
    // Granules needed, rounded up. Example: a 5,125-byte program gives (5,125 + 2,303) / 2,304 = 3
    // granules.
    const std::size_t granules = (program.size() + GranuleSize - 1) / GranuleSize;
    EXPECT_EQ(original.FreeGranules() - granules, image.FreeGranules());
    for (const DiskDirEntry& entry : original.Directory())
        EXPECT_EQ(original.ReadFile(entry.FullName()).value->bytes, image.ReadFile(entry.FullName()).value->bytes)
            << entry.FullName();
    const std::size_t slot = entries.size() - 1;
    // Only the new file's own chain may differ outside the table and directory, so the writer must
    // not touch the granules of other files.
    ExpectUnchangedOutside(before, after, ChainOf(after, after[EntryOffset(slot) + 13]));
    // The directory bytes before the new slot must come out unchanged, so existing entries are
    // neither moved nor rewritten.
    EXPECT_TRUE(std::equal(before.begin() + DirectoryOffset, before.begin() + EntryOffset(slot),
                           after.begin() + DirectoryOffset))
        << "the other entries stay";
}

}  // namespace

// Every tokenised corpus program (and the misnamed listing L.BAS) came from one of the images.
TEST(DiskImageCorpus, ProgramsReadFromTheirImagesByteForByte)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const std::map<std::string, std::string> images = {
        {"drive0", "DRIVE0.DSK"}, {"titles", "TITLES.DSK"}, {"rsdemo", "RSDEMO.DSK"}};
    // Group 1 names the image and group 2 the file on it. The corpus file names are lower case, so
    // the lookup below relies on case-insensitive names.
    const std::regex corpusName("ah-(drive0|titles|rsdemo)-(.+)\\.bas");
    std::map<std::string, int> found;
    for (const auto& file : std::filesystem::directory_iterator(outside_corpus::Dir())) {
        std::smatch match;
        const std::string fileName = file.path().filename().string();
        if (!std::regex_match(fileName, match, corpusName))
            continue;
        const DiskImage image = OpenImage(CorpusDisk(images.at(match[1])));
        std::string diskName = match[2].str() + ".bas";
        const auto read = image.ReadFile(diskName);
        ASSERT_TRUE(read) << fileName << ": " << read.error;
        EXPECT_EQ(ReadFileBytes(file.path().string()), read.value->bytes) << fileName;
        EXPECT_TRUE(read.value->problems.empty()) << fileName << ": " << Joined(read.value->problems);
        ++found[match[1]];
    }
    // The exact counts check that every corpus program was matched and read, not just some of
    // them.
    EXPECT_EQ(14, found["drive0"]);
    EXPECT_EQ(11, found["titles"]);
    EXPECT_EQ(1, found["rsdemo"]);
}

TEST(DiskImageCorpus, DirectoriesListWhatTheImagesHold)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    struct Named {
        const char* fullName;
        DiskFileType type;
        bool ascii;
        std::size_t size;
        std::size_t granules;
    };
    struct Case {
        const char* image;
        int tracks;
        std::size_t files;
        std::vector<Named> named;
    };
    // The sizes and granule counts match the rounding above. For example, CRUNCH.BIN at 13,790
    // bytes needs 6 granules, and EMPTY.BAS at 5 bytes still takes one.
    const Case cases[] = {
        {"DRIVE0.DSK", 35, 36,
         {{"ALLRAM.BAS", DiskFileType::BasicProgram, false, 5125, 3},
          {"ALLRAM23.BAS", DiskFileType::BasicProgram, true, 6241, 3},
          {"TOOBIG.BAS", DiskFileType::BasicData, true, 1213, 1},   // type 1 although a program
          {"CRUNCH.BIN", DiskFileType::MachineCode, false, 13790, 6},
          {"MSG BASE.DAT", DiskFileType::BasicData, true, 288, 1},   // a blank inside the name
          {"EMPTY.BAS", DiskFileType::BasicProgram, false, 5, 1}}},
        {"RSDEMO.DSK", 35, 1, {{"RSDEMO.BAS", DiskFileType::BasicProgram, false, 5289, 3}}},
        {"TITLES.DSK", 80, 50,
         {{"L.BAS", DiskFileType::BasicProgram, false, 1185, 1},   // flagged binary, holds a listing
          {"PHREAK12.BAS", DiskFileType::BasicProgram, false, 6656, 3},
          {"ZAM2.BAS", DiskFileType::BasicProgram, false, 1935, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const DiskImage image = OpenImage(CorpusDisk(c.image));
        EXPECT_EQ(c.tracks, image.Tracks());
        EXPECT_TRUE(image.Problems().empty());
        const std::vector<DiskDirEntry> entries = image.Directory();
        EXPECT_EQ(c.files, entries.size());
        for (const DiskDirEntry& entry : entries)
            EXPECT_TRUE(entry.problems.empty()) << entry.FullName() << ": " << Joined(entry.problems);
        for (const Named& named : c.named) {
            const DiskDirEntry* entry = FindEntry(entries, named.fullName);
            ASSERT_NE(nullptr, entry) << named.fullName;
            EXPECT_EQ(static_cast<int>(named.type), entry->type) << named.fullName;
            EXPECT_EQ(named.ascii, entry->ascii) << named.fullName;
            EXPECT_EQ(named.size, entry->size) << named.fullName;
            EXPECT_EQ(named.granules, entry->granules) << named.fullName;
        }
    }
}

TEST(DiskImage, LookupIgnoresCaseAndANameWithoutExtensionMatchesABlankOne)
{
    const Bytes program = FixtureProgram("keywords-extended.bas");
    const DiskImage programs = OpenImage(Write(Blank(35), "ALLRAM.BAS", program));
    EXPECT_EQ(program, programs.ReadFile("allram.Bas").value->bytes);
    // A name given without an extension does not match a file that has one. Only a file stored
    // with a blank extension matches it.
    const auto missing = programs.ReadFile("ALLRAM");
    ASSERT_FALSE(missing);
    EXPECT_EQ("There is no file named ALLRAM on the disk.", missing.error);

    const DiskImage written = OpenImage(Write(Blank(35), "noext", Pattern(10)));
    EXPECT_EQ("NOEXT", written.Directory().at(0).FullName());
    EXPECT_EQ(Pattern(10), written.ReadFile("NoExt").value->bytes);
    // A trailing dot is the same as no extension, both when writing and when looking up.
    EXPECT_EQ(Pattern(10), written.ReadFile("noext.").value->bytes);
    EXPECT_FALSE(written.ReadFile("NOEXT.BAS"));
}

TEST(DiskImage, OpensSingleSidedImagesWithOrWithoutHeader)
{
    struct Case {
        const char* why;
        Bytes header;
        int tracks;
    };
    // The image is the header bytes followed by a formatted body. A valid header of 1 to 5 or more
    // bytes must leave the track count taken from the body alone.
    const Case cases[] = {
        {"35 tracks, no header", {}, 35},
        {"40 tracks", {}, 40},
        {"80 tracks", {}, 80},
        {"header of sectors per track only", {18}, 35},
        {"full header, first sector 1", {18, 1, 1, 1, 0}, 40},
        {"longer header, unknown bytes ignored", {18, 1, 1, 1, 0, 0x55, 0xAA, 0x12, 0x00}, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes bytes = c.header;
        const Bytes body = Write(Blank(c.tracks), "HEADER.TXT", Pattern(3000), false, DiskFileType::TextSource, true);
        bytes.insert(bytes.end(), body.begin(), body.end());
        const DiskImage image = OpenImage(bytes);
        EXPECT_EQ(c.tracks, image.Tracks());
        // The directory track holds no granules, so 35 tracks give 68 granules and 80 tracks give
        // 158.
        EXPECT_EQ(2 * (c.tracks - 1), image.Granules());
        EXPECT_EQ(Pattern(3000), image.ReadFile("header.txt").value->bytes);

        // Writing keeps the header and moves nothing.
        const Bytes rewritten = Write(bytes, "MORE", Pattern(5));
        // The header must stay in front after writing. If offsets ignored it, the rewritten files
        // would land in the wrong place.
        EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), rewritten.begin()));
        EXPECT_EQ(Pattern(5), OpenImage(rewritten).ReadFile("MORE").value->bytes);
        EXPECT_EQ(Pattern(3000), OpenImage(rewritten).ReadFile("HEADER.TXT").value->bytes);
    }
}

TEST(DiskImage, RefusesBytesThatAreNoImageSayingWhy)
{
    const auto withHeader = [](Bytes header) {
        const Bytes body = Blank(35);
        header.insert(header.end(), body.begin(), body.end());
        return header;
    };
    struct Case {
        const char* why;
        Bytes bytes;
        const char* message;
    };
    // Each message is matched as a substring, so the full error text may say more than the
    // fragment given here.
    const Case cases[] = {
        {"nothing", {}, "too short"},
        {"ends before the directory track", Bytes(17 * TrackSize, 0xFF), "too short"},
        {"two sides", withHeader({18, 2}), "2 sides; only single-sided"},
        {"512-byte sectors", withHeader({18, 1, 2}), "sectors of 512 bytes; only 256-byte"},
        {"10 sectors a track", withHeader({10}), "10 sectors per track; only 18"},
        {"sector attributes", withHeader({18, 1, 1, 1, 1}), "attribute byte"},
        {"more than 80 tracks", Bytes(81 * TrackSize, 0xFF), "81 tracks, at most 80"},
    };
    for (const Case& c : cases) {
        const auto image = DiskImage::Open(c.bytes);
        ASSERT_FALSE(image) << c.why;
        EXPECT_NE(std::string::npos, image.error.find(c.message)) << c.why << ": " << image.error;
    }
}

TEST(DiskImage, FormatMakesBlankImagesOfThreeSizes)
{
    for (const int tracks : {35, 40, 80}) {
        const Bytes bytes = Blank(tracks);
        // A formatted 35-track image is 35 * 4,608 = 161,280 bytes, and every byte is 0xFF.
        EXPECT_EQ(tracks * TrackSize, bytes.size());
        EXPECT_EQ(std::string::npos, std::string(bytes.begin(), bytes.end()).find_first_not_of('\xFF'));
        const DiskImage image = OpenImage(bytes);
        EXPECT_TRUE(image.Directory().empty());
        EXPECT_EQ(static_cast<std::size_t>(2 * (tracks - 1)), image.FreeGranules());
    }
    const auto odd = DiskImage::Format(36);
    ASSERT_FALSE(odd);
    EXPECT_EQ("A disk image of 36 tracks cannot be made; choose 35, 40 or 80.", odd.error);
}

// New files take granules from the directory track outward, the lower track first.
TEST(DiskImage, AllocatesGranulesOutwardFromTheDirectoryTrack)
{
    // On a blank 35-track image the order goes: track 16 (32, 33), track 18 (34, 35), track 15
    // (30, 31), track 19 (36, 37). For 80 tracks with 35 to 98 taken, track 18 gives only 34,
    // track 15 gives 30 and 31, and track 19's 36 and 37 are taken.
    const AllocationCase cases[] = {
        {"blank 35 tracks", Blank(35), 8, {32, 33, 34, 35, 30, 31, 36, 37}},
        {"blank 80 tracks", Blank(80), 6, {32, 33, 34, 35, 30, 31}},
        {"blank, to the edges", Blank(35), 68, {}},
        {"35 tracks, 49 to 64 free", WithGranulesTaken(35, Concatenated(Granules(0, 48), Granules(65, 67))), 3,
         {49, 50, 51}},
        {"80 tracks, 0 to 34 and 99 on free", WithGranulesTaken(80, Granules(35, 98)), 5, {32, 33, 34, 30, 31}},
    };
    for (const AllocationCase& c : cases)
        ExpectAllocation(c);
}

// The same on the real images, whose free granules lie as in the made ones above.
TEST(DiskImageCorpus, NewFilesTakeTheFreeGranulesNearestTheDirectoryTrack)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    // The granules left free on these images are the same as in the made images of the previous
    // test, so the expected chains are the same.
    const AllocationCase cases[] = {
        {"DRIVE0.DSK: 49 to 64 free", CorpusDisk("DRIVE0.DSK"), 3, {49, 50, 51}},
        {"TITLES.DSK: 0 to 34 and 99 on free", CorpusDisk("TITLES.DSK"), 5, {32, 33, 34, 30, 31}},
    };
    for (const AllocationCase& c : cases)
        ExpectAllocation(c);
}

// How the last granule and the last sector are recorded, read back from the raw bytes.
TEST(DiskImage, RecordsTheLastGranuleAndSectorAsDiskBasicDoes)
{
    struct Case {
        std::size_t size;
        std::size_t granules;
        unsigned char lastMark;
        int lastSectorBytes;
    };
    // The last-granule mark is 0xC0 plus the sectors used in it. Bytes 14 and 15 of the entry give
    // the bytes in the last sector, 256 when it is full. Example: 5,125 bytes leave 5,125 - 2 *
    // 2,304 = 517, which is 256 + 256 + 5, giving C3 and 5.
    const Case cases[] = {
        {0, 1, 0xC0, 0},   // an empty file: one granule, no sector used
        {1, 1, 0xC1, 1},         {255, 1, 0xC1, 255},       {256, 1, 0xC1, 256}, {257, 1, 0xC2, 1},
        {2304, 1, 0xC9, 256},    {2305, 2, 0xC1, 1},        {4608, 2, 0xC9, 256},
        {5125, 3, 0xC3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The image is blank, so the file always lands in directory slot 0 and starts at granule
        // 32.
        const Bytes written = Write(Blank(35), "SHAPE.BIN", Pattern(c.size), false, DiskFileType::MachineCode);
        const std::vector<int> chain = ChainOf(written, written[EntryOffset(0) + 13]);
        EXPECT_EQ(c.granules, chain.size());
        EXPECT_EQ(c.lastMark, written[TableOffset + chain.back()]);
        EXPECT_EQ(c.lastSectorBytes, written[EntryOffset(0) + 14] << 8 | written[EntryOffset(0) + 15]);
        const Bytes entry(written.begin() + EntryOffset(0), written.begin() + EntryOffset(0) + 16);
        // Name padded to 8 with blanks, then the 3-byte extension, type 2 for machine code, 0 for
        // a binary file and first granule 32.
        EXPECT_EQ((Bytes{'S', 'H', 'A', 'P', 'E', ' ', ' ', ' ', 'B', 'I', 'N', 2, 0, 32}),
                  Bytes(entry.begin(), entry.begin() + 14));
        // The rest of the entry after byte 15 is written as zeros.
        EXPECT_EQ(Bytes(16, 0), Bytes(written.begin() + EntryOffset(0) + 16, written.begin() + EntryOffset(0) + 32));
        // 0xFF as the first byte of a slot ends the directory, so the slot after the only entry
        // must keep it.
        EXPECT_EQ(0xFF, written[EntryOffset(1)]) << "the directory still ends after the entry";
        // The granule beyond the data is FF, as formatted.
        const std::size_t end = GranuleOffset(chain.back()) + GranuleSize;
        // Where the data ends inside the last granule. Example: 257 bytes give GranuleOffset(32) +
        // 257, and everything from there to the granule's end must still be 0xFF.
        const std::size_t dataEnd = GranuleOffset(chain.back()) + (c.size - (c.granules - 1) * GranuleSize);
        EXPECT_TRUE(
            std::all_of(written.begin() + dataEnd, written.begin() + end, [](unsigned char b) { return b == 0xFF; }));
        const DiskDirEntry entryRead = OpenImage(written).Directory().at(0);
        EXPECT_EQ(c.size, entryRead.size);
        EXPECT_TRUE(entryRead.problems.empty()) << Joined(entryRead.problems);
    }
}

// A program written into an image reads back; the other files and all bytes outside the table, the directory
// and the new file's granules stay as they were.
TEST(DiskImage, WrittenProgramReadsBackAndLeavesTheRestAlone)
{
    // Three files, the middle one then replaced by a smaller one: its old granules are a gap between others.
    Bytes filled = Write(Blank(35), "FIRST.BAS", Pattern(10));
    // MIDDLE.BAS takes three granules after FIRST.BAS's one. Replacing it with 30 bytes below
    // frees two of them, leaving a gap between files for the next write to use.
    filled = Write(filled, "MIDDLE.BAS", Pattern(3 * GranuleSize, 2));
    filled = Write(filled, "LAST.DAT", Pattern(GranuleSize + 20, 3), false, DiskFileType::BasicData);
    filled = Write(filled, "MIDDLE.BAS", Pattern(30, 4), true);
    const struct {
        const char* why;
        Bytes image;
        Bytes program;
    } cases[] = {
        {"blank", Blank(40), FixtureProgram("long-lines.bas")},
        {"filled, with a gap", filled, FixtureProgram("long-lines.bas")},
        {"filled, with a gap, three granules", filled, Pattern(3 * GranuleSize - 7, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectWrittenProgramReadsBackAndLeavesTheRestAlone(c.image, c.program);
    }
}

TEST(DiskImageCorpus, WrittenProgramReadsBackAndLeavesTheRestOfTheImagesAlone)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const Bytes program = ReadFileBytes(outside_corpus::Dir() + "ah-titles-phreak12.bas");
    for (const char* image : {"DRIVE0.DSK", "TITLES.DSK"}) {
        SCOPED_TRACE(image);
        ExpectWrittenProgramReadsBackAndLeavesTheRestAlone(CorpusDisk(image), program);
    }
}

TEST(DiskImage, ReplacingKeepsTheSlotAndFreesTheOldGranules)
{
    Bytes image = Write(Blank(35), "FIRST.BAS", Pattern(10));
    // FIRST.BAS took granule 32, so the three granules of BIG.BAS are the next in the outward
    // order.
    image = Write(image, "BIG.BAS", Pattern(3 * GranuleSize, 2));   // granules 33, 34, 35
    image = Write(image, "LAST.BAS", Pattern(20));
    const std::vector<int> oldChain = ChainOf(image, image[EntryOffset(1) + 13]);
    ASSERT_EQ((std::vector<int>{33, 34, 35}), oldChain);

    // Without replacing, an existing name is refused. The name matches in any case and the message
    // gives the stored upper-case form.
    EXPECT_EQ("A file named BIG.BAS exists already.", WriteError(image, "big.BAS", Pattern(5)));
    // Replacing with BASIC data in ASCII form, so the new type and flag must reach the kept slot.
    const Bytes replaced = Write(image, "big.bas", Pattern(100, 3), true, DiskFileType::BasicData, true);
    const DiskImage result = OpenImage(replaced);
    const std::vector<DiskDirEntry> entries = result.Directory();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("BIG.BAS", entries[1].FullName()) << "the replaced file keeps its slot";
    EXPECT_EQ(static_cast<int>(DiskFileType::BasicData), entries[1].type);
    EXPECT_TRUE(entries[1].ascii);
    EXPECT_EQ(Pattern(100, 3), result.ReadFile("BIG.BAS").value->bytes);
    EXPECT_EQ(Pattern(20), result.ReadFile("LAST.BAS").value->bytes);
    // FIRST.BAS, LAST.BAS and the new BIG.BAS take one granule each, leaving 65 free.
    EXPECT_EQ(68u - 3, result.FreeGranules());
    // The freed granules are free again, the first of the order taken anew.
    EXPECT_EQ((std::vector<int>{33}), ChainOf(replaced, replaced[EntryOffset(1) + 13]));
    EXPECT_EQ(0xFF, replaced[TableOffset + 34]);
    EXPECT_EQ(0xFF, replaced[TableOffset + 35]);
    // Only granule 33 may differ outside the table and directory. The freed 34 and 35 keep their
    // old bytes and are marked free only in the table.
    ExpectUnchangedOutside(image, replaced, {33});
}

TEST(DiskImage, WriteErrorsNameTheReason)
{
    // A file of exactly 68 granules fills every granule of a blank 35-track image.
    const Bytes full = Write(Blank(35), "ALL.DAT", Pattern(68 * GranuleSize));
    EXPECT_EQ(0u, OpenImage(full).FreeGranules());

    Bytes directory = Blank(80);
    // 80 tracks give 158 granules, enough for 72 empty files of one granule each, so the directory
    // fills before the disk does.
    for (int i = 0; i < 72; ++i)
        directory = Write(directory, "F" + std::to_string(i), {});
    ASSERT_EQ(72u, OpenImage(directory).Directory().size());

    Bytes cut = Blank(35);
    // Dropping the last 5 sectors leaves a 35-track image that is short inside its final track.
    cut.resize(cut.size() - 5 * SectorSize);

    struct Case {
        const char* why;
        Bytes image;
        std::string name;
        std::size_t size;
        bool replace;
        std::string message;
    };
    const Case cases[] = {
        {"one byte more than the disk holds", Blank(35), "HUGE.DAT", 68 * GranuleSize + 1, false,
         "The disk is full: HUGE.DAT needs 69 granules; free granules: 68."},
        {"a full disk", full, "ONE.DAT", 1, false, "The disk is full: ONE.DAT needs 1 granule; free granules: 0."},
        {"an empty file needs a granule too", full, "EMPTY", 0, false,
         "The disk is full: EMPTY needs 1 granule; free granules: 0."},
        {"replacing by more than the old granules and the free ones", full, "ALL.DAT", 68 * GranuleSize + 1, true,
         "The disk is full: ALL.DAT needs 69 granules; free granules: 68."},
        {"72 files", directory, "F72", 0, false, "The directory is full: it holds 72 files."},
        {"an existing name", directory, "f3", 0, false, "A file named F3 exists already."},
        {"a cut-short image", cut, "A.BAS", 1, false, "The image is cut short, so A.BAS cannot be written to it."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, WriteError(c.image, c.name, Pattern(c.size), c.replace)) << c.why;

    // Replacing counts the old file's granules as free; a deleted slot takes a new file.
    EXPECT_EQ(Pattern(68 * GranuleSize, 9),
              OpenImage(Write(full, "ALL.DAT", Pattern(68 * GranuleSize, 9), true)).ReadFile("ALL.DAT").value->bytes);
    // A first name byte of 0x00 marks a deleted slot. The next new file goes into it instead of
    // counting as a full directory.
    directory[EntryOffset(5)] = 0x00;
    const DiskImage reused = OpenImage(Write(directory, "F72", Pattern(3)));
    EXPECT_EQ("F72", reused.Directory().at(5).FullName());
}

TEST(DiskImage, InvalidNamesAreRefusedAndValidOnesStoredUpperCase)
{
    struct Case {
        const char* name;
        const char* stored;   // nullptr: refused
    };
    // The cases show the rules: up to 8 name characters and an optional extension of up to 3.
    // Blanks are allowed only inside the name. A trailing dot is dropped. A second dot, / : " ,
    // tab, bytes at or above 0x7F and UTF-8 letters are refused. Names are stored upper case.
    const Case cases[] = {
        {"prog.bas", "PROG.BAS"},     {"ABCDEFGH.TXT", "ABCDEFGH.TXT"}, {"MSG BASE.DAT", "MSG BASE.DAT"},
        {"L+", "L+"},                 {"X.", "X"},                      {"944BOAT.B", "944BOAT.B"},
        {"", nullptr},                {".BAS", nullptr},                {"ABCDEFGHI", nullptr},
        {"A.BASX", nullptr},          {"A.B.C", nullptr},               {"A/B", nullptr},
        {"A:0", nullptr},             {"A\"B", nullptr},                {"A,B", nullptr},
        {" A", nullptr},              {"A .BAS", nullptr},              {"A. B", nullptr},
        {"A\tB", nullptr},            {"\xC3\xA9T\xC3\xA9", nullptr},    {"A\x7F", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stored != nullptr, IsValidDiskFileName(c.name)) << c.name;
        const auto written =
            OpenImage(Blank(35)).WriteFile(c.name, Pattern(4), DiskFileType::BasicProgram, false, false);
        if (c.stored) {
            ASSERT_TRUE(written) << c.name << ": " << written.error;
            EXPECT_EQ(c.stored, OpenImage(*written.value).Directory().at(0).FullName());
        } else {
            ASSERT_FALSE(written) << c.name;
            // The refusal message must begin with the quoted name, so find must return 0, not
            // merely any position.
            EXPECT_EQ(0u, written.error.find("\"" + std::string(c.name) + "\" is not a valid disk file name"))
                << written.error;
        }
    }
}

TEST(DiskImage, SplitImagePathTakesTheLastCommaBeforeAValidName)
{
    using Split = std::optional<std::pair<std::string, std::string>>;
    struct Case {
        const char* path;
        Split split;
    };
    // The split is made at the last comma whose following part is a valid disk name. The image
    // part may itself contain commas, and neither part may be empty.
    const Case cases[] = {
        {"DRIVE0.DSK,ALLRAM.BAS", Split({"DRIVE0.DSK", "ALLRAM.BAS"})},
        {"/disks/a,b.dsk,prog", Split({"/disks/a,b.dsk", "prog"})},
        {"disk.dsk,", std::nullopt},                      // no name
        {",PROG.BAS", std::nullopt},                      // no image
        {"program.bas", std::nullopt},                    // no comma
        {"one,two,three and four.txt", std::nullopt},     // the last part is no disk name
        {"x.dsk,TOOLONGNAME.BAS", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.split, SplitImagePath(c.path)) << c.path;
}

namespace {

// An image whose VICTIM.BAS (granules 32, 33, 34; 44 bytes in its second sector of 34) is then damaged.
// OTHER.DAT lies in granule 35.
const std::size_t VictimSize = 2 * GranuleSize + SectorSize + 44;

Bytes VictimImage()
{
    // VICTIM.BAS is 2 * 2,304 + 256 + 44 = 4,908 bytes. On a blank disk it takes granules 32, 33
    // and 34, the last using 2 sectors, and OTHER.DAT's 50 bytes go into granule 35.
    return Write(Write(Blank(35), "VICTIM.BAS", Pattern(VictimSize)), "OTHER.DAT", Pattern(50, 5));
}

}  // namespace

// A new file in the slot that ends the directory keeps what lies beyond that slot out of the listing.
TEST(DiskImage, ANewFileInTheEndSlotKeepsTheDirectoryEnded)
{
    Bytes bytes = VictimImage();
    // With the end mark in slot 0, both files drop out of the listing. Their table entries stay
    // marked used.
    bytes[EntryOffset(0)] = 0xFF;   // VICTIM.BAS and OTHER.DAT now lie beyond the end
    ASSERT_TRUE(OpenImage(bytes).Directory().empty());
    const Bytes written = Write(bytes, "NEW.BAS", Pattern(10));
    const std::vector<DiskDirEntry> entries = OpenImage(written).Directory();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("NEW.BAS", entries[0].FullName());
    // The new entry takes slot 0, and slot 1 must begin with 0xFF so the hidden OTHER.DAT does not
    // reappear. The rest of the old entry bytes stay as they were.
    EXPECT_EQ(0xFF, written[EntryOffset(1)]);
    EXPECT_TRUE(std::equal(bytes.begin() + EntryOffset(1) + 1, bytes.begin() + DirectoryEnd,
                           written.begin() + EntryOffset(1) + 1));
    // The granules of the entries beyond the end stay marked used: nothing can tell they are not.
    EXPECT_EQ((std::vector<int>{30}), ChainOf(written, written[EntryOffset(0) + 13]));
}

// Damaged images: the file's readable bytes and a problem naming the fault, or a clear error; never a crash.
TEST(DiskImage, DamagedImagesGiveReadableBytesAndAProblem)
{
    const std::size_t victimEntry = EntryOffset(0);
    struct Case {
        const char* why;
        std::function<void(Bytes&)> damage;
        std::size_t readable;   // bytes of VICTIM.BAS read; the start is the file as written
        const char* problem;
    };
    // Expected sizes, worked through: a loop stops after three granules, 6,912 bytes. A link to
    // 100 keeps granules 32 and 33. 0xCC is capped at 9 sectors, the last with 44 bytes. A
    // last-sector count of 0 or 300 is not used, and the last sector is read whole, 512 bytes in
    // the third granule. A first granule marked free is read as one granule. A first granule
    // outside the table gives nothing. A shared granule leaves VICTIM.BAS whole. Cutting the image
    // at track 18, sector 2 keeps one sector of granule 34.
    const Case cases[] = {
        {"chain loops", [](Bytes& b) { b[TableOffset + 34] = 32; }, 3 * GranuleSize,
         "loops back from granule 34 to granule 32"},
        {"chain points outside the table", [](Bytes& b) { b[TableOffset + 33] = 100; }, 2 * GranuleSize,
         "Granule 33 points to granule 100, outside the granule table (0 to 67)"},
        {"last-granule byte above C9", [](Bytes& b) { b[TableOffset + 34] = 0xCC; },
         2 * GranuleSize + 8 * SectorSize + 44,
         "12 sectors used (CC), but a granule holds 9"},
        {"0 bytes in the last sector", [=](Bytes& b) { b[victimEntry + 15] = 0; }, 2 * GranuleSize + 2 * SectorSize,
         "gives 0 bytes in the last sector"},
        {"300 bytes in the last sector", [=](Bytes& b) { b[victimEntry + 14] = 1, b[victimEntry + 15] = 44; },
         2 * GranuleSize + 2 * SectorSize, "gives 300 bytes in the last sector"},
        {"first granule free", [](Bytes& b) { b[TableOffset + 32] = 0xFF; }, GranuleSize,
         "Granule 32 is marked free"},
        {"first granule outside the table", [=](Bytes& b) { b[victimEntry + 13] = 200; }, 0,
         "first granule, 200, lies outside the granule table"},
        {"two files share a granule", [](Bytes& b) { b[EntryOffset(1) + 13] = 33; }, VictimSize,
         "Granules 33, 34 are also used by OTHER.DAT."},
        {"cut short in the middle of the last granule's track",
         [](Bytes& b) { b.resize(SectorOffset(18, 2)); }, 2 * GranuleSize + SectorSize,
         "The image ends before sector 2 of track 18; the file's last 44 bytes are missing."},
    };
    const Bytes victim = Pattern(VictimSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes bytes = VictimImage();
        c.damage(bytes);
        const DiskImage image = OpenImage(bytes);
        const auto read = image.ReadFile("VICTIM.BAS");
        ASSERT_TRUE(read) << read.error;
        const Bytes& got = read.value->bytes;
        EXPECT_EQ(c.readable, got.size());
        const std::size_t common = std::min(got.size(), victim.size());
        // Whatever was read must be a prefix of the written data, so damage may shorten the result
        // but must not change its bytes.
        EXPECT_TRUE(std::equal(victim.begin(), victim.begin() + common, got.begin()));
        EXPECT_NE(std::string::npos, Joined(read.value->problems).find(c.problem)) << Joined(read.value->problems);

        const std::vector<DiskDirEntry> entries = image.Directory();
        const DiskDirEntry* entry = FindEntry(entries, "VICTIM.BAS");
        ASSERT_NE(nullptr, entry);
        // The directory must report the same readable size and the same problems that reading the
        // file gives.
        EXPECT_EQ(got.size(), entry->size);
        EXPECT_EQ(read.value->problems, entry->problems);
    }
}

// Writing into a damaged image takes no granule that a listed file still reaches, so it spoils nothing.
TEST(DiskImage, WritingIntoADamagedImageSparesDamagedFiles)
{
    // Each damage leaves a granule that a listed file still reaches looking free or ambiguous. The
    // writer must avoid all of them, or writing NEW.BAS would overwrite VICTIM.BAS's bytes.
    const std::function<void(Bytes&)> damages[] = {
        [](Bytes& b) { b[TableOffset + 32] = 0xFF; },                       // first granule marked free
        [](Bytes& b) { b[TableOffset + 33] = 0xFF; },                       // a later granule marked free
        [](Bytes& b) { b[TableOffset + 34] = 32; },                         // a loop
        [](Bytes& b) { b[EntryOffset(1) + 13] = 33; },                      // shared granule
    };
    for (const auto& damage : damages) {
        Bytes bytes = VictimImage();
        damage(bytes);
        const DiskImage before = OpenImage(bytes);
        // Three granules are more than the free ones next to the damage, so the allocation order
        // runs past the damaged granules.
        const DiskImage after = OpenImage(Write(bytes, "NEW.BAS", Pattern(3 * GranuleSize, 7)));
        EXPECT_EQ(Pattern(3 * GranuleSize, 7), after.ReadFile("NEW.BAS").value->bytes);
        EXPECT_EQ(before.ReadFile("VICTIM.BAS").value->bytes, after.ReadFile("VICTIM.BAS").value->bytes);
        EXPECT_EQ(before.ReadFile("OTHER.DAT").value->bytes, after.ReadFile("OTHER.DAT").value->bytes);
    }
}

TEST(DiskImage, ACutImageListsWhatRemains)
{
    Bytes bytes = VictimImage();
    // The image ends after sector 3 of track 18. VICTIM.BAS's granule 34 needs only sectors 1 and
    // 2 there, so it stays whole, while OTHER.DAT's granule 35 in sectors 10 to 18 is gone.
    bytes.resize(SectorOffset(18, 1) + 3 * SectorSize);
    const DiskImage image = OpenImage(bytes);
    EXPECT_EQ(35, image.Tracks());
    ASSERT_EQ(1u, image.Problems().size());
    EXPECT_EQ("The image is cut short: it ends after sector 3 of track 18, short of 35 tracks.", image.Problems()[0]);
    EXPECT_EQ(Pattern(VictimSize), image.ReadFile("VICTIM.BAS").value->bytes);
    const auto other = image.ReadFile("OTHER.DAT");   // granule 35: sectors 10 to 18 of track 18
    EXPECT_TRUE(other.value->bytes.empty());
    EXPECT_EQ("The image ends before sector 10 of track 18; the file's last 50 bytes are missing.\n",
              Joined(other.value->problems));

    // Cut inside a sector, the image is still read as cut short: the part of the sector is no header.
    bytes.resize(bytes.size() - 100);
    const DiskImage inside = OpenImage(bytes);
    EXPECT_EQ(0u, inside.HeaderSize());
    EXPECT_EQ(Pattern(VictimSize), inside.ReadFile("VICTIM.BAS").value->bytes);
    ASSERT_EQ(1u, inside.Problems().size());
    EXPECT_EQ("The image is cut short: it ends after sector 2 of track 18, short of 35 tracks.", inside.Problems()[0]);
}
