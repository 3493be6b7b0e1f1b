// tokenar-cli's commands types, info and show, its read options, usage errors, missing tables and bad input
// files, run through the built program.
#include "cli_testutil.h"
#include "outside_corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace clitest;

namespace {

// Every usage error must print text containing this prefix on standard error.
const std::string usageText = "Usage: tokenar-cli";
const std::string upArrow = "\xE2\x86\x91";     // the Screen type's character for 0x5E
const std::string eAcute = "\xC3\xA9";          // U+00E9

// 0x90 is CIRCLE of the dialect Ext only, so this program is detected as Ext.
const std::string circleProgram = Program({{10, "\x90"}});
// 0x82 lists as PRINT in the test tables. The default character type, Screen, shows the '^' in the
// string as upArrow.
const std::string printProgram = Program({{10, "\x82 \"^\""}});

// Counts the occurrences of `part` in `text`.
size_t Occurrences(const std::string& text, const std::string& part)
{
    // Counts non-overlapping occurrences: each search resumes after the previous match, so "aa"
    // occurs once in "aaa".
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class CliCommands : public CliTest {};

// Each line is "basic" or "char", a tab, then the type name. The common section comes first with
// an empty name, and the other types follow in the order of the test tables.
TEST_F(CliCommands, TypesListsBasicThenCharacterTypesInTableOrder)
{
    const CliResult result = Run({"types"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "basic\t\nbasic\tExt\nbasic\tDisk\nchar\tScreen\nchar\tLatin\nchar\tPlain\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CliCommands, DataFolderMayBeRelativeAndHaveAnyName)
{
    RunOptions inFolder;
    inFolder.workingDir = dir.Path();
    // The relative --data is resolved against the working directory, with or without "./" and a
    // trailing slash.
    for (const std::string& data : {std::string("tables"), std::string("./tables/")}) {
        const CliResult result = RunCli({"types", "--data", data}, inFolder);
        EXPECT_EQ(result.status, 0) << data;
        // The first 12 characters cover the empty-named common section's line and the start of the
        // next basic line.
        EXPECT_EQ(result.out.substr(0, 12), "basic\t\nbasic") << data;
    }
}

// The message says why the table cannot be read, names it, and names the folder of --data instead of
// asking to put the file beside the program.
TEST_F(CliCommands, TableThatCannotBeOpenedIsRefusedWithTheLoadersMessage)
{
    // data ends in '/', so both the table path and the folder named in the hint keep that slash.
    // For example, folder "empty" and char_code.dat give "...(<dir>/empty/char_code.dat)" followed
    // by "...(<dir>/empty/)".
    const auto refusal = [this](const std::string& reason, const std::string& folder, const char* table) {
        const std::string data = dir.File(folder) + "/";
        return "Error: " + reason + " (" + data + table + ")\nThe code tables are read from the chosen folder. (" +
               data + ")\n";
    };
    // A folder with only the character table shows the basic table is still required. The empty
    // and missing folders show char_code.dat is the one reported when both tables are absent.
    dir.Write("onlychar/char_code.dat", charTable);
    dir.Write("empty/.keep", "");
    // Here char_code.dat is itself a folder, so the table is refused as not a regular file rather
    // than not found.
    dir.Write("folders/char_code.dat/.keep", "");
    const struct {
        std::string data;
        std::string err;
    } cases[] = {
        {dir.File("empty"), refusal("File not found.", "empty", "char_code.dat")},
        {dir.File("no-such-folder"), refusal("File not found.", "no-such-folder", "char_code.dat")},
        {dir.File("onlychar"), refusal("File not found.", "onlychar", "basic_code.dat")},
        {dir.File("folders"), refusal("Not a regular file.", "folders", "char_code.dat")},
    };
    for (const auto& c : cases) {
        // A missing table stops even "types", with status 2 and nothing on standard output.
        const CliResult result = RunCli({"--data", c.data, "types"});
        EXPECT_EQ(result.status, 2) << c.data;
        EXPECT_EQ(result.err, c.err) << c.data;
        EXPECT_EQ(result.out, "") << c.data;
    }
}

// The report shows the detected or chosen form, BASIC type, character type, whether a byte order
// mark was found, and where the data starts. Status is 1 when reading with the chosen types
// reports problems.
TEST_F(CliCommands, InfoDescribesTheSourceFormAfterTheReadOptions)
{
    const std::string utf8Latin = "10 PRINT \"" + eAcute + "\"\n";   // clean in Latin only
    const std::string asciiText = "10 A=^\xE9\n";                    // not UTF-8
    const struct {
        const char* why;
        std::string bytes;
        std::vector<std::string> options;
        std::string info;
        int status;
    } cases[] = {
        {"intermediate code takes the first clean BASIC type", circleProgram, {},
         "form: intermediate\nbasic-type: Ext\nchar-type: \nbom: 0\ndata-offset: 3\n", 0},
        {"the common section decodes CIRCLE as an invalid code", circleProgram, {"--basic-type", ""},
         "form: intermediate\nbasic-type: \nchar-type: \nbom: 0\ndata-offset: 3\n", 1},
        {"another dialect", circleProgram, {"--basic-type", "Disk"},
         "form: intermediate\nbasic-type: Disk\nchar-type: \nbom: 0\ndata-offset: 3\n", 1},
        {"UTF-8 text takes the first clean character type", utf8Latin, {},
         "form: utf8\nbasic-type: \nchar-type: Latin\nbom: 0\ndata-offset: 0\n", 0},
        {"a byte order mark moves the data start", Bytes({0xEF, 0xBB, 0xBF}) + "10 A\n", {},
         "form: utf8\nbasic-type: \nchar-type: Screen\nbom: 1\ndata-offset: 3\n", 0},
        {"bytes that are not UTF-8 make Ascii text", asciiText, {},
         "form: ascii\nbasic-type: \nchar-type: \nbom: 0\ndata-offset: 0\n", 0},
        {"utf8 without a name reads the list's first item for Ascii input", asciiText, {"--source", "utf8"},
         "form: utf8\nbasic-type: \nchar-type: Screen\nbom: 0\ndata-offset: 0\n", 1},
        {"the list keeps showing the detected character type", utf8Latin,
         {"--source", "ascii", "--source", "utf8"},
         "form: utf8\nbasic-type: \nchar-type: Latin\nbom: 0\ndata-offset: 0\n", 0},
        {"a name chosen in the list stays chosen", asciiText,
         {"--source", "utf8:Plain", "--source", "ascii", "--source", "utf8"},
         "form: utf8\nbasic-type: \nchar-type: Plain\nbom: 0\ndata-offset: 0\n", 1},
        {"reading in a character type that cannot convert the text", utf8Latin, {"--source", "utf8:Screen"},
         "form: utf8\nbasic-type: \nchar-type: Screen\nbom: 0\ndata-offset: 0\n", 1},
        {"a BASIC type re-reads no text", utf8Latin, {"--basic-type", "Ext"},
         "form: utf8\nbasic-type: \nchar-type: Latin\nbom: 0\ndata-offset: 0\n", 0},
    };
    // Every case writes the same "input" file again before running info on it with the case's
    // options.
    for (const auto& c : cases) {
        const CliResult result = RunOnInput("info", c.bytes, c.options);
        EXPECT_EQ(result.out, c.info) << c.why;
        EXPECT_EQ(result.status, c.status) << c.why;
        EXPECT_EQ(result.err, "") << c.why;
    }
}

TEST_F(CliCommands, ShowPrintsTheDisplayLinesAfterTheReadOptions)
{
    // The report that the common section gives for CIRCLE's code 0x90. Show prints it before the
    // listing and exits with 1.
    const std::string report = "----- Result Report -----\n"
                               "Linenumber:10 (Row:1 Col:0) [Binary->Ascii] Invalid BASIC code exists. (&H90)\n"
                               "-------------------------\n\n";
    // Display options apply in order, the last one wins, and a later --basic-type keeps the chosen
    // display type. The last cases pin text splitting and the shortest inputs: a lone 0xEF or 0xEF
    // 0xBB is read as text, not as a byte order mark.
    const struct {
        const char* why;
        std::string bytes;
        std::vector<std::string> options;
        std::string out;
        int status;
    } cases[] = {
        {"listing in the first character type", printProgram, {}, "10 PRINT \"" + upArrow + "\"\n", 0},
        {"another display type", printProgram, {"--display-type", "Plain"}, "10 PRINT \"^\"\n", 0},
        {"the last display type wins", printProgram, {"--display-type", "Screen", "--display-type", "Plain"},
         "10 PRINT \"^\"\n", 0},
        {"options apply in order", printProgram, {"--display-type", "Plain", "--display-type", "Screen"},
         "10 PRINT \"" + upArrow + "\"\n", 0},
        {"the display type survives a new BASIC type", printProgram,
         {"--display-type", "Plain", "--basic-type", "Ext"}, "10 PRINT \"^\"\n", 0},
        {"the report stands above the listing", circleProgram, {"--basic-type", ""}, report + "10 \xC2\x90\n", 1},
        {"Ascii text is shown in the first character type", "10 A=^\xE9\n", {}, "10 A=" + upArrow + eAcute + "\n",
         0},
        {"UTF-8 text is shown in its own character type", "10 PRINT \"" + eAcute + "\"\n", {},
         "10 PRINT \"" + eAcute + "\"\n", 0},
        {"CR, LF and CR LF mixed; empty lines skipped", "10 A\r20 B\n30 C\r\n\r\r40 D", {},
         "10 A\n20 B\n30 C\n40 D\n", 0},
        {"a NUL byte ends a line's text", Bytes({'1', '0', ' ', 'A', 0, 'x', '\n', '2', '0', ' ', 'B', '\n'}), {},
         "10 A\n20 B\n", 0},
        {"blanks around a line are trimmed", "  10 A  \n", {}, "10 A\n", 0},
        {"one byte 0xEF is not a byte order mark", Bytes({0xEF}), {}, "\xC3\xAF\n", 0},
        {"two bytes 0xEF 0xBB are not one either", Bytes({0xEF, 0xBB}), {}, "\xC3\xAF\xC2\xBB\n", 0},
        {"0xEF before text", Bytes({0xEF, '1', '0', ' ', 'A'}), {}, "\xC3\xAF" "10 A\n", 0},
        {"a one-byte program holds no lines", Bytes({0xFF}), {}, "", 0},
        {"a two-byte program holds no lines", Bytes({0xFF, 0xFF}), {}, "", 0},
        {"one byte of text", "A", {}, "A\n", 0},
        {"two bytes of line ends", "\r\n", {}, "", 0},
    };
    // An empty expected output for 0xFF, 0xFF 0xFF and "\r\n" means no listing lines at all, not
    // even an empty line.
    for (const auto& c : cases) {
        const CliResult result = RunOnInput("show", c.bytes, c.options);
        EXPECT_EQ(result.out, c.out) << c.why;
        EXPECT_EQ(result.status, c.status) << c.why;
        EXPECT_EQ(result.err, "") << c.why;
    }
}

TEST_F(CliCommands, ALineLongerThanAWriteIsShownWholeAlsoOnATerminal)
{
    // Three-byte characters from offset 3 on: a 64 KB piece of the line would end inside one, and its lone
    // second byte (0x86) would show as a placeholder on a terminal.
    std::string line = "10 ";
    // The line is 3 + 50000 × 3 = 150003 bytes, much longer than one 64 KB piece.
    for (int i = 0; i < 50000; ++i)
        line += upArrow;
    // Run once with pipes and once with a raw pseudo terminal, where a split character would
    // become visible.
    for (const bool terminal : {false, true}) {
        RunOptions options;
        options.terminal = terminal;
        const CliResult result = Run({"show", dir.Write("long.txt", line + "\n")}, options);
        EXPECT_EQ(result.status, 0) << terminal;
        // EXPECT_TRUE instead of EXPECT_EQ, so a failure prints the output's size instead of 150
        // KB of text.
        EXPECT_TRUE(result.out == line + "\n") << "terminal " << terminal << ": " << result.out.size() << " bytes";
    }
}

TEST_F(CliCommands, FilesTheParserRefusesGiveTheErrorAndNothingElse)
{
    const std::string zhe = "\xD0\xB6";          // U+0436: two bytes no character type converts
    const std::string euro = "\xE2\x82\xAC";     // U+20AC: three such bytes
    // 100 two-byte characters plus one three-byte euro make 101 unconvertible characters, one more
    // than the 100 the next test shows are only reported.
    std::string words101 = "10 ";
    for (int i = 0; i < 100; ++i)
        words101 += zhe;
    words101 += euro + "\n20 B\n";
    // The .keep file makes "folder" exist as a directory, so it can be passed as an input path.
    dir.Write("folder/.keep", "");
    const struct {
        const char* why;
        std::string path;
        std::string err;
    } cases[] = {
        {"empty file", dir.Write("empty", ""), "Error: File is empty.\n"},
        {"protected program", dir.Write("protected", Bytes({0xFE, 0x00, 0x10})), "Error: File is probably encrypted.\n"},
        {"control code first", dir.Write("control", Bytes({0x01, 'A'})), "Error: File is probably no BASIC data.\n"},
        {"NUL first", dir.Write("nul", Bytes({0x00, 'A'})), "Error: File is probably no BASIC data.\n"},
        {"21 invalid codes", dir.Write("codes21", Program({{10, std::string(21, '\x01')}})),
         "Error: Parse stopped. Too many invalid BASIC codes exist.\n"},
        {"101 unconvertible characters", dir.Write("chars101", words101),
         "Error: Parse stopped. Too many invalid characters exist.\n"},
        {"missing file", dir.File("missing"), "Error: File not found.\n"},
        {"a folder", dir.File("folder"), "Error: Not a regular file.\n"},
        {"a device", "/dev/zero", "Error: Not a regular file.\n"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"show", "info"}) {
            const CliResult result = Run({command, c.path});
            EXPECT_EQ(result.status, 2) << c.why << " " << command;
            // Drops the message's line feed and appends the path. For example, "Error: File is
            // empty.\n" becomes "Error: File is empty. (<dir>/empty)\n".
            const std::string named = c.err.substr(0, c.err.size() - 1) + " (" + c.path + ")\n";
            EXPECT_EQ(result.err, named) << c.why << " " << command;
            EXPECT_EQ(result.out, "") << c.why << " " << command;
        }
    }
}

// The limits just below the refusing counts: 20 invalid codes and 100 unconvertible characters
// give a report and status 1 instead of an error.
TEST_F(CliCommands, ProblemsUpToTheLimitsAreReportedNotRefused)
{
    std::string words100 = "10 ";
    for (int i = 0; i < 100; ++i)
        words100 += "\xD0\xB6";
    words100 += "\n20 B\n";
    const struct {
        const char* why;
        std::string bytes;
        std::string message;
        size_t count;
    } cases[] = {
        {"20 invalid codes", Program({{10, std::string(20, '\x01')}}), "Invalid BASIC code exists.", 20},
        {"100 unconvertible characters", words100, "Character has no code in this character type.", 100},
    };
    for (const auto& c : cases) {
        const CliResult result = Run({"show", dir.Write("input", c.bytes)});
        EXPECT_EQ(result.status, 1) << c.why;
        // rfind with position 0 only tests whether the output starts with the report's header
        // line.
        EXPECT_EQ(result.out.rfind("----- Result Report -----\n", 0), 0u) << c.why;
        // Each problem is listed once, and none of the listed problems may say the reading was
        // aborted.
        EXPECT_EQ(Occurrences(result.out, c.message), c.count) << c.why;
        EXPECT_EQ(Occurrences(result.out, "Aborted"), 0u) << c.why;
    }
}

TEST_F(CliCommands, UsageErrorsExitWith64AndListTheKnownNames)
{
    const std::string program = dir.Write("prog.bin", circleProgram);
    const std::string text = dir.Write("prog.bas", "10 FOR\n");
    // The known names are quoted and comma-separated in table order, the common section as "".
    const std::string basicNames = "\"\", \"Ext\", \"Disk\"";
    const std::string charNames = "\"Screen\", \"Latin\", \"Plain\"";
    // c.mentions only has to appear somewhere in standard error, along with usageText. That way
    // the test pins which option or name is blamed, not the full wording.
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{}, "subcommand"},
        {{"list"}, "unknown command \"list\""},
        {{"lst", text}, "unknown command \"lst\""},
        {{"show", text, "-o", dir.File("x")}, "show takes no option -o"},
        {{"info", text, "--bom"}, "info takes no option --bom"},
        {{"show", text, "--to=ascii"}, "show takes no option --to"},
        {{"info"}, "FILE"},
        {{"info", text, text}, "FILE"},
        {{"show", text, "--source", "latin"}, "--source"},
        {{"show", text, "--source", "utf8:Nope"}, charNames},
        {{"show", text, "--source", "utf8:"}, charNames},
        {{"show", text, "--basic-type", "Nope"}, basicNames},
        {{"show", text, "--display-type", "Nope"}, charNames},
        {{"info", text, "--display-type", "Plain"}, "--display-type"},
        {{"show", program, "--source", "ascii"}, "intermediate"},
        {{"info", program, "--source", "utf8:Latin"}, "intermediate"},
        {{"export", text, "-o", dir.File("x")}, "--to"},
        {{"export", text, "--to", "basic", "-o", dir.File("x")}, "basic"},
        {{"export", text, "--to", "ascii"}, "-o"},
        {{"export", program, "--to", "bin", "-o", dir.File("x")}, "--to bin"},
        {{"export", text, "--to", "utf8", "--char-type", "Nope", "-o", dir.File("x")}, charNames},
        {{"export", text, "--to", "ascii", "--newline-ascii", "lfcr", "-o", dir.File("x")}, "--newline-ascii"},
        {{"export", text, "--to", "utf8", "--newline-utf8", "", "-o", dir.File("x")}, "--newline-utf8"},
        {{"export", text, "--to", "bin", "--start-addr", "4", "-o", dir.File("x")}, "&H0601, &H1E01, &H2601, &H3E01"},
        // The addresses offered before the machine's own are refused.
        {{"export", text, "--to", "bin", "--start-addr", "&H2768", "-o", dir.File("x")}, "--start-addr"},
        {{"export", text, "--to", "bin", "--start-addr", "&H1234", "-o", dir.File("x")}, "--start-addr"},
        {{"export", text, "--to", "bin", "--start-addr", "0x", "-o", dir.File("x")}, "--start-addr"},
        {{"export", text, program, "--to", "ascii", "-o", dir.File("x")}, "folder"},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(c.args);
        // The last argument labels a failure; the empty argument list has none, so "(none)" stands
        // in.
        const std::string shown = c.args.empty() ? std::string("(none)") : c.args.back();
        EXPECT_EQ(result.status, 64) << shown;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << shown << "\n" << result.err;
        EXPECT_NE(result.err.find(usageText), std::string::npos) << shown;
        EXPECT_EQ(result.out, "") << shown;
    }
    // Several cases name dir.File("x") as the output file. It must not exist afterwards, so usage
    // errors are found before any output is written.
    EXPECT_FALSE(dir.Exists("x"));
}

// "--" ends the options: a file whose name begins with a hyphen can be given.
TEST_F(CliCommands, DoubleHyphenEndsTheOptions)
{
    // The name starts with a hyphen, so without "--" it would be read as an option.
    dir.Write("-x.bas", "10 FOR\n");
    RunOptions inFolder;
    // Relative names like "-x.bas" and "out.bin" are resolved in the test folder, where the check
    // for out.bin looks.
    inFolder.workingDir = dir.Path();
    const CliResult shown = Run({"show", "--", "-x.bas"}, inFolder);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, "10 FOR\n");
    const CliResult exported = Run({"export", "--to", "bin", "-o", "out.bin", "--", "-x.bas"}, inFolder);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(dir.Exists("out.bin"));
}

TEST_F(CliCommands, EmptyBasicTypeNameMayBeWrittenWithAnEqualsSign)
{
    const std::string program = dir.Write("prog.bin", circleProgram);
    // "--basic-type=" gives an empty name, the common section. As in the info cases, CIRCLE's code
    // is then invalid, so the status is 1.
    const CliResult result = Run({"info", program, "--basic-type="});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("basic-type: \n"), std::string::npos);
}

TEST_F(CliCommands, HelpAndVersionNeedNoTables)
{
    // --data names a folder that does not exist, so success shows --version reads no tables.
    const CliResult version = RunCli({"--data", dir.File("none"), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tokenar-cli ") + TOKENAR_VERSION + "\n");
    // A command's name as an option's value chooses no command: the help is the program's, with every command.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--data", "export", "--help"}}) {
        const CliResult help = RunCli(args);
        EXPECT_EQ(help.status, 0);
        for (const char* command : {"types", "info", "show", "export", "renumber", "xref", "check", "tables", "ls",
                                    "format", "rewrite"})
            EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
    // A command's own help is distinct from the program's: export's help must mention its
    // --start-addr option.
    const CliResult exportHelp = RunCli({"export", "--help"});
    EXPECT_EQ(exportHelp.status, 0);
    EXPECT_NE(exportHelp.out.find("--start-addr"), std::string::npos);
}

// "--version" alone is answered before the locale is loaded and the command grammar is built; the line must be
// the one the grammar prints when other options come first, in any language.
TEST_F(CliCommands, VersionIsTheSameLineHoweverItIsAsked)
{
    RunOptions japanese;
    // LC_ALL and LC_MESSAGES are set empty, so only LANGUAGE and LANG decide the language of the
    // messages.
    japanese.environment = {{"LANGUAGE", "ja"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
    const struct {
        const char* asked;
        std::vector<std::string> args;
        RunOptions options;
    } cases[] = {
        {"alone", {"--version"}, {}},
        {"alone, in Japanese", {"--version"}, japanese},
        {"after --data, in Japanese", {"--data", dir.File("none"), "--version"}, japanese},
    };
    // All three ways must print the same line with status 0, and nothing on standard error.
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.args, c.options);
        EXPECT_EQ(result.status, 0) << c.asked;
        EXPECT_EQ(result.out, std::string("tokenar-cli ") + TOKENAR_VERSION + "\n") << c.asked;
        EXPECT_EQ(result.err, "") << c.asked;
    }
}

TEST(CliShippedTables, TypesListsBothTablesFromTheFolderBesideTheProgram)
{
    // Without --data the program uses its default tables, whose names this test does not fix. It
    // checks only the shape of the output.
    const CliResult result = RunCli({"types"});
    ASSERT_EQ(result.status, 0) << result.err;
    size_t basic = 0, chars = 0;
    size_t start = 0;
    // Splits the output at line feeds. start ends just past the last line feed found.
    for (size_t end = result.out.find('\n'); end != std::string::npos; end = result.out.find('\n', start)) {
        const std::string line = result.out.substr(start, end - start);
        start = end + 1;
        if (line.rfind("basic\t", 0) == 0) {
            // Once a character type has been counted, a later BASIC line means the two groups are
            // interleaved.
            EXPECT_EQ(chars, 0u) << "a BASIC type after the character types: " << line;
            ++basic;
        } else {
            EXPECT_EQ(line.rfind("char\t", 0), 0u) << line;
            ++chars;
        }
    }
    // The last line must end with a line feed; any trailing text would leave start short of the
    // size.
    EXPECT_EQ(start, result.out.size());
    EXPECT_GT(basic, 0u);
    EXPECT_GT(chars, 0u);
}

// Both programs use Extended Color BASIC keywords and none of a later level.
void CheckDetectedAsIntermediateCode(const std::string& program)
{
    // Uses the default tables, so the BASIC type is named as those tables name it. Only the first
    // two lines and the data offset are checked, not the character type or byte order mark.
    const CliResult result = RunCli({"info", program});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("form: intermediate\nbasic-type: Extended Color BASIC\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\ndata-offset: 3\n"), std::string::npos) << result.out;
}

TEST(CliShippedTablesCorpus, RealProgramIsDetectedAsIntermediateCode)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    // A program from the outside corpus, so this test also depends on that folder.
    CheckDetectedAsIntermediateCode(outside_corpus::Dir() + "ah-drive0-ants.bas");
}

TEST(CliShippedTables, FixtureProgramIsDetectedAsIntermediateCode)
{
    // The same check on a file kept with the tests, so it runs without the outside corpus.
    CheckDetectedAsIntermediateCode(outside_corpus::FixturesDir() + "keywords-extended.bas");
}

}  // namespace
