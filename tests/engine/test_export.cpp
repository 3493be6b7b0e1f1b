// Tests of the export: output forms (to a file and in memory), new lines and byte order mark, the report left
// in the display lines, the refusal of the input file as target, and failing writes.
#include "io_fixture.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

using iofixture::ParserTest;
using iofixture::Program;
using testutil::Bytes;

namespace {

// The three forms an export can take; OutType turns each into a PsFileType, with toBinary as the
// only form without psFlagText.
enum OutForm { toBinary, toAscii, toUtf8 };

// The display lines expected after an export that ends without problems: the listing is replaced
// by this banner and an empty line.
const TextLines complete = {"----- Complete. -----", ""};
const char yenText[] = "10 PRINT\n20 PRINT \"\xC2\xA5\"";   // UTF-8 text, detected as character type "Yen"

// Adds export helpers to ParserTest; they use its parser, its temporary folder `dir` and its
// Display() of the parser's display lines.
class ExportTest : public ParserTest {
protected:
    // The export type as the frame builds it for a menu choice.
    static PsFileType OutType(OutForm form, const std::string& charType, const std::string& basicType)
    {
        // Only toUtf8 keeps the character type, so toAscii and toBinary get an empty one whatever
        // the caller passes; the BASIC type is passed on for every form, and an empty one leaves
        // the choice to the parser.
        PsFileType type;
        type.SetFlag(psFlagText, form != toBinary);
        type.SetBasicType(basicType);
        type.SetCharType(form == toUtf8 ? charType : std::string());
        return type;
    }

    // Opens the target, exports and closes, as the frame does; the result of ExportData.
    bool ExportTo(const std::string& target, PsFileType type)
    {
        // A refused target fails the test here and ExportData is never called, so tests that
        // expect a refusal call OpenOutFile directly instead.
        if (!parser.OpenOutFile(target, type)) {
            ADD_FAILURE() << "the target was refused: " << target;
            return false;
        }
        const bool exported = parser.ExportData();
        // The target is closed whatever ExportData returned, as the frame does, so the tests read
        // the file as it is after CloseOutFile.
        parser.CloseOutFile();
        return exported;
    }

    // Checks that the display holds nothing but the report: a header, one line per problem, a
    // footer and an empty line, so problems + 3 lines; with one problem that is 4 lines, with the
    // footer at index 2 and no "Complete." banner.
    void ExpectReportOnly(size_t problems)
    {
        const TextLines shown = Display();
        ASSERT_EQ(shown.size(), problems + 3);
        EXPECT_EQ(shown.front(), "----- Result Report -----");
        EXPECT_EQ(shown[problems + 1], "-------------------------");
        EXPECT_EQ(shown.back(), "");
    }
};

// One row of WritesTheChosenForm; `result` is what both ExportData and ExportToMemory must return,
// and `output` is the exact bytes of the file and of the string in memory.
struct ExportCase {
    const char* name;
    std::string input;
    OutputSettings settings;
    OutForm form;
    const char* charType;
    const char* basicType;
    std::string output;
    bool result;
};

// The new line codes, as the cases below show: 0 writes CR, 1 writes LF and 2 writes CR LF, for
// Ascii and UTF-8 text alike. StartAddr defaults to 2; the two cases that differ only in it also
// differ in just one byte of the intermediate code.
OutputSettings With(int newLineAscii, int newLineUtf8, bool includeBom, int startAddr = 2)
{
    OutputSettings settings;
    settings.NewLineAscii = newLineAscii;
    settings.NewLineUtf8 = newLineUtf8;
    settings.IncludeBOM = includeBom;
    settings.StartAddr = startAddr;
    return settings;
}

std::string Repeated(const std::string& text, size_t times)
{
    // Zero times gives an empty string.
    std::string repeated;
    for (size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Many short lines, "10 PRINT 1" to "N PRINT N", each followed by `newLine`.
std::string ManyLines(size_t count, const std::string& newLine)
{
    // Line numbers go up by ten from 10, so count 2 with "\n" gives "10 PRINT 1\n20 PRINT 2\n",
    // and count 20000 ends with "200000 PRINT 20000".
    std::string lines;
    for (size_t n = 1; n <= count; ++n)
        lines += std::to_string(n * 10) + " PRINT " + std::to_string(n) + newLine;
    return lines;
}

TEST_F(ExportTest, WritesTheChosenForm)
{
    // Ascii output starts with a new line unless the first kept line is empty, and a byte order
    // mark is written only for UTF-8 output, even when the result has no lines. The large cases
    // hold more text than one piece of the converter, so they reach its piece boundaries.
    const ExportCase cases[] = {
        {"Ascii text begins with a new line", "10 A\xFF\n20 B", With(0, 1, false), toAscii, "", "",
         "\r10 A\xFF\r20 B\r", true},
        {"Ascii text whose first line is empty gets no further new line in front", "  \n10 A\xFF",
         With(1, 1, false), toAscii, "", "", "\n10 A\xFF\n", true},
        {"Ascii to Ascii trims lines, drops empty ones and changes the new lines",
         "  10 A\xFF  \r\n\r\n\t20 B\n", With(2, 1, false), toAscii, "", "", "\r\n10 A\xFF\r\n20 B\r\n",
         true},
        {"Ascii text of no lines is empty", "\n\n", With(0, 1, true), toAscii, "", "", "", true},
        {"UTF-8 text of no lines with a mark is the mark", "\n\n", With(0, 1, true), toUtf8, "Plain", "",
         "\xEF\xBB\xBF", true},
        {"UTF-8 text of no lines without a mark is empty", "\n\n", With(0, 1, false), toUtf8, "Plain", "",
         "", true},
        {"every UTF-8 line ends in CR LF, the last one too", yenText, With(0, 2, false), toUtf8, "Yen", "",
         "10 PRINT\r\n20 PRINT \"\xC2\xA5\"\r\n", true},
        {"UTF-8 text with a mark and no leading new line", yenText, With(0, 1, true), toUtf8, "Yen", "",
         "\xEF\xBB\xBF" "10 PRINT\n20 PRINT \"\xC2\xA5\"\n", true},
        {"UTF-8 text re-encoded through another character type", yenText, With(0, 1, false), toUtf8,
         "Plain", "", "10 PRINT\n20 PRINT \"\\\"\n", true},
        {"UTF-8 text to Ascii text never carries a mark", yenText, With(0, 1, true), toAscii, "", "",
         "\r10 PRINT\r20 PRINT \"\\\"\r", true},
        {"Ascii text to UTF-8 text", "10 \\\xFF\n", With(0, 1, false), toUtf8, "Yen", "",
         "10 \xC2\xA5\xC3\xBF\n", true},
        {"intermediate code to Ascii text with the chosen BASIC type",
         Program({{10, "\x87 1"}, {20, "\xB5"}}), With(0, 1, false), toAscii, "", "Extended",
         "\r10 PRINT 1\r20 DEL\r", true},
        {"intermediate code to UTF-8 text", Program({{10, "\x87 \"\\\""}}), With(0, 1, false), toUtf8, "Yen",
         "", "10 PRINT \"\xC2\xA5\"\n", true},
        {"text to intermediate code from start address 2", "10 PRINT 1\n", With(0, 1, false), toBinary, "",
         "", Bytes({0xFF, 0x00, 0x0A, 0x26, 0x09, 0x00, 0x0A, 0x87, 0x20, 0x31, 0x00, 0x00, 0x00}), true},
        {"text to intermediate code from start address 0", "10 PRINT 1\n", With(0, 1, false, 0), toBinary,
         "", "", Bytes({0xFF, 0x00, 0x0A, 0x06, 0x09, 0x00, 0x0A, 0x87, 0x20, 0x31, 0x00, 0x00, 0x00}), true},
        {"UTF-8 text to intermediate code with the BASIC type chosen at export", "10 DEL \"\xC2\xA5\"",
         With(0, 1, false), toBinary, "", "Extended",
         Bytes({0xFF, 0x00, 0x0C, 0x26, 0x0B, 0x00, 0x0A, 0xB5, 0x20, 0x22, 0x5C, 0x22, 0x00, 0x00, 0x00}),
         true},
        {"intermediate code to intermediate code is the file as it is", Program({{10, "\x87"}}) + "\x39",
         With(0, 1, false), toBinary, "", "", Program({{10, "\x87"}}) + "\x39", true},
        // Text is written and converted a piece at a time: lines longer than a piece, runs of plain characters
        // longer than a piece, many short lines gathered into pieces.
        {"a line longer than a piece, as UTF-8 text", "10 " + Repeated("\\\xFF", 50000), With(0, 1, true),
         toUtf8, "Yen", "", "\xEF\xBB\xBF" "10 " + Repeated("\xC2\xA5\xC3\xBF", 50000) + "\n", true},
        {"a run of plain characters longer than a piece, as UTF-8 text",
         "10 " + std::string(150000, 'A') + "\\\n20 B", With(0, 2, false), toUtf8, "Yen", "",
         "10 " + std::string(150000, 'A') + "\xC2\xA5\r\n20 B\r\n", true},
        {"a line longer than a piece, as Ascii text", "10 " + std::string(150000, '\xFF'), With(0, 1, false),
         toAscii, "", "", "\r10 " + std::string(150000, '\xFF') + "\r", true},
        {"many short lines as Ascii text", ManyLines(20000, "\n"), With(2, 1, false), toAscii, "", "",
         "\r\n" + ManyLines(20000, "\r\n"), true},
        {"many short lines as UTF-8 text", ManyLines(20000, "\n"), With(0, 0, false), toUtf8, "Plain", "",
         ManyLines(20000, "\r"), true},
        {"intermediate code of a long line to Ascii text", Program({{10, std::string(20000, '\x87')}}),
         With(0, 1, false), toAscii, "", "", "\r10 " + Repeated("PRINT", 20000) + "\r", true},
        {"intermediate code to intermediate code is written again in the export's BASIC type",
         Program({{10, "\x87"}}), With(0, 1, false), toBinary, "", "",
         Bytes({0xFF, 0x00, 0x08, 0x26, 0x07, 0x00, 0x0A, 0x87, 0x00, 0x00, 0x00}), true},
    };
    // Every case reopens the input, sets its own settings and removes out.dat first, so a file
    // left by an earlier case cannot satisfy the ReadFile check.
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parser.OpenData("in.dat", c.input));
        parser.settings = c.settings;
        std::remove(dir.File("out.dat").c_str());
        EXPECT_EQ(ExportTo(dir.File("out.dat"), OutType(c.form, c.charType, c.basicType)), c.result);
        EXPECT_EQ(testutil::ReadFile(dir.File("out.dat")), c.output);
        // A successful export replaces the listing with the banner and raises no message.
        EXPECT_EQ(Display(), complete);
        EXPECT_TRUE(messages.Messages().empty());

        // The export in memory makes the same bytes as the file.
        PsFileType type = OutType(c.form, c.charType, c.basicType);
        // The "stale" value shows that ExportToMemory replaces the string and does not append to
        // it.
        std::string inMemory = "stale";
        EXPECT_EQ(parser.ExportToMemory(type, inMemory), c.result);
        EXPECT_EQ(inMemory, c.output);
        // The input is closed before the next case opens its own.
        parser.CloseDataFile();
    }
}

TEST_F(ExportTest, ReadsTheInputAsChosenInThePanel)
{
    ASSERT_TRUE(parser.OpenData("in.txt", yenText));
    // The input is reloaded with psFlagUtf8 passed as the second argument instead of the first.
    // The expected output then carries the two UTF-8 bytes unchanged, where the same input
    // exported as Ascii in WritesTheChosenForm became a backslash.
    ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()));
    EXPECT_TRUE(ExportTo(dir.File("out.txt"), OutType(toAscii, "", "")));
    EXPECT_EQ(testutil::ReadFile(dir.File("out.txt")), "\r10 PRINT\r20 PRINT \"\xC2\xA5\"\r");
}

TEST_F(ExportTest, ReportsConversionProblemsInsteadOfComplete)
{
    // Unlike a stopped conversion, these problems still let the whole output be written:
    // ExportData returns false, the report replaces the banner, and the file holds the converted
    // bytes.
    const struct {
        const char* name;
        std::string input;
        const char* sourceCharType;   // read the UTF-8 input in this character type; empty: as detected
        OutForm form;
        size_t problems;
        std::string output;
    } cases[] = {
        {"UTF-8 text in a character type that does not fit", yenText, "Plain", toAscii, 1,
         "\r10 PRINT\r20 PRINT \"\xC2\xA5\"\r"},
        {"a character the encoder does not know", "10 PRINT \xE9", "", toBinary, 1,
         Bytes({0xFF, 0x00, 0x0A, 0x26, 0x09, 0x00, 0x0A, 0x87, 0x20, 0xE9, 0x00, 0x00, 0x00})},
        {"an invalid BASIC code", Program({{10, "A\xC1"}}), "", toAscii, 1, "\r10 A\xC1\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parser.OpenData("in.dat", c.input));
        // An empty character type keeps the type detected by OpenData and skips the reload.
        if (*c.sourceCharType) {
            ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText | psFlagUtf8, 0, c.sourceCharType));
        }
        // The BASIC type "Extended" is passed for every case; only the last case reads
        // intermediate code.
        EXPECT_FALSE(ExportTo(dir.File("out.dat"), OutType(c.form, "", "Extended")));
        ExpectReportOnly(c.problems);
        EXPECT_EQ(testutil::ReadFile(dir.File("out.dat")), c.output);
        EXPECT_TRUE(messages.Messages().empty());
        parser.CloseDataFile();
    }
}

TEST_F(ExportTest, RefusesTheInputFileAndTargetsThatCannotBeWritten)
{
    const std::string input = "10 PRINT\n";
    // The input must exist on disk, so the same-file check can compare it with the links and the
    // rewritten paths made below.
    const std::string inputPath = dir.Write("in.txt", input);
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    ASSERT_EQ(link(inputPath.c_str(), dir.File("hard.txt").c_str()), 0);
    ASSERT_EQ(symlink(inputPath.c_str(), dir.File("soft.txt").c_str()), 0);
    ASSERT_TRUE(parser.OpenDataFile(inputPath));
    const TextLines shownBefore = Display();

    const char* const sameFile = "Cannot specify the same file.";
    // The last field shows that a refused name leaves the opened BASIC type empty, while a name
    // that passes the same-file check takes over "Extended" even though the target then cannot be
    // opened.
    const struct {
        const char* name;
        std::string path;
        const char* message;
        enumPsErrLocation location;
        const char* openedBasicType;   // the export's BASIC type is taken over once the name is accepted
    } cases[] = {
        {"the same path", inputPath, sameFile, psLocSameFile, ""},
        {"with ./", dir.Path() + "./in.txt", sameFile, psLocSameFile, ""},
        {"with ..", dir.Path() + "sub/../in.txt", sameFile, psLocSameFile, ""},
        {"a hard link", dir.File("hard.txt"), sameFile, psLocSameFile, ""},
        {"a symbolic link", dir.File("soft.txt"), sameFile, psLocSameFile, ""},
        {"its folder does not exist", dir.File("missing/out.txt"), "The folder does not exist.", psLocCannotOpenOut,
         "Extended"},
        {"it is a folder", dir.File("sub"), "Not a regular file.", psLocCannotOpenOut, "Extended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::MessageCapture captured;
        parser.GetOpenedDataTypePtr()->SetBasicType(std::string());
        PsFileType type = OutType(toAscii, "", "Extended");
        EXPECT_FALSE(parser.OpenOutFile(c.path, type));
        ASSERT_EQ(captured.Messages().size(), 1u);
        // The message is the text followed by the path exactly as given, in parentheses, so the
        // "./" and ".." forms appear unchanged.
        EXPECT_EQ(captured.Messages()[0].message, std::string(c.message) + " (" + c.path + ")");
        EXPECT_EQ(parser.GetErrInfo().location, c.location);
        EXPECT_EQ(parser.GetOpenedBasicType(), c.openedBasicType);
        // A refusal leaves the input file and the displayed listing as they were.
        EXPECT_EQ(testutil::ReadFile(inputPath), input);
        EXPECT_EQ(Display(), shownBefore);
    }
    // A missing folder is reported and not created.
    EXPECT_NE(access(dir.File("missing/out.txt").c_str(), F_OK), 0);
    // After all the refusals the input is still open and can be parsed again.
    EXPECT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Plain"));
    EXPECT_EQ(Display(), (TextLines{"10 PRINT"}));
}

TEST_F(ExportTest, AFailingWriteIsAnErrorNotComplete)
{
    // Writes to /dev/full fail with ENOSPC although opening it succeeds, so the failure comes
    // inside ExportData and not in OpenOutFile.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    const struct {
        const char* name;
        std::string input;
        OutForm form;
        size_t problems;
    } cases[] = {
        {"Ascii text", "10 PRINT\n", toAscii, 0},
        {"UTF-8 text", "10 PRINT\n", toUtf8, 0},
        {"intermediate code", "10 PRINT\n", toBinary, 0},
        {"with conversion problems the report stays", Program({{10, "A\xC1"}}), toAscii, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::MessageCapture captured;
        ASSERT_TRUE(parser.OpenData("in.dat", c.input));
        // Every form gets "Plain" and "Extended"; OutType drops the character type where the form
        // does not use it.
        PsFileType type = OutType(c.form, "Plain", "Extended");
        ASSERT_TRUE(parser.OpenOutFile("/dev/full", type));
        EXPECT_FALSE(parser.ExportData());
        parser.CloseOutFile();
        ASSERT_EQ(captured.Messages().size(), 1u);
        EXPECT_EQ(captured.Messages()[0].message, "Cannot write file. (/dev/full)");
        EXPECT_EQ(captured.Messages()[0].type, psErrTypeError);
        EXPECT_EQ(parser.GetErrInfo().location, psLocWriteFailed);
        // A failed write leaves neither the banner nor the listing on display; only a report of
        // conversion problems stays.
        if (c.problems == 0) {
            EXPECT_TRUE(Display().empty());
        } else {
            ExpectReportOnly(c.problems);
        }
        parser.CloseDataFile();
    }
}

// The keyword of 0xB6 is an arrow, which Ascii text cannot hold: the listing keeps its code byte and the
// report names it; no text export of it is the whole program, so neither text form is written.
TEST_F(ExportTest, AKeywordThatAsciiTextCannotHoldIsReportedAndStopsATextExport)
{
    const std::string program = Program({{10, "\x87"}, {20, "\xB6"}, {30, "\x87"}});
    const std::string problem =
        "Linenumber:20 (Row:2 Col:0) [Binary->Ascii] Keyword has a character that Ascii text cannot hold. "
        "(\xE2\x86\x92)";
    for (const OutForm form : {toAscii, toUtf8}) {
        SCOPED_TRACE(form);
        // The target holds "old" first, so the test can show it is left untouched.
        const std::string target = dir.Write("out.txt", "old");
        ASSERT_TRUE(parser.OpenData("in.bin", program));
        testutil::MessageCapture captured;
        // Both text forms stop with the same message, even when the output is UTF-8.
        EXPECT_FALSE(ExportTo(target, OutType(form, "Plain", "Extended")));
        EXPECT_TRUE(parser.ExportAborted());
        // Only the first message is checked; ExportAborted() tells a stopped export apart from one
        // with reported problems.
        EXPECT_EQ(captured.Messages().at(0).message,
                  "Export stopped. A keyword cannot be written as Ascii text. (" + target + ")");
        EXPECT_EQ(testutil::ReadFile(target), "old");
        ExpectReportOnly(1);
        // The single problem line sits between header and footer, and gives the line number, row,
        // column and the direction of the conversion.
        EXPECT_EQ(Display()[1], problem);
        parser.CloseDataFile();
    }
}

TEST_F(ExportTest, OverwritesAnotherFileCompletelyAndKeepsTheInputOpen)
{
    ASSERT_TRUE(parser.OpenData("in.txt", "10 PRINT\n"));
    // The old file of 1000 bytes is longer than the 9 bytes written, so an exact match shows no
    // old bytes are left at the end.
    const std::string target = dir.Write("old.txt", std::string(1000, 'x'));
    EXPECT_TRUE(ExportTo(target, OutType(toUtf8, "Plain", "")));
    EXPECT_EQ(testutil::ReadFile(target), "10 PRINT\n");
    EXPECT_EQ(Display(), complete);

    // The export does not close the input; it can still be parsed again.
    EXPECT_TRUE(parser.IsOpenedDataFile());
    ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Plain"));
    EXPECT_EQ(Display(), (TextLines{"10 PRINT"}));
}

TEST_F(ExportTest, OffersTheInputNameWithoutFolderAndExtension)
{
    // Only the last extension is removed: "game.v2.bin" gives "game.v2", and a name without a dot
    // is returned whole.
    const struct {
        const char* file;
        const char* base;
    } cases[] = {
        {"prog.bas", "prog"},
        {"game.v2.bin", "game.v2"},
        {"noext", "noext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(parser.OpenDataFile(dir.Write(c.file, "10 PRINT\n")));
        EXPECT_EQ(parser.GetFileNameBase(), c.base);
    }
}

}  // namespace

namespace {

// The names in `folder`, "." and ".." left out.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    // When the folder cannot be opened the list is empty; the names are not sorted, so callers
    // compare two listings of the same folder.
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    while (const dirent* entry = listing ? readdir(listing) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    if (listing)
        closedir(listing);
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    // Keeps the permission bits together with the set-id and sticky bits, and gives 0 when stat
    // fails.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// While it lives, files this process writes cannot grow beyond `limit` bytes, as on a disk that is full:
// a write beyond it fails instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ would end the process when a write passes RLIMIT_FSIZE; while it is ignored,
        // such a write fails with EFBIG instead.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        // Only the soft limit is lowered and the hard limit stays, so the destructor can raise it
        // back.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the handler, so no write can pass the limit while SIGXFSZ
        // is handled by default again.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    // The limits and handler in force before the constructor ran, restored in the destructor.
    rlimit saved;
    void (*previousHandler)(int);
};

// A write that fails half-way leaves the old target as it was, and no temporary file behind.
TEST_F(ExportTest, AnOutputIsReplacedOnlyWhenComplete)
{
    const std::string oldContents = "the old good file\n";
    const std::string target = dir.Write("out.txt", oldContents);
    ASSERT_TRUE(parser.OpenData("in.txt", "10 PRINT " + std::string(4000, 'X') + "\n"));
    const std::vector<std::string> entriesBefore = FolderEntries(dir.Path());
    {
        FileSizeLimit full(1000);
        EXPECT_FALSE(ExportTo(target, OutType(toAscii, "", "")));
    }
    // The failed write is reported as a file that is too large, naming the target.
    EXPECT_EQ(OnlyError(), "File is too large. (" + target + ")");
    EXPECT_EQ(testutil::ReadFile(target), oldContents);
    // Any temporary file used during the export must be gone after the failure, so the folder
    // lists exactly what it did before.
    EXPECT_EQ(FolderEntries(dir.Path()), entriesBefore) << "no temporary file is left";

    EXPECT_TRUE(ExportTo(target, OutType(toAscii, "", "")));
    // 4011 is the 4009 bytes of "10 PRINT " and 4000 X plus one new line in front and one at the
    // end, one byte each.
    EXPECT_EQ(testutil::ReadFile(target).size(), 4011u);
    EXPECT_EQ(FolderEntries(dir.Path()), entriesBefore);
}

// A file with another hard link is written in place; a text made piece by piece fills it exactly, shorter
// than the old contents.
TEST_F(ExportTest, AFileWithAnotherLinkReceivesTheWholeTextInPlace)
{
    const std::string target = dir.Write("linked.txt", std::string(300000, 'o'));
    // The second hard link gives the file a link count of 2, and other.txt must see the new text
    // as well.
    ASSERT_EQ(link(target.c_str(), dir.File("other.txt").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    // Each of the 50000 backslashes becomes two bytes in character type "Yen", so the output is 3
    // + 150000 + 8 = 150011 bytes. That is longer than one piece but shorter than the 300000 old
    // bytes, so the file must also be cut to length.
    ASSERT_TRUE(parser.OpenData("in.txt", "10 " + Repeated("\\A", 50000) + "\n20 END\n"));

    EXPECT_TRUE(ExportTo(target, OutType(toUtf8, "Yen", "")));
    const std::string expected = "10 " + Repeated("\xC2\xA5" "A", 50000) + "\n20 END\n";
    EXPECT_EQ(testutil::ReadFile(target), expected);
    EXPECT_EQ(testutil::ReadFile(dir.File("other.txt")), expected);
    struct stat after;
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    // The same inode shows the file was written in place rather than replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ExportTest, AReplacedOutputKeepsItsPermissionsAndLinks)
{
    ASSERT_TRUE(parser.OpenData("in.txt", "10 PRINT\n"));
    const std::string target = dir.Write("kept.txt", "old\n");
    // The unusual mode 0751 shows the replaced file keeps its permissions rather than getting
    // default ones.
    ASSERT_EQ(chmod(target.c_str(), 0751), 0);
    ASSERT_EQ(symlink(target.c_str(), dir.File("link.txt").c_str()), 0);

    // The export goes through the symbolic link; the file it points to is replaced, and the link
    // itself stays.
    EXPECT_TRUE(ExportTo(dir.File("link.txt"), OutType(toUtf8, "Plain", "")));
    EXPECT_EQ(testutil::ReadFile(target), "10 PRINT\n") << "the file the link points to is replaced";
    struct stat link;
    ASSERT_EQ(lstat(dir.File("link.txt").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";
    EXPECT_EQ(ModeOf(target), 0751u);

    // A new file gets the usual permissions less the umask.
    const mode_t mask = umask(027);
    EXPECT_TRUE(ExportTo(dir.File("new.txt"), OutType(toUtf8, "Plain", "")));
    // The earlier umask is restored before the check, so an assertion failure cannot leave 027 set
    // for later tests.
    umask(mask);
    EXPECT_EQ(ModeOf(dir.File("new.txt")), 0640u);
}

// A conversion that stops (too many invalid codes or characters, a keyword that Ascii text cannot hold)
// writes nothing: the old target stays, the error names it, and the report of the stopped conversion stays
// displayed.
TEST_F(ExportTest, AStoppedConversionWritesNothing)
{
    // 25 DEL codes read without the "Extended" BASIC type, and 101 characters that "Plain" cannot
    // read, are enough to make the conversion stop.
    const std::string manyDel(25, '\xB5');          // DEL is known only in "Extended"
    std::string manyYen = "10 PRINT \"";
    for (int i = 0; i < 101; ++i)
        manyYen += "\xC2\xA5";                       // two bytes each that "Plain" cannot read
    const struct {
        const char* name;
        std::string input;
        bool readAsPlain;        // read the UTF-8 input in character type "Plain" first, as the panel can
        OutForm form;
        const char* basicType;
        const char* message;
    } cases[] = {
        {"decoding intermediate code", Program({{10, manyDel}}), false, toAscii, "",
         "Parse stopped. Too many invalid BASIC codes exist."},
        {"reading UTF-8 text", manyYen + "\"\n20 END\n", true, toBinary, "",
         "Parse stopped. Too many invalid characters exist."},
        {"writing UTF-8 text", "10 PRINT \"" + std::string(101, '\xE9') + "\"\n20 END\n", false, toUtf8, "",
         "Parse stopped. Too many invalid characters exist."},
        {"a keyword that Ascii text cannot hold, as Ascii text", Program({{10, "\xB6"}}), false, toAscii,
         "Extended", "Export stopped. A keyword cannot be written as Ascii text."},
        {"a keyword that Ascii text cannot hold, as UTF-8 text", Program({{10, "\xB6"}}), false, toUtf8,
         "Extended", "Export stopped. A keyword cannot be written as Ascii text."},
    };
    const std::string oldContents = "the old good file\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is rewritten with the old contents each time, so every case starts from the
        // same file.
        const std::string target = dir.Write("out.dat", oldContents);
        ASSERT_TRUE(parser.OpenData("in.dat", c.input));
        if (c.readAsPlain) {
            ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText | psFlagUtf8, 0, "Plain"));
        }
        testutil::MessageCapture captured;
        // "Plain" matters only for the UTF-8 form, since OutType drops the character type for the
        // others.
        EXPECT_FALSE(ExportTo(target, OutType(c.form, "Plain", c.basicType)));
        EXPECT_TRUE(parser.ExportAborted());
        ASSERT_EQ(captured.Messages().size(), 1u);
        EXPECT_EQ(captured.Messages()[0].message, std::string(c.message) + " (" + target + ")");
        EXPECT_EQ(testutil::ReadFile(target), oldContents);
        // The "left over" value shows that a stopped conversion in memory empties the string
        // rather than leaving partial bytes.
        std::string bytes = "left over";
        PsFileType type = OutType(c.form, "Plain", c.basicType);
        EXPECT_FALSE(parser.ExportToMemory(type, bytes));
        EXPECT_EQ(bytes, "") << "nothing is made in memory either";
        // Each case closes its input before the next one opens its own.
        parser.CloseDataFile();
    }
}

}  // namespace
