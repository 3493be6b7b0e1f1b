// The Dragon's BASIC types and the DragonDOS file form: every keyword of the Dragon ROM's tables through the
// shipped tables both ways, the header read and written, which machine a file form selects, and programs
// re-coded between the Dragon and the Color Computer.
#include "dragondos_file.h"
#include "program_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace programcheck;
using testutil::Bytes;

// The two BASIC type names the tests pass to the parser and compare with GetOpenedBasicType; a
// program holding any keyword marked dos in the table must open as DragonDosBasic, one without
// them as DragonBasic.
const char* const DragonBasic = "Dragon BASIC";
const char* const DragonDosBasic = "DragonDOS BASIC";

// A keyword of the Dragon 32 ROM (or of DragonDOS 1.0), its code there and the Color Computer's code of the
// same keyword (empty where the Color Computer has none), as measured on the genuine ROMs.
struct DragonKeyword {
    const char* keyword;
    // Hex digits of the Dragon code, two per byte; functions take four digits, FF followed by
    // their own byte, and are stored as those two bytes.
    const char* code;
    // Same hex form for the Color Computer; an empty string means that machine has no such
    // keyword, and the tests test its first character against '\0' to skip or select those
    // entries.
    const char* cocoCode;
    // True for the DragonDOS keywords, which only the DragonDOS BASIC type tokenises; false ones
    // are checked under both Dragon types.
    bool dos;
};

// The tests walk this table in order; the listing test gives each entry the next line number from
// 1000, so the order decides only which line holds which keyword.
const DragonKeyword dragonKeywords[] = {
    {"FOR", "80", "80", false},
    {"GO", "81", "81", false},
    {"REM", "82", "82", false},
    {"'", "83", "83", false},
    {"ELSE", "84", "84", false},
    {"IF", "85", "85", false},
    {"DATA", "86", "86", false},
    {"PRINT", "87", "87", false},
    {"ON", "88", "88", false},
    {"INPUT", "89", "89", false},
    {"END", "8A", "8A", false},
    {"NEXT", "8B", "8B", false},
    {"DIM", "8C", "8C", false},
    {"READ", "8D", "8D", false},
    {"LET", "8E", "BA", false},
    {"RUN", "8F", "8E", false},
    {"RESTORE", "90", "8F", false},
    {"RETURN", "91", "90", false},
    {"STOP", "92", "91", false},
    {"POKE", "93", "92", false},
    {"CONT", "94", "93", false},
    {"LIST", "95", "94", false},
    {"CLEAR", "96", "95", false},
    {"NEW", "97", "96", false},
    {"DEF", "98", "B9", false},
    {"CLOAD", "99", "97", false},
    {"CSAVE", "9A", "98", false},
    {"OPEN", "9B", "99", false},
    {"CLOSE", "9C", "9A", false},
    {"LLIST", "9D", "9B", false},
    {"SET", "9E", "9C", false},
    {"RESET", "9F", "9D", false},
    {"CLS", "A0", "9E", false},
    {"MOTOR", "A1", "9F", false},
    {"SOUND", "A2", "A0", false},
    {"AUDIO", "A3", "A1", false},
    {"EXEC", "A4", "A2", false},
    {"SKIPF", "A5", "A3", false},
    {"DEL", "A6", "B5", false},
    {"EDIT", "A7", "B6", false},
    {"TRON", "A8", "B7", false},
    {"TROFF", "A9", "B8", false},
    {"LINE", "AA", "BB", false},
    {"PCLS", "AB", "BC", false},
    {"PSET", "AC", "BD", false},
    {"PRESET", "AD", "BE", false},
    {"SCREEN", "AE", "BF", false},
    {"PCLEAR", "AF", "C0", false},
    {"COLOR", "B0", "C1", false},
    {"CIRCLE", "B1", "C2", false},
    {"PAINT", "B2", "C3", false},
    {"GET", "B3", "C4", false},
    {"PUT", "B4", "C5", false},
    {"DRAW", "B5", "C6", false},
    {"PCOPY", "B6", "C7", false},
    {"PMODE", "B7", "C8", false},
    {"PLAY", "B8", "C9", false},
    {"DLOAD", "B9", "CA", false},
    {"RENUM", "BA", "CB", false},
    {"TAB(", "BB", "A4", false},
    {"TO", "BC", "A5", false},
    {"SUB", "BD", "A6", false},
    {"FN", "BE", "CC", false},
    {"THEN", "BF", "A7", false},
    {"NOT", "C0", "A8", false},
    {"STEP", "C1", "A9", false},
    {"OFF", "C2", "AA", false},
    {"+", "C3", "AB", false},
    {"-", "C4", "AC", false},
    {"*", "C5", "AD", false},
    {"/", "C6", "AE", false},
    {"^", "C7", "AF", false},
    {"AND", "C8", "B0", false},
    {"OR", "C9", "B1", false},
    {">", "CA", "B2", false},
    {"=", "CB", "B3", false},
    {"<", "CC", "B4", false},
    {"USING", "CD", "CD", false},
    {"AUTO", "CE", "", true},
    {"BACKUP", "CF", "DD", true},
    {"BEEP", "D0", "", true},
    {"BOOT", "D1", "", true},
    {"CHAIN", "D2", "", true},
    {"COPY", "D3", "DE", true},
    {"CREATE", "D4", "", true},
    {"DIR", "D5", "CE", true},
    {"DRIVE", "D6", "CF", true},
    {"DSKINIT", "D7", "", true},
    {"FREAD", "D8", "", true},
    {"FWRITE", "D9", "", true},
    {"ERROR", "DA", "", true},
    {"KILL", "DB", "D2", true},
    {"LOAD", "DC", "D3", true},
    {"MERGE", "DD", "D5", true},
    {"PROTECT", "DE", "", true},
    {"WAIT", "DF", "", true},
    {"RENAME", "E0", "D6", true},
    {"SAVE", "E1", "D8", true},
    {"SREAD", "E2", "", true},
    {"SWRITE", "E3", "", true},
    {"VERIFY", "E4", "DA", true},
    {"FROM", "E5", "", true},
    {"FLREAD", "E6", "", true},
    {"SWAP", "E7", "", true},
    {"SGN", "FF80", "FF80", false},
    {"INT", "FF81", "FF81", false},
    {"ABS", "FF82", "FF82", false},
    {"POS", "FF83", "FF9A", false},
    {"RND", "FF84", "FF84", false},
    {"SQR", "FF85", "FF9B", false},
    {"LOG", "FF86", "FF99", false},
    {"EXP", "FF87", "FF97", false},
    {"SIN", "FF88", "FF85", false},
    {"COS", "FF89", "FF95", false},
    {"TAN", "FF8A", "FF96", false},
    {"ATN", "FF8B", "FF94", false},
    {"PEEK", "FF8C", "FF86", false},
    {"LEN", "FF8D", "FF87", false},
    {"STR$", "FF8E", "FF88", false},
    {"VAL", "FF8F", "FF89", false},
    {"ASC", "FF90", "FF8A", false},
    {"CHR$", "FF91", "FF8B", false},
    {"EOF", "FF92", "FF8C", false},
    {"JOYSTK", "FF93", "FF8D", false},
    {"FIX", "FF94", "FF98", false},
    {"HEX$", "FF95", "FF9C", false},
    {"LEFT$", "FF96", "FF8E", false},
    {"RIGHT$", "FF97", "FF8F", false},
    {"MID$", "FF98", "FF90", false},
    {"POINT", "FF99", "FF91", false},
    {"INKEY$", "FF9A", "FF92", false},
    {"MEM", "FF9B", "FF93", false},
    {"VARPTR", "FF9C", "FF9D", false},
    {"INSTR", "FF9D", "FF9E", false},
    {"TIMER", "FF9E", "FF9F", false},
    {"PPOINT", "FF9F", "FFA0", false},
    {"STRING$", "FFA0", "FFA1", false},
    {"USR", "FFA1", "FF83", false},
    {"LOF", "FFA2", "FFA5", true},
    {"FREE", "FFA3", "FFA3", true},
    {"ERL", "FFA4", "", true},
    {"ERR", "FFA5", "EF", true},
    {"HIMEM", "FFA6", "", true},
    {"LOC", "FFA7", "FFA4", true},
    {"FRE$", "FFA8", "", true},

};

// Reads the hex two digits at a time into bytes, so "FF98" gives the bytes FF and 98; std::stoi
// throws std::invalid_argument on a pair with no hex digit.
std::string CodeBytes(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// What the ROM stores for a line holding only the keyword: ' and ELSE with a colon in front.
std::string StoredKeyword(const std::string& keyword, const std::string& code)
{
    // ELSE with code 84 gives ":" then byte 84, and ' gives ":" then 83; any other keyword, such
    // as SGN with FF80, gives just its code bytes.
    return (keyword == "'" || keyword == "ELSE" ? ":" : "") + CodeBytes(code);
}

// A program of `lines` (line number, tokens) in the DragonDOS form, linked for &H2401.
std::string DragonDosProgram(const std::vector<std::pair<long, std::string>>& lines)
{
    // Each line is a two-byte link of 01 01, the line number high byte first (1000 gives 03 E8),
    // the tokens and a zero byte; the two zero bytes after the last line form the end-of-program
    // link.
    std::string body;
    // Any link but 0 (the end of the program) is relinked.
    for (const auto& [number, tokens] : lines)
        body += Bytes({1, 1, static_cast<int>(number >> 8), static_cast<int>(number & 0xFF)}) + tokens + '\0';
    // dragondos::BasicFile puts the DragonDOS header in front; the tests cut dragondos::HeaderSize
    // bytes off this result to get bare program lines.
    return dragondos::BasicFile(body + Bytes({0, 0}));
}

// Adds to ProgramTest a one-call open-and-export for recoding and a search of the parser's problem
// list.
class DragonTest : public ProgramTest {
protected:
    // Opens `bytes` and returns what the export to `type` writes in memory; `clean` says whether it must
    // report no problem.
    std::string Recoded(const std::string& bytes, const std::string& basicType, bool clean = true)
    {
        // EXPECT rather than ASSERT, so a failed open still lets the export run and the caller
        // compare whatever comes back.
        EXPECT_TRUE(parser.OpenData("program", bytes)) << DisplayText();
        PsFileType type = IntermediateType(basicType);
        std::string written;
        // The export's return must equal clean: a case that expects a problem passes false, so an
        // export that reports nothing fails the test.
        EXPECT_EQ(parser.ExportToMemory(type, written), clean) << DisplayText();
        return written;
    }

    // Searches every item of the parser's current result, from the last open or export, for
    // `code`; the item's position does not matter.
    bool Reported(enumPrErrCode code) const
    {
        const ParseResult& result = parser.GetParsedResult();
        for (unsigned long i = 0; i < result.GetCount(); ++i)
            if (result.Item(i).code == code)
                return true;
        return false;
    }
};

// The same, for the tests that read the Dragon programs of the outside corpus (labelled `corpus`).
using DragonCorpus = DragonTest;

TEST_F(DragonTest, EveryRomKeywordIsTokenisedWithItsCode)
{
    for (const DragonKeyword& k : dragonKeywords) {
        const std::string basicType = k.dos ? DragonDosBasic : DragonBasic;
        EXPECT_EQ(StoredTokens(basicType, std::string("10 ") + k.keyword), StoredKeyword(k.keyword, k.code))
            << k.keyword << " in " << basicType;
        if (!k.dos) {
            EXPECT_EQ(StoredTokens(DragonDosBasic, std::string("10 ") + k.keyword), StoredKeyword(k.keyword, k.code))
                << k.keyword << " in " << DragonDosBasic;
        }
    }
}

TEST_F(DragonTest, EveryRomKeywordIsListedFromItsCodeInTheSmallestDragonType)
{
    // Without DOS keywords the program must open as DragonBasic; adding them must switch the
    // detected type to DragonDosBasic.
    for (bool withDos : {false, true}) {
        std::vector<std::pair<long, std::string>> lines;
        // The listing opens with a carriage return and ends each line with one; ' and ELSE lines
        // list without the colon stored before them.
        std::string listing = "\r";
        long number = 1000;
        for (const DragonKeyword& k : dragonKeywords) {
            if (k.dos && !withDos)
                continue;
            lines.push_back({number, StoredKeyword(k.keyword, k.code)});
            listing += std::to_string(number++) + " " + k.keyword + "\r";
        }
        ASSERT_TRUE(parser.OpenData("keywords.bas", DragonDosProgram(lines))) << DisplayText();
        EXPECT_EQ(parser.GetOpenedBasicType(), withDos ? DragonDosBasic : DragonBasic);
        EXPECT_EQ(ExportListing(withDos ? "dos.txt" : "basic.txt"), listing);
    }
}

TEST_F(DragonTest, TypingDeleteStoresDelAndTheLettersEte)
{
    // The longest keyword at each point is taken: DELETE is no keyword, so DEL (A6) is stored and
    // ETE stays as letters; ERRORS likewise becomes ERROR (DA) and the letter S.
    EXPECT_EQ(StoredTokens(DragonBasic, "10 DELETE 5"), CodeBytes("A6") + "ETE 5");
    EXPECT_EQ(StoredTokens(DragonDosBasic, "10 ERRORS"), CodeBytes("DA") + "S");
}

TEST_F(DragonTest, EveryKeywordIsReCodedForTheColorComputer)
{
    // Keywords without a Color Computer code are skipped here and tested as letters below.
    for (const DragonKeyword& k : dragonKeywords) {
        if (*k.cocoCode == '\0')
            continue;
        const std::string dragon = DragonDosProgram({{10, StoredKeyword(k.keyword, k.code)}});
        // Super is the Color Computer type the program is recoded into; the recoded file is then
        // recoded back and must equal the Dragon file byte for byte.
        const std::string coco = Recoded(dragon, Super);
        // Strips seven leading bytes (the FF, two length bytes, link and line number) and three
        // trailing ones (line terminator and end link); for ELSE the file is 12 bytes and the
        // slice is substr(7, 2), ":" and the Color Computer code.
        EXPECT_EQ(coco.substr(7, coco.size() - 10), StoredKeyword(k.keyword, k.cocoCode)) << k.keyword;
        EXPECT_EQ(Recoded(coco, DragonDosBasic), dragon) << k.keyword;
    }
}

// Dragon keywords the Color Computer lacks must come out spelled as letters and be reported as
// prErrKeywordAsLetters.
TEST_F(DragonTest, KeywordsTheColorComputerLacksAreReportedAsLetters)
{
    // Two begin with a keyword of the Color Computer, which takes it as the machine would: not reported.
    const std::map<std::string, std::string> takenInPart = {
        {"DSKINIT", "\xDCT"},     // DSKINI and the letter T
        {"ERROR", "\xEF\xB1"},   // ERR and OR of Super Extended Color BASIC
    };
    for (const DragonKeyword& k : dragonKeywords) {
        if (*k.cocoCode != '\0')
            continue;
        const auto inPart = takenInPart.find(k.keyword);
        const std::string dragon = DragonDosProgram({{10, StoredKeyword(k.keyword, k.code)}});
        // The clean flag is true only for the two takenInPart keywords, so their export must
        // report nothing while every other one must report.
        const std::string coco = Recoded(dragon, Super, inPart != takenInPart.end());
        EXPECT_EQ(Reported(prErrKeywordAsLetters), inPart == takenInPart.end()) << k.keyword;
        // For reported keywords the token bytes are just the spelling, so BEEP becomes the four
        // letters B, E, E and P.
        EXPECT_EQ(coco.substr(7, coco.size() - 10), inPart == takenInPart.end() ? k.keyword : inPart->second)
            << k.keyword;
    }
}

// Programs of both machines come back byte for byte through the other machine's BASIC type.
TEST_F(DragonTest, ProgramsComeBackThroughTheCousinsType)
{
    // Each case gives the Dragon type to return to and the Color Computer type the recoded file
    // must be detected as, the smallest that holds its codes.
    struct Case {
        const char* name;
        const char* dragonType;
        const char* cocoType;
        std::vector<std::pair<long, std::string>> lines;   // in Dragon codes
    } cases[] = {
        {"Color BASIC codes only", DragonBasic, ColorBasic, {{10, "\x80 I\xCB" "1\xBC" "10"}, {20, "\x87 I"}, {30, "\x8B"}}},
        {"graphics", DragonBasic, Extended,
         {{10, "\xB7 4,1:\xAF 4:\xAE 1,1"}, {20, "\xB1(128,96),50:\xB8\"CDE\""}, {30, "\x81\xBC 30"}}},
        {"strings, remarks and data stay as they are", DragonBasic, ColorBasic,
         {{5, "\x82 FOR NEXT \x87"}, {10, "\x86 PRINT,\"A:B\",1"}, {20, "\x87\"LIST\";\xFF\x98(A$,1,2)"},
          {30, ":\x83 LET"}}},
        {"disk commands of both", DragonDosBasic, Disk, {{10, "\xD5:\xDC\"X\":\xE1\"Y\""}, {20, "A\xCB\xFF\xA3(0)"}}},
        {"IF THEN ELSE", DragonBasic, ColorBasic, {{30, "\x85\xFF\x9A\xCB\"\"\xBF 30:\x84 40"}}},
    };
    // Recodes each program to the Color Computer, checks its first byte, recodes back and requires
    // the original bytes.
    for (const Case& c : cases) {
        const std::string dragon = DragonDosProgram(c.lines);
        const std::string coco = Recoded(dragon, c.cocoType);
        ASSERT_FALSE(coco.empty()) << c.name;
        // FF is the first byte of the Color Computer form; the DragonDOS form written in the
        // header test begins with 55.
        EXPECT_EQ(static_cast<unsigned char>(coco[0]), 0xFF) << c.name;
        EXPECT_EQ(Recoded(coco, c.dragonType), dragon) << c.name;
        // The last open was of `coco`, inside the second Recoded call, so this checks the type
        // detected for the recoded program.
        EXPECT_EQ(parser.GetOpenedBasicType(), c.cocoType) << c.name;
    }
}

TEST_F(DragonTest, WritesTheDragonDosHeaderWithTheTrueLengthAndLinksForTheDos)
{
    EXPECT_TRUE(parser.OpenData("typed.txt", "10 PRINT 1\n20 BEEP\n"));
    PsFileType type = IntermediateType(DragonDosBasic);
    std::string written;
    EXPECT_TRUE(parser.ExportToMemory(type, written)) << DisplayText();
    EXPECT_EQ(written, Bytes({0x55, 0x01, 0x24, 0x01, 0x00, 0x10, 0x8B, 0x8D, 0xAA,   // header, length 16
                              0x24, 0x09, 0x00, 0x0A, 0x87, 0x20, 0x31, 0x00,      // 10 PRINT 1
                              0x24, 0x0F, 0x00, 0x14, 0xD0, 0x00,                  // 20 BEEP
                              0x00, 0x00}));
}

TEST_F(DragonTest, TheFileFormChoosesTheMachine)
{
    // The same lines: Dragon codes read as the Dragon's behind its header; behind the Color Computer's they
    // are Color Computer codes (A4 is EXEC on the Dragon, TAB( on the Color Computer).
    const std::string lines = Bytes({0x24, 0x08, 0x00, 0x0A, 0xA4, 0x31, 0x00, 0x00, 0x00});
    // Only the DragonDOS header differs between the two opens, and it alone makes A4 read as EXEC.
    ASSERT_TRUE(parser.OpenData("dragon.bas", dragondos::BasicFile(lines)));
    EXPECT_EQ(parser.GetOpenedBasicType(), DragonBasic);
    EXPECT_EQ(ExportListing("dragon.txt"), "\r10 EXEC1\r");
    // FF 00 09 is the Color Computer header: FF, then the length 9 of `lines`, high byte first.
    ASSERT_TRUE(parser.OpenData("coco.bas", Bytes({0xFF, 0x00, 0x09}) + lines));
    EXPECT_EQ(parser.GetOpenedBasicType(), ColorBasic);
    EXPECT_EQ(ExportListing("coco.txt"), "\r10 TAB(1\r");
}

TEST_F(DragonTest, ALengthThatCountsTheHeaderIsReadAndReported)
{
    std::string file = DragonDosProgram({{10, "\x87"}});
    ASSERT_TRUE(parser.OpenData("exact.bas", file));
    EXPECT_FALSE(Reported(prErrLengthCountsHeader));
    // Sets the low byte of the big-endian length field to the whole file's size, header included;
    // the file still opens but must now carry prErrLengthCountsHeader.
    file[dragondos::LengthOffset + 1] = static_cast<char>(file.size());
    ASSERT_TRUE(parser.OpenData("counted.bas", file));
    EXPECT_TRUE(Reported(prErrLengthCountsHeader)) << DisplayText();
    // The export reports it too.
    EXPECT_EQ(Export(AsciiTextType(DragonBasic), "counted.txt", false), "\r10 PRINT\r");
}

TEST_F(DragonTest, MachineCodeFilesAreRefused)
{
    // Differs from the BASIC header of the header test at its second byte, 02 where that one has
    // 01; the open must fail with exactly one message, psErrMachineCode.
    EXPECT_FALSE(parser.OpenData("mc.bin", Bytes({0x55, 0x02, 0x30, 0x00, 0x00, 0x02, 0x30, 0x00, 0xAA, 0x39, 0x39})));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].code, psErrMachineCode);
}

TEST_F(DragonCorpus, TheDragonDosFileOfTheCorpusIsReadAndWrittenBackAsItIs)
{
    // Skips the test when the outside corpus is not present.
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const std::string file = testutil::ReadFile(testutil::CorpusDir() + "../dragon/dragondos-hello.bas");
    // Reading and writing back with DragonBasic must reproduce the corpus file unchanged, header
    // included.
    EXPECT_EQ(Recoded(file, DragonBasic), file);
    EXPECT_EQ(parser.GetOpenedBasicType(), DragonBasic);
    EXPECT_EQ(ExportListing("hello.txt"), "\r10 FOR I = 1 TO 10\r20 PRINT I;\"HELLO WORLD!\"\r30 NEXT I\r");
}

// Program lines without a header (a tape's) are read in the machine whose reading makes sense as BASIC.
TEST_F(DragonTest, BareProgramLinesAreReadInTheMachineWhoseStatementsMakeSense)
{
    struct Case {
        const char* name;
        std::vector<std::pair<long, std::string>> lines;   // in Dragon codes
        // The type the bare lines must be detected as, with no header to go by.
        const char* dragonType;
        const char* cocoType;   // read as the Color Computer's program after re-coding
    } cases[] = {
        {"a FOR loop", {{10, "\x80 I \xCB 1 \xBC 10"}, {20, "\x87 I"}, {30, "\x8B I"}}, DragonBasic, ColorBasic},
        {"an assignment", {{10, "A\xCB" "1\xC3" "2"}}, DragonBasic, ColorBasic},
        {"graphics", {{10, "\xB7 4,1:\xAE 1,1:\xB1(128,96),50"}}, DragonBasic, Extended},
    };
    for (const Case& c : cases) {
        const std::string dragon = DragonDosProgram(c.lines);
        const std::string coco = Recoded(dragon, c.cocoType);
        // Dropping dragondos::HeaderSize bytes leaves only linked lines, so the machine must be
        // judged from the statements alone.
        ASSERT_TRUE(parser.OpenData("dragon.prog", dragon.substr(dragondos::HeaderSize))) << c.name;
        EXPECT_EQ(parser.GetOpenedBasicType(), c.dragonType) << c.name;
        // The first three bytes of the Color Computer form are FF and the length; what is left is
        // the bare lines.
        ASSERT_TRUE(parser.OpenData("coco.prog", coco.substr(3))) << c.name;
        EXPECT_EQ(parser.GetOpenedBasicType(), c.cocoType) << c.name;
    }
}

TEST_F(DragonCorpus, TheCorpusProgramsWithoutTheirHeaderAreReadInTheirMachine)
{
    // Every .bas file of the corpus is opened with its header and again without it; both opens
    // must give the same type.
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    int programs = 0;
    for (const auto& file : std::filesystem::directory_iterator(testutil::CorpusDir())) {
        // An empty program has no line to tell; the corrupt one is refused with its header.
        const std::string stem = file.path().stem().string();
        // The empty program and the one whose header is refused are skipped, as the comment above
        // gives.
        if (file.path().extension() != ".bas" || stem == "ah-drive0-empty" || stem == "ah-cocoutil-alllramp")
            continue;
        const std::string bytes = testutil::ReadFile(file.path().string());
        ASSERT_TRUE(parser.OpenData("coco.bas", bytes)) << file.path();
        const std::string withHeader = parser.GetOpenedBasicType();
        ASSERT_TRUE(parser.OpenData("coco.prog", bytes.substr(3))) << file.path();
        EXPECT_EQ(parser.GetOpenedBasicType(), withHeader) << file.path();
        ++programs;
    }
    // At least 21 programs must have been checked, so an almost empty corpus directory cannot
    // pass.
    EXPECT_GT(programs, 20);
    const std::string dragon = testutil::ReadFile(testutil::CorpusDir() + "../dragon/dragondos-hello.bas");
    // The DragonDOS corpus program without its header must still be taken as Dragon BASIC.
    ASSERT_TRUE(parser.OpenData("dragon.prog", dragon.substr(dragondos::HeaderSize)));
    EXPECT_EQ(parser.GetOpenedBasicType(), DragonBasic);
}

}  // namespace
