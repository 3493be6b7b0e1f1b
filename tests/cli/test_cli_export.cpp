// tokenar-cli's export command: the bytes of each form with the output options, batches into a folder,
// standard output, and the targets it must refuse, run through the built program.
#include "cli_testutil.h"
#include "outside_corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

using namespace clitest;

namespace {

// The line each successful run writes to standard error; cases with an empty `err` expect it, and
// a run that reports problems prints its report instead.
const std::string complete = "----- Complete. -----\n\n";
// The error messages name the file they are about.
std::string SameFile(const std::string& path)
{
    // Refusal printed when an output is an input; `path` is the output as it was given, or
    // "standard output".
    return "Error: Cannot specify the same file. (" + path + ")\n";
}

std::string CannotWrite(const std::string& path)
{
    // Error for a target that opens but cannot be written, as with /dev/full, whether it is a file
    // or standard output.
    return "Error: Cannot write file. (" + path + ")\n";
}
// Expected UTF-8 output for the '^' byte under the first character type; asciiText shows `eAcute`
// likewise stands for its 0xE9 byte.
const std::string upArrow = "\xE2\x86\x91";
const std::string eAcute = "\xC3\xA9";

const std::string forText = "10 FOR\n";
// A program whose single line lists as 10 PRINT "^" under the default BASIC type, as the Ascii
// case shows.
const std::string printProgram = Program({{10, "\x82 \"^\""}});
// Lists as 10 CIRCLE under the default type, but the type chosen with --read-type "" reports its
// 0x90 byte as invalid.
const std::string circleProgram = Program({{10, "\x90"}});
const std::string latinText = "10 PRINT \"" + eAcute + "\"\n";
// Not UTF-8: it holds a raw 0xE9 byte, which Ascii output keeps and UTF-8 output maps through the
// character type.
const std::string asciiText = "10 A=^\xE9\n";

// One line "10 FOR" as intermediate code whose first line lies at `address`: the header holds the length of
// the 6-byte line and the end marker, the link the address of the end marker.
std::string ForProgram(int address)
{
    // The link is the address just past the 6-byte line: for 0x2601 it is 0x2607, and the header's
    // 0x0008 is those 6 bytes plus the 2-byte end marker.
    const int next = address + 6;
    // The link is stored high byte first, so 0x2607 becomes 0x26, 0x07.
    return Bytes({0xFF, 0x00, 0x08, next >> 8, next & 0xFF, 0x00, 0x0A, 0x80, 0x00, 0x00, 0x00});
}

// Uses the CliTest fixture's folder `dir` and runners unchanged.
class CliExport : public CliTest {};

TEST_F(CliExport, WritesEachFormWithTheOutputOptions)
{
    // `status` 1 marks runs whose output is still written but whose problems are reported in
    // `err`.
    const struct {
        const char* why;
        std::string input;
        std::vector<std::string> options;
        std::string output;
        int status;
        std::string err;   // empty: the completion line
    } cases[] = {
        {"text to intermediate code at the default address", forText, {"--to", "bin"}, ForProgram(0x2601), 0, ""},
        {"start address by index", forText, {"--to", "bin", "--start-addr", "0"}, ForProgram(0x0601), 0, ""},
        {"start address in BASIC notation", forText, {"--to", "bin", "--start-addr", "&H1E01"},
         ForProgram(0x1E01), 0, ""},
        {"start address with 0x", forText, {"--to", "bin", "--start-addr", "0x3E01"}, ForProgram(0x3E01), 0, ""},
        {"start address in lower case", forText, {"--to", "bin", "--start-addr", "&h2601"}, ForProgram(0x2601), 0,
         ""},
        {"Ascii text begins with a new line, CR by default", forText, {"--to", "ascii"}, "\r10 FOR\r", 0, ""},
        {"Ascii text with LF", forText, {"--to", "ascii", "--newline-ascii", "lf"}, "\n10 FOR\n", 0, ""},
        {"Ascii text with CR LF", forText, {"--to", "ascii", "--newline-ascii", "crlf"}, "\r\n10 FOR\r\n", 0, ""},
        {"UTF-8 text, LF by default", forText, {"--to", "utf8"}, "10 FOR\n", 0, ""},
        {"UTF-8 text with a byte order mark", forText, {"--to", "utf8", "--bom"}, "\xEF\xBB\xBF" "10 FOR\n", 0, ""},
        {"UTF-8 text with CR LF", forText, {"--to", "utf8", "--newline-utf8", "crlf"}, "10 FOR\r\n", 0, ""},
        {"UTF-8 text with CR", forText, {"--to", "utf8", "--newline-utf8", "cr"}, "10 FOR\r", 0, ""},
        {"intermediate code to UTF-8 in the first character type", printProgram, {"--to", "utf8"},
         "10 PRINT \"" + upArrow + "\"\n", 0, ""},
        {"intermediate code to UTF-8 in a chosen character type", printProgram,
         {"--to", "utf8", "--char-type", "Plain"}, "10 PRINT \"^\"\n", 0, ""},
        {"intermediate code to Ascii text", printProgram, {"--to", "ascii"}, "\r10 PRINT \"^\"\r", 0, ""},
        {"decoded with the BASIC type chosen for reading, problems reported", circleProgram,
         {"--to", "ascii", "--read-type", ""}, "\r10 \x90\r", 1,
         "----- Result Report -----\n"
         "Linenumber:10 (Row:1 Col:0) [Binary->Ascii] Invalid BASIC code exists. (&H90)\n"
         "-------------------------\n\n"},
        {"text encoded with the list's BASIC type: the first that knows its keywords", "10 CIRCLE\n", {"--to", "bin"},
         Bytes({0xFF, 0x00, 0x08, 0x26, 0x07, 0x00, 0x0A, 0x90, 0x00, 0x00, 0x00}), 0, ""},
        {"text encoded with a BASIC type that lacks its keyword: letters, reported", "10 CIRCLE\n",
         {"--to", "bin", "--basic-type", ""},
         Bytes({0xFF, 0x00, 0x0D, 0x26, 0x0C, 0x00, 0x0A, 'C', 'I', 'R', 'C', 'L', 'E', 0x00, 0x00, 0x00}), 1,
         "----- Result Report -----\n"
         "Linenumber:10 (Row:1 Col:3) [Ascii->Binary] Keyword of another BASIC type is stored as letters. (CIRCLE: "
         "Ext)\n"
         "-------------------------\n\n"},
        {"text encoded with a chosen BASIC type", "10 CIRCLE\n", {"--to", "bin", "--basic-type", "Ext"},
         Bytes({0xFF, 0x00, 0x08, 0x26, 0x07, 0x00, 0x0A, 0x90, 0x00, 0x00, 0x00}), 0, ""},
        {"UTF-8 text mapped through its character type", latinText, {"--to", "bin"},
         Bytes({0xFF, 0x00, 0x0C, 0x26, 0x0B, 0x00, 0x0A, 0x82, ' ', '"', 0xE9, '"', 0x00, 0x00, 0x00}), 0, ""},
        {"Ascii text keeps its bytes", asciiText, {"--to", "ascii"}, "\r10 A=^\xE9\r", 0, ""},
        {"Ascii text to UTF-8", asciiText, {"--to", "utf8"}, "10 A=" + upArrow + eAcute + "\n", 0, ""},
        {"mixed line ends", "10 A\r20 B\n30 C\r\n\r\r40 D", {"--to", "ascii", "--newline-ascii", "lf"},
         "\n10 A\n20 B\n30 C\n40 D\n", 0, ""},
        {"NUL bytes in text", Bytes({'1', '0', ' ', 'A', 0, 'x', '\n', '2', '0', ' ', 'B'}), {"--to", "utf8"},
         "10 A\n20 B\n", 0, ""},
        {"a program without lines gives an empty text", Bytes({0xFF}), {"--to", "ascii"}, "", 0, ""},
        {"no lines with a byte order mark", Bytes({0xFF, 0xFF}), {"--to", "utf8", "--bom"}, "\xEF\xBB\xBF", 0, ""},
        {"a lone 0xEF is a character the encoder reports", Bytes({0xEF}), {"--to", "bin"},
         Bytes({0xFF, 0x00, 0x08, 0x26, 0x07, 0x00, 0x00, 0xEF, 0x00, 0x00, 0x00}), 1,
         "----- Result Report -----\n"
         "Linenumber:0 (Row:1 Col:0) [Ascii->Binary] Line has no line number; it was stored as line 0.\n"
         "Linenumber:0 (Row:1 Col:0) [Ascii->Binary] Invalid character exists. (&HEF)\n"
         "-------------------------\n\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> options = c.options;
        // Every expected output is shorter than these 64 bytes, so any stale byte left after the
        // new contents would make the comparison fail.
        options.insert(options.end(), {"-o", dir.Write("target", std::string(64, 'x'))});   // replaced completely
        const CliResult result = RunOnInput("export", c.input, options);
        EXPECT_EQ(result.status, c.status) << c.why;
        EXPECT_EQ(dir.Read("target"), c.output) << c.why;
        // A run that reports problems shows the report instead of the completion line, not both.
        EXPECT_EQ(result.err, c.err.empty() ? complete : c.err) << c.why;
        // With -o naming a file, nothing may reach standard output.
        EXPECT_EQ(result.out, "") << c.why;
    }
}

TEST_F(CliExport, BatchConvertsEveryFileIntoTheFolderAndAFailureStopsNoOther)
{
    // Each input ends in a different extension; only the last one is replaced, so prog.v2.bas
    // becomes prog.v2.txt.
    const std::string a = dir.Write("in/a.bin", printProgram);
    const std::string empty = dir.Write("in/empty.bas", "");
    const std::string b = dir.Write("in/prog.v2.bas", asciiText);
    // Writing a file inside "out" creates the folder, so -o names an existing folder and the run
    // is a batch.
    dir.Write("out/.keep", "");
    const CliResult result = Run({"export", a, empty, b, "--to", "utf8", "-o", dir.File("out")});
    // The empty input makes the batch end with 2, yet the inputs after it are still converted.
    EXPECT_EQ(result.status, 2);
    // Each input's messages follow a "==> path <==" heading in the order the inputs were given.
    EXPECT_EQ(result.err, "==> " + a + " <==\n" + complete +
                              "==> " + empty + " <==\nError: File is empty. (" + empty + ")\n" +
                              "==> " + b + " <==\n" + complete);
    EXPECT_EQ(dir.Read("out/a.txt"), "10 PRINT \"" + upArrow + "\"\n");
    EXPECT_EQ(dir.Read("out/prog.v2.txt"), "10 A=" + upArrow + eAcute + "\n");
    // A failed input leaves no output, not even an empty one.
    EXPECT_FALSE(dir.Exists("out/empty.txt"));
}

TEST_F(CliExport, BatchNamesFollowTheFormAndTheWorstStatusWins)
{
    const std::string text = dir.Write("in/t.txt", forText);
    const std::string program = dir.Write("in/p.bin", printProgram);
    const std::string problems = dir.Write("in/e.bas", Bytes({0xEF}));
    dir.Write("out/.keep", "");
    const CliResult toBin = Run({"export", text, program, problems, "--to", "bin", "-o", dir.File("out")});
    // --to bin on intermediate code is a usage refusal, 64, which outranks the 1 that e.bas's
    // report alone would give.
    EXPECT_EQ(toBin.status, 64);
    // The refusal begins right after p.bin's heading; the rest of the usage text is not pinned
    // here.
    EXPECT_NE(toBin.err.find("==> " + program + " <==\ntokenar-cli: --to bin"), std::string::npos) << toBin.err;
    EXPECT_EQ(dir.Read("out/t.bin"), ForProgram(0x2601));
    EXPECT_FALSE(dir.Exists("out/p.bin"));
    // An input with reported problems is still written.
    EXPECT_TRUE(dir.Exists("out/e.bin"));

    const CliResult toAscii = Run({"export", text, problems, "--to", "ascii", "-o", dir.File("out")});
    // The lone 0xEF raises no report going to Ascii text, so the run ends with 0.
    EXPECT_EQ(toAscii.status, 0);
    EXPECT_EQ(dir.Read("out/t.bas"), "\r10 FOR\r");
    EXPECT_EQ(dir.Read("out/e.bas"), "\r\xEF\r");

    const CliResult withProblems = Run({"export", text, problems, "--to", "bin", "-o", dir.File("out")});
    // Without the refused input the worst status is e.bas's report, 1.
    EXPECT_EQ(withProblems.status, 1);
}

TEST_F(CliExport, BatchRefusesAnOutputThatWouldOverwriteAnInput)
{
    const std::string p = dir.Write("in/p.bin", printProgram);
    const std::string q = dir.Write("in/q.bin", circleProgram);
    // This file is both the third input and the output that p.bin's name maps to in the folder.
    const std::string old = dir.Write("out/p.bas", "10 OLD\n");
    const CliResult result = Run({"export", p, old, q, "--to", "ascii", "-o", dir.File("out")});
    EXPECT_EQ(result.status, 2);
    // p is refused because its output would be old, and old because its own output is itself; both
    // messages name old, and q is still converted.
    EXPECT_EQ(result.err, "==> " + p + " <==\n" + SameFile(old) + "==> " + old + " <==\n" + SameFile(old) + "==> " +
                              q + " <==\n" + complete);
    // Neither refused input touched out/p.bas.
    EXPECT_EQ(dir.Read("out/p.bas"), "10 OLD\n");
    EXPECT_EQ(dir.Read("out/q.bas"), "\r10 CIRCLE\r");
}

TEST_F(CliExport, TargetsThatAreTheInputAreRefused)
{
    const std::string input = dir.Write("sub/prog.bas", forText);
    // The hard link shares no spelling with the input, so only a check on the file itself, not its
    // path, can catch it.
    ASSERT_EQ(symlink(input.c_str(), dir.File("symlink.bas").c_str()), 0);
    ASSERT_EQ(link(input.c_str(), dir.File("hardlink.bas").c_str()), 0);
    RunOptions inFolder;
    // Lets the relative target "sub/prog.bas" resolve to the input.
    inFolder.workingDir = dir.Path();
    // dir.Path() ends in a separator, so the second and third entries are the input spelled
    // through "." and "..".
    const std::string targets[] = {
        input,
        dir.Path() + "./sub/prog.bas",
        dir.Path() + "sub/../sub/prog.bas",
        "sub/prog.bas",
        dir.File("symlink.bas"),
        dir.File("hardlink.bas"),
    };
    for (const std::string& target : targets) {
        for (const char* form : {"ascii", "utf8"}) {
            const CliResult result = Run({"export", input, "--to", form, "-o", target}, inFolder);
            EXPECT_EQ(result.status, 2) << target;
            // The message names the target as it was given, not its resolved path.
            EXPECT_EQ(result.err, SameFile(target)) << target;
            // The input must survive each refused run unchanged.
            EXPECT_EQ(dir.Read("sub/prog.bas"), forText) << target;
        }
    }
}

TEST_F(CliExport, TargetsThatCannotBeWrittenAreRefused)
{
    const std::string input = dir.Write("prog.bas", forText);
    const CliResult missingFolder = Run({"export", input, "--to", "bin", "-o", dir.File("missing/prog.bin")});
    EXPECT_EQ(missingFolder.status, 2);
    EXPECT_EQ(missingFolder.err, "Error: The folder does not exist. (" + dir.File("missing/prog.bin") + ")\n");
    // A missing folder is not created for the output.
    EXPECT_FALSE(dir.Exists("missing"));

    // A write that fails after the file was opened is an error, not a completed export.
    for (const char* form : {"bin", "ascii", "utf8"}) {
        // Opening /dev/full succeeds but every write fails for lack of space, which tests the
        // error path after opening.
        const CliResult full = Run({"export", input, "--to", form, "-o", "/dev/full"});
        EXPECT_EQ(full.status, 2) << form;
        // rfind with position 0 checks that the error output begins with the message.
        EXPECT_EQ(full.err.rfind(CannotWrite("/dev/full"), 0), 0u) << form << "\n" << full.err;
        EXPECT_EQ(full.err.find("Complete"), std::string::npos) << form;
    }
}

TEST_F(CliExport, NamesThatAreNotUtf8AreOpenedAndWrittenByteForByte)
{
    const std::string name = "prog\xE9";   // an ISO-8859-1 e-acute: not UTF-8
    const std::string input = dir.Write("in/" + name + ".bas", forText);
    const CliResult single = Run({"export", input, "--to", "utf8", "-o", dir.File(name + ".txt")});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(dir.Read(name + ".txt"), "10 FOR\n");

    dir.Write("out/.keep", "");
    const CliResult batch =
        Run({"export", input, dir.Write("in/other.bas", forText), "--to", "bin", "-o", dir.File("out")});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(dir.Read("out/" + name + ".bin"), ForProgram(0x2601));
    EXPECT_EQ(dir.Read("out/other.bin"), ForProgram(0x2601));
}

TEST_F(CliExport, DashWritesToStandardOutputTheBytesOfAFileExport)
{
    const struct {
        std::string input;
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {forText, {"--to", "bin", "--start-addr", "1"}, 0},
        {"10 circle\n", {"--to", "bin", "--basic-type", "Ext"}, 0},
        {forText, {"--to", "utf8", "--bom", "--newline-utf8", "crlf"}, 0},
        {printProgram, {"--to", "ascii"}, 0},
        {Bytes({0xEF}), {"--to", "bin"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> toFile = c.options;
        toFile.insert(toFile.end(), {"-o", dir.File("file")});
        std::vector<std::string> toStdout = c.options;
        toStdout.insert(toStdout.end(), {"-o", "-"});
        const CliResult file = RunOnInput("export", c.input, toFile);
        const CliResult dash = RunOnInput("export", c.input, toStdout);
        EXPECT_EQ(dash.status, c.status) << c.options[1];
        // Output written to "-" must be byte for byte what the same options write into a file.
        EXPECT_EQ(dash.out, dir.Read("file")) << c.options[1];
        EXPECT_EQ(dash.err, file.err) << c.options[1];
    }
}

TEST_F(CliExport, DashRefusesStandardOutputThatIsTheInputOrCannotBeWritten)
{
    const std::string input = dir.Write("prog.bas", forText);
    RunOptions appendToInput;
    // Standard output opens the input for appending, so writing to it would change the input.
    appendToInput.stdoutPath = input;
    appendToInput.appendStdout = true;
    const CliResult same = Run({"export", input, "--to", "utf8", "-o", "-"}, appendToInput);
    EXPECT_EQ(same.status, 2);
    // Standard output that is the input is refused by name, and nothing is appended.
    EXPECT_EQ(same.err, SameFile("standard output"));
    EXPECT_EQ(dir.Read("prog.bas"), forText);

    RunOptions full;
    full.stdoutPath = "/dev/full";
    const CliResult noSpace = Run({"export", input, "--to", "utf8", "-o", "-"}, full);
    EXPECT_EQ(noSpace.status, 2);
    // Searched rather than compared whole, as the message need not be the only text.
    EXPECT_NE(noSpace.err.find(CannotWrite("standard output")), std::string::npos) << noSpace.err;
}

// A hand-made table with a character that reads back into a code holding a 00 byte (sharp s as 41 00).
const char zeroCodeChars[] = "[S]\n4100,'\xC3\x9F'\n";
// A keyword table whose only entry gives PRINT, paired with zeroCodeChars for character type S.
const char plainKeywords[] = "[]\n80,PRINT\n";

// The 00 byte is data of the listing: written as it is into Ascii text, read back as the character in UTF-8.
TEST_F(CliExport, AZeroByteThatATableMapsToIsWrittenLikeAnyOtherByte)
{
    WriteTables(plainKeywords, zeroCodeChars);
    const std::string input = dir.Write("n.txt", "10 PRINT \"\xC3\x9F\"\n");
    const struct {
        std::vector<std::string> options;
        std::string output;
    } cases[] = {
        {{"--to", "ascii"}, std::string("\r10 PRINT \"A\0\"\r", 15)},
        {{"--to", "utf8", "--char-type", "S"}, "10 PRINT \"\xC3\x9F\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        // The target is rewritten to "old" before each case so every case replaces existing
        // contents.
        const std::string target = dir.Write("out.bas", "old");
        std::vector<std::string> args = {"export", input};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::vector<std::string> toFile = args;
        toFile.insert(toFile.end(), {"-o", target});
        const CliResult file = Run(toFile);
        EXPECT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(file.err, complete);
        EXPECT_EQ(dir.Read("out.bas"), c.output);

        // The same arguments with "-o -" must put the NUL byte on standard output too.
        args.insert(args.end(), {"-o", "-"});
        const CliResult dash = Run(args);
        EXPECT_EQ(dash.status, 0) << dash.err;
        EXPECT_EQ(dash.out, c.output);
    }
    // The entry still earns its warning: a program line cannot hold the 00 byte.
    const CliResult check = Run({"tables", "check"});
    // Status 1 here means a warning from the check, not a failure.
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("the code 4100 reads back into a 00 byte"), std::string::npos) << check.out;
}

TEST_F(CliExport, ShowToAFullStandardOutputIsAnError)
{
    RunOptions full;
    full.stdoutPath = "/dev/full";
    // show lists to standard output, so a full one must fail with 2 and that single message.
    const CliResult result = Run({"show", dir.Write("prog.bas", forText)}, full);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, CannotWrite("standard output"));
}

// Exports a program to UTF-8 text and that back to intermediate code; both list the same. Tokenised in the
// original's own BASIC type `basicType`, the listing is the original file byte for byte.
void CheckRoundTripThroughText(const std::string& original, const std::string& basicType)
{
    // A free function, so it makes its own folder and calls RunCli instead of using the fixture.
    const TempFolder dir;
    const CliResult toText = RunCli({"export", original, "--to", "utf8", "-o", dir.File("ants.txt")});
    ASSERT_EQ(toText.status, 0) << toText.err;
    // Encoded with the default BASIC type, whose bytes may differ from the original; only the
    // listings are compared.
    const CliResult toProgram = RunCli({"export", dir.File("ants.txt"), "--to", "bin", "-o", dir.File("ants.bin")});
    ASSERT_EQ(toProgram.status, 0) << toProgram.err;
    const CliResult shownOriginal = RunCli({"show", original});
    const CliResult shownCopy = RunCli({"show", dir.File("ants.bin")});
    EXPECT_EQ(shownOriginal.status, 0);
    EXPECT_FALSE(shownOriginal.out.empty());
    // Both programs must list to the same non-empty text.
    EXPECT_EQ(shownCopy.out, shownOriginal.out);

    const CliResult inItsType = RunCli({"export", dir.File("ants.txt"), "--to", "bin", "--basic-type", basicType,
                                        "-o", dir.File("ants-extended.bin")});
    ASSERT_EQ(inItsType.status, 0) << inItsType.err;
    // In the original's own BASIC type the text must tokenise to the original bytes exactly.
    EXPECT_EQ(dir.Read("ants-extended.bin"), ReadFile(original));
}

TEST(CliShippedTablesExportCorpus, RealProgramSurvivesARoundTripThroughText)
{
    // Skipped unless the outside corpus is present.
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    CheckRoundTripThroughText(outside_corpus::Dir() + "ah-drive0-ants.bas", "Extended Color BASIC");
}

TEST(CliShippedTablesExport, FixtureProgramSurvivesARoundTripThroughText)
{
    // Uses a program from the fixtures folder, so it runs without the outside corpus.
    CheckRoundTripThroughText(outside_corpus::FixturesDir() + "keywords-super.bas", "Super Extended Color BASIC");
}

}  // namespace
