// tokenar-cli facing hostile input and careless use: a batch that would write one output twice, conversions
// that stop, floods of problems, damaged disk images, the memory running out, standard output, and control
// codes on a terminal.
#include "cli_testutil.h"
#include "diskimage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace clitest;

namespace {

class CliSafety : public CliTest {};

size_t CountLines(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

bool IsEmptyFolder(const std::string& path)
{
    return std::filesystem::is_empty(path);
}

// Two inputs that map to one output name: the second is refused naming both, and the first one's output
// stays; the others are still converted.
TEST_F(CliSafety, ABatchNeverReplacesItsOwnOutputs)
{
    const std::string first = dir.Write("a/x.bas", "10 FOR\n");
    const std::string second = dir.Write("b/x.bas", "20 GOTO 10\n");
    const std::string text = dir.Write("a/y.txt", "30 PRINT\n");
    const std::string program = dir.Write("a/y.bas", "40 REM\n");
    dir.Write("out/.keep", "");
    const std::string out = dir.File("out");
    const CliResult result = Run({"export", first, second, text, program, "--to", "ascii", "-o", out});
    EXPECT_EQ(result.status, 2);
    const std::string taken = "Error: Another input of this run has been written to this file. (";
    EXPECT_EQ(result.err, "==> " + first + " <==\n----- Complete. -----\n\n" +
                              "==> " + second + " <==\n" + taken + out + "/x.bas: " + first + ", " + second + ")\n" +
                              "==> " + text + " <==\n----- Complete. -----\n\n" +
                              "==> " + program + " <==\n" + taken + out + "/y.bas: " + text + ", " + program + ")\n");
    EXPECT_EQ(dir.Read("out/x.bas"), "\r10 FOR\r");
    EXPECT_EQ(dir.Read("out/y.bas"), "\r30 PRINT\r");

    // An output that existed before the run is replaced as usual.
    const CliResult again = Run({"export", first, "--to", "ascii", "-o", out});
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(CliSafety, ABatchKnowsItsOutputsUnderAnotherName)
{
    // In the output folder, x.bas is a symbolic link to z.bas: the first input's output is the second's.
    const std::string x = dir.Write("in/x.bas", "10 FOR\n");
    const std::string z = dir.Write("in/z.bas", "20 GOTO 10\n");
    dir.Write("out/z.bas", "old");
    std::filesystem::create_symlink("z.bas", dir.File("out/x.bas"));
    const std::string out = dir.File("out");
    const CliResult result = Run({"export", x, z, "--to", "ascii", "-o", out});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Error: Another input of this run has been written to this file. (" + out +
                              "/z.bas: " + x + ", " + z + ")\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(dir.Read("out/z.bas"), "\r10 FOR\r");
}

// A conversion that stops after too many invalid characters or codes, or at a keyword that Ascii text cannot
// hold, writes nothing and exits with 2; the old target stays, and nothing reaches standard output.
TEST_F(CliSafety, AStoppedConversionExitsWithTwoAndWritesNothing)
{
    const std::string manyAcute = "10 PRINT \"" + std::string(101, '\xE9') + "\"\n20 END\n";   // Ascii text
    const std::string manyCircles = Program({{10, std::string(21, '\x90')}});   // CIRCLE is known in "Ext" only
    // A hand-made table whose PRINT has a dotted capital I (U+0130).
    const std::string dottedKeywords = "[]\n80,PR\xC4\xB0NT\n81,GOTO\n";
    const std::string dottedProgram = Program({{10, "\x80"}, {20, "\x81"}});
    const std::string dottedProblem =
        "Linenumber:10 (Row:1 Col:0) [Binary->Ascii] Keyword has a character that Ascii text cannot hold. "
        "(PR\xC4\xB0NT)";
    const std::string keywordMessage = "Export stopped. A keyword cannot be written as Ascii text.";
    const struct {
        const char* why;
        std::string keywords;   // the keyword table; empty: the test tables
        std::string input;
        std::vector<std::string> options;
        std::string message;
        std::string report;
        std::string json;       // a part of the JSON report's entry: the problem it lists
    } cases[] = {
        {"writing UTF-8 text", "", manyAcute, {"--to", "utf8", "--char-type", "Plain"},
         "Parse stopped. Too many invalid characters exist.", "",
         "\"problems\": []"},   // the conversion to UTF-8 for a file records nothing
        {"decoding intermediate code", "", manyCircles, {"--to", "ascii", "--read-type", ""},
         "Parse stopped. Too many invalid BASIC codes exist.",
         "Linenumber:10 (Row:1 Col:21) [Binary->Ascii] Aborted converting because too many invalid BASIC code "
         "exists.",
         "\"code\": \"TooManyInvalidBasicCode\""},
        {"a keyword that Ascii text cannot hold, as Ascii text", dottedKeywords, dottedProgram, {"--to", "ascii"},
         keywordMessage, dottedProblem, "\"code\": \"KeywordNotAscii\""},
        {"a keyword that Ascii text cannot hold, as UTF-8 text", dottedKeywords, dottedProgram,
         {"--to", "utf8", "--char-type", "Plain"}, keywordMessage, dottedProblem, "\"code\": \"KeywordNotAscii\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteTables(c.keywords.empty() ? basicTable : c.keywords, charTable);
        const std::string input = dir.Write("input", c.input);
        const std::string target = dir.Write("target", "the old good file\n");
        std::vector<std::string> args = {"export", input};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::vector<std::string> toFile = args;
        toFile.insert(toFile.end(), {"-o", target});
        const CliResult file = Run(toFile);
        EXPECT_EQ(file.status, 2);
        EXPECT_EQ(file.err.rfind("Error: " + c.message + " (" + target + ")\n", 0), 0u) << file.err;
        EXPECT_NE(file.err.find(c.report), std::string::npos) << file.err;
        EXPECT_EQ(file.err.find("Complete"), std::string::npos) << file.err;
        EXPECT_EQ(dir.Read("target"), "the old good file\n");

        toFile.insert(toFile.end(), {"--report", "json"});
        const CliResult json = Run(toFile);
        EXPECT_EQ(json.status, 2);
        EXPECT_NE(json.err.find(c.json), std::string::npos) << json.err;
        EXPECT_NE(json.err.find("\"result\": \"aborted\""), std::string::npos) << json.err;
        EXPECT_EQ(dir.Read("target"), "the old good file\n");

        args.insert(args.end(), {"-o", "-"});
        const CliResult dash = Run(args);
        EXPECT_EQ(dash.status, 2);
        EXPECT_EQ(dash.out, "");
    }
}

// "-o -" writes from memory: no copy of the output is left in the temporary folder or anywhere else.
TEST_F(CliSafety, StandardOutputLeavesNoFileBehind)
{
    const std::string input = dir.Write("prog.bas", "10 FOR\n");
    dir.Write("tmp/.keep", "");
    dir.Write("work/.keep", "");
    std::filesystem::remove(dir.File("tmp/.keep"));
    std::filesystem::remove(dir.File("work/.keep"));
    RunOptions options;
    options.tmpDir = dir.File("tmp");
    options.workingDir = dir.File("work");
    const CliResult result = Run({"export", input, "--to", "utf8", "-o", "-"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "10 FOR\n");
    EXPECT_TRUE(IsEmptyFolder(dir.File("tmp")));
    EXPECT_TRUE(IsEmptyFolder(dir.File("work")));
}

// A file full of faults keeps the first 10,000 problems in the report and counts the rest in one line.
TEST_F(CliSafety, AFloodOfProblemsIsCutToTheFirstTenThousand)
{
    std::string text;
    for (int line = 0; line < 300; ++line)
        text += std::to_string(line) + " " + std::string(100, '\xE9') + "\n";   // 100 invalid characters each
    const std::string input = dir.Write("faults.bas", text);
    const CliResult result = Run({"export", input, "--to", "bin", "-o", dir.File("faults.bin")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(CountLines(result.err), 10000u + 4) << "heading, problems, count, closing line, empty line";
    EXPECT_NE(result.err.find("\nMore problems, not listed: 20000\n-------------------------\n"), std::string::npos);
    EXPECT_TRUE(dir.Exists("faults.bin"));
}

// The bytes of one line of LongProgram: link, line number, PRINT "AAA...", end of line.
const std::size_t lineSize = 4 + 44 + 1;

// Intermediate code of `count` lines 10, 20, ... of lineSize bytes each, with the FF + length header that
// counts its lines and its end marker.
std::string LongProgram(int count)
{
    std::string body;
    for (int n = 1; n <= count; ++n)
        body += Bytes({0x26, 0x01, n * 10 >> 8, n * 10 & 0xFF}) + "\x82 \"" + std::string(40, 'A') + "\"" +
                std::string(1, '\0');
    body += std::string(2, '\0');
    return Bytes({0xFF, static_cast<int>(body.size() >> 8), static_cast<int>(body.size() & 0xFF)}) + body;
}

// A problem that changes what the output means is reported even after the 10,000 that are listed, and the
// JSON report counts the problems it leaves out.
TEST_F(CliSafety, ALinkOverflowAfterAFloodOfProblemsIsStillReported)
{
    std::string text;
    for (int line = 0; line < 700; ++line)
        text += std::to_string(line) + " " + std::string(100, '\xE9') + "\n";   // 70,000 invalid characters
    const std::string input = dir.Write("faults.bas", text);
    const CliResult result = Run({"export", input, "--to", "bin", "-o", dir.File("faults.bin")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Program is too large; the line addresses pass &HFFFF."), std::string::npos);

    const CliResult json =
        Run({"export", input, "--to", "bin", "-o", dir.File("faults.bin"), "--replace", "--report", "json"});
    const nlohmann::json report = nlohmann::json::parse(json.err, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << json.err.substr(0, 200);
    const nlohmann::json& entry = report["files"][0];
    EXPECT_EQ(entry["result"], "problems");
    ASSERT_EQ(entry["problems"].size(), 10001u);
    EXPECT_EQ(entry["problems"].back()["code"], "LinkOverflow");
    EXPECT_EQ(entry["problems_not_listed"], 70000u - 10000u);
}

// A program that a disk image's damage cuts short, or that a zeroed link ends before its header's length,
// is read as far as it goes, with a problem naming the damage: status 1, in the text report and in the one
// JSON document. Writing into such an image is refused and leaves it as it was.
TEST_F(CliSafety, DamageReadAroundIsCountedAndNeverWrittenInto)
{
    // 102 lines: granules 32 and 33 on track 16, then two sectors of granule 34 on track 18.
    const std::string program = LongProgram(102);
    const auto blank = DiskImage::Open(*DiskImage::Format(35).value);
    const auto written = blank.value->WriteFile("LONG.BAS", std::vector<unsigned char>(program.begin(), program.end()),
                                                DiskFileType::BasicProgram, false, false);
    ASSERT_TRUE(written) << written.error;
    const std::string whole(written.value->begin(), written.value->end());
    const std::size_t tableOffset = (17 * 18 + 1) * 256;
    std::string looped = whole;
    looped[tableOffset + 32] = 32;   // the file's first granule points back to itself
    std::string zeroedLink = program;
    zeroedLink[3 + lineSize * 40] = zeroedLink[4 + lineSize * 40] = '\0';   // the link of line 410

    const struct {
        const char* why;
        std::string file;        // written as "damaged.dsk", or as "zeroed.bin" for a plain file
        bool image;
        std::string problem;     // the text report's part that names it
        std::string code;        // the JSON report's code
        bool lastLineLost;
    } cases[] = {
        {"cut inside a sector", whole.substr(0, 18 * 18 * 256 + 100), true, "[ContainerCutShort]",
         "\"damage\": \"ContainerCutShort\"", true},
        {"a granule loop", looped, true, "[DamagedFile]", "\"damage\": \"DamagedFile\"", true},
        {"a stray byte after an image that begins with 0x12", "\x12" + whole.substr(1) + "x", true,
         "[ContainerCutShort]", "\"damage\": \"ContainerCutShort\"", false},
        {"a zeroed link", zeroedLink, false, "Program ends before the length its file header gives",
         "\"code\": \"ProgramEndsEarly\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string file = dir.Write(c.image ? "damaged.dsk" : "zeroed.bin", c.file);
        const std::string input = c.image ? file + ",LONG.BAS" : file;
        const CliResult shown = Run({"show", input});
        EXPECT_EQ(shown.status, 1) << shown.err;
        EXPECT_NE(shown.out.find(c.problem), std::string::npos) << shown.out.substr(0, 400);
        EXPECT_NE(shown.out.find("\n10 PRINT"), std::string::npos) << "what can be read is read";
        EXPECT_EQ(shown.out.find("\n1020 PRINT") == std::string::npos, c.lastLineLost);

        const CliResult described = Run({"info", input});
        EXPECT_EQ(described.status, 1);
        EXPECT_EQ(described.err.empty(), !c.image) << "info names the damage: " << described.err;

        const CliResult json = Run({"export", input, "--to", "ascii", "-o", "-", "--report", "json"});
        EXPECT_EQ(json.status, 1);
        const nlohmann::json report = nlohmann::json::parse(json.err, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << "one document, nothing else: " << json.err;
        EXPECT_EQ(report["files"][0]["result"], "problems");
        EXPECT_NE(json.err.find(c.code), std::string::npos) << json.err;

        if (!c.image)
            continue;
        const CliResult into = Run({"export", dir.Write("new.bas", "10 FOR\n"), "--to", "bin", "-o", file + ",NEW.BAS"});
        EXPECT_EQ(into.status, 2);
        EXPECT_NE(into.err.find("damaged"), std::string::npos) << into.err;
        EXPECT_EQ(dir.Read("damaged.dsk"), c.file);
    }
}

// Running out of memory ends with a message and status 2, never an abort, and writes no partial output.
TEST_F(CliSafety, NotEnoughMemoryIsAMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    std::string text;
    for (int line = 0; text.size() < 15000000; ++line)
        text += std::to_string(line) + " PRINT \"" + std::string(60, 'A') + "\"\n";
    const std::string input = dir.Write("large.bas", text);
    const std::string target = dir.Write("large.bin", "the old good file\n");
    RunOptions limited;
    limited.memoryLimit = 40u << 20;   // the tables load in less; the conversion needs about twice as much
    const CliResult result = Run({"export", input, "--to", "bin", "-o", target}, limited);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Error: Not enough memory."), std::string::npos) << result.err;
    EXPECT_EQ(dir.Read("large.bin"), "the old good file\n");
}

// On a terminal, control codes in a listing or a file name are shown as visible placeholders; into a file
// or a pipe the bytes pass unchanged.
TEST_F(CliSafety, ControlCodesNeverReachATerminal)
{
    // Ascii text (it is no UTF-8) with ESC, BEL, DEL and the 8-bit CSI; shown as UTF-8 text, 0x9B is U+009B.
    const std::string input = dir.Write("input.bas", "10 PRINT \"\x1B[2J\x07\x7F\x9B" "A\t\xE9\"\n");
    RunOptions onTerminal;
    onTerminal.terminal = true;
    const CliResult shown = Run({"show", input}, onTerminal);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "10 PRINT \"\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\xA1<9B>A\t\xC3\xA9\"\n");
    const CliResult piped = Run({"show", input});
    EXPECT_EQ(piped.out, "10 PRINT \"\x1B[2J\x07\x7F\xC2\x9B" "A\t\xC3\xA9\"\n");

    const std::string named = dir.Write("in/\x1B]0;title\x07.bas", "10 FOR\n");
    dir.Write("out/.keep", "");
    const CliResult batch =
        Run({"export", named, dir.Write("in/b.bas", "20 FOR\n"), "--to", "bin", "-o", dir.File("out")}, onTerminal);
    EXPECT_EQ(batch.status, 0);
    EXPECT_NE(batch.out.find("==> " + dir.File("in/\xE2\x90\x9B]0;title\xE2\x90\x87.bas") + " <==\n"),
              std::string::npos)
        << batch.out;
    EXPECT_EQ(batch.out.find('\x1B'), std::string::npos);
}

}  // namespace
