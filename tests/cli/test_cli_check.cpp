// tokenar-cli's check (the round trip of each file, also over the corpus) and tables check (the warnings
// about broken code tables), run through the built program.
#include "cli_testutil.h"
#include "outside_corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace clitest;

namespace {

// A verdict whose message names the file: "(FILE)" stands for the file's path.
std::string NamingFile(const std::string& line, const std::string& path)
{
    // Only the first "(FILE)" is replaced, and the 6 skips its six characters. For example,
    // "refused: X (FILE)" with path "/t/0" becomes "refused: X (/t/0)". A verdict without the
    // placeholder, such as "ok", comes back unchanged.
    const size_t at = line.find("(FILE)");
    return at == std::string::npos ? line : line.substr(0, at) + "(" + path + ")" + line.substr(at + 6);
}


// Inherits CliTest, so each test gets a fresh folder with the test tables, and Run passes them
// with --data.
class CliCheck : public CliTest {};

// Each case is checked alone, and then all files are checked in one run. That run must keep the
// argument order and exit with the highest status of the cases.
TEST_F(CliCheck, OneLinePerFileAndTheWorstStatus)
{
    // Each case pairs input bytes with the verdict after "FILE: " and the exit status of checking
    // that file alone. Status 0 is ok, 1 is a failed round trip and 2 is a refused file.
    const struct {
        const char* why;
        std::string bytes;
        std::string line;   // behind "FILE: "
        int status;
    } cases[] = {
        {"a program that comes back", Program({{10, "\x82 \"a\""}, {20, "\x81 10"}}), "ok", 0},
        {"a name in lower case", Program({{10, "\x82 a"}}),
         "differs through Ascii text: line 10 (row 1), column 3: expected 61, found 41", 1},
        {"a blank at the end of a line", Program({{10, "\x82 "}}),
         "differs through Ascii text: line 10 (row 1), column 2: expected 20, found end of line", 1},
        {"Ascii text with a lower-case name", "\r10 A=\"\x80\"\r20 b\r",
         "differs through intermediate code: line 20 (row 2), column 4: expected 62, found 42", 1},
        {"a UTF-8 character that Ascii text shows as another", "10 PRINT \"^\"\n",
         "differs through Ascii text: line 10 (row 1), column 11: expected 5E 22, found E2 86 91 22", 1},
        {"a program without lines", Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00}), "fails through Ascii text: File is empty. (FILE)",
         1},
        {"a file that is no program", Bytes({0x01, 'A'}), "refused: File is probably no BASIC data. (FILE)", 2},
    };
    std::vector<std::string> files;
    std::string expected;
    int worst = 0;
    for (const auto& c : cases) {
        // Each file is named after its index, "0", "1" and so on. files.size() is read before the
        // push, so the names are distinct and follow the order of the cases.
        const std::string file = dir.Write(std::to_string(files.size()), c.bytes);
        // The file's verdict and status when it is checked by itself, to compare with the combined
        // run below.
        const CliResult alone = Run({"check", file});
        EXPECT_EQ(alone.out, file + ": " + NamingFile(c.line, file) + "\n") << c.why;
        EXPECT_EQ(alone.status, c.status) << c.why;
        files.push_back(file);
        // Built in the order of the cases, which is also the order the files are passed to the
        // combined run.
        expected += file + ": " + NamingFile(c.line, file) + "\n";
        // With the statuses of these cases (0, 1, 1, 1, 1, 1, 2) the combined run must exit with
        // 2.
        worst = std::max(worst, c.status);
    }
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), files.begin(), files.end());
    // One "check" with every file: each file still gets its own line, and a refused file does not
    // stop the files after it.
    const CliResult all = Run(args);
    EXPECT_EQ(all.out, expected);
    EXPECT_EQ(all.status, worst);
    // Only the refused file writes to standard error; files that fail or differ do not. The
    // refused case is last, so its path is files.back().
    EXPECT_EQ(all.err, "Error: File is probably no BASIC data. (" + files.back() + ")\n");
}

TEST_F(CliCheck, ReadOptionsChooseHowEachFileIsRead)
{
    // 91 is a keyword of Disk that Ascii text cannot hold (U+03A9); in the common section it is an invalid
    // code, which is listed and tokenised again as itself.
    WriteTables(std::string(basicTable) + "91,\xCE\xA9\n", charTable);
    // A program of one line whose only token is 0x91, the code given a non-Ascii keyword by the
    // extra table line.
    const std::string omega = dir.Write("omega.bas", Program({{10, "\x91"}}));
    // Holds '^', which the default reading turns into a three-byte UTF-8 character, so the text
    // does not come back unchanged.
    const std::string caret = dir.Write("caret.txt", "10 PRINT \"^\"\n");
    // The same two files read with different options. --source and --basic-type change the
    // verdict, but never the exit status's meaning or standard error.
    const struct {
        std::vector<std::string> args;
        std::string out;
        int status;
    } cases[] = {
        {{"check", caret}, caret + ": differs through Ascii text: line 10 (row 1), column 11: expected 5E 22, found "
                                   "E2 86 91 22\n", 1},
        {{"check", caret, "--source", "utf8:Plain"}, caret + ": ok\n", 0},
        {{"check", caret, "--source", "ascii"}, caret + ": ok\n", 0},
        {{"check", omega}, omega + ": fails through Ascii text: Export stopped. A keyword cannot be written as Ascii text.\n",
         1},
        {{"check", omega, "--basic-type", ""}, omega + ": ok\n", 0},
    };
    // c.args.back() labels a failure; it tells the cases apart well enough, since the option
    // values differ.
    for (const auto& c : cases) {
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.out, c.out) << c.args.back();
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_EQ(result.err, "") << c.args.back();
    }

    // An unknown BASIC type name is a usage error (64) and produces no verdict line at all.
    const CliResult unknown = Run({"check", caret, "--basic-type", "Nope"});
    EXPECT_EQ(unknown.status, 64);
    EXPECT_NE(unknown.err.find("--basic-type: unknown BASIC type \"Nope\""), std::string::npos);
    EXPECT_EQ(unknown.out, "");
}

// The corpus files that do not come back as they are, and why; every other corpus file comes back.
const std::map<std::string, std::string> corpusVerdicts = {
    // Every function code lacks its bit 7: too many invalid codes in every dialect.
    {"ah-cocoutil-alllramp.bas", "refused: Parse stopped. Too many invalid BASIC codes exist. (FILE)"},
    // Its listing, as the machine and another tool print it, has lines without a line number, which are
    // tokenised as line 0.
    {"ah-cocoutil-alllramp.rom.txt",
     "differs through intermediate code: line 0 (row 18), column 1: expected 49 46 4A 3E 31 38 30 54, found 30 20 "
     "49 46 4A 3E 31 38"},
    {"ah-cocoutil-alllramp.txt",
     "differs through intermediate code: line 0 (row 15), column 1: expected 49 46 4A 3E 31 38 30 54, found 30 20 "
     "49 46 4A 3E 31 38"},
    // A program without lines lists as an empty file, which is not opened.
    {"ah-drive0-empty.bas", "fails through Ascii text: File is empty. (FILE)"},
    {"ah-drive0-empty.rom.txt", "refused: File is empty. (FILE)"},
    {"ah-drive0-empty.txt", "refused: File is empty. (FILE)"},
    // One line of 1776 token bytes: the encoder keeps 512 of them.
    {"ah-drive0-imposs.bas",
     "differs through Ascii text: line 10 (row 1), column 513: expected 42 22 3B 3A 87 22 34 43, found end of line"},
    {"ah-drive0-imposs.txt", "differs through intermediate code: line 10 (row 1), column 820: expected 42 22 3B 3A "
                             "50 52 49 4E, found end of line"},
    {"ah-drive0-imposs2.bas",
     "differs through Ascii text: line 10 (row 1), column 513: expected 42 22 3B 3A 87 22 34 43, found end of line"},
    {"ah-drive0-imposs2.txt", "differs through intermediate code: line 10 (row 1), column 820: expected 42 22 3B 3A "
                              "50 52 49 4E, found end of line"},
    // Lines 10, 9000 and 10000 hold more than 512 token bytes (and 4025 a keyword stored inside a name).
    {"ah-titles-phreak12.bas",
     "differs through Ascii text: line 10 (row 1), column 513: expected B3 34 38 3A 80 49 B3 30, found end of line"},
    {"ah-titles-phreak12.txt", "differs through intermediate code: line 10 (row 1), column 614: expected 3D 34 38 3A "
                               "46 4F 52 49, found end of line"},
};

TEST(CliCheckCorpus, EveryCorpusFileComesBackExceptTheNamedOnes)
{
    // The corpus lives outside the repository, so this test depends on that folder being present.
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const std::vector<std::string> names = CorpusFileNames();
    // Guards against a nearly empty listing passing vacuously: every name-by-name expectation
    // below would hold for zero files.
    ASSERT_GT(names.size(), 50u);
    std::vector<std::string> args = {"check"};
    for (const std::string& name : names)
        args.push_back(outside_corpus::Dir() + name);
    const CliResult result = RunCli(args);
    // Some corpus files are refused, so the worst status of the whole run is 2.
    EXPECT_EQ(result.status, 2);

    const std::vector<std::string> lines = Lines(result.out);
    // One output line per file, in argument order. Because the names are sorted, line i belongs to
    // names[i].
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const auto verdict = corpusVerdicts.find(names[i]);
        // Every corpus file not named in corpusVerdicts must come back unchanged.
        const std::string expected = verdict == corpusVerdicts.end() ? "ok" : verdict->second;
        const std::string path = outside_corpus::Dir() + names[i];
        EXPECT_EQ(lines[i], path + ": " + NamingFile(expected, path));
    }
    // Each named verdict must match a file that still exists, so a renamed or removed file cannot
    // leave an expectation that never runs.
    for (const auto& [name, verdict] : corpusVerdicts)
        EXPECT_TRUE(std::count(names.begin(), names.end(), name)) << name << " is missing from the corpus";
}

TEST_F(CliCheck, ShippedTablesGiveNoWarning)
{
    // RunCli, unlike Run, adds no --data, so this checks the tables the program finds by default.
    const CliResult result = RunCli({"tables", "check"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// Each line of the two broken tables triggers at most one warning. Warnings carry the table's path
// and a 1-based line number, and a line that is valid produces none.
TEST_F(CliCheck, EachWarningOfBrokenTablesWithFileAndLine)
{
    const std::string lineFaultsChar =
        "80,'x'\n"
        "[]\n"
        "[S]\n"
        "41\n"
        "8G,'\xC3\xA9'\n"
        " ,'\xC3\xA9'\n"
        "0x81,'\xC3\xA8'\n"
        "00123456789A,'\xC3\xAA'\n"
        "82,'\xC3\xAB',<>\n"
        "83,\xC3\xAB\n"
        "00,'\xC3\x87'\n"
        "84,'\xC3\xA0'\n"
        "84,'\xC3\xA1'\n"
        "85,'A'\n"
        "86,'\xC3\xA0'\n"
        "[S]\n";
    const std::string lineFaultsBasic =
        "80,X\n"
        "[]\n"
        "A\n"
        "8G,Y\n"
        "80,FOR\n"
        "FF,FN\n"
        "87,PRINT\n"
        "87,PRINT\n"
        "88,print\n"
        "FF00,Z\n"
        "81,\n"
        "[D]\n"
        "80,FOR\n"
        "FF80,Y\n"
        "90,FORMAT\n";
    // Each warning starts with the folder path, then this table prefix, then the line or
    // file-level message.
    const std::string c = "/char_code.dat: ";
    const std::string b = "/basic_code.dat: ";
    const struct {
        const char* folder;
        std::string charCode;
        std::string basicCode;
        // Listed in output order: every warning about char_code.dat before any about
        // basic_code.dat, each in line order.
        std::vector<std::string> warnings;   // behind the folder
    } cases[] = {
        {"lines", lineFaultsChar, lineFaultsBasic,
         {c + "line 1: the entry \"80,'x'\" comes before the first section header and is ignored",
          c + "line 2: a character type needs a name: the line \"[]\" is ignored",
          c + "line 4: the line \"41\" has no comma and is ignored",
          c + "line 5: the code \"8G\" is not hexadecimal; the entry is never used",
          c + "line 6: the entry has no code and is never used",
          c + "line 7: the code \"0x81\" is read as 81; write it in hexadecimal digits only",
          c + "line 8: the code \"00123456789A\" is longer than four bytes; it is read as 3456789A",
          c + "line 9: the code 82 is marked both \"<\" and \">\", so it is never used",
          c + "line 10: the code 83 has no text between single quotes",
          c + "line 11: the code 00 reads back into a 00 byte, which a program line cannot hold",
          c + "line 13: the code 84 is already shown by line 12; this entry is never shown (mark it \"<\" if it "
              "only reads back)",
          c + "line 14: the text \"A\" begins with a character below 80, which is never looked up; this entry "
              "never reads back (mark it \">\" if it only shows)",
          c + "line 15: the text \"\xC3\xA0\" already reads back as 84 (line 12); this entry never reads back (mark "
              "it \">\" if it only shows)",
          c + "line 16: the section \"S\" already begins on line 3; the entries below join it",
          b + "line 1: the entry \"80,X\" comes before the first section header and is ignored",
          b + "line 3: the line \"A\" has no comma and is ignored",
          b + "line 4: the code \"8G\" is not hexadecimal; the entry is never used",
          b + "line 8: the keyword \"PRINT\" with code 87 repeats line 7",
          b + "line 9: the keyword \"print\" is already on line 7 with code 87, so it is never tokenised as 88",
          b + "line 10: the code FF00 holds a 00 byte, which ends a program line",
          b + "line 11: the code 81 has no keyword",
          b + "line 13: the keyword \"FOR\" with code 80 repeats line 5 of the common section",
          b + "line 14: the code FF80 is never listed: the common section's code FF (line 6) matches first",
          b + "line 15: the keyword \"FORMAT\" is never tokenised: the common section's keyword \"FOR\" (line 5) "
              "matches first"}},
        {"latin1", "[S]\n80,'\xC3\xA9'\n81,'\xE9'\n", "[D]\n80,FOR\n",
         {c + "line 3: the first byte that is not UTF-8 is on this line, so the whole file is read as ISO-8859-1",
          b + "there is no common section \"[]\", which every BASIC type searches first"}},
        {"marks", "\xFE\xFF#x\n", "[]\n80,FOR\n",
         {c + "the file begins with a UTF-16 BE byte order mark but is not UTF-16 BE, so it is read as ISO-8859-1",
          c + "there is no character type section, so the program does not start"}},
    };
    // Each case gets its own folder named after it, holding both tables, so cases cannot affect
    // each other.
    for (const auto& k : cases) {
        const std::string folder = dir.File(k.folder);
        dir.Write(std::string(k.folder) + "/char_code.dat", k.charCode);
        dir.Write(std::string(k.folder) + "/basic_code.dat", k.basicCode);
        // The expected output prefixes each warning with the absolute folder path, as passed to
        // --data.
        std::string expected;
        for (const std::string& warning : k.warnings)
            expected += folder + warning + "\n";
        // --data may stand before or after the word tables.
        const CliResult before = RunCli({"--data", folder, "tables", "check"});
        const CliResult after = RunCli({"tables", "--data", folder, "check"});
        EXPECT_EQ(before.out, expected) << k.folder;
        EXPECT_EQ(after.out, expected) << k.folder;
        // Warnings alone give exit status 1 and nothing on standard error. Status and error are
        // asserted only for the first spelling; its output must match the second.
        EXPECT_EQ(before.status, 1) << k.folder;
        EXPECT_EQ(before.err, "") << k.folder;
    }
}

TEST_F(CliCheck, ATableThatCannotBeReadIsAnErrorAndTheOtherIsStillChecked)
{
    // The "half" folder has a basic table with one faulty line but no character table.
    const std::string folder = dir.File("half");
    dir.Write("half/basic_code.dat", "[]\nA\n");
    const CliResult result = RunCli({"--data", folder, "tables", "check"});
    // A table that cannot be read is an error (2, on standard error), yet the readable table's
    // warnings still appear on standard output.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Error: File not found. (" + folder + "/char_code.dat)\n");
    EXPECT_EQ(result.out, folder + "/basic_code.dat: line 2: the line \"A\" has no comma and is ignored\n");
}

}  // namespace
