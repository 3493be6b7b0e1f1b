// tokenar-cli's program tools on the shipped tables, through the built program: renumber with its refusals and
// its protection of the input, xref against its expected JSON, and the bytes after the end of a program kept
// byte for byte through an export to text and back.
#include "cli_testutil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace clitest;
using nlohmann::json;

namespace {

// The BASIC type given with --basic-type wherever text is tokenised or listings are shown.
const std::string superType = "Super Extended Color BASIC";

// The shipped tables, found beside the built program.
class CliTools : public ::testing::Test {
protected:
    CliResult Run(const std::vector<std::string>& args) const { return RunCli(args); }

    // The intermediate code of the Ascii listing `text` (lines ended by CR), as export makes it.
    std::string Tokenised(const std::string& name, const std::string& text) const
    {
        // Leaves both name.txt and name.bas in the folder; the renumber test later reads
        // program.txt directly.
        const std::string listing = dir.Write(name + ".txt", text);
        const CliResult made =
            Run({"export", listing, "--source", "ascii", "--basic-type", superType, "--to", "bin", "-o", dir.File(name + ".bas")});
        EXPECT_EQ(made.status, 0) << made.err;
        return dir.Read(name + ".bas");
    }

    TempFolder dir;
};

const char program[] = "\r10 GOSUB 100\r20 ON X GOTO 30,40\r30 IF ERLIN=40 THEN 999\r40 GO TO 10\r100 RETURN\r";

TEST_F(CliTools, RenumberWritesTheInputsFormUnlessToSaysOtherwise)
{
    Tokenised("program", program);
    const CliResult renumbered = Run({"renumber", dir.File("program.bas"), "--start", "1000", "--step", "5", "-o",
                                      dir.File("renumbered.bas")});
    EXPECT_EQ(renumbered.status, 1);   // the missing line and the line inside an expression are reported
    EXPECT_NE(renumbered.err.find("does not exist"), std::string::npos) << renumbered.err;
    EXPECT_NE(renumbered.err.find("inside an expression"), std::string::npos) << renumbered.err;
    const CliResult shown = Run({"show", dir.File("renumbered.bas"), "--basic-type", superType});
    // Start 1000, step 5 gives 10→1000, 20→1005, 30→1010, 40→1015, 100→1020; GOSUB 100 follows to
    // 1020, while 999 and ERLIN=40 stay.
    EXPECT_EQ(shown.out, "1000 GOSUB 1020\n1005 ON X GOTO 1010,1015\n1010 IF ERLIN=40 THEN 999\n1015 GO TO 1000\n"
                         "1020 RETURN\n");

    const CliResult asText = Run({"renumber", dir.File("program.txt"), "--source", "ascii", "--basic-type", superType,
                                  "--from", "30", "--start", "50", "--step", "1"});
    EXPECT_EQ(asText.status, 1);
    EXPECT_EQ(asText.out, "\r10 GOSUB 52\r20 ON X GOTO 50,51\r50 IF ERLIN=40 THEN 999\r51 GO TO 10\r52 RETURN\r");

    const CliResult toUtf8 = Run({"renumber", dir.File("program.bas"), "--to", "utf8", "-o", "-"});
    EXPECT_EQ(Lines(toUtf8.out).front(), "10 GOSUB 50");
}

TEST_F(CliTools, RenumberNeverWritesOverItsInputNorWritesWhatItRefused)
{
    const std::string original = Tokenised("program", program);
    const std::string output = dir.Write("kept.bas", "old contents");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"renumber", dir.File("program.bas"), "-o", dir.File("program.bas")},
          std::vector<std::string>{"renumber", dir.File("program.bas"), "--start", "63990", "-o", output},
          std::vector<std::string>{"renumber", dir.File("program.bas"), "--from", "30", "--start", "20", "-o", output}}) {
        const CliResult refused = Run(args);
        // args[3] labels each case: the -o path, "63990" or "30".
        EXPECT_EQ(refused.status, 2) << args[3];
        EXPECT_NE(refused.err, "") << args[3];
    }
    EXPECT_EQ(dir.Read("program.bas"), original);
    EXPECT_EQ(dir.Read("kept.bas"), "old contents");
}

TEST_F(CliTools, XrefReportsReferencesMissingLinesDeadLinesAndVariablesInJson)
{
    const std::string listing = dir.Write("xref.txt", "\r10 GOSUB 100\r20 GOTO 40\r30 PRINT \"NEVER\"\r"
                                                      "40 IF ERLIN=20 THEN 999\r50 END\r60 ABC=1:ABD=2\r"
                                                      "100 NAME$=\"X\":RETURN\r");
    const CliResult result = Run({"xref", listing, "--basic-type", superType, "--report", "json"});
    EXPECT_EQ(result.status, 0) << result.err;
    // 30 is never run because 20 jumps past it, and 60 because 50 ENDs. Variables are grouped by
    // their first two letters, so ABC and ABD both become AB and collide, while NAME$ becomes NA$.
    const json expected = json::parse(R"({
        "version": 1, "path": ")" + listing + R"(", "basic_type": "Super Extended Color BASIC",
        "lines": [
            {"line": 10, "referred_by": []}, {"line": 20, "referred_by": []}, {"line": 30, "referred_by": []},
            {"line": 40, "referred_by": [{"line": 20, "keyword": "GOTO"}]}, {"line": 50, "referred_by": []},
            {"line": 60, "referred_by": []}, {"line": 100, "referred_by": [{"line": 10, "keyword": "GOSUB"}]}
        ],
        "missing": [{"line": 40, "keyword": "THEN", "target": 999}],
        "in_expressions": [{"line": 40, "keyword": "ERLIN", "target": 20}],
        "never_run": [30, 60],
        "variables": [
            {"name": "AB", "type": "number", "array": false, "spellings": ["ABC", "ABD"], "collide": true,
             "sets": [60], "uses": []},
            {"name": "NA$", "type": "string", "array": false, "spellings": ["NAME"], "collide": false,
             "sets": [100], "uses": []}
        ]
    })");
    EXPECT_EQ(json::parse(result.out), expected) << result.out;

    const CliResult text = Run({"xref", listing, "--basic-type", superType});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Lines that can never run: 30, 60"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("one variable for the machine: ABC, ABD"), std::string::npos) << text.out;
}

TEST_F(CliTools, MachineCodeAfterTheEndIsReportedKeptApartAndAppendedBack)
{
    const std::string machineCode = Bytes({0x00, 0x8E, 0x7F, 0x00, 0x00, 0x00, 0x39, 0xFF});
    const std::string tokens = Tokenised("program", "\r10 EXEC 32000\r20 END\r");
    const std::string withCode = dir.Write("withcode.bas", tokens + machineCode);

    const CliResult info = Run({"info", withCode});
    // Eight bytes follow the program, at an offset equal to the tokenised length, since they were
    // appended straight after it.
    EXPECT_NE(info.out.find("after-end: 8\nafter-end-offset: " + std::to_string(tokens.size()) + "\n"),
              std::string::npos)
        << info.out;
    const CliResult reported = Run({"info", withCode, "--report", "json"});
    // The JSON report from info is read from standard error.
    const json entry = json::parse(reported.err)["files"][0];
    EXPECT_EQ(entry["after_end"], (json{{"offset", tokens.size()}, {"size", 8}}));

    const CliResult lost = Run({"export", withCode, "--to", "ascii", "-o", dir.File("lost.txt")});
    // Without --keep-tail, the export to text warns with status 1 that the bytes after the end are
    // not carried over.
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("Bytes follow the end of the program"), std::string::npos) << lost.err;

    const CliResult kept = Run({"export", withCode, "--to", "ascii", "-o", dir.File("kept.txt"), "--keep-tail",
                                dir.File("tail.bin")});
    EXPECT_EQ(kept.status, 0) << kept.err;
    // The tail file holds exactly the eight bytes that followed the program.
    EXPECT_EQ(dir.Read("tail.bin"), machineCode);

    const CliResult back = Run({"export", dir.File("kept.txt"), "--to", "bin", "-o", dir.File("back.bas"),
                                "--append-tail", dir.File("tail.bin")});
    EXPECT_EQ(back.status, 0) << back.err;
    // Appending the tail to the re-tokenised text restores the first file byte for byte.
    EXPECT_EQ(dir.Read("back.bas"), tokens + machineCode);
}

}  // namespace
