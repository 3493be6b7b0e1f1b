// Tests of the round-trip check: programs that come back byte for byte, and each kind of difference and
// failure it finds, on small tables; the corpus is checked through the command line (tests/cli).
#include "roundtrip.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testutil::Bytes;

const char basicTable[] =
    "[]\n"
    "80,FOR\n"
    "81,GOTO\n"
    "82,REM,comment\n"
    "87,PRINT\n"
    "[Ext]\n"
    "90,CIRCLE\n"
    "91,\xCE\xA9\n";   // a keyword that Ascii text cannot hold

const char charTable[] =
    "[Screen]\n"
    "5E,'\xE2\x86\x91'\n"
    "E9,'\xC3\xA9'\n"
    "[Plain]\n";

const int encoderStart = 0x2601;   // one of the start addresses the encoder writes
const int machineStart = 0x1201;   // one it does not

// Intermediate code whose first line lies at `start`, with consistent links, and `lengthField` as the two
// header bytes (by default the program's true length, as the encoder writes it).
std::string ProgramAt(int start, const std::vector<std::pair<int, std::string>>& lines,
                      const std::string& lengthField = std::string())
{
    std::string bytes = Bytes({0xFF, 0x00, 0x00});
    int address = start;
    for (const auto& line : lines) {
        address += static_cast<int>(line.second.size()) + 5;
        bytes += Bytes({address >> 8, address & 0xFF, line.first >> 8, line.first & 0xFF}) + line.second;
        bytes.push_back('\0');
    }
    bytes += Bytes({0x00, 0x00});
    const size_t length = bytes.size() - 3;
    bytes.replace(1, 2, lengthField.empty() ? Bytes({static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)})
                                            : lengthField);
    return bytes;
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.WriteTables(basicTable, charTable);
        ASSERT_TRUE(parser.Init());
        session = std::make_unique<Session>(parser);
    }

    // Opens `bytes`, applies `select` to the session, and checks the round trip.
    template <typename Select>
    RoundTripResult Check(const std::string& bytes, Select select)
    {
        EXPECT_TRUE(session->OpenData("program", bytes));
        select(*session);
        return CheckRoundTrip(*session);
    }

    RoundTripResult Check(const std::string& bytes)
    {
        return Check(bytes, [](Session&) {});
    }

    testutil::MessageCapture messages;
    TempFolder dir;
    Parse parser{dir.Path()};
    std::unique_ptr<Session> session;
};

struct DifferenceCase {
    const char* name;
    std::string input;
    RoundTripVia via;
    RoundTripPart part;
    long row;
    long lineNumber;
    long column;
    std::string expected;
    std::string found;
};

TEST_F(RoundTripTest, ProgramsThatSurvive)
{
    const std::pair<const char*, std::string> cases[] = {
        {"intermediate code at an encoder start address", ProgramAt(encoderStart, {{10, "\x87\"a\""}, {20, "\x81 10"}})},
        {"at another start address with another length", ProgramAt(machineStart, {{10, "\x87"}}, Bytes({0xFF, 0xFF}))},
        {"bytes after the end-of-program marker", ProgramAt(encoderStart, {{10, "\x87"}}) + std::string(20, '\0')},
        // The decoder lists what there is of a line the end of the file cuts off (and reports the cut), so its
        // tokens come back.
        {"a line that the end of the file cuts off", ProgramAt(encoderStart, {{10, "\x87"}, {20, "\x81"}}).substr(0, 14)},
        {"the end-of-program marker one byte short", ProgramAt(encoderStart, {{10, "\x87"}}).substr(0, 10)},
        {"Ascii text", "\r10 PRINT\"\x80\"\r20 GOTO 10\r"},
        {"UTF-8 text through both forms", "10 PRINT\"\xC3\xA9\xE2\x86\x91\"\n20 FOR I=1\n"},
    };
    for (const auto& [name, input] : cases) {
        const RoundTripResult result = Check(input);
        EXPECT_TRUE(result.survives) << name;
        EXPECT_FALSE(result.difference) << name;
        EXPECT_FALSE(result.failedVia) << name;
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RoundTripTest, TheFirstDifferenceOfEachKind)
{
    std::string badLink = ProgramAt(encoderStart, {{10, "\x87"}, {20, "\x81"}});
    badLink[9] = 0x70;   // the second line's link field
    const DifferenceCase cases[] = {
        {"a name in lower case", ProgramAt(encoderStart, {{10, "\x87 a"}}), RoundTripVia::AsciiText,
         RoundTripPart::Tokens, 1, 10, 3, "a", "A"},
        {"a blank at the end of a line", ProgramAt(machineStart, {{10, "\x87 "}, {20, "\x81"}}),
         RoundTripVia::AsciiText, RoundTripPart::Tokens, 1, 10, 2, " ", ""},
        {"a carriage return inside a string", ProgramAt(encoderStart, {{10, "\x87\"A\rB\""}}),
         RoundTripVia::AsciiText, RoundTripPart::Tokens, 1, 10, 4, "\rB\"", ""},
        {"a link field that does not follow from the lines", badLink, RoundTripVia::AsciiText,
         RoundTripPart::LinkField, 2, 20, 0, Bytes({0x70, 0x0D}), Bytes({0x26, 0x0D})},
        {"a header length that is not the program's at an encoder start address",
         ProgramAt(encoderStart, {{10, "\x87"}}, Bytes({0xFF, 0xFF})), RoundTripVia::AsciiText,
         RoundTripPart::LengthField, 0, 0, 0, Bytes({0xFF, 0xFF}), Bytes({0x00, 0x08})},
        {"an Ascii listing with a lower-case name", "\r10 PRINT\"\x80\"\r20 a=1\r", RoundTripVia::IntermediateCode,
         RoundTripPart::Text, 2, 20, 4, "a=1", "A=1"},
        {"a UTF-8 character that Ascii text shows as another", "10 PRINT\"^\"\n", RoundTripVia::AsciiText,
         RoundTripPart::Text, 1, 10, 10, "^\"", "\xE2\x86\x91\""},
        {"a UTF-8 listing through intermediate code", "10 print\n", RoundTripVia::IntermediateCode,
         RoundTripPart::Text, 1, 10, 4, "print", "PRINT"},
    };
    for (const DifferenceCase& k : cases) {
        SCOPED_TRACE(k.name);
        const RoundTripResult result = Check(k.input);
        EXPECT_FALSE(result.survives);
        ASSERT_TRUE(result.difference);
        const RoundTripDifference& d = *result.difference;
        EXPECT_EQ(d.via, k.via);
        EXPECT_EQ(d.part, k.part);
        EXPECT_EQ(d.row, k.row);
        EXPECT_EQ(d.lineNumber, k.lineNumber);
        EXPECT_EQ(d.column, k.column);
        EXPECT_EQ(d.expected, k.expected);
        EXPECT_EQ(d.found, k.found);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RoundTripTest, ShowsAtMostEightBytesOfEachSide)
{
    const RoundTripResult result = Check(ProgramAt(encoderStart, {{10, "\x87 abcdefghijk"}}));
    ASSERT_TRUE(result.difference);
    EXPECT_EQ(result.difference->expected, "abcdefgh");
    EXPECT_EQ(result.difference->found, "ABCDEFGH");
}

TEST_F(RoundTripTest, TheSelectedTypesAreTheOnesChecked)
{
    // 91 is detected as Ext's keyword that Ascii text cannot hold; in the common section it is an invalid
    // code, which is listed and tokenised again as itself.
    const std::string program = ProgramAt(encoderStart, {{10, "\x91"}});
    EXPECT_TRUE(Check(program).failedVia);
    EXPECT_TRUE(Check(program, [](Session& s) { s.SelectBasicType(""); }).survives);

    // UTF-8 text read in the plain character type keeps ^ as it is.
    EXPECT_FALSE(Check("10 PRINT\"^\"\n").survives);
    EXPECT_TRUE(Check("10 PRINT\"^\"\n", [](Session& s) { s.SelectInputCharType("Plain"); }).survives);
}

TEST_F(RoundTripTest, ConversionsThatCannotBeDoneAreFailuresWithTheirMessage)
{
    // A program without lines lists as an empty file, which is not opened; a keyword that Ascii text cannot
    // hold leaves its line out of the listing.
    const std::string cases[] = {ProgramAt(encoderStart, {}),
                                 ProgramAt(encoderStart, {{10, "\x91"}})};
    for (const std::string& input : cases) {
        const RoundTripResult result = Check(input, [](Session& s) { s.SelectBasicType("Ext"); });
        EXPECT_FALSE(result.survives);
        EXPECT_FALSE(result.difference);
        ASSERT_TRUE(result.failedVia);
        EXPECT_EQ(*result.failedVia, RoundTripVia::AsciiText);
        EXPECT_FALSE(result.failure.empty());
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RoundTripTest, TheUsersOutputSettingsAreKept)
{
    session->Settings().StartAddr = 0;
    session->Settings().IncludeBOM = true;
    session->Settings().NewLineUtf8 = 2;
    EXPECT_TRUE(Check(ProgramAt(encoderStart, {{10, "\x87"}})).survives);
    EXPECT_TRUE(Check("10 PRINT\n").survives);
    EXPECT_EQ(session->Settings().StartAddr, 0);
    EXPECT_TRUE(session->Settings().IncludeBOM);
    EXPECT_EQ(session->Settings().NewLineUtf8, 2);
}

}  // namespace
