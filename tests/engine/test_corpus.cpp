// The shipped Color Computer code tables against real programs (detection, listings compared with the
// genuine ROM's, round trips through intermediate code and UTF-8 text) and against measured tokenising.
#include "parse.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testutil::Bytes;

const char* const ColorBasic = "";   // the common section
const char* const Extended = "Extended Color BASIC";
const char* const Disk = "Disk Extended Color BASIC";
const char* const Super = "Super Extended Color BASIC";

const char* const Screen32 = "Color Computer 32-column screen";
const char* const Screen40 = "Color Computer 3 40/80-column screen";
const char* const PlainBytes = "Plain bytes (ISO-8859-1)";

const size_t EncoderLineBuffer = 512;   // token bytes of one encoded line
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

// The lines of a text in any line-end convention; empty lines (the leading new line) are left out.
std::vector<std::string> ListingLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text + '\n') {
        if (c != '\r' && c != '\n') {
            line += c;
        } else if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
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

// One program line of an intermediate-code file; link fields and the header are not kept.
struct ProgramLine {
    long number;
    std::string tokens;
};

// The lines of intermediate code up to the end-of-program marker or the end of the bytes.
std::vector<ProgramLine> ProgramLines(const std::string& file)
{
    std::vector<ProgramLine> lines;
    size_t pos = 3;
    while (pos + 4 <= file.size() && (file[pos] != 0 || file[pos + 1] != 0)) {
        const long number = static_cast<unsigned char>(file[pos + 2]) * 256L + static_cast<unsigned char>(file[pos + 3]);
        const size_t end = std::min(file.find('\0', pos + 4), file.size());
        lines.push_back({number, file.substr(pos + 4, end - pos - 4)});
        pos = end + 1;
    }
    return lines;
}

bool IsChanged(const CorpusProgram& program, const ProgramLine& line)
{
    const std::vector<long>& changed = program.changedLines;
    return std::find(changed.begin(), changed.end(), line.number) != changed.end();
}

bool IsCut(const ProgramLine& line)
{
    return line.tokens.size() > EncoderLineBuffer;
}

PsFileType AsciiTextType(const std::string& basicType)
{
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetBasicType(basicType);
    return type;
}

PsFileType IntermediateType(const std::string& basicType)
{
    PsFileType type;
    type.SetBasicType(basicType);
    return type;
}

PsFileType Utf8TextType(const std::string& charType)
{
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetCharType(charType);
    return type;
}

// A parser on the shipped tables whose messages are captured, with a folder for its output files.
class CorpusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parser.Init()); }

    bool Open(const std::string& path) { return parser.OpenDataFile(path); }

    // Exports the opened file as `type` into the output folder and returns the bytes written. The export
    // reports problems exactly when `clean` is false.
    std::string Export(PsFileType type, const std::string& fileName, bool clean = true)
    {
        const std::string path = out.File(fileName);
        EXPECT_TRUE(parser.OpenOutFile(path, type));
        EXPECT_EQ(parser.ExportData(), clean) << DisplayText();
        return testutil::ReadFile(path);
    }

    // The listing of the opened intermediate code in its detected BASIC type, as an Ascii text file.
    std::string ExportListing(const std::string& fileName)
    {
        return Export(AsciiTextType(parser.GetOpenedBasicType()), fileName);
    }

    std::string DisplayText()
    {
        TextLines lines;
        parser.GetParsedData(lines);
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : "\n") + line;
        return text;
    }

    // The token stream that the encoder stores for one typed program line in `basicType`.
    std::string StoredTokens(const std::string& basicType, const std::string& typed)
    {
        PsFileType type = IntermediateType(basicType);
        PsFileInfo file;
        file.Open(std::string());
        ParseResult result;
        parser.ParseAsciiToBinary(type, {typed}, file, &result);
        // A keyword of a later dialect stored as letters is reported; nothing else may be.
        for (unsigned long i = 0; i < result.GetCount(); ++i)
            EXPECT_EQ(result.Item(i).code, prErrKeywordAsLetters);
        const std::vector<ProgramLine> stored = ProgramLines(file.bytes);
        return stored.size() == 1 ? stored[0].tokens : std::string();
    }

    testutil::MessageCapture messages;
    testutil::TempDir out;
    Parse parser{testutil::AppDir()};
};

TEST_F(CorpusTest, EveryProgramIsDetectedAndListedAsTheMachineListsIt)
{
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        ASSERT_TRUE(Open(CorpusFile(program.name, ".bas")));
        EXPECT_EQ(parser.GetOpenedBasicType(), program.basicType);

        const std::vector<std::string> listing = ListingLines(ExportListing("listing.txt"));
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
    EXPECT_FALSE(Open(CorpusFile(CorruptProgram, ".bas")));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].message.find("Parse stopped. Too many invalid BASIC codes exist."),
              std::string::npos);
}

TEST_F(CorpusTest, TheMisnamedListingIsDetectedAsText)
{
    ASSERT_TRUE(Open(CorpusFile(MisnamedText, ".bas")));
    const PsFileType& type = *parser.GetOpenedDataTypePtr();
    EXPECT_TRUE(type.GetFlag(psFlagText));
    EXPECT_TRUE(type.GetFlag(psFlagUtf8));
    EXPECT_EQ(type.GetCharType(), Screen32);
    EXPECT_EQ(DisplayText().substr(0, 14), "0 POKE65497,0\n");
}

TEST_F(CorpusTest, EveryListingEncodesBackIntoTheOriginalLines)
{
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        ASSERT_TRUE(Open(CorpusFile(program.name, ".bas")));
        const std::vector<std::string> listing = ListingLines(ExportListing("listing.txt"));
        const std::vector<ProgramLine> before = ProgramLines(testutil::ReadFile(CorpusFile(program.name, ".bas")));
        const bool anyCut = std::any_of(before.begin(), before.end(), IsCut);
        if (listing.empty())
            continue;   // an empty listing is an empty file, which is not opened

        ASSERT_TRUE(Open(out.File("listing.txt")));
        const std::vector<ProgramLine> after =
            ProgramLines(Export(IntermediateType(program.basicType), "encoded.bas", !anyCut));
        ASSERT_TRUE(Open(out.File("encoded.bas")));
        EXPECT_EQ(parser.GetOpenedBasicType(), program.basicType);
        const std::vector<std::string> relisted = ListingLines(ExportListing("relisted.txt"));

        ASSERT_EQ(after.size(), before.size());
        ASSERT_EQ(relisted.size(), listing.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].number);
            EXPECT_EQ(after[i].number, before[i].number);
            EXPECT_EQ(IsChanged(program, before[i]), after[i].tokens != before[i].tokens);
            if (IsCut(before[i])) {
                EXPECT_EQ(after[i].tokens, before[i].tokens.substr(0, EncoderLineBuffer));
                EXPECT_EQ(listing[i].compare(0, relisted[i].size(), relisted[i]), 0);
                EXPECT_LT(relisted[i].size(), listing[i].size());
            } else {
                EXPECT_EQ(relisted[i], listing[i]);
            }
        }
    }
}

TEST_F(CorpusTest, EveryListingComesBackFromUtf8InEveryCharacterType)
{
    std::vector<std::string> charTypes;
    parser.GetCharTypes(charTypes);
    ASSERT_EQ(charTypes.size(), 3u);
    for (const CorpusProgram& program : corpusPrograms) {
        SCOPED_TRACE(program.name);
        ASSERT_TRUE(Open(CorpusFile(program.name, ".bas")));
        const TextLines asciiLines = ListingLines(ExportListing("listing.txt"));

        for (const std::string& charType : charTypes) {
            SCOPED_TRACE(charType);
            PsFileType type = Utf8TextType(charType);
            TextLines utf8Lines, back;
            ParseResult shown, read;
            ASSERT_TRUE(parser.ConvAsciiToUTF8(asciiLines, type, &utf8Lines, &shown));
            ASSERT_TRUE(parser.ConvUTF8ToAscii(type, utf8Lines, &back, &read));
            EXPECT_EQ(shown.GetCount() + read.GetCount(), 0u);
            EXPECT_EQ(back, asciiLines);
        }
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
