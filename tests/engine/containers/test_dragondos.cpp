// Tests of DragonDOS disks: the real images of the corpus, blank disks as the DOS makes them, writing and
// replacing files checked by an independent reader and writer (imgtool), damaged images and file names.
#include "dragondos.h"

#include "diskimage.h"
#include "dragondos_file.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The layout as the facts of the format give it, for checking the engine from outside.
const std::size_t VdkHeader = 12;
// DragonDOS sectors are 256 bytes, so a sector number becomes a byte offset with one
// multiplication after the header.
const std::size_t SectorSize = 256;
// Gives the byte offset of sector `lsn` in an image that starts with a `header`-byte prefix. Pass
// 0 for a headerless image. Example: LsnOffset(360) = 12 + 360 * 256 = 92,172.
std::size_t LsnOffset(std::size_t lsn, std::size_t header = VdkHeader)
{
    return header + lsn * SectorSize;
}
// Track 20 at 18 sectors a track. On a two-sided disk the directory's sector number doubles, which
// is why BlankDisksOfEveryGeometry computes 20 * sides * 18 instead of using this constant.
const std::size_t DirectoryLsn = 20 * 18;   // single-sided
// Track 16 holds the second copy of the directory track. WritesWhatImgtoolListsAndGetsByteForByte
// checks that its 18 sectors equal the directory's.
const std::size_t BackupLsn = 16 * 18;
// Entries begin two sectors into the directory track, ten 25-byte entries to a sector (250 of its
// 256 bytes). Example: entry 13 lies in sector 360 + 2 + 1 = 363, 3 * 25 = 75 bytes in, so its
// offset is 12 + 363 * 256 + 75 = 93,015. This holds only for single-sided images with a VDK
// header, because DirectoryLsn and the header are fixed.
std::size_t EntryOffset(std::size_t index)
{
    return LsnOffset(DirectoryLsn + 2 + index / 10) + (index % 10) * 25;
}

Bytes AsBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The path climbs out of the corpus folder into a sibling "dragon" folder. Only tests that skip
// without the outside corpus call this.
Bytes DragonCorpusFile(const std::string& name)
{
    return AsBytes(testutil::ReadFile(testutil::CorpusDir() + "../dragon/" + name));
}

// A failed recognition is recorded as a test failure, but the null pointer is still returned.
// Callers must check it with ASSERT_TRUE or an if before they use it.
std::unique_ptr<Container> Recognised(const Bytes& bytes)
{
    std::unique_ptr<Container> disk = RecogniseDragonDosDisk(bytes);
    EXPECT_TRUE(disk) << "not recognised as a DragonDOS disk";
    return disk;
}

// Zero tracks and sides leave the geometry to MakeBlankDragonDosDisk.
// ABlankDiskIsTheOneTheDosFormats shows that this default equals the DOS's one-sided 40-track
// disk. On failure the error is recorded and an empty image is returned.
Bytes Blank(int tracks = 0, int sides = 0)
{
    BlankOptions options;
    options.tracks = tracks;
    options.sides = sides;
    auto blank = MakeBlankDragonDosDisk(options);
    EXPECT_TRUE(blank) << blank.error;
    return blank ? *blank.value : Bytes();
}

// When recognition or the write fails, the unchanged image is returned. A chain of Written calls
// therefore carries on, and each failure shows as a test failure rather than stopping the test.
Bytes Written(const Bytes& image, const std::string& name, const StoredProgram& program, bool replace = false)
{
    auto disk = Recognised(image);
    if (!disk)
        return image;
    auto written = disk->Write(name, program, replace);
    EXPECT_TRUE(written) << name << ": " << written.error;
    return written ? *written.value : image;
}

// Also fails the test when the file reads back with problems. The message after EXPECT_TRUE is
// built only when the check fails, so problems[0] is read only when it exists.
Bytes ReadEntry(const Bytes& image, const std::string& name)
{
    auto disk = Recognised(image);
    // Turning a missing disk into a failed result lets the single check below report both cases.
    auto file = disk ? disk->Read(name) : ContainerResult<ContainerFile>::Failure("no disk");
    EXPECT_TRUE(file) << name << ": " << file.error;
    if (!file)
        return Bytes();
    EXPECT_TRUE(file.value->problems.empty()) << name << ": " << file.value->problems[0].message;
    return file.value->bytes;
}

// Keys on the listed name. When two entries share a name, the later one replaces the earlier in
// the map.
std::map<std::string, ContainerEntry> EntriesByName(const Container& disk)
{
    std::map<std::string, ContainerEntry> entries;
    for (const ContainerEntry& entry : disk.Entries())
        entries[entry.name] = entry;
    return entries;
}

// A tokenised program as an export to memory makes it for the Color Computer's form: FF, length, lines.
StoredProgram FfProgram(const std::string& lines)
{
    std::string bytes = "\xFF";
    // The length goes high byte first. For the 10-byte helloLines the prefix is FF 00 0A, then the
    // lines.
    bytes += static_cast<char>(lines.size() >> 8);
    bytes += static_cast<char>(lines.size() & 0xFF);
    return {AsBytes(bytes + lines), false};
}

const std::string helloLines = testutil::Bytes({0x26, 0x09, 0x00, 0x0A, 0x87, 0x20, 0x31, 0x00, 0x00, 0x00});   // 10 PRINT 1

// Contents of `size` bytes that differ from sector to sector, so a sector out of place shows.
Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / SectorSize);
    return bytes;
}

// imgtool, the independent reader and writer of DragonDOS disks, run on files in a temporary folder.
class Imgtool {
public:
    // Runs through the shell. `command -v` succeeds only when imgtool can be found on the PATH.
    static bool Present() { return std::system("command -v imgtool >/dev/null 2>&1") == 0; }

    // The names imgtool lists on the VDK image `image`.
    std::vector<std::string> Dir(const Bytes& image)
    {
        const std::string path = Put("disk.vdk", image);
        const std::string listing = Run("dir coco_vdk_dgndos " + path);
        std::vector<std::string> names;
        bool inList = false;
        // Walks the listing one line at a time. On a last line without a newline, find returns
        // npos and the min clamps it to the end, so substr takes the rest of the text.
        for (std::size_t start = 0; start < listing.size();) {
            const std::size_t end = std::min(listing.find('\n', start), listing.size());
            const std::string line = listing.substr(start, end - start);
            start = end + 1;
            // Each line starting with five dashes toggles inList. Only lines between the first
            // rule and the next are kept, and the name is the text before the first space.
            if (line.rfind("-----", 0) == 0) {
                inList = !inList;
                continue;
            }
            if (inList && !line.empty())
                names.push_back(line.substr(0, line.find(' ')));
        }
        return names;
    }

    // The bytes imgtool gets of `name` on `image`.
    Bytes Get(const Bytes& image, const std::string& name)
    {
        // Each call overwrites the same disk.vdk with the image given.
        const std::string path = Put("disk.vdk", image);
        const std::string out = dir.File("got");
        // The old output is removed first, so a failed get yields an empty result instead of the
        // bytes of an earlier get.
        std::remove(out.c_str());
        Run("get coco_vdk_dgndos " + path + " " + name + " " + out);
        return std::filesystem::exists(out) ? AsBytes(testutil::ReadFile(out)) : Bytes();
    }

    // A disk imgtool made: a blank one with `files` put on it.
    Bytes Made(const std::map<std::string, Bytes>& files)
    {
        const std::string path = dir.File("made.vdk");
        // Deleting any earlier made.vdk means create starts from nothing, so the disk holds only
        // this call's files.
        std::remove(path.c_str());
        Run("create coco_vdk_dgndos " + path);
        // std::map iterates names in sorted order, so files are put in that order.
        // ReadsWhatImgtoolWrites relies on this to find HUGE.BIN, the fourth name, at entry 3.
        // Every file passes through the same "put" file, which is overwritten each time.
        for (const auto& [name, bytes] : files)
            Run("put coco_vdk_dgndos " + path + " " + Put("put", bytes) + " " + name);
        return AsBytes(testutil::ReadFile(path));
    }

private:
    std::string Put(const std::string& name, const Bytes& bytes)
    {
        return dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Standard output and error go to one file, which is read back whole. A nonzero exit fails the
    // test with that text, but the text is still returned, so Dir and Get carry on.
    std::string Run(const std::string& arguments)
    {
        const std::string output = dir.File("output");
        const int status = std::system(("imgtool " + arguments + " >" + output + " 2>&1").c_str());
        const std::string text = testutil::ReadFile(output);
        EXPECT_EQ(status, 0) << "imgtool " << arguments << ": " << text;
        return text;
    }

    // One temporary folder per Imgtool object holds every file it writes.
    TempFolder dir;
};

// The do/while(false) makes the macro act as one statement, even after an if without braces.
// GTEST_SKIP ends the test body.
#define SKIP_WITHOUT_IMGTOOL()                                                         \
    do {                                                                               \
        if (!Imgtool::Present())                                                       \
            GTEST_SKIP() << "imgtool not found (Debian package mame-tools)";           \
    } while (false)

// The corpus image is one the DOS formatted itself. It must read as empty with no problems and
// equal Blank() byte for byte.
TEST(DragonDosDiskCorpus, ABlankDiskIsTheOneTheDosFormats)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    Bytes formatted = DragonCorpusFile("rom-ddos10-dskinit-1s40t.vdk");
    auto disk = Recognised(formatted);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->Entries().empty());
    EXPECT_TRUE(disk->Problems().empty());
    // The emulator that ran the DOS signed the VDK header with its own name and version.
    formatted[6] = formatted[7] = 0;
    // With those two header bytes cleared, every other byte must equal the engine's blank: header,
    // directory and its backup alike.
    EXPECT_TRUE(Blank() == formatted);
}

TEST(DragonDosDisk, BlankDisksOfEveryGeometry)
{
    // size is tracks * sides * 18 * 256; for example 40 * 1 * 18 * 256 = 184,320. sectorsPerTrack
    // counts both sides, so it is 36 on a two-sided disk.
    struct Case {
        int tracks, sides;
        std::size_t size;
        unsigned char sectorsPerTrack;
    } cases[] = {{40, 1, 184320, 18}, {40, 2, 368640, 36}, {80, 1, 368640, 18}, {80, 2, 737280, 36}};
    for (const Case& c : cases) {
        const Bytes image = Blank(c.tracks, c.sides);
        ASSERT_EQ(image.size(), VdkHeader + c.size) << c.tracks << "x" << c.sides;
        // The directory sector sits at track 20, counting both sides' sectors (sector 720 when
        // two-sided). The track count and sectors per track are at bytes 0xFC and 0xFD of that
        // sector.
        const std::size_t geometry = LsnOffset(20 * c.sides * 18) + 0xFC;
        EXPECT_EQ(image[geometry], c.tracks);
        EXPECT_EQ(image[geometry + 1], c.sectorsPerTrack);
        // Writing a file and reopening shows that the recogniser takes tracks and sides from the
        // image itself. The name "PROG" is stored with .BAS added.
        const Bytes withFile = Written(image, "PROG", FfProgram(helloLines));
        auto disk = Recognised(withFile);
        ASSERT_TRUE(disk);
        // The cast rests on Recognised returning what RecogniseDragonDosDisk built.
        EXPECT_EQ(static_cast<DragonDosDisk&>(*disk).Tracks(), c.tracks);
        EXPECT_EQ(static_cast<DragonDosDisk&>(*disk).Sides(), c.sides);
        // The program reads back as dragondos::BasicFile of its lines, not in the FF form it was
        // written with.
        EXPECT_EQ(ReadEntry(withFile, "PROG.BAS"), AsBytes(dragondos::BasicFile(helloLines)));
    }
    // 35 tracks and three sides are outside the geometries above, and both must be refused.
    for (const auto& [tracks, sides] : {std::pair{35, 1}, std::pair{40, 3}}) {
        BlankOptions options;
        options.tracks = tracks;
        options.sides = sides;
        EXPECT_FALSE(MakeBlankDragonDosDisk(options)) << tracks << "x" << sides;
    }
}

// Every entry is read here by its reference but fetched from imgtool by its listed name. The names
// must also match imgtool's listing in the same order.
TEST(DragonDosDiskCorpus, ReadsEveryFileOfTheImgtoolDiskAsImgtoolDoes)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    SKIP_WITHOUT_IMGTOOL();
    const Bytes image = DragonCorpusFile("imgtool-dgndos-continuation.vdk");
    auto disk = Recognised(image);
    ASSERT_TRUE(disk);
    Imgtool imgtool;
    std::vector<std::string> names;
    for (const ContainerEntry& entry : disk->Entries()) {
        names.push_back(entry.name);
        EXPECT_EQ(ReadEntry(image, entry.reference), imgtool.Get(image, entry.name)) << entry.name;
    }
    EXPECT_EQ(names, imgtool.Dir(image));
    const auto entries = EntriesByName(*disk);
    EXPECT_EQ(entries.at("HUGE.BIN").size, 60000u);   // a head entry and 13 continuation entries
    EXPECT_TRUE(entries.at("HELLO.BAS").isProtected);
    EXPECT_EQ(entries.at("PROG.BAS").type, EntryType::BasicProgram);
    EXPECT_EQ(entries.at("PROG.BAS").loadAddress, 0x2401u);
}

TEST(DragonDosDiskCorpus, AHeaderlessImageReadsAsItsVdk)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const Bytes vdk = DragonCorpusFile("imgtool-dgndos-continuation.vdk");
    // Dropping the 12-byte VDK header leaves the bare sectors. Each entry must read the same with
    // or without it.
    const Bytes headerless(vdk.begin() + VdkHeader, vdk.end());
    auto withHeader = Recognised(vdk);
    auto without = Recognised(headerless);
    ASSERT_TRUE(withHeader && without);
    // Pins the entry count so the loop below cannot pass by reading nothing.
    ASSERT_EQ(withHeader->Entries().size(), 16u);
    for (const ContainerEntry& entry : withHeader->Entries())
        EXPECT_EQ(ReadEntry(headerless, entry.reference), ReadEntry(vdk, entry.reference)) << entry.name;
}

// Every image in the corpus's "disks" folder must be refused by the DragonDOS recogniser.
TEST(DragonDosDiskCorpus, AColorComputerDiskIsNeverTakenForADragonDosDisk)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    int images = 0;
    for (const auto& file : std::filesystem::directory_iterator(testutil::CorpusDir() + "disks")) {
        const Bytes bytes = AsBytes(testutil::ReadFile(file.path().string()));
        EXPECT_FALSE(RecogniseDragonDosDisk(bytes)) << file.path();
        images += DiskImage::Open(bytes) ? 1 : 0;
    }
    // Counting the images DiskImage::Open accepts shows that the folder held real disks, not only
    // stray files.
    EXPECT_GT(images, 0);
}

TEST(DragonDosDisk, WritesWhatImgtoolListsAndGetsByteForByte)
{
    SKIP_WITHOUT_IMGTOOL();
    Imgtool imgtool;
    // "hello" is listed by imgtool as HELLO.BAS: the name is upper-cased and .BAS is added.
    Bytes image = Written(Blank(), "hello", FfProgram(helloLines));
    image = Written(image, "NOTES.TXT", {AsBytes("10 PRINT\r"), true});
    const Bytes big = Pattern(60000);
    // Two files between the runs of the big one's sectors make it take many extents.
    image = Written(image, "BIG.DAT", {AsBytes(dragondos::BasicFile(std::string(big.begin(), big.end()))), false});
    EXPECT_EQ(imgtool.Dir(image), (std::vector<std::string>{"HELLO.BAS", "NOTES.TXT", "BIG.DAT"}));
    EXPECT_EQ(imgtool.Get(image, "HELLO.BAS"), AsBytes(dragondos::BasicFile(helloLines)));
    EXPECT_EQ(imgtool.Get(image, "NOTES.TXT"), AsBytes("10 PRINT\r"));
    // BIG.DAT is compared with our own reading of it, because the expected bytes are whatever
    // BasicFile wrapped around the 60,000-byte pattern.
    EXPECT_EQ(imgtool.Get(image, "BIG.DAT"), ReadEntry(image, "BIG.DAT"));
    // Bit 0x20 of the first byte of the third entry is the continuation flag the message refers
    // to.
    EXPECT_EQ(image[EntryOffset(2)] & 0x20, 0x20) << "BIG.DAT needs a continuation entry";
    // Both directory copies are written.
    EXPECT_TRUE(std::equal(image.begin() + LsnOffset(DirectoryLsn), image.begin() + LsnOffset(DirectoryLsn + 18),
                           image.begin() + LsnOffset(BackupLsn)));
}

TEST(DragonDosDisk, ReadsWhatImgtoolWrites)
{
    SKIP_WITHOUT_IMGTOOL();
    Imgtool imgtool;
    const std::map<std::string, Bytes> files = {
        {"A.DAT", Pattern(1)}, {"B.DAT", Pattern(256)}, {"C.DAT", Pattern(257)}, {"HUGE.BIN", Pattern(70000)}};
    const Bytes image = imgtool.Made(files);
    EXPECT_EQ(image[EntryOffset(3)] & 0x20, 0x20) << "HUGE.BIN has a continuation entry";
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadEntry(image, name), bytes) << name;
}

// The lower-case "prog.bas" names the same file. Without replace the write is refused, and the
// error gives the stored upper-case name.
TEST(DragonDosDiskCorpus, ReplacesOnlyWhenAskedAndNeverAProtectedFile)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const Bytes image = Written(Blank(), "PROG", {Pattern(5000), true});
    auto disk = Recognised(image);
    ASSERT_TRUE(disk);
    const auto refused = disk->Write("prog.bas", {AsBytes("10 END\r"), true}, false);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("PROG.BAS"), std::string::npos) << refused.error;
    // With replace set, the same write goes through and leaves a single entry holding the new
    // contents.
    const Bytes replaced = Written(image, "PROG.BAS", {AsBytes("10 END\r"), true}, true);
    EXPECT_EQ(ReadEntry(replaced, "PROG.BAS"), AsBytes("10 END\r"));
    EXPECT_EQ(Recognised(replaced)->Entries().size(), 1u);

    auto withProtected = Recognised(DragonCorpusFile("imgtool-dgndos-continuation.vdk"));
    ASSERT_TRUE(withProtected);
    // HELLO.BAS on the corpus disk is protected (ReadsEveryFileOfTheImgtoolDiskAsImgtoolDoes
    // checks this), so even a write with replace set is refused.
    const auto kept = withProtected->Write("HELLO.BAS", {AsBytes("10 END\r"), true}, true);
    EXPECT_FALSE(kept);
    EXPECT_NE(kept.error.find("protected"), std::string::npos) << kept.error;
}

TEST(DragonDosDisk, EachFileOfANameListedTwiceIsReachable)
{
    Bytes image = Written(Written(Blank(), "ONE", {AsBytes("10 REM ONE\r"), true}), "TWO",
                          {AsBytes("10 REM TWO, LONGER\r"), true});
    // A damaged directory: the second entry takes the first one's name.
    std::copy_n(image.begin() + EntryOffset(0) + 1, 8, image.begin() + EntryOffset(1) + 1);
    // After the copy, both entries list as ONE.BAS. The second is told apart by "#2", its place
    // among the entries of that name.
    auto disk = Recognised(image);
    ASSERT_TRUE(disk);
    const auto entries = disk->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].reference, "ONE.BAS");
    EXPECT_EQ(entries[1].reference, "ONE.BAS#2");
    for (const ContainerEntry& entry : entries) {
        const auto read = disk->Read(entry.reference);
        ASSERT_TRUE(read) << entry.reference;
        EXPECT_EQ(read.value->bytes.size(), entry.size) << entry.reference;
    }
    // The lookup ignores case, "#2" included, and must give TWO's contents. This shows "#2"
    // reaches the second file, not the first one again.
    const auto second = disk->Read("one.bas#2");
    ASSERT_TRUE(second);
    EXPECT_EQ(second.value->bytes, AsBytes("10 REM TWO, LONGER\r"));
}

TEST(DragonDosDisk, RefusesWhatDoesNotFit)
{
    const Bytes blank = Blank();
    auto disk = Recognised(blank);
    ASSERT_TRUE(disk);
    // 200,000 bytes is more than the whole 184,320-byte disk.
    EXPECT_FALSE(disk->Write("BIG.DAT", {Pattern(200000), true}, false));
    // Ten bytes of text given with the flag false, unlike FfProgram's FF form, are refused too.
    EXPECT_FALSE(disk->Write("X", {AsBytes("no program"), false}, false));
    Bytes full = blank;
    // Each pass rewrites the whole image. Written fails the test if any of the 160 one-byte files
    // does not fit, so the test requires exactly that many to fit and the 161st to be refused.
    for (int i = 0; i < 160; ++i)
        full = Written(full, "F" + std::to_string(i), {AsBytes("1"), true});
    EXPECT_FALSE(Recognised(full)->Write("ONEMORE", {AsBytes("1"), true}, false));
}

TEST(DragonDosDisk, ReportsDamage)
{
    const Bytes image = Written(Blank(), "PROG", {Pattern(3000), true});
    // Cut short: the directory is there, the file's sectors are not.
    const Bytes cut(image.begin(), image.begin() + static_cast<long>(LsnOffset(DirectoryLsn + 18)));
    auto cutDisk = Recognised(cut);
    ASSERT_TRUE(cutDisk);
    ASSERT_FALSE(cutDisk->Problems().empty());
    EXPECT_EQ(cutDisk->Problems()[0].code, "ContainerCutShort");
    EXPECT_FALSE(cutDisk->Write("MORE", {AsBytes("1"), true}, false));
    // A headerless image cut inside a sector is recognised all the same, and read as cut short.
    const Bytes cutInSector(image.begin() + VdkHeader,
                            image.begin() + static_cast<long>(LsnOffset(DirectoryLsn + 18) + 100));
    auto cutInSectorDisk = Recognised(cutInSector);
    ASSERT_TRUE(cutInSectorDisk);
    ASSERT_FALSE(cutInSectorDisk->Problems().empty());
    EXPECT_EQ(cutInSectorDisk->Problems()[0].code, "ContainerCutShort");
    EXPECT_EQ(cutInSectorDisk->Entries().size(), 1u);
    // A continuation index that points at an entry that continues nothing.
    Bytes broken = image;
    // Setting the continuation flag on the head entry, with index byte 24 set to 0, points the
    // chain back at entry 0. The read still succeeds but carries a BrokenChain problem instead of
    // failing.
    broken[EntryOffset(0)] |= 0x20;
    broken[EntryOffset(0) + 24] = 0;
    auto brokenDisk = Recognised(broken);
    ASSERT_TRUE(brokenDisk);
    const auto file = brokenDisk->Read("PROG.BAS");
    ASSERT_TRUE(file);
    ASSERT_FALSE(file.value->problems.empty());
    EXPECT_EQ(file.value->problems[0].code, "BrokenChain");
}

TEST(DragonDosDisk, FileNames)
{
    auto disk = Recognised(Blank());
    ASSERT_TRUE(disk);
    // A name has up to eight characters and an optional dot with up to three more. Hyphen and
    // slash are accepted; space, underscore and colon are not. An empty name, an empty extension
    // and a drive prefix are refused.
    const std::map<std::string, bool> names = {
        {"PROG", true},      {"prog.bas", true}, {"A-1/X", true},    {"ABCDEFGH.IJK", true},
        {"ABCDEFGHI", false}, {"A.BASI", false},  {"", false},       {".BAS", false},
        {"A.", false},       {"A B", false},     {"A_B", false},     {"1:PROG", false},
    };
    for (const auto& [name, valid] : names)
        EXPECT_EQ(disk->IsValidName(name), valid) << name;
    const Bytes image = Written(Blank(), "a-1/x", {AsBytes("1"), true});
    // The slash is stored as the dot and the name is upper-cased. No .BAS is added, because the
    // name already has an extension.
    EXPECT_EQ(Recognised(image)->Entries()[0].name, "A-1.X");
}

}  // namespace
