// tokenar-cli between the cousins: a Dragon program exported in a Color Computer BASIC type (and back) with
// --basic-type has its keywords re-coded, while --read-type chooses how the input is read.
#include "cli_testutil.h"
#include "engine/containers/tape_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace clitest;

namespace {

const std::string dragonBasic = "Dragon BASIC";
const std::string dragonDosBasic = "DragonDOS BASIC";
const std::string diskBasic = "Disk Extended Color BASIC";

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The value of `field` in the output of info ("basic-type: Dragon BASIC").
std::string InfoField(const std::string& info, const std::string& field)
{
    for (const std::string& line : Lines(info))
        if (line.rfind(field + ": ", 0) == 0)
            return line.substr(field.size() + 2);
    return "(no " + field + ")";
}

// With the shipped tables: the runs in a temporary folder.
class CliCousins : public ::testing::Test {
protected:
    // The program of `input` as a DragonDOS file in `dragonType`, as an export from its listing writes it.
    std::string AsDragonFile(const std::string& input, const std::string& dragonType, const std::string& name)
    {
        const std::string listing = dir.File(name + ".asc");
        EXPECT_EQ(RunCli({"export", input, "--to", "ascii", "-o", listing}).status, 0) << input;
        const std::string file = dir.File(name + ".dragon");
        EXPECT_EQ(RunCli({"export", listing, "--to", "bin", "--basic-type", dragonType, "-o", file}).status, 0);
        return file;
    }

    // Dragon -> Color Computer -> Dragon: the program of `dragonFile` re-coded into `cocoType` and back into
    // its own BASIC type; checks that both runs are clean and that the Color Computer file has its header.
    std::string ThereAndBack(const std::string& dragonFile, const std::string& cocoType, const std::string& name)
    {
        const std::string dragonType = InfoField(RunCli({"info", dragonFile}).out, "basic-type");
        const std::string coco = dir.File(name + ".coco");
        const CliResult there = RunCli({"export", dragonFile, "--to", "bin", "--basic-type", cocoType, "-o", coco});
        EXPECT_EQ(there.status, 0) << there.err;
        EXPECT_EQ(FileBytes(coco).substr(0, 1), "\xFF");
        // Detection takes the first Color Computer type that reads it clean, maybe a smaller one.
        EXPECT_EQ(InfoField(RunCli({"info", coco}).out, "basic-type").find("Dragon"), std::string::npos);
        const std::string back = dir.File(name + ".back");
        const CliResult again = RunCli({"export", coco, "--to", "bin", "--basic-type", dragonType, "-o", back});
        EXPECT_EQ(again.status, 0) << again.err;
        return FileBytes(back);
    }

    TempFolder dir;
};

TEST_F(CliCousins, SmallProgramsComeBackByteForByteThroughTheColorComputer)
{
    const struct {
        const char* name;
        std::string listing;
        std::string dragonType;
        std::string cocoType;
    } cases[] = {
        {"loop", "10 FOR I=1 TO 10\r20 PRINT I;\r30 NEXT I\r", dragonBasic, "Extended Color BASIC"},
        {"graphics", "10 PMODE 4,1:PCLS:SCREEN 1,1\r20 CIRCLE(128,96),50:DRAW\"U10R10\"\r30 GOTO 30\r",
         dragonBasic, "Extended Color BASIC"},
        {"strings and remarks keep their words", "10 REM PRINT FOR\r20 PRINT \"LIST\";MID$(A$,1,2):'DATA\r"
                                                 "30 DATA PRINT,\"A:B\"\r",
         dragonBasic, "Extended Color BASIC"},
        {"disk commands", "10 DIR:KILL\"X\":LOAD\"Y\"\r20 IF INKEY$=\"\" THEN 20 ELSE END\r", dragonDosBasic,
         diskBasic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dragon = AsDragonFile(dir.Write(std::string(c.name) + ".bas", c.listing), c.dragonType,
                                                c.name);
        EXPECT_EQ(FileBytes(dragon).substr(0, 2), "\x55\x01");
        EXPECT_EQ(ThereAndBack(dragon, c.cocoType, c.name), FileBytes(dragon));
    }
}

TEST_F(CliCousins, AKeywordTheColorComputerLacksIsReportedAndStoredAsLetters)
{
    const std::string dragon = AsDragonFile(dir.Write("beep.bas", "10 BEEP:PRINT 1\r"), dragonDosBasic, "beep");
    const CliResult recoded =
        RunCli({"export", dragon, "--to", "bin", "--basic-type", diskBasic, "-o", dir.File("beep.coco")});
    EXPECT_EQ(recoded.status, 1);
    EXPECT_NE(recoded.err.find("Keyword of another BASIC type is stored as letters. (BEEP"), std::string::npos)
        << recoded.err;
    EXPECT_NE(FileBytes(dir.File("beep.coco")).find("BEEP"), std::string::npos);
}

TEST_F(CliCousins, IntermediateCodeIntoItsOwnMachineIsStillRefused)
{
    const std::string dragon = AsDragonFile(dir.Write("p.bas", "10 PRINT 1\r"), dragonBasic, "p");
    // The last --basic-type counts.
    for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                    {"--basic-type", dragonDosBasic},
                                                    {"--basic-type", diskBasic, "--basic-type", dragonBasic}}) {
        std::vector<std::string> args = {"export", dragon, "--to", "bin", "-o", dir.File("out.bin")};
        args.insert(args.end(), options.begin(), options.end());
        const CliResult refused = RunCli(args);
        EXPECT_EQ(refused.status, 64) << options.size();
        EXPECT_NE(refused.err.find("in a BASIC type of the other machine"), std::string::npos) << refused.err;
        EXPECT_FALSE(dir.Exists("out.bin"));
    }
}

// --basic-type on export names the output's type and reads nothing again; --read-type reads.
TEST_F(CliCousins, ReadTypeChoosesTheReadingAndBasicTypeOnlyTheOutput)
{
    const std::string dragon = AsDragonFile(dir.Write("g.bas", "10 PCLS:PRINT 1\r"), dragonBasic, "g");
    const CliResult listed = RunCli({"export", dragon, "--to", "ascii", "--basic-type", diskBasic, "-o", "-"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "\r10 PCLS:PRINT 1\r");

    // Read as the Color Computer's, Dragon codes are other keywords: the listing is no longer the program.
    const CliResult misread = RunCli({"export", dragon, "--to", "ascii", "--read-type", diskBasic, "-o", "-"});
    EXPECT_NE(misread.out, "\r10 PCLS:PRINT 1\r");
    const CliResult info = RunCli({"info", dragon, "--read-type", diskBasic});
    EXPECT_EQ(InfoField(info.out, "basic-type"), diskBasic);

    const CliResult unknown = RunCli({"export", dragon, "--to", "bin", "--read-type", "Nope", "-o", "-"});
    EXPECT_EQ(unknown.status, 64);
    EXPECT_NE(unknown.err.find("--read-type: unknown BASIC type \"Nope\""), std::string::npos) << unknown.err;
}

TEST_F(CliCousins, ReCodedProgramsGoOntoATapeOfTheOtherMachine)
{
    const std::string dragon = AsDragonFile(dir.Write("t.bas", "10 CLS:PRINT\"HI\"\r"), dragonBasic, "t");
    const std::string tape = dir.Write("coco.cas", "");
    const CliResult stored =
        RunCli({"export", dragon, "--to", "bin", "--basic-type", "Extended Color BASIC", "-o", tape + ",HI"});
    EXPECT_EQ(stored.status, 0) << stored.err;
    const CliResult info = RunCli({"info", tape + ",HI"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(InfoField(info.out, "basic-type").find("Dragon"), std::string::npos) << info.out;
    EXPECT_EQ(RunCli({"export", tape + ",HI", "--to", "ascii", "-o", "-"}).out, "\r10 CLS:PRINT\"HI\"\r");
}

class CliCousinsCorpus : public CliCousins {};

// The Dragon programs of the corpus: the DragonDOS file as it is, and the programs of the tapes and of a disk
// in the DragonDOS form their listing is tokenised into.
TEST_F(CliCousinsCorpus, DragonProgramsComeBackByteForByteThroughTheColorComputer)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    const std::string file = outside_corpus::Dir() + "../dragon/dragondos-hello.bas";
    EXPECT_EQ(ThereAndBack(file, "Extended Color BASIC", "hello"), FileBytes(file));

    const std::string disk = outside_corpus::Dir() + "../dragon/imgtool-dgndos-continuation.vdk";
    const std::vector<std::string> inside = {
        tapetest::TapeDir() + "dragon-hello.cas,HELLO",
        tapetest::TapeDir() + "dragonpy/helloworld1-origin.wav,#1",
        disk + ",HELLO.BAS",
    };
    int n = 0;
    for (const std::string& program : inside) {
        SCOPED_TRACE(program);
        const std::string name = "inside" + std::to_string(++n);
        const std::string dragon = AsDragonFile(program, dragonDosBasic, name);
        EXPECT_EQ(ThereAndBack(dragon, diskBasic, name), FileBytes(dragon));
    }

    // PROG.BAS uses HIMEM, which the Color Computer lacks: stored as letters and reported.
    const CliResult lacking =
        RunCli({"export", disk + ",PROG.BAS", "--to", "bin", "--basic-type", diskBasic, "-o", dir.File("prog.coco")});
    EXPECT_EQ(lacking.status, 1);
    EXPECT_NE(lacking.err.find("stored as letters. (HIMEM"), std::string::npos) << lacking.err;
}

}  // namespace
