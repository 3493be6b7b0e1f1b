// Tests of the character set conversion in both directions: the table switched off, one-way items,
// multi-byte codes, unconvertible characters and the stop after more than 100 of them.
#include "codec_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace codec;

namespace {

// One line converted in one direction. The problem columns count from 1 in the input: bytes of the
// Ascii line, and for UTF-8 the first byte of each offending character or each stray byte.
struct LineCase {
    const char* name;
    const char* charType;
    std::string ascii;   // the Ascii text line, one byte per character
    std::string utf8;    // the UTF-8 text line
    std::vector<long> problemColumns;
    // Ascii-to-UTF-8 cases ignore this field and always expect prErrCannotConvUtf8.
    enumPrErrCode problemCode = prErrInvalidUtf8;   // of the UTF-8 to Ascii cases
};

std::vector<Problem> ProblemsAt(long row, long lineNumber, const std::vector<long>& columns, enumPrErrCode code)
{
    // One expected problem is made per column, in the order given, all on the same row, line
    // number and code.
    std::vector<Problem> problems;
    for (long column : columns)
        problems.push_back({row, column, lineNumber, code});
    return problems;
}

// With an empty character type each byte becomes the code point of the same value: 0x80 gives C2
// 80 and 0xFF gives C3 BF. In the two-byte case, 80 81 is taken as one character and the following
// 80 alone gives another.
const LineCase kAsciiToUtf8Cases[] = {
    {"table off: bytes become U+0000 to U+00FF", "", "A\x80\xFF", "A\xC2\x80\xC3\xBF", {}},
    {"mapped byte below 80", "Screen", "\\^", "\xC2\xA5\xE2\x86\x91", {}},
    {"byte below 80 without item passes", "Screen", "A_", "A_", {}},
    {"two-byte code wins over one-byte", "Screen", "\x80\x81\x80" "A", "\xE2\x96\x9A\xE2\x96\x88" "A", {}},
    {"write-only item is used", "Screen", "\xA0\xA1", "\xC3\xA4\xC3\xA4", {}},
    {"read-only item is skipped", "Screen", "\xA2", "\xC2\xA2", {1}},
    {"unconvertible bytes are counted at their columns", "Screen", "10 \xC3" "A\xC4", "10 \xC3\x83" "A\xC3\x84",
     {4, 6}},
    {"the section chosen is the one named", "Other", "\x80", "\xE2\x96\x92", {}},
    {"a section that does not exist finds nothing", "Nope", "\\\x80", "\\\xC2\x80", {2}},
    {"empty line", "Screen", "", "", {}},
};

// With the table off the UTF-8 bytes are copied one for one. In "10 \xFF\x80" neither byte begins
// a character, so each is counted, at columns 4 and 5.
const LineCase kUtf8ToAsciiCases[] = {
    {"table off: one character per UTF-8 byte", "", "\xC3\xA4\xC2\xA5", "\xC3\xA4\xC2\xA5", {}},
    {"mapped character", "Screen", "\\", "\xC2\xA5", {}},
    {"characters below 80 are never looked up", "Screen", "\\", "\\", {}},
    {"read-only item is used, write-only item skipped", "Screen", "\xA2\xA1", "\xCE\xA9\xC3\xA4", {}},
    {"multi-byte code", "Screen", "\x80\x81", "\xE2\x96\x9A", {}},
    {"a character without a code counts once, as such", "Screen", "10 \xE2\x82\xAC", "10 \xE2\x82\xAC", {4},
     prErrNoCodeForChar},
    {"a section that does not exist finds nothing", "Nope", "\xC2\xA5", "\xC2\xA5", {1}, prErrNoCodeForChar},
    {"bytes that begin no character count one by one", "Screen", "10 \xFF\x80", "10 \xFF\x80", {4, 5}},
    {"empty line", "Screen", "", "", {}},
};

long LineNumberOf(const std::string& line)
{
    // The expected problems carry the line number read from the Ascii form of each case, in both
    // directions.
    return Parse::GetLineNumber(line, nullptr);
}

}  // namespace

class CharsetTest : public CodecTest {};

TEST_F(CharsetTest, AsciiToUtf8OneLine)
{
    for (const LineCase& c : kAsciiToUtf8Cases) {
        SCOPED_TRACE(c.name);
        ParseResult result;
        // The preset text shows that the call replaces the output rather than appending to it.
        std::string converted = "stale";
        // The row passed is 4 and the problems are expected at row 5, one more.
        const int count = parser.ConvAsciiToUTF8OneLine(4, c.ascii, c.charType, converted, &result);
        EXPECT_EQ(c.utf8, converted);
        // The returned count must equal the number of problems recorded.
        EXPECT_EQ(static_cast<int>(c.problemColumns.size()), count);
        EXPECT_EQ(ProblemsAt(5, LineNumberOf(c.ascii), c.problemColumns, prErrCannotConvUtf8),
                  Problems(result, "Ascii->UTF8"));
    }
}

TEST_F(CharsetTest, Utf8ToAsciiOneLine)
{
    for (const LineCase& c : kUtf8ToAsciiCases) {
        SCOPED_TRACE(c.name);
        ParseResult result;
        std::string converted = "stale";
        const int count = parser.ConvUTF8ToAsciiOneLine(c.charType, 4, c.utf8, converted, &result);
        EXPECT_EQ(c.ascii, converted);
        EXPECT_EQ(static_cast<int>(c.problemColumns.size()), count);
        EXPECT_EQ(ProblemsAt(5, LineNumberOf(c.ascii), c.problemColumns, c.problemCode),
                  Problems(result, "UTF8->Ascii"));
    }
}

// Two codes written as one character read back as the code of the item that serves both directions.
TEST_F(CharsetTest, OneWayItemsReadBackIntoTheTwoWayCode)
{
    std::string utf8;
    std::string ascii;
    // A0 and A1 both give the same character, so reading them back gives the code A1 twice, with
    // no problem counted.
    parser.ConvAsciiToUTF8OneLine(0, "\xA0\xA1", "Screen", utf8, nullptr);
    EXPECT_EQ(0, parser.ConvUTF8ToAsciiOneLine("Screen", 0, utf8, ascii, nullptr));
    EXPECT_EQ("\xA1\xA1", ascii);
}

TEST_F(CharsetTest, CharacterTypeComesFromTheFileTypeOnlyWithItsFlag)
{
    const TextLines lines = {"\\"};
    PsFileType withFlag = CharType("Screen");
    PsFileType withoutFlag = CharType("Screen");
    // Clearing psFlagUtf8 makes ConvAsciiToUTF8 ignore the character type, so the backslash passes
    // unchanged instead of becoming U+00A5.
    withoutFlag.SetFlag(psFlagUtf8, false);
    TextLines mapped;
    TextLines unchanged;
    EXPECT_TRUE(parser.ConvAsciiToUTF8(lines, withFlag, &mapped, nullptr));
    EXPECT_TRUE(parser.ConvAsciiToUTF8(lines, withoutFlag, &unchanged, nullptr));
    EXPECT_EQ(TextLines({"\xC2\xA5"}), mapped);
    EXPECT_EQ(TextLines({"\\"}), unchanged);
}

namespace {

// One direction of the conversion over whole lists, with a line holding a given number of unconvertible
// characters in that direction's input form.
struct Direction {
    const char* conversionName;
    enumPrErrCode abortCode;
    std::function<std::string(size_t count)> badLine;
    // The two directions take their arguments in different orders; these lambdas give them one
    // signature.
    std::function<bool(Parse&, const TextLines&, PsFileType&, TextLines*, ParseResult*)> convert;
};

// A byte C3 alone has no code in "Screen", so each repeat is one problem.
const Direction kDirections[] = {
    {"Ascii->UTF8", prErrTooManyCannotConvUtf8,
     [](size_t count) { return "10 " + Repeat(0xC3, count); },
     [](Parse& p, const TextLines& lines, PsFileType& type, TextLines* out, ParseResult* result) {
         return p.ConvAsciiToUTF8(lines, type, out, result);
     }},
    // Counted per character: U+00C3 has no code.
    {"UTF8->Ascii", prErrTooManyInvalidUtf8,
     [](size_t count) {
         std::string line = "10 ";
         for (size_t i = 0; i < count; ++i)
             line += "\xC3\x83";
         return line;
     },
     [](Parse& p, const TextLines& lines, PsFileType& type, TextLines* out, ParseResult* result) {
         return p.ConvUTF8ToAscii(type, lines, out, result);
     }},
};

}  // namespace

TEST_F(CharsetTest, StopsBeforeTheLineAfterMoreThanHundredUnconvertible)
{
    struct Case {
        size_t unconvertible;   // in the first line
        size_t plainLines;      // lines "20 A" that follow
        bool complete;
        size_t convertedLines;
    };
    const Case cases[] = {
        {100, 2, true, 3},
        {101, 2, false, 1},
        {101, 0, true, 1},   // passed on the last line: nothing is left to stop
    };
    PsFileType type = CharType("Screen");
    for (const Direction& d : kDirections) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << d.conversionName << " " << c.unconvertible << " then "
                                            << c.plainLines);
            TextLines lines = {d.badLine(c.unconvertible)};
            for (size_t i = 0; i < c.plainLines; ++i)
                lines.push_back("20 A");
            TextLines out;
            ParseResult result;
            EXPECT_EQ(c.complete, d.convert(parser, lines, type, &out, &result));
            EXPECT_EQ(c.convertedLines, out.size());
            const std::vector<Problem> problems = Problems(result, d.conversionName);
            // A stop adds one problem to the unconvertible ones.
            ASSERT_EQ(c.unconvertible + (c.complete ? 0 : 1), problems.size());
            if (!c.complete) {
                // The stop is reported at row 2, column 1, with line number 20 of the line it did
                // not convert.
                EXPECT_EQ((Problem{2, 1, 20, d.abortCode}), problems.back());
            }

            TextLines unrecorded;
            // Without a result the stop happens at the same place, so counting does not depend on
            // recording.
            EXPECT_EQ(c.complete, d.convert(parser, lines, type, &unrecorded, nullptr));
            EXPECT_EQ(c.convertedLines, unrecorded.size());
        }
    }
}

TEST_F(CharsetTest, ConvertedLinesAreAppended)
{
    const TextLines lines = {"10 A"};
    // Existing output is kept, and each call appends its lines in turn.
    TextLines out = {"kept"};
    PsFileType type = CharType("Screen");
    EXPECT_TRUE(parser.ConvUTF8ToAscii(type, lines, &out, nullptr));
    EXPECT_TRUE(parser.ConvAsciiToUTF8(lines, type, &out, nullptr));
    EXPECT_EQ(TextLines({"kept", "10 A", "10 A"}), out);
}
