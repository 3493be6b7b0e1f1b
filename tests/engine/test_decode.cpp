// Tests of the intermediate-code decoder: listings, the modes that stop the keyword look-up, invalid codes
// and the abort after too many, the end of the file, where the read position is left, and BytesToLong.
#include "codec_fixture.h"
#include "program_refs.h"

#include <gtest/gtest.h>

using namespace codec;

namespace {

// Three bytes put before every body. Decode sets the read position to 3, so decoding starts on the
// first byte after them.
const std::string kHeader = testutil::Bytes({0xFF, 0xFF, 0xFF});

// Holds what one ReadBinaryToAscii run leaves behind, so each test can check the return value, the
// listing, the problems, the read position and the layout together.
struct Decoded {
    // The decoder's return value. The tests expect false only when a run stops for too many
    // invalid codes.
    bool complete;
    TextLines lines;
    std::vector<Problem> problems;
    // The record's position after the run. ReadPositionStandsOnTheFirstByteNotConsumed checks it
    // byte by byte.
    size_t positionAfter;
    // Given a value only when the run reached the end-of-program marker (see
    // TellsTheLayoutWhenItReachesTheEndMarker).
    std::optional<ProgramLayout> layout;
};

class DecodeTest : public CodecTest {
protected:
    DecodeTest() = default;
    // Lets a derived fixture load its own keyword and character tables in place of the defaults,
    // as DecodeWithoutCommonSectionTest does.
    DecodeTest(const std::string& basic, const std::string& chars) : CodecTest(basic, chars) {}

    // Decodes header + `body` from position 3 as the decoder's callers do, with `basicType` as the type's
    // BASIC type and its flag as given (a copied type would set the flag again from the name).
    Decoded Decode(const std::string& body, const std::string& basicType, bool basicFlag = true)
    {
        PsFileType type = BasicType(basicType);
        // Clearing the flag keeps the type's name but is expected to stop the look-up in that
        // name's section.
        if (!basicFlag)
            type.SetFlag(psFlagBasicType, false);
        PsFileInfo info;
        info.Open(kHeader + body);
        info.position = 3;
        ParseResult result;
        Decoded decoded;
        decoded.complete = parser.ReadBinaryToAscii(info, type, decoded.lines, &result, nullptr, &decoded.layout);
        // Only the problems filed under the "Binary->Ascii" step are compared. Each Problem is
        // {row, column, line number, code}.
        decoded.problems = Problems(result, "Binary->Ascii");
        decoded.positionAfter = info.position;
        return decoded;
    }
};

struct DecodeCase {
    const char* name;
    // An empty name means no BASIC type, so only the common section is searched.
    const char* basicType;
    std::string body;
    TextLines lines;
    std::vector<Problem> problems;
    // The expected return value. It is true in every row here, because no row reaches the abort.
    bool complete;
};

// Twenty is the most invalid codes a run tolerates; the twenty-first aborts it
// (AbortAfterTheTwentyFirstInvalidCode).
const std::string kTwentyOnes = Repeat(0x01, 20);

// `count` invalid codes in a row, the first at `firstColumn`.
std::vector<Problem> InvalidAt(long row, long lineNumber, long firstColumn, int count)
{
    std::vector<Problem> problems;
    for (int i = 0; i < count; ++i)
        problems.push_back({row, firstColumn + i, lineNumber, prErrInvalidBasicCode});
    return problems;
}


// Rows count program lines from 1. Columns count from 0 at the first byte after a line's number.
// In "A\x7F\x1F\xC1", 'A' and 0x7F at columns 0 and 1 pass, and 0x1F and 0xC1 at columns 2 and 3
// are reported. Cut-off rows show that a line is listed only once its line number is whole. When
// the line number itself is cut, the problem has line number 0.
const DecodeCase kDecodeCases[] = {
    {"header only", "", "", {}, {}, true},
    {"header and end marker", "", EndMarker(), {}, {}, true},
    {"line numbers 0 and 65535", "",
     Line(0, "\x87 A") + Line(65535, "A") + EndMarker(), {"0 PRINT A", "65535 A"}, {}, true},
    {"same code twice: the first item", "", Line(10, "\x87") + EndMarker(), {"10 PRINT"}, {}, true},
    {"longest code wins", "",
     Line(10, "\xFF\x80\xFF ") + EndMarker(), {"10 SGNUSR "}, {}, true},
    {"7F and 41 plain, 1F and C1 reported at their offsets", "",
     Line(10, "A\x7F\x1F\xC1") + EndMarker(), {"10 A\x7F\x1F\xC1"},
     {{1, 2, 10, prErrInvalidBasicCode}, {1, 3, 10, prErrInvalidBasicCode}}, true},
    {"row counts program lines", "",
     Line(10, "A") + Line(20, "\x01") + EndMarker(), {"10 A", "20 \x01"},
     {{2, 0, 20, prErrInvalidBasicCode}}, true},
    {"string constant is not looked up", "",
     Line(10, "\x87\"\x87\xC1\"\x87") + EndMarker(), {"10 PRINT\"\x87\xC1\"PRINT"}, {}, true},
    {"quote mode ends with the line", "",
     Line(10, "\"A") + Line(20, "\x87") + EndMarker(), {"10 \"A", "20 PRINT"}, {}, true},
    {"colon before a colon keyword is dropped", "",
     Line(10, ":\x84") + Line(20, "A\x84") + Line(30, "::\x83 \x87") + EndMarker(),
     {"10 ELSE", "20 AELSE", "30 :' \x87"}, {}, true},
    {"remark is plain to the end of the line", "",
     Line(10, "\x82 \x87\xFF\"\x87") + Line(20, "\x87") + EndMarker(), {"10 REM \x87\xFF\"\x87", "20 PRINT"}, {},
     true},
    {"data is plain to the end of the line", "Plain",
     Line(10, "\x86 1,\xC1:\x87") + EndMarker(), {"10 DATA 1,\xC1:\x87"}, {}, true},
    {"verbatim data ends at a colon", "Machine",
     Line(10, "\x86 1,\xC1:\x87") + EndMarker(), {"10 DATA 1,\xC1:PRINT"}, {}, true},
    {"verbatim data: a quoted colon does not end it", "Machine",
     Line(10, "\x86\":\x87\":\x87") + EndMarker(), {"10 DATA\":\x87\":PRINT"}, {}, true},
    {"verbatim data ends with the line", "Machine",
     Line(10, "\x86\x87") + Line(20, "\x87") + EndMarker(), {"10 DATA\x87", "20 PRINT"}, {}, true},
    {"dialect keyword found in its section", "Machine",
     Line(10, "\xB5") + EndMarker(), {"10 DEL"}, {}, true},
    {"dialect keyword without a BASIC type is invalid", "",
     Line(10, "\xB5") + EndMarker(), {"10 \xB5"}, {{1, 0, 10, prErrInvalidBasicCode}}, true},
    {"a section that does not exist finds nothing", "Nope",
     Line(10, "\x86\x87") + EndMarker(), {"10 \x86PRINT"}, {{1, 0, 10, prErrInvalidBasicCode}}, true},
    {"no end marker: the last whole line is listed", "",
     Line(10, "\x87") + Line(20, "A"), {"10 PRINT", "20 A"}, {}, true},
    {"file ends inside a line: what there is of it is listed and reported", "",
     Line(10, "\x87") + testutil::Bytes({0x12, 0x34, 0x00, 0x14, 0x87, 0x41}), {"10 PRINT", "20 PRINTA"},
     {{2, 2, 20, prErrCutLine}}, true},
    {"file ends right after a line number: the empty line is listed and reported", "",
     Line(10, "\x87") + testutil::Bytes({0x12, 0x34, 0x00, 0x14}), {"10 PRINT", "20 "}, {{2, 0, 20, prErrCutLine}},
     true},
    {"file ends inside a line number: reported, nothing listed", "",
     Line(10, "\x87") + testutil::Bytes({0x12, 0x34, 0x00}), {"10 PRINT"}, {{2, 0, 0, prErrCutLine}}, true},
    {"file ends inside a link field: reported, nothing listed", "",
     Line(10, "\x87") + testutil::Bytes({0x12}), {"10 PRINT"}, {{2, 0, 0, prErrCutLine}}, true},
    {"file ends with half an end marker: no line begun", "",
     Line(10, "\x87") + testutil::Bytes({0x00}), {"10 PRINT"}, {}, true},
    {"twenty invalid codes are tolerated", "",
     Line(10, kTwentyOnes) + EndMarker(), {"10 " + kTwentyOnes}, InvalidAt(1, 10, 0, 20), true},
};

}  // namespace

TEST_F(DecodeTest, Cases)
{
    // One fixture serves every row, so each row must be independent of the previous decode.
    // SCOPED_TRACE names the row that fails.
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(c.body, c.basicType);
        EXPECT_EQ(c.complete, decoded.complete);
        EXPECT_EQ(c.lines, decoded.lines);
        EXPECT_EQ(c.problems, decoded.problems);
    }
}

TEST_F(DecodeTest, BasicTypeNameWithoutItsFlagIsNotSearched)
{
    // "Machine" finds 0xB5 as DEL when the flag is set. With the flag cleared, the same byte is
    // invalid at column 0 of row 1.
    const Decoded decoded = Decode(Line(10, "\xB5") + EndMarker(), "Machine", false);
    EXPECT_EQ(TextLines({"10 \xB5"}), decoded.lines);
    EXPECT_EQ(std::vector<Problem>({{1, 0, 10, prErrInvalidBasicCode}}), decoded.problems);
}

// The 21st invalid code is reported like the others. The abort then follows at the next column,
// and the run returns false.
TEST_F(DecodeTest, AbortAfterTheTwentyFirstInvalidCode)
{
    struct Case {
        const char* name;
        std::string body;
        TextLines lines;
        // The abort comes after these, one column past the last of them.
        std::vector<Problem> problems;   // the invalid codes; the abort follows
        Problem abort;
    };
    std::vector<Problem> acrossLines = InvalidAt(1, 10, 0, 15);
    const std::vector<Problem> secondLine = InvalidAt(2, 20, 0, 6);
    acrossLines.insert(acrossLines.end(), secondLine.begin(), secondLine.end());
    // The line in which the abort happens is never listed, but lines finished before it stay.
    const Case cases[] = {
        {"inside one line, before its terminator", Line(10, Repeat(0x01, 21)) + EndMarker(), {},
         InvalidAt(1, 10, 0, 21), {1, 21, 10, prErrTooManyInvalidBasicCode}},
        {"counter runs on across lines; listed lines stay", Line(10, Repeat(0x01, 15)) +
         Line(20, Repeat(0x01, 6) + "A") + EndMarker(), {"10 " + Repeat(0x01, 15)}, acrossLines,
         {2, 6, 20, prErrTooManyInvalidBasicCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(c.body, "");
        EXPECT_FALSE(decoded.complete);
        EXPECT_EQ(c.lines, decoded.lines);
        std::vector<Problem> expected = c.problems;
        expected.push_back(c.abort);
        EXPECT_EQ(expected, decoded.problems);
    }
}

// The end of the file is tested before the abort: a file that ends right after the 21st invalid code
// finishes normally, with the line it cuts listed.
TEST_F(DecodeTest, EndOfFileRightAfterTheTwentyFirstInvalidCodeIsNoAbort)
{
    const Decoded decoded = Decode(Line(10, "A") + testutil::Bytes({0x12, 0x34, 0x00, 0x14}) + Repeat(0x01, 21),
                                   "");
    EXPECT_TRUE(decoded.complete);
    EXPECT_EQ(TextLines({"10 A", "20 " + Repeat(0x01, 21)}), decoded.lines);
    std::vector<Problem> expected = InvalidAt(2, 20, 0, 21);
    // The cut is reported at column 21, just past the last byte read, after the 21 invalid codes.
    expected.push_back({2, 21, 20, prErrCutLine});
    EXPECT_EQ(expected, decoded.problems);
}

// Detection's trial runs keep no lines and do not count a cut: it is the same for every BASIC type, so it must
// not turn the choice to the last type tried.
TEST_F(DecodeTest, ACutFileIsDetectedAsTheWholeOneWouldBe)
{
    // Opening runs detection over the BASIC types. The cut file is expected to open with the type
    // name "", as the whole file would.
    ASSERT_TRUE(parser.OpenData("cut.bin", kHeader + Line(10, "\x87") + testutil::Bytes({0x12, 0x34, 0x00, 0x14, 0x41})));
    EXPECT_EQ("", parser.GetOpenedBasicType());
    TextLines shown;
    parser.GetParsedData(shown);
    // The display holds the report heading, the cut problem, a separator and an empty line,
    // followed by the two listing lines.
    ASSERT_EQ(6u, shown.size());
    EXPECT_EQ("Linenumber:20 (Row:2 Col:1) [Binary->Ascii] Line is cut off by the end of the file.", shown[1]);
    EXPECT_EQ((TextLines{"10 PRINT", "20 A"}), TextLines(shown.begin() + 4, shown.end()));
}

TEST_F(DecodeTest, WithoutResultListCountingAndAbortStillHappen)
{
    PsFileInfo info;
    info.Open(kHeader + Line(10, Repeat(0xC1, 21)) + Line(20, "A"));
    info.position = 3;
    PsFileType type;
    TextLines lines;
    EXPECT_FALSE(parser.ReadBinaryToAscii(info, type, lines, nullptr));
    EXPECT_TRUE(lines.empty());
}

TEST_F(DecodeTest, ReadPositionStandsOnTheFirstByteNotConsumed)
{
    struct Case {
        const char* name;
        std::string body;
        size_t position;
    };
    // Line puts four bytes before the text and one after it: 4 + 1 + 1 = 6.
    const std::string line = Line(10, "\x87");   // 6 bytes
    // EndMarker is two bytes here, so "AB" is left unread. After the 21st invalid code the
    // position is 3 + 4 + 21 = 28, with the other four codes left in place.
    const Case cases[] = {
        {"after the end marker, before trailing bytes", line + EndMarker() + "AB", 3 + 6 + 2},
        {"at the end of a file without marker", line, 3 + 6},
        {"after the 21st invalid code", Line(10, Repeat(0x01, 25)) + EndMarker(), 3 + 4 + 21},
        {"at the end of a file that ends inside a line", testutil::Bytes({0x12, 0x34, 0, 10, 0xFF}), 3 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.position, Decode(c.body, "").positionAfter);
    }
}

// The listing counts the lines and finds the end-of-program marker as it goes, so that they need not be read
// again; only a run that reached the marker tells them, and they are those that the layout reader finds.
TEST_F(DecodeTest, TellsTheLayoutWhenItReachesTheEndMarker)
{
    // Runs that never reach the marker must leave the layout empty, including a run that stops
    // before a marker further on.
    const struct {
        const char* name;
        std::string body;
        bool told;
        size_t lineCount;
    } cases[] = {
        {"two lines, the marker, a tail", Line(10, "A") + Line(20, "B") + EndMarker() + "AB", true, 2},
        {"only the marker", EndMarker(), true, 0},
        {"a marker of one byte, the file's last", Line(10, "A") + std::string(1, '\0'), true, 1},
        {"no marker", Line(10, "A"), false, 0},
        {"a line number cut off", testutil::Bytes({0x12, 0x34, 0}), false, 0},
        {"a marker after a run stopped for too many invalid codes", Line(10, Repeat(0x01, 25)) + EndMarker(),
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProgramLayout> listed = Decode(c.body, "").layout;
        ASSERT_EQ(listed.has_value(), c.told);
        if (!c.told)
            continue;
        // ReadProgramLayout reads the same bytes on its own, from position 3, counting the lines.
        // The listing's line count and end marker must equal its result.
        const ProgramLayout read = ReadProgramLayout(kHeader + c.body, 3, ProgramLines::Counted);
        EXPECT_EQ(listed->lineCount, c.lineCount);
        EXPECT_EQ(listed->lineCount, read.lineCount);
        EXPECT_EQ(listed->endMarker, read.endMarker);
    }
}

TEST_F(DecodeTest, AppendsToTheGivenLines)
{
    PsFileInfo info;
    // A default PsFileType has no BASIC type. The line needs none, because it holds only 'A'.
    info.Open(kHeader + Line(10, "A") + EndMarker());
    info.position = 3;
    PsFileType type;
    TextLines lines = {"kept"};
    // The decoder appends after what the caller's list already holds, so "kept" stays first.
    EXPECT_TRUE(parser.ReadBinaryToAscii(info, type, lines, nullptr));
    EXPECT_EQ(TextLines({"kept", "10 A"}), lines);
}

class DecodeWithoutCommonSectionTest : public DecodeTest {
protected:
    // The keyword table has a single section, [Only], holding 87 as PRINT, and no common section.
    DecodeWithoutCommonSectionTest() : DecodeTest("[Only]\n87,PRINT\n", CharTable()) {}
};

TEST_F(DecodeWithoutCommonSectionTest, OnlyTheTypesSectionIsSearched)
{
    const std::string body = Line(10, "\x87") + EndMarker();
    EXPECT_EQ(TextLines({"10 PRINT"}), Decode(body, "Only").lines);
    // Without a BASIC type nothing is searched, so 0x87 is invalid at column 0.
    const Decoded withoutType = Decode(body, "");
    EXPECT_EQ(TextLines({"10 \x87"}), withoutType.lines);
    EXPECT_EQ(std::vector<Problem>({{1, 0, 10, prErrInvalidBasicCode}}), withoutType.problems);
}

TEST(BytesToLong, BigEndianWithLengthOneToFour)
{
    struct Case {
        std::vector<unsigned char> bytes;
        unsigned long len;
        long value;
    };
    // Lengths 1 to 4 read that many bytes, most significant first. A length of 0 or 5 is expected
    // to give the value of all four bytes, 0x12345678.
    const Case cases[] = {
        {{0x12, 0x34, 0x56, 0x78}, 1, 0x12},
        {{0x12, 0x34, 0x56, 0x78}, 2, 0x1234},
        {{0x12, 0x34, 0x56, 0x78}, 3, 0x123456},
        {{0x12, 0x34, 0x56, 0x78}, 4, 0x12345678},
        {{0x12, 0x34, 0x56, 0x78}, 0, 0x12345678},
        {{0x12, 0x34, 0x56, 0x78}, 5, 0x12345678},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4, 0xFFFFFFFFL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Parse::BytesToLong(c.bytes.data(), c.len)) << "len " << c.len;
}
