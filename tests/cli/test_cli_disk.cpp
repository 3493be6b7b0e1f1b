// tokenar-cli and Color Computer disk images: ls, format, files named IMAGE,NAME.EXT as inputs and as export
// targets, an image's programs as a batch, and the refusals that leave an image unchanged.
#include "cli_testutil.h"
#include "diskimage.h"
#include "outside_corpus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace clitest;

namespace {

using ByteVector = std::vector<unsigned char>;

// A plain listing ending in LF rather than CR; exported to ascii into an image it comes back as
// "\r10 FOR\r", so line ends are rewritten on the way in.
const std::string forText = "10 FOR\n";
// A one-line tokenised program; the tests expect show and export to list it as 10 PRINT "^", and a
// utf8 export turns the caret into U+2191 (bytes E2 86 91).
const std::string printProgram = Program({{10, "\x82 \"^\""}});

std::string AsString(const ByteVector& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Each char becomes an unsigned char, so bytes 0x80 and above keep their value rather than going
// negative.
ByteVector AsBytes(const std::string& text)
{
    return ByteVector(text.begin(), text.end());
}

// Throws the DiskResult's error text on failure, so a test that gets a bad image stops with the
// reason instead of dereferencing an empty value; returns the opened image by value.
DiskImage OpenImage(const std::string& bytes)
{
    DiskResult<DiskImage> image = DiskImage::Open(AsBytes(bytes));
    if (!image)
        throw std::runtime_error(image.error);
    return *image.value;
}

// `bytes` with the files stored as type-0 programs; each pair is (name, bytes), Ascii text when `ascii`.
struct StoredFile {
    // Name as given to WriteFile; the tests pass upper case here, while the CLI matches lower-case
    // spellings too.
    std::string name;
    std::string bytes;
    // Stored in the directory entry as the Ascii flag, which ls shows as "ascii" or "binary".
    bool ascii;
    // Listed as type 0 by ls; MachineCode entries are listed as type 2.
    DiskFileType type = DiskFileType::BasicProgram;
};

// WriteFile returns the bytes of a new image rather than changing the opened one, so each file is
// written into the image that results from the one before, in vector order.
std::string WithFiles(std::string image, const std::vector<StoredFile>& files)
{
    for (const StoredFile& file : files) {
        DiskResult<ByteVector> written =
            OpenImage(image).WriteFile(file.name, AsBytes(file.bytes), file.type, file.ascii, false);
        if (!written)
            throw std::runtime_error(written.error);
        // Carries the result forward; without this each file would land on the blank image and
        // only the last would survive.
        image = AsString(*written.value);
    }
    return image;
}

// Dereferences without a check, so tracks must be a count Format accepts; 35 tracks give 35 × 18 ×
// 256 = 161280 bytes, all 0xFF.
std::string BlankImage(int tracks = 35)
{
    return AsString(*DiskImage::Format(tracks).value);
}

// The bytes of the file `name` of the image file `path`.
std::string DiskFileBytes(const std::string& path, const std::string& name)
{
    // Reads the image file from disk on each call, so it sees what the CLI last wrote there.
    const DiskResult<DiskFile> file = OpenImage(ReadFile(path)).ReadFile(name);
    if (!file)
        throw std::runtime_error(file.error);
    return AsString(file.value->bytes);
}

std::string CorpusImage(const std::string& name)
{
    return outside_corpus::Dir() + "disks/" + name;
}

// Each MakeImage call writes the same disk.dsk, so a later call replaces the image an earlier one
// made.
class CliDisk : public CliTest {
protected:
    // An image file "disk.dsk" in the test's folder holding `files`.
    std::string MakeImage(const std::vector<StoredFile>& files) const
    {
        return dir.Write("disk.dsk", WithFiles(BlankImage(), files));
    }
};

TEST_F(CliDisk, FormatMakesBlankImagesAndKeepsExistingFilesUnlessReplaceIsGiven)
{
    const struct {
        std::vector<std::string> options;
        std::size_t size;
    } sizes[] = {{{}, 161280}, {{"--tracks", "35"}, 161280}, {{"--tracks", "40"}, 184320},
                 {{"--tracks", "80"}, 368640}};
    for (const auto& c : sizes) {
        // &c - sizes is the row's index (0 to 3), giving each run its own file name.
        const std::string path = dir.File("blank" + std::to_string(&c - sizes) + ".dsk");
        std::vector<std::string> args = {"format", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        // 40 tracks give 40 × 4608 = 184320 bytes and 80 tracks 368640; a fresh image holds
        // nothing but 0xFF.
        EXPECT_EQ(ReadFile(path), std::string(c.size, '\xFF'));
    }

    const std::string existing = dir.Write("old.dsk", "keep me");
    const CliResult refused = Run({"format", existing});
    // Status 2 is a refusal over an existing file; the file keeps its bytes until --replace is
    // given.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("old.dsk"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(existing), "keep me");
    EXPECT_EQ(Run({"format", existing, "--replace", "--tracks", "40"}).status, 0);
    // The reformatted file must match Format(40) exactly, so the old, shorter contents leave
    // nothing behind.
    EXPECT_EQ(ReadFile(existing), BlankImage(40));

    // 36 tracks is refused as a usage error (64) before any file is created.
    EXPECT_EQ(Run({"format", dir.File("odd.dsk"), "--tracks", "36"}).status, 64);
    EXPECT_FALSE(dir.Exists("odd.dsk"));
}

TEST_F(CliDisk, LsListsEachFileWithTheFormDetectionFinds)
{
    const std::string circleProgram = Program({{10, "\x90"}});
    // Covers the four row shapes of ls: a detected program, ASCII text, machine code (type 2, with
    // only four columns), and 300 bytes of 0x01 that detection cannot read.
    const std::string image = MakeImage({{"PROG.BAS", circleProgram, false},
                                         {"TEXT.BAS", "\r10 FOR\r", true},
                                         {"CODE.BIN", "\x01\x02\x03", false, DiskFileType::MachineCode},
                                         {"NOISE.BAS", std::string(300, '\x01'), false}});
    const CliResult result = Run({"ls", image});
    // TEXT.BAS reports size 8, the length of "\r10 FOR\r"; NOISE.BAS gets form "none" and type
    // "-".
    EXPECT_EQ(result.status, 0) << result.err;
    // Text in ASCII alone is UTF-8 text to detection; its keywords are all common ones.
    EXPECT_EQ(result.out, "PROG.BAS\t0\tbinary\t" + std::to_string(circleProgram.size()) + "\tintermediate\tExt\n"
                          "TEXT.BAS\t0\tascii\t8\tutf8\t\n"
                          "CODE.BIN\t2\tbinary\t3\n"
                          "NOISE.BAS\t0\tbinary\t300\tnone\t-\n");
    // Undamaged entries give no warnings at all.
    EXPECT_EQ(result.err, "");
}

TEST_F(CliDisk, LsShowsTheDamageOfAnEntryAndEndsWithProblems)
{
    // The granule table starts at track 17, second sector: (17 × 18 + 1) × 256 = 78592.
    std::string image = WithFiles(BlankImage(), {{"LOOP.BAS", printProgram, false}});
    // The file's only granule (32, the first taken) points to itself in the granule table.
    const std::size_t tableOffset = (17 * 18 + 1) * 256;
    image[tableOffset + 32] = 32;
    const std::string path = dir.Write("damaged.dsk", image);

    const CliResult result = Run({"ls", path});
    // Status 1 means the listing finished but with problems: the damaged entry still heads the
    // output, and its warning is named as IMAGE,NAME.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.substr(0, 9), "LOOP.BAS\t") << result.out;
    EXPECT_EQ(result.err.find("Warning: " + path + ",LOOP.BAS: "), 0u) << result.err;
}

TEST_F(CliDisk, InfoShowAndExportReadAFileOfAnImageAsTheFileItself)
{
    const std::string image = MakeImage({{"PROG.BAS", printProgram, false}});
    const std::string file = dir.Write("prog.bin", printProgram);
    // The lower-case spelling must reach the same entry, so names of an image are matched
    // regardless of case.
    for (const std::string name : {"PROG.BAS", "prog.bas"}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"info"}, {"show"}, {"export", "--to", "ascii", "-o", "-"}}) {
            std::vector<std::string> fromImage = args;
            // The IMAGE,NAME argument goes where the plain input path goes, right after the
            // command word.
            fromImage.insert(fromImage.begin() + 1, image + "," + name);
            std::vector<std::string> fromFile = args;
            fromFile.insert(fromFile.begin() + 1, file);
            const CliResult expected = Run(fromFile);
            const CliResult result = Run(fromImage);
            EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
            EXPECT_EQ(result.out, expected.out) << args[0];
            EXPECT_FALSE(result.out.empty()) << args[0];
        }
    }

    const CliResult missing = Run({"show", image + ",NONE.BAS"});
    // A name missing from the image is a refusal (2) whose message names the image.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(image), std::string::npos) << missing.err;
}

TEST_F(CliDisk, ExportOfAnImageConvertsItsBasicProgramsIntoAFolder)
{
    const std::string image = MakeImage({{"PROG.BAS", printProgram, false},
                                         {"TEXT.BAS", "\r10 FOR\r", true},
                                         {"CODE.BIN", "\x01\x02\x03", false, DiskFileType::MachineCode}});
    const TempFolder out;
    // Exporting a whole image into a folder converts only its BASIC programs, one NAME.txt per
    // file; the machine-code file is skipped.
    const CliResult result = Run({"export", image, "--to", "utf8", "-o", out.Path()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(out.Read("PROG.txt"), "10 PRINT \"\xE2\x86\x91\"\n");
    EXPECT_EQ(out.Read("TEXT.txt"), "10 FOR\n");
    EXPECT_FALSE(out.Exists("CODE.txt"));
    // Each converted file is announced on stderr under a header of the form ==> IMAGE,NAME <==.
    EXPECT_NE(result.err.find("==> " + image + ",PROG.BAS <=="), std::string::npos) << result.err;

    const CliResult toFile = Run({"export", image, "--to", "utf8", "-o", dir.File("one.txt")});
    // A batch needs a folder; a file target is a usage error and nothing is created.
    EXPECT_EQ(toFile.status, 64);
    EXPECT_FALSE(dir.Exists("one.txt"));
}

// Each form written into an image reads back as the bytes the same export writes into a file.
void CheckWrittenIntoImage(const std::string& tables, const std::string& image, const std::string& input,
                           const std::string& form, bool ascii, const std::string& tempFile)
{
    // Snapshot taken first, so the old entries can be compared with what the write leaves.
    const std::string before = ReadFile(image);
    // The same export into a plain file gives the bytes the image's new entry must equal.
    const CliResult intoFile = RunCli({"--data", tables, "export", input, "--to", form, "-o", tempFile});
    ASSERT_EQ(intoFile.status, 0) << intoFile.err;
    const CliResult intoImage =
        RunCli({"--data", tables, "export", input, "--to", form, "-o", image + ",new.bas"});
    ASSERT_EQ(intoImage.status, 0) << intoImage.err;
    EXPECT_EQ(DiskFileBytes(image, "NEW.BAS"), ReadFile(tempFile));

    const DiskImage old = OpenImage(before);
    const DiskImage now = OpenImage(ReadFile(image));
    const std::vector<DiskDirEntry> oldFiles = old.Directory();
    const std::vector<DiskDirEntry> newFiles = now.Directory();
    // Exactly one entry is added; existing ones keep their order, names and bytes.
    ASSERT_EQ(newFiles.size(), oldFiles.size() + 1);
    for (std::size_t i = 0; i < oldFiles.size(); ++i) {
        EXPECT_EQ(newFiles[i].FullName(), oldFiles[i].FullName());
        EXPECT_EQ(now.ReadFile(newFiles[i].FullName()).value->bytes, old.ReadFile(oldFiles[i].FullName()).value->bytes)
            << oldFiles[i].FullName();
    }
    // The new entry comes last in the directory, typed 0, with the Ascii flag matching the form
    // written.
    EXPECT_EQ(newFiles.back().FullName(), "NEW.BAS");
    EXPECT_EQ(newFiles.back().type, 0);
    EXPECT_EQ(newFiles.back().ascii, ascii);
}

TEST_F(CliDisk, AProgramWrittenIntoABlankImageReadsBackByteForByte)
{
    const struct {
        std::string input;
        std::string form;
        bool ascii;
    } cases[] = {{forText, "bin", false}, {printProgram, "ascii", true}};
    for (const auto& c : cases) {
        // A fresh blank image each round, since a second write of NEW.BAS without --replace would
        // be refused.
        const std::string image = dir.Write("blank.dsk", BlankImage());
        CheckWrittenIntoImage(Tables(), image, dir.Write("input", c.input), c.form, c.ascii, dir.File("expected"));
    }
    // Ascii text into an image ends its lines with CR, as Disk BASIC saves it.
    EXPECT_EQ(DiskFileBytes(dir.File("blank.dsk"), "NEW.BAS"), "\r10 PRINT \"^\"\r");
}

// The same tests on the real images of the outside corpus.
class CliDiskCorpus : public CliDisk {};

TEST_F(CliDiskCorpus, AProgramWrittenIntoACopyOfARealImageReadsBackAndTheRestIsUnchanged)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    for (const std::string form : {"bin", "ascii"}) {
        // The corpus image is copied into the test folder and recopied each round, so the corpus
        // file is never written.
        const std::string image = dir.Write("drive0.dsk", ReadFile(CorpusImage("DRIVE0.DSK")));
        const std::string input = dir.Write("input", form == "bin" ? forText : printProgram);
        CheckWrittenIntoImage(Tables(), image, input, form, form == "ascii", dir.File("expected"));
    }
}

TEST_F(CliDisk, ReplaceOverwritesAnExistingFile)
{
    const std::string image = MakeImage({{"PROG.BAS", printProgram, false}});
    const std::string input = dir.Write("input.txt", forText);
    // The target spelling prog.bas reaches the existing PROG.BAS, and --replace lets it be
    // overwritten.
    const CliResult result = Run({"export", input, "--to", "ascii", "-o", image + ",prog.bas", "--replace"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(DiskFileBytes(image, "PROG.BAS"), "\r10 FOR\r");
    // Replacing keeps one directory entry rather than adding a second.
    EXPECT_EQ(OpenImage(ReadFile(image)).Directory().size(), 1u);
}

TEST_F(CliDisk, RefusedWritesLeaveTheImageUnchanged)
{
    // A disk whose granules a machine-code file takes all.
    const std::string full = WithFiles(BlankImage(), {{"ALL.BIN", std::string(68 * 2304, 'x'), false,
                                                       DiskFileType::MachineCode}});
    const std::string holding = WithFiles(BlankImage(), {{"PROG.BAS", printProgram, false}, {"TEXT.BAS", "\r10 FOR\r", true}});
    // Each case gives the reason, the image bytes, the input, options with @ standing for the
    // target image path, and the expected status and error text.
    const struct {
        const char* why;
        std::string image;
        std::string input;     // empty: the image's own TEXT.BAS
        std::vector<std::string> options;
        // 64 for arguments refused as usage (bad names, utf8 into an image), 2 for refusals over
        // files and images.
        int status;
        std::string errPart;
    } cases[] = {
        {"full disk", full, forText, {"-o", "@,NEW.BAS"}, 2, "Cannot write file."},
        {"existing name without --replace", holding, forText, {"-o", "@,prog.bas"}, 2, "PROG.BAS"},
        {"name too long", holding, forText, {"-o", "@,TOOLONGNAME.BAS"}, 64, "TOOLONGNAME.BAS"},
        {"name with a colon", holding, forText, {"-o", "@,A:B.BAS"}, 64, "A:B.BAS"},
        {"UTF-8 text", holding, printProgram, {"--to", "utf8", "-o", "@,NEW.TXT"}, 64, "--to utf8"},
        {"into the image read from", holding, "", {"-o", "@,NEW.BAS"}, 2, "Cannot specify the same file."},
        {"over the file read from", holding, "", {"-o", "@,text.bas", "--replace"}, 2,
         "Cannot specify the same file."},
        {"not an image", "short", forText, {"-o", "@,NEW.BAS"}, 2, "neither a disk image"},
    };
    for (const auto& c : cases) {
        // Every case rewrites target.dsk, so no case sees an earlier one's image.
        const std::string image = dir.Write("target.dsk", c.image);
        // An empty input means reading TEXT.BAS out of the same image that is the target.
        const std::string input = c.input.empty() ? image + ",TEXT.BAS" : dir.Write("input", c.input);
        std::vector<std::string> args = {"export", input};
        bool hasForm = false;
        // Taken by value, so replacing @ changes the copy and not the case table.
        for (std::string option : c.options) {
            hasForm = hasForm || option == "--to";
            const std::size_t at = option.find('@');
            args.push_back(at == std::string::npos ? option : option.replace(at, 1, image));
        }
        if (!hasForm)
            args.insert(args.end(), {"--to", "bin"});
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, c.status) << c.why << ": " << result.err;
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << c.why << ": " << result.err;
        // Byte-for-byte unchanged, including the "short" file that is no image at all.
        EXPECT_EQ(ReadFile(image), c.image) << c.why;
    }
}

// Whatever bytes a directory's names hold, ls lists each file under a spelling that reaches it.
TEST_F(CliDisk, EveryListedNameOpens)
{
    // The listed spelling writes bytes that are not printable, a leading space, the comma that
    // splits IMAGE from NAME, the hash, and the backslash as \xNN; trailing spaces are padding and
    // are dropped.
    const struct {
        std::string name;       // the 8 bytes of the name field
        std::string extension;  // the 3 bytes of the extension field
        std::string listed;
    } names[] = {
        {std::string("A\x01" "B     ", 8), "BAS", "A\\x01B.BAS"},
        {"\xE9T\xE9     ", "BAS", "\\xE9T\\xE9.BAS"},
        {"A/B     ", "BAS", "A/B.BAS"},
        {"A.B     ", "BAS", "A.B.BAS"},
        {" LEAD   ", "BAS", "\\x20LEAD.BAS"},
        {"A,B     ", "BAS", "A\\x2CB.BAS"},
        {"A#B     ", "B\\S", "A\\x23B.B\\x5CS"},
    };
    std::vector<StoredFile> files;
    // Seven ordinary files F0.BAS to F6.BAS are written first, so each has a valid entry whose
    // name is then overwritten.
    for (std::size_t i = 0; i < std::size(names); ++i)
        files.push_back({"F" + std::to_string(i) + ".BAS", printProgram, false});
    std::string image = WithFiles(BlankImage(), files);
    // The directory starts at track 17, third sector: (17 × 18 + 2) × 256 = 78848; entries are 32
    // bytes apiece, in the order written.
    const std::size_t directory = (17 * 18 + 2) * 256;
    for (std::size_t i = 0; i < std::size(names); ++i)
        image.replace(directory + 32 * i, 11, names[i].name + names[i].extension);
    const std::string path = dir.Write("names.dsk", image);

    const CliResult listed = Run({"ls", path});
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_EQ(lines.size(), std::size(names)) << listed.out;
    // All entries hold the same program, so every one must show as the standalone file does.
    const std::string expected = Run({"show", dir.Write("prog.bin", printProgram)}).out;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i].listed);
        // The name is the first tab-separated column of each ls line.
        EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), names[i].listed);
        // The listed spelling, escapes included, must open the entry it names.
        const CliResult shown = Run({"show", path + "," + names[i].listed});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, expected);
    }
}

TEST_F(CliDisk, AnExistingFileThatIsNoContainerIsRefusedAsATargetAndLeftUnchanged)
{
    // Of a 35-track image's size, but its directory track holds text.
    std::string notes;
    while (notes.size() < 161280)
        notes += "notes of a meeting, line " + std::to_string(notes.size()) + "\n";
    // Truncated to exactly the 35-track image size, so size alone cannot rule the file out as an
    // image.
    notes.resize(161280);
    const std::string path = dir.Write("notes.bin", notes);
    const std::string input = dir.Write("ants.bas", printProgram);
    const CliResult result = Run({"export", input, "--to", "ascii", "-o", path + ",V2.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(path + ": it is neither a disk image nor another container of programs; it was left "
                                     "unchanged"),
              std::string::npos)
        << result.err;
    // The refusal writes nothing; the file keeps every byte.
    EXPECT_EQ(ReadFile(path), notes);
}

TEST_F(CliDisk, AsciiTextIsStoredWithCrLineEndsWhateverTheNewLineOption)
{
    const std::string input = dir.Write("input.bin", printProgram);
    for (const std::string newLine : {"cr", "lf", "crlf"}) {
        // A fresh image each round, since NEW.BAS is written without --replace.
        const std::string image = MakeImage({});
        const CliResult result =
            Run({"export", input, "--to", "ascii", "--newline-ascii", newLine, "-o", image + ",NEW.BAS"});
        EXPECT_EQ(result.status, 0) << newLine << ": " << result.err;
        // The same CR bytes for cr, lf and crlf: the option does not reach text stored in an
        // image.
        EXPECT_EQ(DiskFileBytes(image, "NEW.BAS"), "\r10 PRINT \"^\"\r") << newLine;
    }
}

TEST_F(CliDisk, AnyFileRecognisedAsAnImageListsOpensAndTakesExportsWhateverItsSuffix)
{
    // The .img suffix names no kind of container, yet the file is taken as an image by its
    // contents.
    const std::string image = dir.Write("drive0.img", WithFiles(BlankImage(), {{"PROG.BAS", printProgram, false}}));
    const CliResult listed = Run({"ls", image});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out.substr(0, 9), "PROG.BAS\t") << listed.out;
    const CliResult shown = Run({"show", image + ",PROG.BAS"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("10 PRINT"), std::string::npos) << shown.out;
    const std::string input = dir.Write("input.txt", forText);
    EXPECT_EQ(Run({"export", input, "--to", "bin", "-o", image + ",NEW.BAS"}).status, 0);
    // The export adds NEW.BAS beside PROG.BAS.
    EXPECT_EQ(OpenImage(ReadFile(image)).Directory().size(), 2u);
}

TEST_F(CliDisk, FormatNeedsASuffixThatNamesAKindOfContainer)
{
    const CliResult result = Run({"format", dir.File("blank.img")});
    // For format the suffix chooses the kind of container, so .img is a usage error and nothing is
    // created.
    EXPECT_EQ(result.status, 64);
    EXPECT_NE(result.err.find("blank.img"), std::string::npos) << result.err;
    EXPECT_FALSE(dir.Exists("blank.img"));
}

TEST_F(CliDisk, AFileOfTheImageReadFromMayReplaceAnotherFileThere)
{
    const std::string image = MakeImage({{"TEXT.BAS", "\r10 FOR\r", true}, {"OLD.BAS", printProgram, false}});
    // Reading one file of an image and replacing another file in it is allowed; only writing over
    // the very file read is refused.
    const CliResult result = Run({"export", image + ",TEXT.BAS", "--to", "bin", "-o", image + ",OLD.BAS", "--replace"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Compared with the same export sent to stdout.
    EXPECT_EQ(DiskFileBytes(image, "OLD.BAS"), Run({"export", image + ",TEXT.BAS", "--to", "bin", "-o", "-"}).out);
    // The source file is left as it was.
    EXPECT_EQ(DiskFileBytes(image, "TEXT.BAS"), "\r10 FOR\r");
}

TEST(CliShippedTablesDiskCorpus, LsListsTheFilesOfEachCorpusImage)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const struct {
        const char* image;
        std::size_t files;
        const char* someLine;
    } images[] = {
        {"DRIVE0.DSK", 36, "ALLRAM.BAS\t0\tbinary\t5125\tintermediate\tExtended Color BASIC"},
        {"RSDEMO.DSK", 1, "RSDEMO.BAS\t0\tbinary\t5289\tintermediate\tExtended Color BASIC"},
        {"TITLES.DSK", 50, "L.BAS\t0\tbinary\t1185\tutf8\tSuper Extended Color BASIC"},
    };
    for (const auto& c : images) {
        const CliResult result = RunCli({"ls", CorpusImage(c.image)});
        // Status 1 allows warnings about damaged entries; the listing must still be complete.
        EXPECT_LE(result.status, 1) << c.image << ": " << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        EXPECT_EQ(lines.size(), c.files) << c.image;
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.compare(0, std::string(c.someLine).size(), c.someLine) == 0;
        EXPECT_TRUE(found) << c.image << " lacks " << c.someLine << "\n" << result.out;
    }
}

// NAME of the corpus program ah-IMAGE-NAME.bas, in upper case.
std::string DiskNameOf(const std::string& corpusName)
{
    // Starting the search at index 3 skips the dash of "ah-" and finds the one after IMAGE; e.g.
    // "ah-drive0-allram.bas" has that dash at 9, giving "allram.bas", then "allram" once the
    // 4-character ".bas" is cut, then "ALLRAM". IMAGE must hold no dash.
    std::string name = corpusName.substr(corpusName.find('-', 3) + 1);
    name = name.substr(0, name.size() - 4);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

TEST(CliShippedTablesDiskCorpus, EachImagesProgramsExportAsTheCorpusFilesDo)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    // TITLES.DSK flags pictures and machine code as BASIC programs: detection refuses them, as in any batch.
    const struct {
        const char* image;
        const char* prefix;
        int status;
    } images[] = {{"DRIVE0.DSK", "ah-drive0-", 0}, {"RSDEMO.DSK", "ah-rsdemo-", 0}, {"TITLES.DSK", "ah-titles-", 2}};
    for (const auto& c : images) {
        const TempFolder out;
        // Exported as ascii into a folder: the batch output file names end in .bas, where the utf8
        // batch above used .txt.
        const CliResult batch = RunCli({"export", CorpusImage(c.image), "--to", "ascii", "-o", out.Path()});
        EXPECT_EQ(batch.status, c.status) << c.image << ": " << batch.err;
        int compared = 0;
        for (const std::string& name : CorpusFileNames()) {
            // Only this image's corpus programs; the prefix test runs first, so substr sees a name
            // at least as long as the prefix.
            if (name.compare(0, std::string(c.prefix).size(), c.prefix) != 0 || name.substr(name.size() - 4) != ".bas")
                continue;
            const CliResult single = RunCli({"export", outside_corpus::Dir() + name, "--to", "ascii", "-o", "-"});
            // Each program's batch output must equal the single export of its corpus file.
            EXPECT_EQ(out.Read(DiskNameOf(name) + ".bas"), single.out) << c.image << ": " << name;
            ++compared;
        }
        // Guards against a prefix that matches no corpus file, which would otherwise pass with
        // nothing compared.
        EXPECT_GT(compared, 0) << c.image;
    }
}

}  // namespace
