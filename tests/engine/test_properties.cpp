// Properties checked on generated cases (fixed seeds, bounded sizes): listings of keywords, names, numbers,
// strings, DATA and REM parts come back unchanged through encoding and decoding; decoding never reads past
// the file; text in a round-trip character type comes back unchanged through machine codes.
#include "parse.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

using testutil::Bytes;

// Keywords without second spellings, so that every code lists as the one text it was typed as. DATA is
// literal up to the next ':' outside quotes, ELSE and the apostrophe are stored behind a ':', REM and the
// apostrophe turn the rest of the line into text. GO in the common section hides the dialect's GOTO, and
// "+" and "=" are keywords among plain characters.
const char* const PropertyBasicTable =
    "[]\n"
    "80,FOR\n"
    "81,GO\n"
    "82,REM,comment\n"
    "83,',colon comment\n"
    "84,ELSE,colon\n"
    "85,IF\n"
    "86,DATA,verbatim\n"
    "87,PRINT\n"
    "88,TO\n"
    "89,THEN\n"
    "8A,NEXT\n"
    "8B,+\n"
    "8C,=\n"
    "FF80,SGN\n"
    "FF81,LEFT$\n"
    "[Dialect]\n"
    "B5,DEL\n"
    "B6,GOTO\n"
    "FF90,ATTR\n";

// Arrows on ASCII codes, a no-break space, a two-way and a show-only code of the same letter, a read-only
// code, a text of two characters, a character outside the basic plane and one on a control code.
const char* const RoundTripCharTable =
    "[Round trip]\n"
    "01,'\xC3\xBC'\n"
    "5E,'\xE2\x86\x91'\n"
    "5F,'\xE2\x86\x90'\n"
    "80,'\xC2\xA0'\n"
    "81,'\xE2\x96\x97'\n"
    "90,'\xC3\xA9!'\n"
    "A0,'\xC3\xA4',>\n"
    "A1,'\xC3\xA4'\n"
    "A2,'\xCE\xA9',<\n"
    "C0,'\xF0\x9F\x98\x80'\n";

const std::vector<const char*> CodeKeywords = {"FOR", "GO",   "IF",   "PRINT", "TO",  "THEN", "NEXT", "+",
                                               "=",   "SGN(", "LEFT$", "DEL",  "GOTO", "ATTR", "ELSE", ":"};
const char* const Punctuation = " ,;:()<>-*/^.$";
const char* const NameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Builds program lines as a listing shows them: the line number, a blank, then statements. Letters outside
// strings, DATA and remarks are upper case, as the decoder lists them; `typed` holds the same line with
// those letters in random case, as someone might type it. Keywords may follow a name directly (they then
// belong to the name); names, numbers, DATA and remarks are kept apart from a name before them, names are at
// most 17 characters and never begin with REM or DATA, and only the last part may leave a string open.
class ListingGenerator {
public:
    explicit ListingGenerator(unsigned seed) : random(seed) {}

    void Line(std::string& listedLine, std::string& typedLine)
    {
        listed = std::to_string(Below(65536)) + ' ';
        typed = listed;
        for (int parts = Below(9); parts > 0; --parts)
            CodePart();
        switch (Below(4)) {
        case 0: Remark("REM"); break;
        case 1: Remark("'"); break;
        case 2: Literal('"' + Text(30, "\"")); break;
        default: break;
        }
        listedLine = listed;
        typedLine = typed;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Bytes 0x01 to 0xFF except those in `excluded`.
    std::string Text(int maxLength, const std::string& excluded)
    {
        std::string text;
        for (int length = Below(maxLength + 1); static_cast<int>(text.size()) < length;) {
            const char c = static_cast<char>(1 + Below(255));
            if (excluded.find(c) == std::string::npos)
                text += c;
        }
        return text;
    }

    // Code: listed in upper case, typed in any case.
    void Code(const std::string& text)
    {
        listed += text;
        for (char c : text)
            typed += Below(2) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }

    // Text that is stored as typed.
    void Literal(const std::string& text)
    {
        listed += text;
        typed += text;
    }

    // A blank after a letter or digit, so that what follows does not continue a name.
    void Separate()
    {
        if (std::isalnum(static_cast<unsigned char>(listed.back())))
            Literal(" ");
    }

    std::string Name()
    {
        for (;;) {
            std::string name(1, static_cast<char>('A' + Below(26)));
            for (int length = Below(17); length > 0; --length)
                name += NameCharacters[Below(36)];
            if (name.rfind("REM", 0) != 0 && name.rfind("DATA", 0) != 0)
                return name;
        }
    }

    void Remark(const char* keyword)
    {
        Separate();
        Code(keyword);
        Literal(Text(40, ""));
    }

    void CodePart()
    {
        switch (Below(6)) {
        case 0:
            Code(CodeKeywords[Below(static_cast<int>(CodeKeywords.size()))]);
            break;
        case 1:
            Separate();
            Code(Name());
            break;
        case 2:
            Separate();
            Code(std::to_string(Below(100000)));
            break;
        case 3:
            Literal('"' + Text(30, "\"") + '"');
            break;
        case 4:
            // DATA: literal text without ':' outside quotes, then the ':' that ends it.
            Separate();
            Code("DATA");
            Literal(Below(2) ? " " + Text(20, ":\"") : "");
            if (Below(2))
                Literal('"' + Text(10, "\"") + '"' + Text(5, ":\""));
            Literal(":");
            break;
        default:
            Code(std::string(1, Punctuation[Below(14)]));
            break;
        }
    }

    std::mt19937 random;
    std::string listed;
    std::string typed;
};

class PropertyTest : public ::testing::Test {
protected:
    PropertyTest() : parser(dir.Path()) { dir.WriteTables(PropertyBasicTable, RoundTripCharTable); }

    void SetUp() override { ASSERT_TRUE(parser.Init()); }

    std::string Encode(PsFileType& type, const TextLines& lines)
    {
        PsFileInfo out;
        out.Open(std::string());
        ParseResult result;
        parser.ParseAsciiToBinary(type, lines, out, &result);
        // Names may spell a keyword of another BASIC type, which is reported; nothing else may be.
        for (unsigned long i = 0; i < result.GetCount(); ++i)
            EXPECT_EQ(prErrKeywordAsLetters, result.Item(i).code);
        return out.bytes;
    }

    struct Decoded {
        bool completed;
        TextLines lines;
        size_t consumed;   // bytes read from the file, header included
        unsigned long problems;
    };

    Decoded Decode(const std::string& file, PsFileType& type)
    {
        PsFileInfo info;
        info.Open(file);
        info.position = 3;
        Decoded decoded;
        ParseResult result;
        decoded.completed = parser.ReadBinaryToAscii(info, type, decoded.lines, &result);
        decoded.consumed = info.position;
        decoded.problems = result.GetCount();
        return decoded;
    }

    TempFolder dir;
    testutil::MessageCapture messages;
    Parse parser;
};

TEST_F(PropertyTest, EncodedListingsDecodeToTheSameListing)
{
    const unsigned programs = 150;
    const int maxLines = 12;
    for (unsigned seed = 1; seed <= programs; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ListingGenerator generate(seed);
        TextLines listed;
        TextLines typed;
        for (int i = 0; i < 1 + static_cast<int>(seed % maxLines); ++i) {
            std::string listedLine;
            std::string typedLine;
            generate.Line(listedLine, typedLine);
            listed.push_back(listedLine);
            typed.push_back(typedLine);
        }
        for (const char* basicType : {"", "Dialect"}) {
            PsFileType type;
            type.SetBasicType(basicType);
            for (const TextLines* source : {&listed, &typed}) {
                const Decoded decoded = Decode(Encode(type, *source), type);
                EXPECT_TRUE(decoded.completed);
                EXPECT_EQ(0u, decoded.problems);
                ASSERT_EQ(listed, decoded.lines) << "BASIC type \"" << basicType << "\", "
                                                 << (source == &listed ? "as listed" : "as typed");
            }
        }
    }
}

// A program line with a link field that is never 0, then random tokens; sometimes random bytes instead.
std::string RandomProgram(std::mt19937& random)
{
    auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::string file = Bytes({0xFF, 0xFF, 0xFF});
    for (int lines = below(8); lines > 0; --lines) {
        file += Bytes({1 + below(255), below(256), below(256), below(256)});
        for (int length = below(40); length > 0; --length)
            file += static_cast<char>(1 + below(255));
        file += '\0';
        if (below(6) == 0)
            for (int length = below(30); length > 0; --length)
                file += static_cast<char>(below(256));
    }
    if (below(2))
        file += Bytes({0x00, 0x00});
    return file;
}

TEST_F(PropertyTest, DecodingNeverReadsPastTheFileAndACutFileListsAPrefix)
{
    std::mt19937 random(2024);
    const int files = 300;
    for (int i = 0; i < files; ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        const std::string file = RandomProgram(random);
        PsFileType type;
        type.SetBasicType(i % 2 ? "Dialect" : "");
        const Decoded whole = Decode(file, type);
        EXPECT_GE(whole.consumed, 3u);
        EXPECT_LE(whole.consumed, file.size());

        const size_t cut = 3 + std::uniform_int_distribution<size_t>(0, file.size() - 3)(random);
        const Decoded part = Decode(file.substr(0, cut), type);
        EXPECT_LE(part.consumed, cut);
        // The lines before the cut are whole; the line the cut falls in is listed as far as it goes, under its
        // own line number (its last keyword may read shorter where the cut splits a longer code). The whole file
        // may have stopped in that very line, after too many invalid codes, without listing it.
        ASSERT_LE(part.lines.size(), whole.lines.size() + 1);
        for (size_t line = 0; line < std::min(part.lines.size(), whole.lines.size()); ++line) {
            const std::string_view cutLine = part.lines[line];
            if (line + 1 < part.lines.size())
                EXPECT_EQ(whole.lines[line], cutLine) << "line " << line << " of the cut file";
            else
                EXPECT_EQ(whole.lines[line].substr(0, whole.lines[line].find(' ')), cutLine.substr(0, cutLine.find(' ')));
        }
    }
}

TEST_F(PropertyTest, DecodingStopsAtTheEndMarkerWhateverFollows)
{
    std::mt19937 random(7);
    auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const std::string program = Bytes({0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x00, 0x0A, 0x87, 0x20, 0x31, 0x00, 0x00, 0x00});
    PsFileType type;
    for (int i = 0; i < 100; ++i) {
        std::string trailing;
        for (int length = below(50); length > 0; --length)
            trailing += static_cast<char>(below(256));
        const Decoded decoded = Decode(program + trailing, type);
        EXPECT_TRUE(decoded.completed);
        EXPECT_EQ(program.size(), decoded.consumed);
        ASSERT_EQ(1u, decoded.lines.size());
        EXPECT_EQ("10 PRINT 1", decoded.lines[0]);
    }
}

// The pieces of text (UTF-8) that read back as themselves one at a time: printable ASCII characters and item
// texts whose conversion to machine codes and back gives them again, without a problem.
std::vector<std::string> RoundTripPieces(Parse& parser, const std::string& charType, const CodeMapSection& section)
{
    std::vector<std::string> candidates;
    for (char c = 0x20; c < 0x7F; ++c)
        candidates.push_back(std::string(1, c));
    for (size_t i = 0; i < section.GetCount(); ++i)
        if (!section.Item(i)->text.empty())
            candidates.push_back(section.Item(i)->text);
    std::vector<std::string> pieces;
    for (const std::string& piece : candidates) {
        std::string ascii;
        std::string back;
        if (parser.ConvUTF8ToAsciiOneLine(charType, 0, piece, ascii, nullptr) == 0 &&
            parser.ConvAsciiToUTF8OneLine(0, ascii, charType, back, nullptr) == 0 && back == piece)
            pieces.push_back(piece);
    }
    return pieces;
}

// Lines of random round-trip pieces convert to machine codes and back without a problem and unchanged.
void ExpectRoundTrips(Parse& parser, const std::string& charType, const std::vector<std::string>& pieces)
{
    std::mt19937 random(99);
    auto below = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetCharType(charType);
    for (int listing = 0; listing < 40; ++listing) {
        TextLines text;
        for (size_t line = below(20); line > 0; --line) {
            std::string content = std::to_string(below(65536)) + " ";
            for (size_t length = below(60); length > 0; --length)
                content += pieces[below(pieces.size())];
            text.push_back(content);
        }
        TextLines ascii;
        TextLines back;
        ParseResult toAscii;
        ParseResult toUtf8;
        EXPECT_TRUE(parser.ConvUTF8ToAscii(type, text, &ascii, &toAscii));
        EXPECT_TRUE(parser.ConvAsciiToUTF8(ascii, type, &back, &toUtf8));
        EXPECT_EQ(0u, toAscii.GetCount() + toUtf8.GetCount());
        ASSERT_EQ(text, back) << "listing " << listing;
    }
}

TEST_F(PropertyTest, TextInARoundTripCharacterTypeComesBackThroughMachineCodes)
{
    const std::string charType = "Round trip";
    const std::vector<std::string> pieces =
        RoundTripPieces(parser, charType, *parser.GetCharTable().GetSection(charType));
    auto has = [&pieces](const char* utf8) {
        return std::find(pieces.begin(), pieces.end(), utf8) != pieces.end();
    };
    // Arrows, a letter shown by two codes, a two-character text and a character beyond 16 bits read back;
    // the ASCII characters whose codes show as arrows and the read-only character do not.
    for (const char* piece : {"\xE2\x86\x91", "\xC3\xA4", "\xC3\xA9!", "\xF0\x9F\x98\x80", "\xC3\xBC", "A"})
        EXPECT_TRUE(has(piece)) << piece;
    for (const char* piece : {"^", "_", "\xCE\xA9"})
        EXPECT_FALSE(has(piece)) << piece;
    ExpectRoundTrips(parser, charType, pieces);
}

TEST(ShippedTableProperties, TextInEveryShippedCharacterTypeComesBackThroughMachineCodes)
{
    testutil::MessageCapture messages;
    Parse parser(testutil::AppDir());
    ASSERT_TRUE(parser.Init());
    std::vector<std::string> charTypes;
    parser.GetCharTypes(charTypes);
    for (const std::string& charType : charTypes) {
        SCOPED_TRACE(charType);
        const std::vector<std::string> pieces =
            RoundTripPieces(parser, charType, *parser.GetCharTable().GetSection(charType));
        // Every type reads back far more than plain ASCII.
        EXPECT_GT(pieces.size(), 100u);
        ExpectRoundTrips(parser, charType, pieces);
    }
}

}  // namespace
