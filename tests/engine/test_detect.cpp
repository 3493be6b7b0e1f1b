// Tests of input format detection and of the text line reader.
#include "io_fixture.h"

#include <string>
#include <vector>

using iofixture::EndsWith;
using iofixture::ParserTest;
using iofixture::Program;
using iofixture::StartsWith;
using testutil::Bytes;

namespace {

// One detection row: the bytes to open and what the opened record and the display must show.
struct DetectCase {
    const char* name;
    std::string bytes;
    bool text;
    bool utf8;
    bool bom;
    // The offset at which the program's data begins: 3 past a mark or an intermediate-code header,
    // 0 otherwise.
    int dataOffset;
    const char* charType;    // of the opened file
    const char* basicType;   // of the opened file
    // The expected display lines, compared with Display().
    TextLines display;
};

// The first display line whenever a run has reported problems.
const std::string reportHeading = "----- Result Report -----";

class DetectTest : public ParserTest {
protected:
    // Runs detection directly on a record opened on these bytes.
    bool Detect(const std::string& bytes, PsFileInfo& info)
    {
        info.Open(bytes);
        return parser.CheckDataFormat(info);
    }
};

TEST_F(DetectTest, RecognisesFormAndTypeByTheFirstBytes)
{
    // The first byte picks the form. A blank, TAB, LF, CR or digit gives text. 0xFF gives
    // intermediate code, even when the file is one or two bytes long. 0xEF counts as a mark only
    // with all three bytes present. Text that is not UTF-8 is opened as Ascii text with character
    // type "", and the display shows each byte as the code point of the same value, such as 0xEF
    // as U+00EF.
    const DetectCase cases[] = {
        {"blank first, 7-bit bytes only: UTF-8 text in the first character type", " 10 PRINT\n",
         true, true, false, 0, "Plain", "", {"10 PRINT"}},
        {"TAB first", "\t10 PRINT", true, true, false, 0, "Plain", "", {"10 PRINT"}},
        {"LF first", "\n10 PRINT", true, true, false, 0, "Plain", "", {"10 PRINT"}},
        {"CR first", "\r10 PRINT", true, true, false, 0, "Plain", "", {"10 PRINT"}},
        {"UTF-8 text that only the second character type converts", "10 PRINT \"\xC2\xA5\"\n",
         true, true, false, 0, "Yen", "", {"10 PRINT \"\u00A5\""}},
        {"one byte 0xEF is Ascii text without a mark", "\xEF", true, false, false, 0, "", "", {"\u00EF"}},
        {"two bytes 0xEF 0xBB are Ascii text without a mark", "\xEF\xBB", true, false, false, 0, "", "",
         {"\u00EF\u00BB"}},
        {"0xEF not followed by the rest of the mark", "\xEF" "A\n", true, false, false, 0, "", "",
         {"\u00EFA"}},
        {"mark and UTF-8 text", "\xEF\xBB\xBF" "10 PRINT\n", true, true, true, 3, "Plain", "",
         {"10 PRINT"}},
        {"mark alone", "\xEF\xBB\xBF", true, true, true, 3, "Plain", "", {}},
        {"mark and bytes that are not UTF-8: Ascii text after the mark", "\xEF\xBB\xBF" "10 \xFF\n",
         true, false, true, 3, "", "", {"10 \u00FF"}},
        {"invalid UTF-8 without mark", "10 A\xFF\n20 B", true, false, false, 0, "", "",
         {"10 A\u00FF", "20 B"}},
        {"intermediate code of one byte", "\xFF", false, false, false, 3, "", "", {}},
        {"intermediate code of two bytes", "\xFF\xFF", false, false, false, 3, "", "", {}},
        {"intermediate code, header only", Bytes({0xFF, 0xFF, 0xFF}), false, false, false, 3, "", "", {}},
        {"base keywords only: the common section, tried first", Program({{10, "\x87 1"}, {20, "\x80"}}),
         false, false, false, 3, "", "", {"10 PRINT 1", "20 FOR"}},
        {"an extended keyword: the first clean BASIC type", Program({{10, "\xB5 10"}}), false, false,
         false, 3, "", "Extended", {"10 DEL 10"}},
        // Real files carry lengths that point into padding or short of their end: the header's length is
        // never read.
        {"a length of 0 in the header", Bytes({0xFF, 0x00, 0x00}) + Program({{10, "\x87 1"}}).substr(3), false,
         false, false, 3, "", "", {"10 PRINT 1"}},
        {"a length of FFFF in the header", Bytes({0xFF, 0xFF, 0xFF}) + Program({{10, "\x87 1"}}).substr(3),
         false, false, false, 3, "", "", {"10 PRINT 1"}},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parser.OpenData("in.dat", c.bytes));
        // A clean open is expected to leave no message at all.
        EXPECT_TRUE(messages.Messages().empty());
        const PsFileInfo& opened = *parser.GetOpenedDataInfoPtr();
        EXPECT_EQ(opened.type.GetFlag(psFlagText), c.text);
        EXPECT_EQ(opened.type.GetFlag(psFlagUtf8), c.utf8);
        EXPECT_EQ(opened.type.GetFlag(psFlagBom), c.bom);
        // No row here may set the encrypted flag; only a refused 0xFE file does, in
        // MarksRefusedFilesOnTheRecordDetectionWorkedOn.
        EXPECT_FALSE(opened.type.GetFlag(psFlagEncrypted));
        EXPECT_EQ(opened.dataOffset, c.dataOffset);
        EXPECT_EQ(opened.type.GetCharType(), c.charType);
        EXPECT_EQ(opened.type.GetBasicType(), c.basicType);
        EXPECT_EQ(Display(), c.display);

        // The display is always UTF-8 text; for intermediate code it carries the BASIC type used.
        const PsFileType& shown = *parser.GetParsedDataTypePtr();
        EXPECT_TRUE(shown.GetFlag(psFlagText));
        EXPECT_TRUE(shown.GetFlag(psFlagUtf8));
        // Input that was not UTF-8 is shown under "Plain". UTF-8 input keeps the character type it
        // was opened with.
        EXPECT_EQ(shown.GetCharType(), c.utf8 ? c.charType : "Plain");
        if (!c.text) {
            EXPECT_EQ(shown.GetBasicType(), c.basicType);
        }
        // Closes the file so each row's OpenData starts with nothing opened.
        parser.CloseDataFile();
    }
}

TEST_F(DetectTest, AcceptsIntermediateCodeWithProblemsUnderTheLastBasicType)
{
    // 0xC1 is no keyword code in any section: every BASIC type reports it, none aborts.
    ASSERT_TRUE(parser.OpenData("bad.bin", Program({{10, "A\xC1"}})));
    EXPECT_EQ(parser.GetOpenedBasicType(), "Extended");
    const TextLines display = Display();
    // Heading, problem line, separator, empty line, then the one program line. The 0xC1 byte is
    // shown as U+00C1.
    ASSERT_EQ(display.size(), 5u);
    EXPECT_EQ(display[0], reportHeading);
    EXPECT_TRUE(StartsWith(display[1], "Linenumber:10 (Row:1 ")) << display[1];
    EXPECT_TRUE(EndsWith(display[1], "[Binary->Ascii] Invalid BASIC code exists. (&HC1)")) << display[1];
    EXPECT_EQ(display[2], "-------------------------");
    EXPECT_EQ(display[3], "");
    EXPECT_EQ(display[4], "10 A\u00C1");
}

TEST_F(DetectTest, TextThatNoCharacterTypeConvertsCleanlyTakesTheTypeWithFewestProblems)
{
    const struct {
        const char* name;
        std::string text;
        const char* charType;
        TextLines problems;   // the ends of the report's problem lines
        std::string listing;
    } cases[] = {
        {"one problem in each type: the first of equals, the character reported once", "10 PRINT \"\xC3\xA9\"",
         "Plain", {"[UTF8->Ascii] Character has no code in this character type. (U+00E9 \u00E9)"},
         "10 PRINT \"\u00C3\u00A9\""},
        {"fewer problems in the second type", "10 PRINT \"\xC2\xA5\xC3\xA9\"", "Yen",
         {"[UTF8->Ascii] Character has no code in this character type. (U+00E9 \u00E9)"},
         "10 PRINT \"\u00A5\u00C3\u00A9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parser.OpenData("e.txt", c.text));
        EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetCharType(), c.charType);
        const TextLines display = Display();
        // Besides the problem lines, the display holds the heading, the separator, an empty line
        // and the one listing line.
        ASSERT_EQ(display.size(), c.problems.size() + 4);
        EXPECT_EQ(display[0], reportHeading);
        for (size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_TRUE(EndsWith(display[i + 1], c.problems[i])) << display[i + 1];
        EXPECT_EQ(display.back(), c.listing);
    }
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* message;
    // The error location that GetErrInfo must hold after the refusal.
    enumPsErrLocation location;
};

std::string ManyInvalidCodes()
{
    return Program({{10, std::string(25, '\x01')}, {20, "\x87"}});
}

// 110 unconvertible characters pass the limit of 100 within the first line.
std::string ManyInvalidChars()
{
    // Each é is the two bytes C3 A9, which no character type in the fixture's table converts.
    std::string text = "10 ";
    for (int i = 0; i < 110; ++i)
        text += "\xC3\xA9";
    return text + "\n20 PRINT\n";
}

// Lines that hold no byte of a type's own code are read once, by the listing in the chosen type; the others
// once per type tried. The last type is not tried: it is taken when every other fails.
TEST_F(DetectTest, IntermediateCodeTakesTheFirstBasicTypeUnderWhichNoLineHoldsAnInvalidCode)
{
    // "[]" names the common section. Each following line gives a code in hex and its keyword,
    // within the section named above it.
    const std::string table = "[]\n80,PRINT\nFF80,SGN\n[A]\nC0,AAA\nFF90,FNA\n[B]\nC1,BBB\n";
    // A code holding a 00 byte can carry a look-up past a line's terminator: every type decodes it all.
    const std::string zeroInCode = table + "FF00,ZERO\n";
    // A machine that re-codes the common keywords: its types are not tried on this file form, and its codes
    // make no line depend on the type.
    const std::string otherMachine = table + "[D]\n81,PRINT\nC5,DDD\n";
    // A code of three bytes: two bytes of it are not yet a code.
    const std::string threeBytes = "[]\n80,PRINT\n[A]\nFE0102,THREE\n[B]\nC1,BBB\n";
    // A table of one BASIC type: there is nothing to choose between.
    const std::string onlyCommon = "[]\n80,PRINT\n";
    const struct {
        const char* name;
        const std::string& table;
        std::string program;
        // The expected type, or nullptr when OpenData must refuse the file.
        const char* basicType;   // nullptr: refused
    } cases[] = {
        {"common codes only, one of two bytes", table, Program({{10, "\x80"}, {20, "\xFF\x80"}}), ""},
        {"a dialect's code of two bytes", table, Program({{10, "\xFF\x80"}, {20, "\xFF\x90"}}), "A"},
        {"the second dialect's code", table, Program({{10, "\x80"}, {20, "\xC1"}}), "B"},
        {"codes of two dialects: no type is clean, the last is taken", table,
         Program({{10, "\xC0"}, {20, "\xC1"}}), "B"},
        {"an unknown code in a line alike under every type rules every type out", table,
         Program({{10, "\xC0"}, {20, "\xC5"}}), "B"},
        {"another type's code inside a string constant is text", table, Program({{10, "\x22\xC1\x22\x80"}}), ""},
        {"too many unknown codes where every type reads alike", table,
         Program({{10, "\xC0"}, {20, std::string(21, '\xC5')}}), nullptr},
        {"another machine's code in a line alike under every type tried rules them out", otherMachine,
         Program({{10, "\xC0"}, {20, "\xC5"}}), "B"},
        {"another machine's code in a string constant", otherMachine, Program({{10, "\xC0\x22\xC5\x22"}}), "A"},
        {"a dialect's code of three bytes", threeBytes, Program({{10, "\x80"}, {20, "\x80\xFE\x01\x02"}}), "A"},
        {"the first two bytes of a three-byte code are no code", threeBytes,
         Program({{10, "\xC1"}, {20, "\xFE\x01\x03"}}), "B"},
        {"too many codes that even the last type does not know, among its own codes", table,
         Program({{10, "\xC1" + std::string(21, '\xC0')}}), nullptr},
        {"one BASIC type only: an unknown code is a problem", onlyCommon, Program({{10, "\x80\xC5"}}), ""},
        {"one BASIC type only: too many unknown codes", onlyCommon, Program({{10, std::string(21, '\xC5')}}),
         nullptr},
        {"a code holding 00", zeroInCode, Program({{10, "\x80"}, {20, "\xC1"}}), "B"},
        {"a code holding 00, read across the terminator", zeroInCode, Program({{10, "\x80\xFF"}}), "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row writes its own tables to a fresh folder and builds its own Parse from them, so
        // the fixture's parser is never changed.
        TempFolder tables;
        tables.WriteTables(c.table, iofixture::CharTable());
        Parse own(tables.Path());
        // Init must succeed before OpenData can use the tables.
        ASSERT_TRUE(own.Init());
        EXPECT_EQ(own.OpenData("in.bin", c.program), c.basicType != nullptr);
        if (c.basicType) {
            EXPECT_EQ(own.GetOpenedBasicType(), c.basicType);
        }
    }
}

TEST_F(DetectTest, RefusesWhatIsNoProgram)
{
    // The first byte alone refuses a file. Empty gives one location, 0xFE another, and NUL, 0x1A,
    // VT and 0x1F give "no BASIC data". A stop in every BASIC or character type refuses with its
    // own message.
    const RefusedCase cases[] = {
        {"empty file", "", "File is empty.", psLocFileEmpty},
        {"first byte 0xFE", "\xFE\x01\x02", "File is probably encrypted.", psLocEncrypted},
        {"first byte NUL", std::string(1, '\0') + "10 PRINT", "File is probably no BASIC data.", psLocNoBasicData},
        {"first byte 0x1A", "\x1A" "10 PRINT", "File is probably no BASIC data.", psLocNoBasicData},
        {"first byte VT", "\v10 PRINT", "File is probably no BASIC data.", psLocNoBasicData},
        {"first byte 0x1F", "\x1F", "File is probably no BASIC data.", psLocNoBasicData},
        {"intermediate code aborted in every BASIC type", ManyInvalidCodes(),
         "Parse stopped. Too many invalid BASIC codes exist.", psLocTooManyInvalidBasicCodes},
        {"UTF-8 text aborted in every character type", ManyInvalidChars(),
         "Parse stopped. Too many invalid characters exist.", psLocTooManyInvalidChars},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::MessageCapture captured;
        EXPECT_FALSE(parser.OpenData("refused.dat", c.bytes));
        // Each refusal shows exactly one error, naming the file in parentheses, and leaves no file
        // opened.
        ASSERT_EQ(captured.Messages().size(), 1u);
        EXPECT_EQ(captured.Messages()[0].message, std::string(c.message) + " (refused.dat)");
        EXPECT_EQ(captured.Messages()[0].type, psErrTypeError);
        EXPECT_EQ(parser.GetErrInfo().location, c.location);
        EXPECT_FALSE(parser.IsOpenedDataFile());
    }
}

TEST_F(DetectTest, MarksRefusedFilesOnTheRecordDetectionWorkedOn)
{
    struct FlagCase {
        const char* name;
        std::string bytes;
        bool encrypted;
    } cases[] = {
        {"protected intermediate code", "\xFE\x00\x00", true},
        {"control code first", "\x1A", false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        PsFileInfo info;
        // The text flag is set beforehand to show that detection clears it on refusal. Only a
        // first byte of 0xFE sets the encrypted flag.
        info.type.SetFlag(psFlagText, true);
        EXPECT_FALSE(Detect(c.bytes, info));
        EXPECT_FALSE(info.type.GetFlag(psFlagText));
        EXPECT_EQ(info.type.GetFlag(psFlagEncrypted), c.encrypted);
    }
}

TEST_F(DetectTest, TextAbortedInEveryCharacterTypeLeavesTheDisplayEmpty)
{
    // A successful open fills the display. The refused open that follows must empty it, not leave
    // the old listing.
    ASSERT_TRUE(parser.OpenData("ok.txt", "10 PRINT\n"));
    ASSERT_FALSE(Display().empty());
    EXPECT_FALSE(parser.OpenData("bad.txt", ManyInvalidChars()));
    EXPECT_TRUE(Display().empty());
}

TEST_F(DetectTest, AFileRefusedForItsStopOpensAllTheSameWithWhatWasReadUnderTheReport)
{
    const struct {
        const char* name;
        std::string bytes;
        bool text;
        const char* stop;   // the report's line on the stop begins so
    } cases[] = {
        {"intermediate code", Program({{5, "\x87"}, {10, std::string(25, '\x01')}, {20, "\x87"}}), false,
         "Aborted converting because too many invalid BASIC code"},
        {"UTF-8 text", "5 PRINT\n" + ManyInvalidChars(), true,
         "Aborted converting because too many invalid UTF-8 code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::MessageCapture captured;
        // A refusal for a stop keeps what was read. OpenStoppedData then opens it under the
        // refused file's name without showing a second message.
        ASSERT_FALSE(parser.OpenData("stopped.dat", c.bytes));
        ASSERT_TRUE(parser.OpenStoppedData());
        EXPECT_EQ(captured.Messages().size(), 1u) << "the stop is shown once, by the refusal";
        EXPECT_TRUE(parser.IsOpenedDataFile());
        EXPECT_EQ(parser.GetOpenedDataInfoPtr()->name, "stopped.dat");
        EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetFlag(psFlagText), c.text);
        const TextLines display = Display();
        const size_t reportLines = parser.GetParsedReportLineCount();
        ASSERT_GT(reportLines, 0u);
        ASSERT_LT(reportLines, display.size()) << "the lines read before the stop follow the report";
        bool stopReported = false;
        for (size_t i = 0; i < reportLines; ++i)
            stopReported = stopReported || display[i].find(c.stop) != std::string::npos;
        EXPECT_TRUE(stopReported);
        EXPECT_EQ(display[reportLines], "5 PRINT");
        // The kept data is given up by the first OpenStoppedData, so a second call finds nothing.
        EXPECT_FALSE(parser.OpenStoppedData()) << "taken once";
    }
    // Another kind of refusal leaves nothing to open.
    EXPECT_FALSE(parser.OpenData("empty.dat", ""));
    EXPECT_FALSE(parser.OpenStoppedData());
    EXPECT_EQ(parser.GetOpenedDataInfoPtr()->name, "stopped.dat");
}

TEST_F(DetectTest, LeavesTheReadPositionAtTheDataStart)
{
    const struct {
        const char* name;
        std::string bytes;
        size_t offset;
    } cases[] = {
        {"intermediate code", Program({{10, "\x87"}}), 3},
        {"UTF-8 text with mark", "\xEF\xBB\xBF" "10 PRINT", 3},
        {"Ascii text with mark", "\xEF\xBB\xBF" "10 \xFF", 3},
        {"text without mark", "10 PRINT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PsFileInfo info;
        ASSERT_TRUE(Detect(c.bytes, info));
        EXPECT_EQ(info.position, c.offset);
    }
}

struct ReadCase {
    const char* name;
    std::string bytes;
    bool utf8;
    TextLines lines;
    // The expected return of ReadAsciiText: false when any line read in UTF-8 mode is not UTF-8.
    bool valid;
};

std::string ManyEmptyLines()
{
    // Forty LFs, then a lone CR and forty CR LF pairs. All these empty lines are skipped, and
    // reading goes on to "30 C".
    std::string bytes = "10 A";
    for (int i = 0; i < 40; ++i)
        bytes += "\n";
    bytes += "20 B\r";
    for (int i = 0; i < 40; ++i)
        bytes += "\r\n";
    return bytes + "30 C";
}

TEST_F(DetectTest, ReadsTextLines)
{
    const std::string longLine(600, 'X');
    // Empty lines give no entry, but a line of blanks gives an empty one. A NUL drops the rest of
    // its line's text. In UTF-8 mode, a line that is not UTF-8 is kept with each byte as the code
    // point of its value, and the call returns false. The edge rows reject overlong forms,
    // surrogates and values past U+10FFFF.
    const ReadCase cases[] = {
        {"empty file", "", false, {}, true},
        {"LF, CR LF and CR mixed", "A\nB\r\nC\rD", false, {"A", "B", "C", "D"}, true},
        {"CR CR: the empty line between is skipped", "A\r\rB", false, {"A", "B"}, true},
        {"LF then CR LF", "A\n\r\nB\r", false, {"A", "B"}, true},
        {"a lone CR, LFs, then CR LF", "A\rB\nC\nD\r\nE", false, {"A", "B", "C", "D", "E"}, true},
        {"a line end at the very start", "\r\nA\n", false, {"A"}, true},
        {"a line of blanks gives an empty entry", "  \nA", false, {"", "A"}, true},
        {"ASCII white space trimmed at both ends", "  10 PRINT\t\v\f \n", false, {"10 PRINT"}, true},
        {"non-breaking space stays", "\xA0" "10 PRINT\xA0\n", false, {"\xA0" "10 PRINT\xA0"}, true},
        {"NUL ends the text of its line", std::string("AB\0CD\nE", 7), false, {"AB", "E"}, true},
        {"NUL first gives an empty entry", std::string("\0CD\nE", 5), false, {"", "E"}, true},
        {"blanks before a NUL are trimmed", std::string("AB \0CD", 6), false, {"AB"}, true},
        {"40 empty lines do not end the reading", ManyEmptyLines(), false, {"10 A", "20 B", "30 C"},
         true},
        {"a line longer than 511 bytes is read whole", std::string(600, 'X') + "\nY", false,
         {longLine, "Y"}, true},
        {"byte mode keeps UTF-8 as its bytes", "\xC3\xA9", false, {"\xC3\xA9"}, true},
        {"byte mode takes every byte value", "\x01\x7F\x80\xFF", false, {"\x01\x7F\x80\xFF"}, true},
        {"UTF-8 mode decodes UTF-8", "\xC3\xA9\n\xF0\x9F\x98\x80", true, {"\u00E9", "\U0001F600"}, true},
        {"UTF-8 mode, one line not UTF-8: that line as bytes", "A\n\xE9 B\nC", true,
         {"A", "\u00E9 B", "C"}, false},
        {"UTF-8 mode, the edges of the three- and four-byte ranges",
         "\xE0\xA0\x80\xED\x9F\xBF\xF4\x8F\xBF\xBF", true, {"\u0800\uD7FF\U0010FFFF"}, true},
        {"UTF-8 mode, a sequence cut short", "\xE2\x82", true, {"\u00E2\u0082"}, false},
        {"UTF-8 mode, an overlong three-byte form", "\xE0\x9F\xBF", true, {"\u00E0\u009F\u00BF"}, false},
        {"UTF-8 mode, an overlong form is not UTF-8", "\xC0\xAF", true, {"\u00C0\u00AF"}, false},
        {"UTF-8 mode, an encoded surrogate is not UTF-8", "\xED\xA0\x80", true,
         {"\u00ED\u00A0\u0080"}, false},
        {"UTF-8 mode, beyond U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", true,
         {"\u00F4\u0090\u0080\u0080"}, false},
        {"UTF-8 mode, white space around an invalid line", " \xFF\t", true, {"\u00FF"}, false},
        {"UTF-8 mode, only empty lines", "\n\n", true, {}, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PsFileInfo info;
        info.Open(c.bytes);
        TextLines lines;
        EXPECT_EQ(parser.ReadAsciiText(info, lines, c.utf8), c.valid);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(DetectTest, ReadsFromTheCurrentPositionAndAppends)
{
    PsFileInfo info;
    // Position 3 skips "XYZ". Reading starts at the record's current position, and its lines are
    // appended after "kept".
    info.Open("XYZ10 A\n20 B");
    info.position = 3;
    TextLines lines = {"kept"};
    EXPECT_TRUE(parser.ReadAsciiText(info, lines, false));
    EXPECT_EQ(lines, (TextLines{"kept", "10 A", "20 B"}));
}

}  // namespace
