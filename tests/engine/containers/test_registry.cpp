// Tests of the container registry: recognition by content whatever the file is called, the kind a new
// file's suffix names, and the refusal of files that are no container.
#include "diskimage.h"
#include "registry.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ByteVector = std::vector<unsigned char>;

ByteVector Blank(int tracks)
{
    // The result is dereferenced unchecked, so only geometries that DiskImage::Format accepts may
    // be passed.
    return *DiskImage::Format(tracks).value;
}

// A blank 35-track image with the byte at `offset` set to `value`.
ByteVector BlankWith(std::size_t offset, unsigned char value)
{
    ByteVector image = Blank(35);
    image[offset] = value;
    return image;
}

// These assume 18 sectors of 256 bytes and no header: 307 * 256 = 78,592 and 308 * 256 = 78,848.
const std::size_t tableOffset = (17 * 18 + 1) * 256;       // track 17, sector 2
const std::size_t directoryOffset = (17 * 18 + 2) * 256;   // track 17, sector 3

TEST(ContainerRegistry, RecognisesDiskImagesByTheirDirectoryTrackNotByTheirSize)
{
    ByteVector text;
    // 161,280 bytes is exactly a 35-track image (35 * 18 * 256), so a check on size alone would
    // accept this text.
    while (text.size() < 161280)
        for (const char c : std::string("10 PRINT \"A NOTE\"\n"))
            text.push_back(static_cast<unsigned char>(c));
    text.resize(161280);
    ByteVector listed = BlankWith(directoryOffset, 'A');   // an entry "A" of type FF
    const struct {
        const char* name;
        ByteVector bytes;
        bool recognised;
    } cases[] = {
        {"a blank 35-track image", Blank(35), true},
        {"a blank 40-track image", Blank(40), true},
        {"a blank 80-track image", Blank(80), true},
        {"a granule pointing to another granule", BlankWith(tableOffset, 5), true},
        {"a last granule with 9 sectors used", BlankWith(tableOffset, 0xC9), true},
        {"a listing of an image's size", text, false},
        {"a granule table byte above the last-granule marks", BlankWith(tableOffset, 0xCA), false},
        {"a granule table byte past the last granule", BlankWith(tableOffset, 68), false},
        {"a listed entry of an unknown type", listed, false},
        {"a disk formatted with E5 throughout", ByteVector(161280, 0xE5), false},
        {"too short for the directory track", ByteVector(17 * 4608, 0xFF), false},
        {"nothing", ByteVector(), false},
    };
    // The valid cases cover three geometries and two allowed granule table values. The invalid
    // ones are refused by content, and every refusal carries the same single message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerResult<std::unique_ptr<Container>> opened = OpenContainer(c.bytes);
        EXPECT_EQ(static_cast<bool>(opened), c.recognised) << opened.error;
        if (opened)
            EXPECT_EQ((*opened.value)->Kind(), ContainerKind::RsDosDisk);
        else
            EXPECT_EQ(opened.error, "it is neither a disk image nor another container of programs");
    }
}

// Bytes beyond whole sectors are a header only before 35, 40 or 80 whole tracks and only where the directory
// then reads well; otherwise the image is read as cut short (or with a stray tail), and every file it holds
// whole is read.
TEST(ContainerRegistry, AnImageOfPartSectorsIsReadAsCutShortAndAHeaderOnlyBeforeAWholeGeometry)
{
    const ByteVector program = {0xFF, 0x00, 0x02, 0x00, 0x00};
    ByteVector image = *DiskImage::Open(Blank(35)).value->WriteFile("PROG.BAS", program, DiskFileType::BasicProgram,
                                                                   false, false).value;
    // Setting the first byte to 0x12 makes the header case hard to tell apart: withHeader and
    // strayTail are the same length and differ by where the extra 0x12 sits.
    image[0] = 0x12;   // the image itself begins with the byte a one-byte header would hold
    ByteVector withHeader = image;
    withHeader.insert(withHeader.begin(), 0x12);
    ByteVector strayTail = image;
    strayTail.push_back(0x55);
    ByteVector oneShort = image;
    oneShort.pop_back();
    // Three tracks and 77 bytes past the directory sector, so the directory reads whole and the
    // small file is assumed to lie before the cut.
    ByteVector cutInSector(image.begin(), image.begin() + static_cast<long>(directoryOffset + 3 * 4608 + 77));
    const struct {
        const char* why;
        ByteVector bytes;
        bool cutShort;
    } cases[] = {
        {"a one-byte header before 35 whole tracks", withHeader, false},
        {"a stray byte after an image that begins with 0x12", strayTail, true},
        {"one byte short", oneShort, true},
        {"cut inside a sector after the directory track", cutInSector, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ContainerResult<std::unique_ptr<Container>> opened = OpenContainer(c.bytes);
        ASSERT_TRUE(opened) << opened.error;
        const Container& disk = **opened.value;
        ASSERT_EQ(disk.Entries().size(), 1u);
        const ContainerResult<ContainerFile> file = disk.Read("PROG.BAS");
        ASSERT_TRUE(file) << file.error;
        EXPECT_EQ(file.value->bytes, program);
        // Only the header case reads with no problems; each cut-short case must report
        // ContainerCutShort first and still give the file whole.
        EXPECT_EQ(!disk.Problems().empty(), c.cutShort);
        if (c.cutShort) {
            EXPECT_EQ(disk.Problems()[0].code, "ContainerCutShort");
        }
    }
}

TEST(ContainerRegistryCorpus, ACopyOfARealImageUnderAnotherSuffixOpensWithTheSameEntries)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const std::string original = testutil::CorpusDir() + "disks/DRIVE0.DSK";
    TempFolder dir;
    // The copy keeps the bytes but takes the .img suffix, which names no kind (see
    // TheSuffixOfANewFileNamesItsKind), so it can only be recognised by content.
    const std::string copy = dir.Write("drive0.img", testutil::ReadFile(original));
    const ContainerResult<std::unique_ptr<Container>> fromCopy = OpenContainerFile(copy);
    const ContainerResult<std::unique_ptr<Container>> fromOriginal = OpenContainerFile(original);
    ASSERT_TRUE(fromCopy) << fromCopy.error;
    ASSERT_TRUE(fromOriginal) << fromOriginal.error;
    const std::vector<ContainerEntry> entries = (*fromCopy.value)->Entries();
    ASSERT_EQ(entries.size(), (*fromOriginal.value)->Entries().size());
    EXPECT_EQ(entries.front().name, "PUTBALL.BAS");
    EXPECT_EQ(entries.front().reference, "PUTBALL.BAS");
    EXPECT_EQ(entries.front().type, EntryType::BasicProgram);
    // The lookup ignores case.
    const ContainerResult<ContainerFile> file = (*fromCopy.value)->Read("putball.bas");
    ASSERT_TRUE(file) << file.error;
    EXPECT_EQ(file.value->bytes.size(), entries.front().size);
    EXPECT_EQ(file.value->bytes.front(), 0xFF);   // a tokenised program as stored, with its header
}

TEST(ContainerRegistry, FilesThatCannotBeReadOrAreNoContainerAreRefusedWithTheReason)
{
    TempFolder dir;
    const ContainerResult<std::unique_ptr<Container>> missing = OpenContainerFile(dir.File("nothing.dsk"));
    EXPECT_FALSE(missing);
    // A missing file and a .dsk file that holds no disk are refused with different, fixed
    // messages; the suffix does not make the second a disk.
    EXPECT_EQ(missing.error, "File not found.");
    const ContainerResult<std::unique_ptr<Container>> notes =
        OpenContainerFile(dir.Write("notes.dsk", std::string(161280, 'n')));
    EXPECT_FALSE(notes);
    EXPECT_EQ(notes.error, "it is neither a disk image nor another container of programs");
}

// A file already read whole is told as the file itself: recognised by the same format (a recording by its
// head, the others by all their bytes), an empty file a tape only by its suffix, anything else refused alike.
TEST(ContainerRegistry, AFileReadWholeIsToldAsTheFileItself)
{
    const auto asText = [](const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"blank.dsk", asText(Blank(35))},
        {"blank.wav", asText(*FormatOf(ContainerKind::Recording)->makeBlank(BlankOptions{}).value)},
        {"blank.cas", ""},
        {"empty.bas", ""},
        {"listing.txt", "10 PRINT\r20 GOTO 10\r"},
        {"notes.dsk", std::string(161280, 'n')},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(c.name, c.bytes);
        const ContainerResult<std::unique_ptr<Container>> fromFile = OpenContainerFile(path);
        // OpenContainerFileRead is given bytes already read. It must agree with OpenContainerFile
        // on success, error, kind and entry count in every case.
        const ContainerResult<std::unique_ptr<Container>> fromRead = OpenContainerFileRead(path, c.bytes);
        ASSERT_EQ(bool(fromRead), bool(fromFile));
        EXPECT_EQ(fromRead.error, fromFile.error);
        if (fromFile) {
            EXPECT_EQ((*fromRead.value)->Kind(), (*fromFile.value)->Kind());
            EXPECT_EQ((*fromRead.value)->Entries().size(), (*fromFile.value)->Entries().size());
        }
    }
}

TEST(ContainerRegistry, AnEmptyFileIsABlankTapeOnlyWhenItsSuffixSaysSo)
{
    TempFolder dir;
    // The suffix is matched regardless of case. An empty .CAS file opens as a cassette with no
    // entries.
    const ContainerResult<std::unique_ptr<Container>> tape = OpenContainerFile(dir.Write("blank.CAS", ""));
    ASSERT_TRUE(tape) << tape.error;
    EXPECT_EQ((*tape.value)->Kind(), ContainerKind::Cassette);
    EXPECT_TRUE((*tape.value)->Entries().empty());
    // An empty file under any other suffix is refused, .wav included.
    for (const char* name : {"blank.dsk", "blank.txt", "blank.wav"})
        EXPECT_FALSE(OpenContainerFile(dir.Write(name, ""))) << name;
}

TEST(ContainerRegistry, TheSuffixOfANewFileNamesItsKind)
{
    const struct {
        const char* path;
        std::optional<ContainerKind> kind;
    } cases[] = {
        {"blank.dsk", ContainerKind::RsDosDisk},
        {"/a/b/BLANK.DSK", ContainerKind::RsDosDisk},
        {"blank.Dsk", ContainerKind::RsDosDisk},
        {"drive0.img", std::nullopt},
        {".dsk", std::nullopt},
        {"folder.dsk/blank", std::nullopt},
        {"blank.dsk.bak", std::nullopt},
        {"tape.cas", ContainerKind::Cassette},
        {"tape.WAV", ContainerKind::Recording},
        {"dragon.vdk", ContainerKind::DragonDosDisk},
    };
    // Matching ignores case and uses only the last part of the path. A bare ".dsk", a folder named
    // .dsk, and an added ".bak" name no kind.
    for (const auto& c : cases)
        EXPECT_EQ(ContainerKindForNewFile(c.path), c.kind) << c.path;
}

TEST(ContainerRegistry, EachFormatMakesABlankContainerThatItRecognises)
{
    for (const ContainerFormat& format : ContainerFormats()) {
        const ContainerResult<std::vector<unsigned char>> blank = format.makeBlank(BlankOptions());
        ASSERT_TRUE(blank) << blank.error;
        // Only the cassette's blank may be empty; the other formats must recognise their own blank
        // as an empty container of their kind.
        if (blank.value->empty()) {
            // A blank tape holds no bytes; only its suffix names it (below).
            EXPECT_EQ(format.kind, ContainerKind::Cassette);
            continue;
        }
        const std::unique_ptr<Container> container = format.recognise(*blank.value);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->Kind(), format.kind);
        EXPECT_TRUE(container->Entries().empty());
    }
    BlankOptions odd;
    // 36 tracks is refused for an RS-DOS disk.
    odd.tracks = 36;
    EXPECT_FALSE(FormatOf(ContainerKind::RsDosDisk)->makeBlank(odd));
}

TEST(ContainerRegistry, ABlankContainerInMemoryIsOfTheKindItsSuffixNames)
{
    for (const char* path : {"new.dsk", "new.VDK", "new.cas", "new.wav"}) {
        const ContainerResult<std::unique_ptr<Container>> blank = MakeBlankContainer(path, BlankOptions());
        ASSERT_TRUE(blank) << path << ": " << blank.error;
        // Each blank built in memory has the kind its suffix names and no entries.
        EXPECT_EQ((*blank.value)->Kind(), ContainerKindForNewFile(path)) << path;
        EXPECT_TRUE((*blank.value)->Entries().empty()) << path;
    }
    BlankOptions slow;
    slow.sampleRate = 4000;
    // 4,000 Hz is refused here as well.
    EXPECT_FALSE(MakeBlankContainer("new.wav", slow));
    const ContainerResult<std::unique_ptr<Container>> unnamed = MakeBlankContainer("new.img", BlankOptions());
    // .img names no kind, so no blank can be made, and the refusal gives a reason.
    EXPECT_FALSE(unnamed);
    EXPECT_NE(unnamed.error, "");
}

}  // namespace
