// Tests of the bytes of each program line: the split of intermediate code as the decoder reads it, and the
// bytes the parser gives for the lines of an opened program and of an opened listing.
#include "io_fixture.h"
#include "line_bytes.h"

#include <string>
#include <vector>

using iofixture::ParserTest;
using iofixture::Program;
using testutil::Bytes;

namespace {

struct SplitCase {
    const char* name;
    std::string program;   // after the header
    std::vector<std::string> lines;
};

class SplitProgramLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitProgramLinesTest, GivesEachLineFromItsLinkFieldToItsTerminator)
{
    EXPECT_EQ(GetParam().lines, SplitProgramLines(GetParam().program)) << GetParam().name;
}

const std::string line10 = Bytes({0x26, 0x08, 0x00, 0x0A, 0x87, 0x00});
const std::string line20 = Bytes({0x26, 0x0E, 0x00, 0x14, 0x82, 0x41, 0x00});

INSTANTIATE_TEST_SUITE_P(Programs, SplitProgramLinesTest, ::testing::Values(
    SplitCase{"two lines and the end marker", line10 + line20 + Bytes({0, 0}), {line10, line20}},
    SplitCase{"bytes after the end marker are no lines", line10 + Bytes({0, 0}) + line20, {line10}},
    SplitCase{"no end marker", line10 + line20, {line10, line20}},
    SplitCase{"a last line without terminator runs to the end", line10 + Bytes({0x26, 0x0E, 0x00, 0x14, 0x82}),
              {line10, Bytes({0x26, 0x0E, 0x00, 0x14, 0x82})}},
    SplitCase{"a lone link byte is a line", line10 + Bytes({0x26}), {line10, Bytes({0x26})}},
    SplitCase{"an empty program", std::string(), {}},
    SplitCase{"only the end marker", Bytes({0, 0}), {}}));

using LineBytesTest = ParserTest;

TEST_F(LineBytesTest, OfIntermediateCodeAreTheOpenedFilesBytes)
{
    // A link field that the encoder would not write shows as the file holds it.
    const std::string program = Program({{10, "\x87"}, {20, "\x82 A"}});
    ASSERT_TRUE(parser.OpenData("prog.bin", program));
    const std::vector<std::string> lines = parser.GetParsedLineBytes("");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(program.substr(3, 6), lines[0]);
    EXPECT_EQ(program.substr(9, 8), lines[1]);
    EXPECT_EQ(Bytes({0x26, 0x07, 0x00, 0x0A, 0x87, 0x00}), lines[0]);
}

TEST_F(LineBytesTest, OfAListingAreTheLinesItsExportWouldWrite)
{
    ASSERT_TRUE(parser.OpenData("prog.bas", "10 PRINT\n20 DEL 5\n30 REM\n"));
    for (const char* basicType : {"", "Extended"}) {
        PsFileType type;
        type.SetBasicType(basicType);
        std::string exported;
        // Words that another type knows as keywords are reported, and the export is made all the same.
        parser.ExportToMemory(type, exported);
        ASSERT_GT(exported.size(), 3u) << basicType;
        ASSERT_TRUE(parser.OpenData("prog.bas", "10 PRINT\n20 DEL 5\n30 REM\n"));
        const std::vector<std::string> lines = parser.GetParsedLineBytes(basicType);
        EXPECT_EQ(SplitProgramLines(exported.substr(3)), lines) << basicType;
        ASSERT_EQ(3u, lines.size()) << basicType;
        EXPECT_EQ(Bytes({0x00, 0x14}), lines[1].substr(2, 2)) << basicType;
    }
    // DEL is a keyword of "Extended" only: elsewhere it stays letters.
    EXPECT_EQ("DEL 5", parser.GetParsedLineBytes("").at(1).substr(4, 5));
    EXPECT_EQ(Bytes({0xB5, ' ', '5', 0x00}), parser.GetParsedLineBytes("Extended").at(1).substr(4));
}

TEST_F(LineBytesTest, NoneWithNothingOpen)
{
    EXPECT_TRUE(parser.GetParsedLineBytes("").empty());
}

}  // namespace
