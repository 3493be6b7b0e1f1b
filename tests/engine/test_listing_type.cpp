// Tests of the BASIC type chosen for a listing (on opening, on reading it again, and as the export's default
// through the session), of the problem reported when an export stores another type's keyword as letters,
// of the code or character that report lines name, and of the proposed export name.
#include "io_fixture.h"
#include "session.h"

#include <string>
#include <vector>

using iofixture::EndsWith;
using iofixture::ParserTest;
using iofixture::Program;
using testutil::Bytes;

namespace {

// The ends of the report's problem lines in the display, without heading and closing lines.
std::vector<std::string> ReportedProblems(const TextLines& display)
{
    std::vector<std::string> problems;
    for (size_t i = 1; i + 1 < display.size() && display[i] != "-------------------------"; ++i)
        problems.emplace_back(display[i].substr(display[i].find('[')));
    return problems;
}

class ListingTypeTest : public ParserTest {};

TEST_F(ListingTypeTest, TextIsGivenTheFirstBasicTypeThatKnowsItsKeywords)
{
    const struct {
        const char* name;
        std::string text;
        const char* basicType;
    } cases[] = {
        {"common keywords only", "10 PRINT 1\n20 FOR\n", ""},
        {"a keyword that only the dialect knows", "10 PRINT\n20 DEL 10\n", "Extended"},
        {"lower case is looked up as the encoder looks it up", "10 del 10\n", "Extended"},
        {"inside a string constant the word is text", "10 PRINT \"DEL\"\n", ""},
        {"inside a remark the word is text", "10 REM DEL\n", ""},
        {"inside a name the word is part of the name", "10 ADEL=1\n", ""},
        {"Ascii text (not UTF-8) too", "10 DEL \xFF\n", "Extended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parser.OpenData("in.txt", c.text));
        EXPECT_EQ(parser.GetOpenedBasicType(), c.basicType);
    }
}

TEST_F(ListingTypeTest, WhenEveryTypeStoresSomeKeywordAsLettersTheFirstWithFewestIsTaken)
{
    // "[]" knows neither word; "A" stores BBB as letters, "B" stores AAA: one each, so "A".
    TempFolder tables;
    tables.WriteTables("[]\n87,PRINT\n[A]\nC0,AAA\n[B]\nC1,BBB\n", iofixture::CharTable());
    Parse own(tables.Path());
    ASSERT_TRUE(own.Init());
    const TextLines listing = {"10 AAA:BBB", "20 AAA"};
    EXPECT_EQ(own.BasicTypeForListing(listing), "A");
    EXPECT_EQ(own.BasicTypeForListing({"10 BBB"}), "B");
    EXPECT_EQ(own.BasicTypeForListing({}), "");
}

TEST_F(ListingTypeTest, TheSessionFollowsTheListingOnOpeningAndReadingAgainAndExportsInItsType)
{
    Session session(parser);
    ASSERT_TRUE(session.OpenData("in.txt", "10 DEL 10\n"));
    EXPECT_EQ(session.BasicTypeSelection(), "Extended");

    std::string bytes;
    PsFileType type = session.ExportType(ExportForm::Intermediate, std::string());
    EXPECT_TRUE(parser.ExportToMemory(type, bytes));
    EXPECT_EQ(bytes, Program({{10, "\xB5 10"}}));

    // Chosen by hand, the common section stores DEL as letters and says so.
    EXPECT_FALSE(session.SelectBasicType(""));   // text input is not read again for a BASIC type
    type = session.ExportType(ExportForm::Intermediate, std::string());
    EXPECT_FALSE(parser.ExportToMemory(type, bytes));
    const TextLines display = session.DisplayLines();
    EXPECT_EQ(ReportedProblems(display),
              (std::vector<std::string>{
                  "[Ascii->Binary] Keyword of another BASIC type is stored as letters. (DEL: Extended)"}));
    EXPECT_EQ(bytes, Program({{10, "DEL 10"}}));

    // Reading the text again chooses again.
    ASSERT_TRUE(session.SelectAscii());
    EXPECT_EQ(session.BasicTypeSelection(), "Extended");
}

TEST_F(ListingTypeTest, TheDisplayPassedLineByLineIsTheDisplay)
{
    Session session(parser);
    // An invalid code heads the display with a report; 0x5C is the yen sign in the character type "Yen".
    // Line 25 lists 20,000 PRINT tokens (100,000 characters), which come in pieces.
    ASSERT_TRUE(session.OpenData(
        "in.dat", Program({{10, "A\xC1"}, {20, "\x87 \"\x5C\""}, {25, std::string(20000, '\x87')}, {30, ""}})));
    ASSERT_TRUE(session.SelectDisplayType("Yen"));
    size_t pieces = 0;
    const auto passed = [&](bool withReport) {
        TextLines lines;
        std::string line;
        pieces = 0;
        session.ForEachDisplayLine(withReport, [&](std::string_view piece, bool endsLine) {
            line += piece;
            ++pieces;
            if (endsLine) {
                lines.push_back(line);
                line.clear();
            }
        });
        EXPECT_EQ(line, "") << "the last piece did not end its line";
        return lines;
    };
    ASSERT_GT(session.DisplayLines().size(), session.ProgramLines().size());
    EXPECT_EQ(passed(true), session.DisplayLines());
    const TextLines program = passed(false);
    EXPECT_EQ(program, session.ProgramLines());
    EXPECT_GT(pieces, program.size()) << "the long line comes in more than one piece";
    ASSERT_EQ(program.size(), 4u);
    EXPECT_EQ(program[2].size(), 3 + 5 * 20000u);
    EXPECT_EQ(program.back(), "30 ");
}

TEST_F(ListingTypeTest, ReportLinesNameTheCodeOrCharacterAtFault)
{
    Session session(parser);
    const struct {
        const char* name;
        std::string input;
        ExportForm form;   // exported after opening; its report is checked
        std::vector<std::string> problems;
    } cases[] = {
        {"an invalid BASIC code", Program({{10, "A\xC1"}}), ExportForm::Ascii,
         {"[Binary->Ascii] Invalid BASIC code exists. (&HC1)"}},
        {"a byte the encoder does not know", "10 PRINT A\xE9\n", ExportForm::Intermediate,
         {"[Ascii->Binary] Invalid character exists. (&HE9)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.OpenData("in.dat", c.input));
        std::string bytes;
        PsFileType type = session.ExportType(c.form, std::string());
        EXPECT_FALSE(parser.ExportToMemory(type, bytes));
        EXPECT_EQ(ReportedProblems(session.DisplayLines()), c.problems);
    }

    // UTF-8 text read in a type that lacks a character: the character once; a stray byte by its code.
    ParseResult result;
    std::string converted;
    parser.ConvUTF8ToAsciiOneLine("Plain", 0, "10 \xE2\x96\x97\xFF", converted, &result);
    TextLines lines;
    result.Report(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(EndsWith(lines[0], "Character has no code in this character type. (U+2597 \xE2\x96\x97)")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], "Invalid UTF-8 code exists. (&HFF)")) << lines[1];

    result.Empty();
    parser.ConvAsciiToUTF8OneLine(0, "10 \x80", "Plain", converted, &result);
    lines.clear();
    result.Report(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(EndsWith(lines[0], "cannot convert to UTF-8 exists. (&H80)")) << lines[0];
}

TEST_F(ListingTypeTest, TheProposedExportNameIsNeverTheInputItself)
{
    Session session(parser);
    const struct {
        const char* input;
        std::string bytes;
        ExportForm form;
        const char* folder;
        const char* proposed;
    } cases[] = {
        {"/home/u/prog.bin", Program({{10, "\x87"}}), ExportForm::Ascii, "/home/u/", "prog.bas"},
        {"/home/u/prog.bas", "10 PRINT\n", ExportForm::Intermediate, "/home/u/", "prog.bin"},
        {"/home/u/prog.bas", "10 PRINT\n", ExportForm::Ascii, "/home/u/", "prog-ascii.bas"},
        {"/home/u/prog.bas", "10 PRINT\n", ExportForm::Ascii, "/home/u/out/", "prog.bas"},
        {"/home/u/prog.txt", "10 PRINT\n", ExportForm::Utf8, "/home/u/", "prog-utf8.txt"},
        {"/home/u/prog.bin", "10 PRINT\n", ExportForm::Intermediate, "/home/u/", "prog-tokens.bin"},
        {"/home/u/PROG.BAS", "10 PRINT\n", ExportForm::Ascii, "/home/u/", "PROG-ascii.bas"},
        {"prog.bas", "10 PRINT\n", ExportForm::Ascii, "", "prog-ascii.bas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " into " + c.folder);
        ASSERT_TRUE(session.OpenData(c.input, c.bytes));
        EXPECT_EQ(session.ProposedExportNameIn(c.form, c.folder), c.proposed);
    }
}

}  // namespace
