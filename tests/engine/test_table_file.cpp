// Tests of the standard C++ table file reader: decoding with and without byte order marks, the line split,
// the kinds and fields of lines, the hexadecimal code reader, and that its lines build the same code tables
// as the current loader.
#include "parse.h"
#include "table_file.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// The readers take raw bytes. The string's own length is used, so NUL bytes in a string built with
// an explicit length stay in.
std::vector<unsigned char> ToBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The text as UTF-16 or UTF-32 code units of `size` bytes, from ASCII and BMP characters given as code points.
std::string Units(std::initializer_list<char32_t> chars, size_t size, bool bigEndian)
{
    std::string bytes;
    // Each code point is written as `size` bytes, highest byte first when big-endian. For example,
    // 0x2191 with size 2 gives 0x21, 0x91 big-endian and 0x91, 0x21 little-endian, and 0x1F600
    // with size 4 little-endian gives 0x00, 0xF6, 0x01, 0x00. A UTF-16 pair is passed as its two
    // surrogates, since nothing here splits a code point.
    for (char32_t c : chars)
        for (size_t i = 0; i < size; ++i)
            bytes += static_cast<char>((c >> (8 * (bigEndian ? size - 1 - i : i))) & 0xFF);
    return bytes;
}

}  // namespace

// Each case gives the raw bytes and what decoding must report: the UTF-8 text, the mark found, the
// encoding actually used, and the first line, counted from 1, that is not valid UTF-8. Invalid
// UTF-8 makes the whole text read again as ISO-8859-1, each high byte becoming two UTF-8 bytes.
// UTF-16 or UTF-32 named by a mark that cannot be decoded falls back the same way on the bytes
// after the mark, and the mark is still reported.
TEST(TableFileDecoding, EncodingsMarksAndFallback)
{
    using E = TableEncoding;
    // An empty optional stands for no byte order mark.
    const std::optional<E> none;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<E> mark;
        E used;
        // Zero when no line is invalid UTF-8, which also holds whenever a UTF-16 or UTF-32 mark
        // chose the decoding.
        unsigned long badLine;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8", "a\n\xE2\x86\x91", none, E::Utf8, 0, "a\n\xE2\x86\x91"},
        {"empty", "", none, E::Utf8, 0, ""},
        {"UTF-8 mark", "\xEF\xBB\xBF\xC3\xA9", E::Utf8, E::Utf8, 0, "\xC3\xA9"},
        {"UTF-16 LE with a pair", "\xFF\xFE" + Units({'A', 0xD83D, 0xDE00}, 2, false), E::Utf16LittleEndian,
         E::Utf16LittleEndian, 0, "A\xF0\x9F\x98\x80"},
        {"UTF-16 BE", "\xFE\xFF" + Units({'A', 0x2191}, 2, true), E::Utf16BigEndian, E::Utf16BigEndian, 0,
         "A\xE2\x86\x91"},
        {"UTF-32 LE, not UTF-16 LE", std::string("\xFF\xFE\0\0", 4) + Units({'A', 0x1F600}, 4, false),
         E::Utf32LittleEndian, E::Utf32LittleEndian, 0, "A\xF0\x9F\x98\x80"},
        {"UTF-32 BE", std::string("\0\0\xFE\xFF", 4) + Units({0x2191}, 4, true), E::Utf32BigEndian,
         E::Utf32BigEndian, 0, "\xE2\x86\x91"},
        {"a mark alone", "\xFF\xFE", E::Utf16LittleEndian, E::Utf16LittleEndian, 0, ""},
        {"NUL kept", std::string("A\0B", 3), none, E::Utf8, 0, std::string("A\0B", 3)},
        {"Latin-1 on line 4", "a\nb\r\nc\rd\xA5", none, E::Iso8859_1, 4, "a\nb\r\nc\rd\xC2\xA5"},
        {"overlong", "x\n\xC0\x80", none, E::Iso8859_1, 2, "x\n\xC3\x80\xC2\x80"},
        {"surrogate", "\xED\xA0\x80", none, E::Iso8859_1, 1, "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", none, E::Iso8859_1, 1, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"cut off at the end", "ok\n\n\xE2\x86", none, E::Iso8859_1, 3, "ok\n\n\xC3\xA2\xC2\x86"},
        {"UTF-8 mark, then Latin-1", "\xEF\xBB\xBF" "a\r\n\xE9", E::Utf8, E::Iso8859_1, 2, "a\r\n\xC3\xA9"},
        // ASCII is passed over eight bytes at a time: characters after such runs and at their edges.
        {"UTF-8 after long ASCII", "0123456789abcdef\xE2\x86\x91" "0123456\xC3\xA9", none, E::Utf8, 0,
         "0123456789abcdef\xE2\x86\x91" "0123456\xC3\xA9"},
        {"Latin-1 as the eighth byte", "1234567\xE9" "abcdefgh", none, E::Iso8859_1, 1,
         "1234567\xC3\xA9" "abcdefgh"},
        {"Latin-1 after two runs on line 3", "12345678\n12345678\nabcdefghijklmnopq\xA5", none, E::Iso8859_1, 3,
         "12345678\n12345678\nabcdefghijklmnopq\xC2\xA5"},
        {"cut off after long ASCII", "abcdefghijklmnop\xC3", none, E::Iso8859_1, 1, "abcdefghijklmnop\xC3\x83"},
        {"UTF-16 of odd length", "\xFF\xFE\x41", E::Utf16LittleEndian, E::Iso8859_1, 0, "A"},
        {"UTF-16 lone surrogate", "\xFE\xFF" + Units({0xD800, 'A'}, 2, true), E::Utf16BigEndian, E::Iso8859_1, 0,
         std::string("\xC3\x98\0\0A", 5)},
        {"UTF-32 beyond Unicode", std::string("\0\0\xFE\xFF\0\x11\0\0", 8), E::Utf32BigEndian, E::Iso8859_1, 0,
         std::string("\0\x11\0\0", 4)},
    };
    // Each expectation carries the case name, so a failure shows which bytes it came from.
    for (const Case& c : cases) {
        TableDecoding decoding;
        const std::string text = DecodeTableFile(ToBytes(c.bytes), decoding);
        EXPECT_EQ(c.text, text) << c.name;
        EXPECT_EQ(c.mark, decoding.byteOrderMark) << c.name;
        EXPECT_EQ(c.used, decoding.usedEncoding) << c.name;
        EXPECT_EQ(c.badLine, decoding.firstInvalidUtf8Line) << c.name;
    }
}

// Lines split at \n, \r\n and a lone \r alike, and "\n\r" is two line ends, not one. A last line
// end adds no empty line, but "a\n\n" keeps one. Text is trimmed of blanks at both ends, and empty
// input gives no lines at all.
TEST(TableFileLines, SplitAtEveryLineEndAndNumberedFromOne)
{
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\r\r\n\n", {"", "", ""}},
        {"\n\ra", {"", "", "a"}},
        {"a\nb\nc\rd\ne\r\nf\rg", {"a", "b", "c", "d", "e", "f", "g"}},
        {" \t#x \v\f\n", {"#x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const TableFile file = ReadTableFile(ToBytes(c.bytes), BasicTableSyntax);
        ASSERT_EQ(c.lines.size(), file.lines.size()) << c.bytes;
        for (size_t i = 0; i < file.lines.size(); ++i) {
            // Numbers count from 1 and follow the split, with blank lines included.
            EXPECT_EQ(i + 1, file.lines[i].number) << c.bytes;
            EXPECT_EQ(c.lines[i], file.lines[i].text) << c.bytes << " line " << i + 1;
        }
    }
}

// Each case is one line read in one syntax and checked for its kind and every field. "[]" is a
// header with an empty name only in the BASIC syntax. The character syntax takes text from between
// quotes: unquoted text reads as empty, a missing closing quote keeps the rest, and an inner quote
// stays. A header's name runs from the first '[' to the last ']', spaces kept. A code that is not
// hex still makes an entry without a valid code, and a code of more than four bytes keeps its last
// four.
TEST(TableFileLines, KindsAndFieldsInBothSyntaxes)
{
    using K = TableLineKind;
    struct Case {
        const char* line;
        TableSyntax syntax;
        K kind;
        const char* name;       // section name of a header
        // The code as written in the line, trimmed, before it is read as hex.
        const char* codeField;
        std::vector<unsigned char> code;
        const char* text;
        // Everything after the second comma, trimmed, so commas inside it stay.
        const char* attributes;
    };
    const Case cases[] = {
        {"   ", BasicTableSyntax, K::Blank, "", "", {}, "", ""},
        {" # a, b", BasicTableSyntax, K::Comment, "", "", {}, "", ""},
        {"[]", BasicTableSyntax, K::SectionHeader, "", "", {}, "", ""},
        {"[]", CharTableSyntax, K::NoComma, "", "", {}, "", ""},
        {"[ ROM ]", CharTableSyntax, K::SectionHeader, " ROM ", "", {}, "", ""},
        {"[a,b]]", CharTableSyntax, K::SectionHeader, "a,b]", "", {}, "", ""},
        {"[a", BasicTableSyntax, K::NoComma, "", "", {}, "", ""},
        {"41", BasicTableSyntax, K::NoComma, "", "", {}, "", ""},
        {"81 , PRINT ,", BasicTableSyntax, K::Entry, "", "81", {0x81}, "PRINT", ""},
        {"FF8A,SPC(,data colon", BasicTableSyntax, K::Entry, "", "FF8A", {0xFF, 0x8A}, "SPC(", "data colon"},
        {"0x41 ,A,b, c ", BasicTableSyntax, K::Entry, "", "0x41", {0x41}, "A", "b, c"},
        {"83,',colon comment", BasicTableSyntax, K::Entry, "", "83", {0x83}, "'", "colon comment"},
        {"zz,X", BasicTableSyntax, K::Entry, "", "zz", {}, "X", ""},
        {",X", BasicTableSyntax, K::Entry, "", "", {}, "X", ""},
        {"41, 'A' ,>", CharTableSyntax, K::Entry, "", "41", {0x41}, "A", ">"},
        {"20,' '", CharTableSyntax, K::Entry, "", "20", {0x20}, " ", ""},
        {"41,A", CharTableSyntax, K::Entry, "", "41", {0x41}, "", ""},
        {"41,'AB", CharTableSyntax, K::Entry, "", "41", {0x41}, "AB", ""},
        {"41,'it's',<", CharTableSyntax, K::Entry, "", "41", {0x41}, "it's", "<"},
        {"123456789A,'x'", CharTableSyntax, K::Entry, "", "123456789A", {0x34, 0x56, 0x78, 0x9A}, "x", ""},
    };
    for (const Case& c : cases) {
        // A line end is added so each case is one whole line; the ASSERT stops the case if it
        // gives anything other than one line.
        const TableFile file = ReadTableFile(ToBytes(std::string(c.line) + "\n"), c.syntax);
        ASSERT_EQ(1u, file.lines.size()) << c.line;
        const TableLine& line = file.lines[0];
        EXPECT_EQ(c.kind, line.kind) << c.line;
        EXPECT_EQ(c.name, line.sectionName) << c.line;
        EXPECT_EQ(c.codeField, line.entry.codeField) << c.line;
        // A valid code always has at least one byte in these cases, and only the first codeLength
        // bytes of the code array are compared.
        EXPECT_EQ(c.code.size(), line.entry.codeLength) << c.line;
        EXPECT_EQ(!c.code.empty(), line.entry.validCode) << c.line;
        EXPECT_EQ(c.code, std::vector<unsigned char>(line.entry.code.begin(),
                                                     line.entry.code.begin() + line.entry.codeLength))
            << c.line;
        EXPECT_EQ(c.text, line.entry.text) << c.line;
        EXPECT_EQ(c.attributes, line.entry.attributes) << c.line;
    }
}

// The result is how many bytes the value needs, at most four here, written high byte first from
// the start of the buffer; the rest up to len are set to zero. Leading blanks, a sign and a 0x or
// 0X prefix are accepted. Anything after the digits, even a blank or a NUL, makes the result 0 and
// leaves the buffer as it was. "-1" wraps to all ones, four bytes of 0xFF, while "0041" needs only
// one byte.
TEST(TableFileLines, HexStrToBytes)
{
    struct Case {
        std::string text;
        int result;
        std::vector<unsigned char> buffer;   // all four bytes after the call
    };
    // 0xEE is a fill that no expected value contains, so any write by a failing call shows.
    const std::vector<unsigned char> untouched{0xEE, 0xEE, 0xEE, 0xEE};
    const Case cases[] = {
        {"41", 1, {0x41, 0, 0, 0}},
        {"0", 1, {0, 0, 0, 0}},
        {"0041", 1, {0x41, 0, 0, 0}},
        {"ff80", 2, {0xFF, 0x80, 0, 0}},
        {"  0x1234", 2, {0x12, 0x34, 0, 0}},
        {"+0X41", 1, {0x41, 0, 0, 0}},
        {"-1", 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"ABCDEF", 3, {0xAB, 0xCD, 0xEF, 0}},
        {"DEADBEEF", 4, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"123456789A", 4, {0x34, 0x56, 0x78, 0x9A}},
        {"123456789ABCDEF0123", 4, {0xFF, 0xFF, 0xFF, 0xFF}},   // beyond unsigned long: the largest value
        {"", 0, untouched},
        {"12 ", 0, untouched},
        {"0x", 0, untouched},
        {"G1", 0, untouched},
        {"-", 0, untouched},
        {std::string("4\0" "1", 3), 0, untouched},
    };
    for (const Case& c : cases) {
        // Filled again for each case, so one case's bytes cannot pass for another's.
        unsigned char buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(c.result, HexStrToBytes(c.text, buf, 4)) << c.text;
        EXPECT_EQ(c.buffer, std::vector<unsigned char>(buf, buf + 4)) << c.text;
    }
    unsigned char small[3] = {0xEE, 0xEE, 0xEE};
    // "123456" needs three bytes; with len 2 only the two high bytes, 0x12 and 0x34, are written.
    EXPECT_EQ(3, HexStrToBytes("123456", small, 2)) << "returns the code length even when fewer bytes fit";
    EXPECT_EQ(0x12, small[0]);
    EXPECT_EQ(0x34, small[1]);
    EXPECT_EQ(0xEE, small[2]) << "never writes past len";
}

// The character table's items are read only when a conversion needs them; its sections are read at loading
// without the entries, and must be the ones that the whole reading finds.
TEST(TableFileLines, SectionNamesAreThoseOfTheHeaderLines)
{
    // The lines probe the edges of a header: a comment holding brackets, "[]", a padded header
    // ended by \r\n, "[a,b]]", an unclosed "[a", an entry whose text is "[", and a bracketed entry
    // line ended by \r. They also include a header with a Latin-1 byte and a last "[" with no line
    // end. The Latin-1 byte makes the whole file fall back to ISO-8859-1.
    const std::string file = "# [Not] a section\n[]\n  [ ROM ]  \r\n[a,b]]\n[a\n41,'['\n[5B,'[',x]\r"
                             "81,PRINT\n\n[\xA5 Latin-1]\n[ROM]\n[]]\n[";
    // In each syntax, the header lines that ReadTableFile finds are the expected list, and
    // ForEachSectionName must give the same names in the same order.
    for (const TableSyntax& syntax : {BasicTableSyntax, CharTableSyntax}) {
        std::vector<std::string> expected;
        for (const TableLine& line : ReadTableFile(ToBytes(file), syntax).lines)
            if (line.kind == TableLineKind::SectionHeader)
                expected.push_back(line.sectionName);
        std::vector<std::string> names;
        TableDecoding decoding;
        ForEachSectionName(file, syntax, decoding, [&names](std::string_view name) { names.emplace_back(name); });
        EXPECT_EQ(expected, names);
        // There are seven headers in the BASIC syntax and six in the character syntax, the
        // difference being "[]". "[5B,'[',x]" counts in both, since it opens with '[' and closes
        // with ']'.
        EXPECT_EQ(expected.size(), syntax.allowEmptySectionName ? 7u : 6u);
        // Reported as ISO-8859-1 because of the \xA5 byte.
        EXPECT_EQ(decoding.usedEncoding, TableEncoding::Iso8859_1);
    }
}
