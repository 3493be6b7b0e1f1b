// The shipped Color Computer code tables against real programs (detection, listings compared with the
// genuine ROM's, round trips through intermediate code and UTF-8 text) and against measured tokenising.
#include "program_checks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace programcheck;
using testutil::Bytes;

const size_t RomListingWidth = 249;     // characters of a line's text that the ROM lists

// Which listing of the corpus ours must equal.
enum class Reference {
    Rom,    // NAME.rom.txt, listed by the genuine ROM
    Peer,   // NAME.txt, listed by another tool, which does not cut long lines
};

// One tokenised program of the corpus. `changedLines` are the program lines that do not come back byte for
// byte through listing and encoding: those longer than the encoder's line buffer, and the ones listed why.
struct CorpusProgram {
    const char* name;
    const char* basicType;   // its highest dialect
    Reference reference;
    std::vector<long> changedLines;
};

const CorpusProgram corpusPrograms[] = {
    {"ah-drive0-allram", Extended, Reference::Rom, {}},
    {"ah-drive0-ants", Extended, Reference::Rom, {}},
    {"ah-drive0-colorbar", Extended, Reference::Rom, {}},
    {"ah-drive0-editord", Extended, Reference::Rom, {}},
    {"ah-drive0-empty", ColorBasic, Reference::Rom, {}},
    {"ah-drive0-fileinfo", Disk, Reference::Rom, {}},
    {"ah-drive0-filldisk", Disk, Reference::Rom, {}},
    {"ah-drive0-getput", Extended, Reference::Rom, {}},
    // One line of 1776 token bytes (poked, it cannot be typed): the ROM lists the first 249 characters of
    // its text. The file also lacks the last byte of its end-of-program marker.
    {"ah-drive0-imposs", ColorBasic, Reference::Peer, {10}},
    {"ah-drive0-imposs2", ColorBasic, Reference::Peer, {10}},
    {"ah-drive0-makefile", Extended, Reference::Rom, {}},
    {"ah-drive0-putball", Extended, Reference::Rom, {}},
    {"ah-drive0-showkey", ColorBasic, Reference::Rom, {}},
    {"ah-drive0-test", ColorBasic, Reference::Rom, {}},
    {"ah-rsdemo-rsdemo", Extended, Reference::Rom, {}},
    {"ah-titles-944boat", Super, Reference::Rom, {}},
    {"ah-titles-ball1", Disk, Reference::Rom, {}},
    // Disk and Color Computer 3 keywords together: no machine at hand lists it.
    {"ah-titles-ball2", Super, Reference::Peer, {}},
    {"ah-titles-credits", Super, Reference::Rom, {}},
    {"ah-titles-fastcopy", Disk, Reference::Rom, {}},
    {"ah-titles-peace", Super, Reference::Rom, {}},
    // Eight lines longer than the ROM lists; 10, 9000 and 10000 hold more than 512 token bytes. Line 4025
    // holds "ONAGOTO" with GOTO stored as keyword codes straight after the name A; the encoder, like the
    // machine's own tokeniser, takes letters that follow a name's first letter as part of the name.
    {"ah-titles-phreak12", Super, Reference::Peer, {10, 4025, 9000, 10000}},
    {"ah-titles-waves", Super, Reference::Rom, {}},
    {"ah-titles-z3", Super, Reference::Rom, {}},
    {"ah-titles-zam2", Super, Reference::Rom, {}},
};

const char* const CorruptProgram = "ah-cocoutil-alllramp";   // every function code lacks its bit 7
const char* const MisnamedText = "ah-titles-l";              // an ASCII listing saved as a BASIC file

std::string CorpusFile(const std::string& name, const char* extension)
{
    return testutil::CorpusDir() + name + extension;
}

std::string ReferenceFile(const CorpusProgram& program)
{
    return CorpusFile(program.name, program.reference == Reference::Rom ? ".rom.txt" : ".txt");
}

ProgramCase CaseOf(const CorpusProgram& program)
{
    return {CorpusFile(program.name, ".bas"), program.basicType, program.changedLines};
}

// The lines as the ROM lists them: each line's text (after the number and its blank) cut after 249
// characters; joined without line ends.
std::string RomCutText(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line.substr(0, line.find(' ') + 1 + RomListingWidth);
    return all;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

bool IsChanged(const std::vector<long>& changedLines, const ProgramLine& line)
{
    return std::find(changedLines.begin(), changedLines.end(), line.number) != changedLines.end();
}

// The shipped tables against the outside corpus and against measured tokenising; the tests that read the
// corpus skip without it.
class CorpusTest : public ProgramTest {};

TEST_F(CorpusTest, EveryProgramIsDetectedAndListedAsTheMachineListsIt)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        const std::vector<std::string> listing = ListingLines(DetectedListing(CaseOf(program)));
        EXPECT_EQ(listing, ListingLines(testutil::ReadFile(ReferenceFile(program))));
        const std::string romFile = CorpusFile(program.name, ".rom.txt");
        if (program.reference == Reference::Peer && access(romFile.c_str(), F_OK) == 0) {
            // The ROM's listing differs only by the cut; the printer that took phreak12's listing also ran
            // one cut line into the next, so the characters are compared without line ends.
            const std::vector<std::string> romListing = ListingLines(testutil::ReadFile(romFile));
            EXPECT_NE(romListing, listing);
            EXPECT_EQ(Joined(romListing), RomCutText(listing));
        }
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CorpusTest, EveryListingIsGivenTheDialectOfItsProgramAndEncodesWithoutKeywordsAsLetters)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        const std::string listing = CorpusFile(program.name, ".txt");
        if (testutil::ReadFile(listing).empty())
            continue;   // an empty file is not opened
        ASSERT_TRUE(Open(listing));
        EXPECT_EQ(parser.GetOpenedBasicType(), program.basicType);
        PsFileInfo file;
        file.Open(std::string());
        ParseResult result;
        TextLines lines;
        PsFileInfo& opened = *parser.GetOpenedDataInfoPtr();
        opened.position = static_cast<size_t>(opened.dataOffset);
        ASSERT_TRUE(parser.ReadAsciiText(opened, lines, false));
        PsFileType type = IntermediateType(program.basicType);
        parser.ParseAsciiToBinary(type, lines, file, &result);
        for (unsigned long i = 0; i < result.GetCount(); ++i)
            EXPECT_NE(result.Item(i).code, prErrKeywordAsLetters) << result.Item(i).detail;
    }
}

TEST_F(CorpusTest, TheCorruptProgramIsRefusedForTooManyInvalidCodes)
{
    // Its function codes FF 00, FF 03 ... are invalid in every dialect, and FF 00 ends a line early; the
    // ROM lists garbage too.
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    EXPECT_FALSE(Open(CorpusFile(CorruptProgram, ".bas")));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].message.find("Parse stopped. Too many invalid BASIC codes exist."),
              std::string::npos);
}

TEST_F(CorpusTest, TheMisnamedListingIsDetectedAsText)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    ASSERT_TRUE(Open(CorpusFile(MisnamedText, ".bas")));
    const PsFileType& type = *parser.GetOpenedDataTypePtr();
    EXPECT_TRUE(type.GetFlag(psFlagText));
    EXPECT_TRUE(type.GetFlag(psFlagUtf8));
    EXPECT_EQ(type.GetCharType(), Screen32);
    EXPECT_EQ(DisplayText().substr(0, 14), "0 POKE65497,0\n");
}

TEST_F(CorpusTest, EveryListingEncodesBackIntoTheOriginalLines)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        CheckListingEncodesBack(CaseOf(program));
    }
}

const int DefaultStart = 0x2601;   // where Disk BASIC keeps the program: the default start address

// How a file of the corpus departs from the file that its listing tokenises into with the default settings.
enum Departure : unsigned {
    OtherLinks = 1U << 0,       // its link fields are not those of a program at the default start address
    Padding = 1U << 1,          // bytes follow the end-of-program marker
    OtherLength = 1U << 2,      // the header's length is not that of its lines and end-of-program marker
    ShortEndMarker = 1U << 3,   // the end-of-program marker lacks its last byte
    LongLines = 1U << 4,        // lines of more than 512 token bytes, which the encoder cuts
    ChangedLines = 1U << 5,     // other lines that come back changed, for the reasons given in corpusPrograms
    // Files that give no listing to tokenise:
    NotIntermediateCode = 1U << 6,   // an ASCII listing, which is opened as text
    Refused = 1U << 7,               // not opened
    EmptyListing = 1U << 8,          // no lines: the listing is an empty file, which is not opened
};

struct DepartingFile {
    const char* name;
    unsigned departures;
};

// Every file of the corpus that does not come back byte for byte; all others must.
const DepartingFile departingFiles[] = {
    {CorruptProgram, Refused},
    {"ah-drive0-editord", OtherLinks},   // saved after PCLEAR 8, at &H3E01
    {"ah-drive0-empty", EmptyListing},
    // Its one line was poked into memory: link FFFF, 1776 token bytes, and the file lacks the last byte of
    // its end-of-program marker, which the length in the header leaves out too.
    {"ah-drive0-imposs", OtherLinks | OtherLength | ShortEndMarker | LongLines},
    {"ah-drive0-imposs2", LongLines},
    {"ah-rsdemo-rsdemo", OtherLinks},    // saved by Extended Color BASIC, at &H1E01
    {"ah-titles-ball1", Padding},        // 87 zero bytes
    {"ah-titles-ball2", Padding},        // 11 zero bytes
    {"ah-titles-fastcopy", OtherLinks},  // saved at &H1201, which is not among the start addresses offered
    {MisnamedText, NotIntermediateCode},
    // Zero bytes up to a full sector, and a length that counts 27 of them; lines 10, 9000 and 10000 are cut,
    // line 4025 changes (see corpusPrograms).
    {"ah-titles-phreak12", Padding | OtherLength | LongLines | ChangedLines},
};

unsigned ListedDepartures(const std::string& name)
{
    for (const DepartingFile& file : departingFiles) {
        if (name == file.name)
            return file.departures;
    }
    return 0;
}

const std::vector<long>& ChangedLinesOf(const std::string& name)
{
    static const std::vector<long> none;
    for (const CorpusProgram& program : corpusPrograms) {
        if (name == program.name)
            return program.changedLines;
    }
    return none;
}

bool LinksFrom(const std::vector<ProgramLine>& lines, int start)
{
    long address = start;
    for (const ProgramLine& line : lines) {
        address += static_cast<long>(line.tokens.size() + 5);
        if (line.link != address)
            return false;
    }
    return true;
}

// The departures that can be seen in the file itself and in the changed lines it is listed with.
unsigned SeenDepartures(const std::string& name, const std::string& file)
{
    const SavedProgram saved = ReadProgram(file);
    const size_t end = saved.markerAt + 2;
    const auto changedNotCut = [&name](const ProgramLine& line) {
        return IsChanged(ChangedLinesOf(name), line) && !IsCut(line);
    };
    const auto when = [](bool seen, Departure departure) { return seen ? static_cast<unsigned>(departure) : 0U; };
    return when(!LinksFrom(saved.lines, DefaultStart), OtherLinks) | when(file.size() > end, Padding) |
           when(Field(file, 1) != static_cast<long>(end - 3), OtherLength) |
           when(file.size() < end, ShortEndMarker) |
           when(std::any_of(saved.lines.begin(), saved.lines.end(), IsCut), LongLines) |
           when(std::any_of(saved.lines.begin(), saved.lines.end(), changedNotCut), ChangedLines);
}

// A program file as the machine saves these lines from `start`: the header with the program's length, the
// lines with their links, the end-of-program marker.
std::string AsSaved(const std::vector<ProgramLine>& lines, int start)
{
    std::string program;
    long address = start;
    for (const ProgramLine& line : lines) {
        address += static_cast<long>(line.tokens.size() + 5);
        program += Bytes({static_cast<int>(address >> 8), static_cast<int>(address & 0xFF),
                          static_cast<int>(line.number >> 8), static_cast<int>(line.number & 0xFF)});
        program += line.tokens + '\0';
    }
    program += Bytes({0, 0});
    const int length = static_cast<int>(program.size());
    return Bytes({0xFF, length >> 8, length & 0xFF}) + program;
}

// The lines of the original as the encoder gives them back: long lines cut, the changed lines as encoded.
std::vector<ProgramLine> LinesComingBack(const std::string& name, const std::vector<ProgramLine>& original,
                                         const std::vector<ProgramLine>& encoded)
{
    std::vector<ProgramLine> lines = original;
    for (size_t i = 0; i < lines.size() && i < encoded.size(); ++i) {
        if (IsCut(lines[i]))
            lines[i].tokens.resize(EncoderLineBuffer);
        else if (IsChanged(ChangedLinesOf(name), lines[i]))
            lines[i].tokens = encoded[i].tokens;
    }
    return lines;
}

TEST_F(CorpusTest, EveryProgramTokenisedFromItsListingIsTheOriginalFileButTheListedOnes)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(testutil::CorpusDir())) {
        if (entry.path().extension() != ".bas")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        found.insert(name);
        const unsigned departures = ListedDepartures(name);
        const std::string original = testutil::ReadFile(entry.path().string());
        if (departures & Refused) {
            EXPECT_FALSE(Open(entry.path().string()));
            continue;
        }
        ASSERT_TRUE(Open(entry.path().string()));
        if (departures & NotIntermediateCode) {
            EXPECT_TRUE(parser.GetOpenedDataTypePtr()->GetFlag(psFlagText));
            continue;
        }
        // The listing is tokenised in the BASIC type detected for the original.
        const std::string basicType = parser.GetOpenedBasicType();
        const std::string listing = ExportListing("listing.txt");
        if (departures & EmptyListing) {
            EXPECT_TRUE(ListingLines(listing).empty());
            EXPECT_EQ(Encoded(basicType, {}), original);   // what the encoder writes for no lines at all
            continue;
        }
        ASSERT_TRUE(Open(out.File("listing.txt")));
        const std::string encoded = Export(IntermediateType(basicType), "encoded.bas", !(departures & LongLines));

        EXPECT_EQ(SeenDepartures(name, original), departures);
        if (departures == 0) {
            EXPECT_EQ(encoded, original);
        } else {
            // Nothing else differs: the original with its departures undone is the encoded file.
            EXPECT_NE(encoded, original);
            const std::vector<ProgramLine> lines = ProgramLines(original);
            EXPECT_EQ(encoded, AsSaved(LinesComingBack(name, lines, ProgramLines(encoded)), DefaultStart));
        }
    }
    for (const DepartingFile& file : departingFiles)
        EXPECT_EQ(found.count(file.name), 1u) << file.name << " is not in the corpus";
}

TEST_F(CorpusTest, ProgramsSavedAtAnotherOfferedStartAddressComeBackWithThatAddress)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const struct {
        const char* name;
        int startAddr;   // index of the setting
    } cases[] = {
        {"ah-rsdemo-rsdemo", 1},    // &H1E01, Extended Color BASIC
        {"ah-drive0-editord", 3},   // &H3E01, Disk BASIC after PCLEAR 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(CorpusFile(c.name, ".bas")));
        const std::string basicType = parser.GetOpenedBasicType();
        ExportListing("listing.txt");
        ASSERT_TRUE(Open(out.File("listing.txt")));
        parser.settings.StartAddr = c.startAddr;
        EXPECT_EQ(Export(IntermediateType(basicType), "encoded.bas"), testutil::ReadFile(CorpusFile(c.name, ".bas")));
    }
}

TEST_F(CorpusTest, EveryListingComesBackFromUtf8InEveryCharacterType)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        CheckListingComesBackFromUtf8(CaseOf(program));
    }
}

std::string CodeOf(const CodeMapItem& item)
{
    return std::string(item.code.begin(), item.code.begin() + item.codeLen);
}

TEST_F(CorpusTest, EachDialectHoldsTheLevelBelowItAndEveryCodeOnce)
{
    const CodeMapTable& table = parser.GetBasicTable();
    std::map<std::string, std::string> levelBelow;   // code -> keyword
    for (const char* dialect : {Extended, Disk, Super}) {
        SCOPED_TRACE(dialect);
        std::map<std::string, std::string> keywords;
        for (const CodeMapSection* section : {table.GetSection(ColorBasic), table.GetSection(dialect)}) {
            ASSERT_NE(section, nullptr);
            for (size_t i = 0; i < section->GetCount(); ++i) {
                const CodeMapItem& item = *section->Item(i);
                // ? is typed for PRINT: the same code, listed as PRINT because PRINT comes first.
                if (item.text == "?")
                    EXPECT_EQ(keywords[CodeOf(item)], "PRINT");
                else
                    EXPECT_TRUE(keywords.emplace(CodeOf(item), item.text).second) << item.text;
            }
        }
        EXPECT_TRUE(std::includes(keywords.begin(), keywords.end(), levelBelow.begin(), levelBelow.end()));
        levelBelow = keywords;
    }
}

TEST_F(CorpusTest, EveryCharacterReadsBackToOneCode)
{
    for (const char* charType : {Screen32, Screen40, PlainBytes}) {
        SCOPED_TRACE(charType);
        const CodeMapSection* section = parser.GetCharTable().GetSection(charType);
        ASSERT_NE(section, nullptr);
        std::set<std::string> codes;
        std::set<std::string> readBack;
        for (size_t i = 0; i < section->GetCount(); ++i) {
            const CodeMapItem& item = *section->Item(i);
            EXPECT_TRUE(codes.insert(CodeOf(item)).second) << item.text;
            if (!item.FindAttr(">")) {
                EXPECT_TRUE(readBack.insert(item.text).second) << item.text;
            }
        }
    }
}

// Lines typed on the genuine ROMs and the bytes they stored (Color BASIC 1.3 with Extended and Disk BASIC
// 1.1 on a Color Computer 2, Super Extended Color BASIC 2.0 on a Color Computer 3). The encoder must store
// the same with the shipped tables.
struct TypedLine {
    const char* basicType;
    const char* typed;
    std::string stored;
};

const TypedLine typedLines[] = {
    // Operators are keywords even inside numbers; relational pairs are two keywords.
    {ColorBasic, "X=1E+3", Bytes({0x58, 0xB3, 0x31, 0x45, 0xAB, 0x33})},
    {ColorBasic, "X=A>=B", Bytes({0x58, 0xB3, 0x41, 0xB2, 0xB3, 0x42})},
    {ColorBasic, "GO TO 20:GOSUB20", Bytes({0x81, 0x20, 0xA5, 0x20, 0x32, 0x30, 0x3A, 0x81, 0xA6, 0x32, 0x30})},
    {ColorBasic, "?A", Bytes({0x87, 0x41})},
    // ' and ELSE get a colon of their own, also after a typed one.
    {ColorBasic, "X=1:'", Bytes({0x58, 0xB3, 0x31, 0x3A, 0x3A, 0x83})},
    {ColorBasic, "IFA THEN20 ELSE30",
     Bytes({0x85, 0x41, 0x20, 0xA7, 0x32, 0x30, 0x20, 0x3A, 0x84, 0x33, 0x30})},
    // DATA keeps its text up to a colon outside quotes; REM keeps the rest of the line.
    {ColorBasic, "DATA 1,\"A:B\",PRINT:PRINT\"X\"",
     Bytes({0x86, 0x20, 0x31, 0x2C, 0x22, 0x41, 0x3A, 0x42, 0x22, 0x2C, 0x50, 0x52, 0x49, 0x4E, 0x54, 0x3A, 0x87,
            0x22, 0x58, 0x22})},
    {ColorBasic, "DATA 1,2'NOTAREM",
     Bytes({0x86, 0x20, 0x31, 0x2C, 0x32, 0x27, 0x4E, 0x4F, 0x54, 0x41, 0x52, 0x45, 0x4D})},
    {ColorBasic, "REM:PRINT", Bytes({0x82, 0x3A, 0x50, 0x52, 0x49, 0x4E, 0x54})},
    // Keywords after a name's first letter are part of the name; a keyword at its start is not.
    {ColorBasic, "ATOM", Bytes({0x41, 0x54, 0x4F, 0x4D})},
    {ColorBasic, "IFA=BTHEN10", Bytes({0x85, 0x41, 0xB3, 0x42, 0x54, 0x48, 0x45, 0x4E, 0x31, 0x30})},
    {ColorBasic, "FORI=A1TO5", Bytes({0x80, 0x49, 0xB3, 0x41, 0x31, 0x54, 0x4F, 0x35})},
    {ColorBasic, "TOTAL", Bytes({0xA5, 0x54, 0x41, 0x4C})},
    {ColorBasic, "Y=2   ", Bytes({0x59, 0xB3, 0x32, 0x20, 0x20, 0x20})},
    {ColorBasic, "AUDIOON:MOTOROFF", Bytes({0xA1, 0x88, 0x3A, 0x9F, 0xAA})},
    {Disk, "VERIFYON", Bytes({0xDA, 0x88})},
    {Disk, "BACKUP0TO1", Bytes({0xDD, 0x30, 0xA5, 0x31})},
    {Disk, "FIELD #1,10 AS A$",
     Bytes({0xD0, 0x20, 0x23, 0x31, 0x2C, 0x31, 0x30, 0x20, 0xFF, 0xA7, 0x20, 0x41, 0x24})},
    // Without the Color Computer 3 keywords LOCATE is LOC and a name, WIDTH only a name.
    {Disk, "LOCATE0,0", Bytes({0xFF, 0xA4, 0x41, 0x54, 0x45, 0x30, 0x2C, 0x30})},
    {Disk, "WIDTH40", Bytes({0x57, 0x49, 0x44, 0x54, 0x48, 0x34, 0x30})},
    {Super, "LOCATE=1", Bytes({0xF1, 0xB3, 0x31})},
    {Super, "ERRX", Bytes({0xEF, 0x58})},
    {Super, "HPOINTS", Bytes({0xFF, 0xAB, 0x53})},
    {Super, "LPEEK BUTTON HPOINT ERNO ERLIN",
     Bytes({0xFF, 0xA9, 0x20, 0xFF, 0xAA, 0x20, 0xFF, 0xAB, 0x20, 0xFF, 0xAC, 0x20, 0xFF, 0xAD})},
};

TEST_F(CorpusTest, TypedLinesAreStoredAsTheMachineStoresThem)
{
    for (const TypedLine& line : typedLines) {
        SCOPED_TRACE(std::string(line.basicType) + ": " + line.typed);
        EXPECT_EQ(StoredTokens(line.basicType, std::string("10 ") + line.typed), line.stored);
    }
}

// What a code shows as in a character type, and the code its glyph reads back to. Codes that share a
// glyph read back to one of them.
struct CharTypeRule {
    const char* charType;
    int (*readBack)(int code);   // -1: the code has no glyph in this type
};

const CharTypeRule charTypeRules[] = {
    // Blocks of all eight colours read back as the green ones.
    {Screen32, [](int code) { return code >= 0x90 ? 0x80 | (code & 0x0F) : code; }},
    // 81..FF show as the code less 80; Ç reads back as 80. AC would show as a comma, which a table entry
    // cannot hold.
    {Screen40, [](int code) { return code == 0xAC ? -1 : code > 0x80 ? code & 0x7F : code; }},
    {PlainBytes, [](int code) { return code; }},
};

TEST_F(CorpusTest, EveryCodeReadsBackToACodeShowingTheSameGlyph)
{
    for (const CharTypeRule& rule : charTypeRules) {
        SCOPED_TRACE(rule.charType);
        const auto shown = [&](int code, int expectedCount) {
            std::string utf8;
            EXPECT_EQ(parser.ConvAsciiToUTF8OneLine(0, std::string(1, static_cast<char>(code)), rule.charType, utf8,
                                                    nullptr),
                      expectedCount);
            return utf8;
        };
        for (int code = 0x01; code <= 0xFF; ++code) {
            SCOPED_TRACE(code);
            const int expected = rule.readBack(code);
            if (expected < 0) {
                shown(code, 1);
                continue;
            }
            const std::string glyph = shown(code, 0);
            std::string back;
            EXPECT_EQ(parser.ConvUTF8ToAsciiOneLine(rule.charType, 0, glyph, back, nullptr), 0);
            EXPECT_EQ(back, std::string(1, static_cast<char>(expected)));
            EXPECT_EQ(shown(expected, 0), glyph);
        }
    }
}

struct ShownCode {
    const char* charType;
    int code;
    const char* utf8;
};

const ShownCode shownCodes[] = {
    {Screen32, 0x41, "A"},
    {Screen32, 0x5E, "\u2191"},    // up arrow: how the screen shows ^, the exponent too
    {Screen32, 0x5F, "\u2190"},    // left arrow
    {Screen32, 0x80, "\u00A0"},    // a dark cell, unlike the space
    {Screen32, 0x85, "\u2590"},    // right half lit
    {Screen32, 0x8C, "\u2580"},    // upper half lit
    {Screen32, 0xBF, "\u2588"},    // all four quadrants, in red
    {Screen40, 0x01, "\u00FC"},    // u with diaeresis
    {Screen40, 0x1F, "\u0192"},    // florin sign
    {Screen40, 0x5E, "\u2191"},
    {Screen40, 0x7F, "\u2581"},    // low bar
    {Screen40, 0xC1, "A"},
    {PlainBytes, 0x5E, "^"},
    {PlainBytes, 0x80, "\u0080"},
    {PlainBytes, 0xE9, "\u00E9"},
};

TEST_F(CorpusTest, CodesShowAsTheirScreenGlyphs)
{
    for (const ShownCode& shown : shownCodes) {
        SCOPED_TRACE(std::string(shown.charType) + " " + std::to_string(shown.code));
        std::string utf8;
        parser.ConvAsciiToUTF8OneLine(0, std::string(1, static_cast<char>(shown.code)), shown.charType, utf8, nullptr);
        EXPECT_EQ(utf8, shown.utf8);
    }
}

TEST_F(CorpusTest, ArrowsAndTheirAsciiCharactersReadAsTheSameCodes)
{
    // Characters below 80 are never looked up when UTF-8 text is read, so ^ and the up arrow are both 5E:
    // either spelling stores the exponent as its keyword and keeps the character in a string.
    const std::string stored = Bytes({0x87, 0x32, 0xAF, 0x33, 0x3B, 0x22, 0x5E, 0x5F, 0x22});
    for (const char* charType : {Screen32, Screen40}) {
        for (const char* typed : {"10 PRINT2^3;\"\u2191\u2190\"", "10 PRINT2\u21913;\"^_\""}) {
            SCOPED_TRACE(std::string(charType) + ": " + typed);
            std::string ascii;
            EXPECT_EQ(parser.ConvUTF8ToAsciiOneLine(charType, 0, typed, ascii, nullptr), 0);
            EXPECT_EQ(StoredTokens(ColorBasic, ascii), stored);
        }
    }
}

}  // namespace
