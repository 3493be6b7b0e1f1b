// Tests of the intermediate-code encoder: line number fields, keywords and names, the modes that store
// characters unchanged, link fields, the line buffer and line number limits, the helpers, and a round trip
// through the decoder.
#include "codec_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace codec;

namespace {

// LineAt advances from here, so a one-line program's link is 2601 plus 5 plus the line's token
// count.
const int kDiskBasicStart = 0x2601;   // the default start address

// The whole file the encoder writes for `lines` (program lines as they lie in memory): the header with the
// program's length, the lines and the end-of-program marker.
std::string Program(const std::string& lines)
{
    // The length counts the lines and the two-byte end marker but not the three header bytes: a
    // line with no tokens takes 5 bytes, giving length 7.
    const size_t length = lines.size() + 2;
    return testutil::Bytes({0xFF, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)}) + lines +
           EndMarker();
}

// The bytes the encoder wrote and the problems recorded under "Ascii->Binary".
struct Encoded {
    std::string bytes;
    std::vector<Problem> problems;
};

// A program line as the encoder writes it at `address` (the address of its link field).
std::string LineAt(int& address, int number, const std::string& tokens)
{
    // The address advances first, so the link written holds the address of the following line;
    // from 2601 a line holding only 87 takes 6 bytes and links to 2607.
    address += 5 + static_cast<int>(tokens.size());
    return testutil::Bytes({(address >> 8) & 0xFF, address & 0xFF, (number >> 8) & 0xFF, number & 0xFF}) +
           tokens + std::string(1, '\0');
}

class EncodeTest : public CodecTest {
protected:
    Encoded Encode(const TextLines& lines, PsFileType type)
    {
        PsFileInfo out;
        // Opening with an empty string makes the output writable; the closed-output test shows
        // that an unopened PsFileInfo gets nothing.
        out.Open(std::string());
        ParseResult result;
        // The call returns true even when problems are recorded; the cases with problems expect
        // true as well.
        EXPECT_TRUE(parser.ParseAsciiToBinary(type, lines, out, &result));
        return {out.bytes, Problems(result, "Ascii->Binary")};
    }
};

struct EncodeCase {
    const char* name;
    const char* basicType;
    std::string line;
    int number;
    std::string tokens;
    std::vector<Problem> problems;
};

// Problems are {row, column, line number, code} with the column counted from 0; in the last case
// 511 digits leave room for one byte, so only FF of SGN's two-byte code fits and the column 3 +
// 511 is where SGN began.
const EncodeCase kEncodeCases[] = {
    {"digits only", "", "10", 10, "", {}},
    {"no number: line 0 with all its text, recorded", "", "PRINT", 0, "\x87", {{1, 0, 0, prErrNoLineNumber}}},
    {"no number, then a blank: all the text is kept", "", "PRINT \"HI\"", 0, "\x87 \"HI\"",
     {{1, 0, 0, prErrNoLineNumber}}},
    {"text straight after the number is kept", "", "10PRINT 6", 10, "\x87 6", {}},
    {"a colon straight after the number is kept", "", "10:PRINT A", 10, ":\x87 A", {}},
    {"one blank after the number is skipped, a second one kept", "", "10  A", 10, " A", {}},
    {"leading blanks before the number are skipped", "", "  10 PRINT", 10, "\x87", {}},
    {"line numbers 0 and 65535 are in range", "", "65535 A", 65535, "A", {}},
    {"lower-case keyword and name", "", "10 print abc", 10, "\x87 ABC", {}},
    {"longest keyword wins; a shorter one matches a prefix", "", "10 PRINT PRI", 10, "\x87 \x88I", {}},
    {"two-byte code", "", "10 SGN USR", 10, "\xFF\x80 \xFF", {}},
    {"second spelling of a code", "", "10 ?1", 10, "\x87" "1", {}},
    {"keyword straight after a digit", "", "10 1TO2", 10, "1\x89" "2", {}},
    {"keyword inside a name is part of the name", "", "10 A1TO", 10, "A1TO", {}},
    {"name of 17 characters: the next one is looked up", "", "10 ABCDEFGHIJKLMNOPQPRINT", 10,
     "ABCDEFGHIJKLMNOPQ\x87", {}},
    {"name of 16 characters: the keyword is swallowed", "", "10 ABCDEFGHIJKLMNOPPRINT", 10,
     "ABCDEFGHIJKLMNOPPRINT", {}},
    {"string constant kept as typed", "", "10 PRINT\"print:\xE9\"", 10, "\x87\"print:\xE9\"", {}},
    {"colon keyword gets a stored colon", "", "10 A:ELSE", 10, "A::\x84", {}},
    {"remark kept as typed", "", "10 REM print \xE9", 10, "\x82 print \xE9", {}},
    {"apostrophe remark: colon keyword and remark", "", "10 'print", 10, ":\x83print", {}},
    {"data kept as typed to the end of the line", "Plain", "10 DATA a:print", 10, "\x86 a:print", {}},
    {"verbatim data ends at a colon", "Machine", "10 DATA a,\xE9:print", 10, "\x86 a,\xE9:\x87", {}},
    {"verbatim data: a quoted colon does not end it", "Machine", "10 DATA \"a:b\",c:print", 10,
     "\x86 \"a:b\",c:\x87", {}},
    {"dialect keyword", "Machine", "10 DEL", 10, "\xB5", {}},
    {"a section that does not exist finds nothing; another type's keyword is reported", "Nope", "10 DATA", 10,
     "DATA", {{1, 3, 10, prErrKeywordAsLetters}}},
    {"character above 7F outside strings is recorded", "", "10 A\xE9" "B", 10, "A\xE9" "B",
     {{1, 4, 10, prErrInvalidChar}}},
    {"line number above 65535: low 16 bits, recorded", "", "70000 A", 70000 & 0xFFFF, "A",
     {{1, 0, 70000, prErrLineNumberRange}}},
    {"a sign is no line number", "", "-1 A", 0, "-1 A", {{1, 0, 0, prErrNoLineNumber}}},
    {"line buffer full: cut at 512, recorded where the cut began", "", "10 " + Repeat('1', 511) + "SGN",
     10, Repeat('1', 511) + "\xFF", {{1, 3 + 511, 10, prErrLineTooLong}}},
};

}  // namespace

// Each case is encoded as a one-line program starting at the default address and compared whole,
// header and links included.
TEST_F(EncodeTest, Lines)
{
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        int address = kDiskBasicStart;
        const std::string expected = Program(LineAt(address, c.number, c.tokens));
        const Encoded encoded = Encode({c.line}, BasicType(c.basicType));
        EXPECT_EQ(expected, encoded.bytes);
        EXPECT_EQ(c.problems, encoded.problems);
    }
}

TEST_F(EncodeTest, NoLinesOrOnlyEmptyLinesGiveHeaderAndEndMarker)
{
    // FF, the length 2 of the end marker alone, then the two zero bytes of that marker.
    const std::string empty = testutil::Bytes({0xFF, 0x00, 0x02, 0x00, 0x00});   // as the machine saves it
    EXPECT_EQ(empty, Encode({}, BasicType("")).bytes);
    EXPECT_EQ(empty, Encode({"", ""}, BasicType("")).bytes);
}

TEST_F(EncodeTest, LinkFieldsChainFromTheChosenStartAddress)
{
    // Color BASIC, Extended Color BASIC, Disk BASIC, Disk BASIC after PCLEAR 8.
    const int starts[] = {0x0601, 0x1E01, 0x2601, 0x3E01};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        // StartAddr is an index into the four start addresses listed above.
        parser.settings.StartAddr = index;
        // PRINT is stored as one byte, so the first link is start + 6; "AB" is two bytes, so the
        // second is first + 7; from 0601 these are 0607 and 060E.
        const int first = starts[index] + 5 + 1;
        const int second = first + 5 + 2;
        const std::string expected =
            Program(testutil::Bytes({first >> 8, first & 0xFF, 0, 20, 0x87, 0}) +
                    testutil::Bytes({second >> 8, second & 0xFF, 0, 10, 'A', 'B', 0}));
        // Lines are written in list order, even when their numbers go down; empty lines take no room.
        EXPECT_EQ(expected, Encode({"20 PRINT", "", "10 AB"}, BasicType("")).bytes);
    }
}

// Text lines whose program takes `programLength` bytes after the header, end marker included: lines of 512
// token bytes, then one shorter line for the rest (at least 5 bytes must be left for it).
TextLines LinesOfLength(size_t programLength)
{
    const size_t fullLine = 512;
    const size_t overhead = 5;
    TextLines lines;
    // The end marker is taken off first; each line then costs its tokens plus 5 bytes, and the
    // loop needs left to be 0 or at least 5 each time, or the unsigned subtraction wraps.
    size_t left = programLength - 2;
    while (left > 0) {
        const size_t tokens = std::min(fullLine, left - overhead);
        lines.push_back("10 " + Repeat('1', tokens));
        left -= tokens + overhead;
    }
    return lines;
}

TEST_F(EncodeTest, TheHeaderHoldsTheProgramLengthUpToTheLargestTheFieldHolds)
{
    struct Case {
        size_t programLength;
        std::string header;
    };
    // Beyond 0xFFFF the link fields have passed the top of memory too; a wrapped length would pass
    // for a short program, so the field says as much as it can.
    const Case cases[] = {
        {7, testutil::Bytes({0xFF, 0x00, 0x07})},
        {0x1234, testutil::Bytes({0xFF, 0x12, 0x34})},
        {0xFFFF, testutil::Bytes({0xFF, 0xFF, 0xFF})},
        {0x10000, testutil::Bytes({0xFF, 0xFF, 0xFF})},
        {0x10001, testutil::Bytes({0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programLength);
        const std::string bytes = Encode(LinesOfLength(c.programLength), BasicType("")).bytes;
        // The file is the requested program length plus the three header bytes, even when the
        // length field is capped at FFFF.
        EXPECT_EQ(c.programLength + 3, bytes.size());
        EXPECT_EQ(c.header, bytes.substr(0, 3));
    }
}

TEST_F(EncodeTest, RowsCountEveryTextLine)
{
    const Encoded encoded = Encode({"10 A", "", "30 \xE9"}, BasicType(""));
    EXPECT_EQ(std::vector<Problem>({{3, 3, 30, prErrInvalidChar}}), encoded.problems);
}

TEST_F(EncodeTest, ClosedOutputWritesNothingButStillRecords)
{
    const TextLines text = {"10 \xE9"};
    PsFileInfo out;
    PsFileType type;
    ParseResult result;
    // The PsFileInfo was never opened, so nothing is written, but the call still succeeds and the
    // problem is recorded.
    EXPECT_TRUE(parser.ParseAsciiToBinary(type, text, out, &result));
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(std::vector<Problem>({{1, 3, 10, prErrInvalidChar}}), Problems(result, "Ascii->Binary"));
}

TEST_F(EncodeTest, OneLineWritesOnlyThatLine)
{
    PsFileInfo out;
    out.Open(std::string());
    PsFileType type;
    // An empty text line writes nothing; only the second call adds its six bytes.
    EXPECT_TRUE(parser.ParseAsciiToBinaryOneLine(type, "", out, 1, nullptr));
    EXPECT_TRUE(parser.ParseAsciiToBinaryOneLine(type, "10 PRINT", out, 2, nullptr));
    const std::string& bytes = out.bytes;
    ASSERT_EQ(6u, bytes.size());
    // The first two bytes are the link, which is not checked; then line number 10, PRINT and the
    // terminator.
    EXPECT_EQ(testutil::Bytes({0, 10, 0x87, 0}), bytes.substr(2));
}

// Encoding then decoding gives the listing back when it is written the way the decoder lists it.
// From the highest start address, &H3E01, lines of 505 bytes pass &HFFFF with the 99th (&H3E01 + 99 * 505 =
// &H101F8): its link field would wrap to &H01F8, and the program could not be loaded. Recorded once.
TEST_F(EncodeTest, AProgramPastTheAddressSpaceIsRecordedOnce)
{
    // Index 3 selects &H3E01, the highest start address.
    parser.settings.StartAddr = 3;
    // Each line stores 505 bytes: 500 digits plus link, number and terminator.
    const TextLines lines(120, "10 " + Repeat('1', 500));
    const Encoded encoded = Encode(lines, BasicType(""));
    EXPECT_EQ((std::vector<Problem>{{99, 0, 10, prErrLinkOverflow}}), encoded.problems);

    // 98 lines end at &H3E01 + 98 * 505 = &HFF53, within the address space, so nothing is
    // reported.
    const TextLines fitting(98, "10 " + Repeat('1', 500));
    EXPECT_TRUE(Encode(fitting, BasicType("")).problems.empty());
}

TEST_F(EncodeTest, RoundTripThroughTheDecoder)
{
    const std::vector<std::string> listing = {
        "10 FOR I=1 TO 10:PRINT\"hi:there\";I:ELSE PRINT SGN(I)",
        "20 DATA 1,two,\"x:y\":GOTO 10",
        "30 REM any text, even PRINT \xE9",
        "40 A$=\"\xC1\":' note",
        "0 ?USR(ABCDEFGHIJKLMNOPQ)",
        "65535 DEL 10",
    };
    // The "Machine" section holds DEL and the data mode that ends at a colon, both of which the
    // listing uses.
    const PsFileType type = BasicType("Machine");
    const Encoded encoded = Encode(TextLines(listing.begin(), listing.end()), type);
    EXPECT_TRUE(encoded.problems.empty());

    PsFileInfo info;
    info.Open(encoded.bytes);
    // Position 3 skips the FF and two length bytes so decoding starts at the first link.
    info.position = 3;
    PsFileType decodeType = type;
    TextLines lines;
    ParseResult result;
    EXPECT_TRUE(parser.ReadBinaryToAscii(info, decodeType, lines, &result));
    EXPECT_EQ(0u, result.GetCount());
    std::vector<std::string> expected = listing;
    expected[4] = "0 PRINTUSR(ABCDEFGHIJKLMNOPQ)";   // ? is the second spelling of PRINT
    EXPECT_EQ(TextLines(expected.begin(), expected.end()), lines);
}

TEST(GetLineNumber, NumberAndStartOfText)
{
    // A value start can never hold here; it must stay unchanged when the line has no number.
    const unsigned long untouched = 99;
    struct Case {
        const char* line;
        long number;
        unsigned long start;
    };
    // Start points past the digits and one blank; a sign or a missing number leaves it untouched;
    // numbers beyond LONG_MAX saturate to it while start still passes every digit, so both of
    // these lines assume a 64-bit long.
    const Case cases[] = {
        {"10 PRINT", 10, 3},
        {"10", 10, 2},
        {"12AB", 12, 2},
        {"10PRINT 6", 10, 2},
        {"PRINT", 0, untouched},
        {"", 0, untouched},
        {"   ", 0, untouched},
        {"PRINT A", 0, untouched},
        {"10:PRINT A", 10, 2},
        {"10  A", 10, 3},
        {" PRINT", 0, untouched},
        {"  7 X", 7, 4},
        {"-5 X", 0, untouched},
        {"+7 X", 0, untouched},
        {"99999999999999999999 X", LONG_MAX, 21},
        {"1000000000000000000 X", 1000000000000000000L, 20},
        {"9223372036854775807 X", LONG_MAX, 20},
        {"9223372036854775808 X", LONG_MAX, 20},
        {"000000000000000000000042 X", 42, 25},
    };
    for (const Case& c : cases) {
        unsigned long start = untouched;
        EXPECT_EQ(c.number, Parse::GetLineNumber(c.line, &start)) << c.line;
        EXPECT_EQ(c.start, start) << c.line;
        // A null start pointer must give the same number without being written through.
        EXPECT_EQ(c.number, Parse::GetLineNumber(c.line, nullptr)) << c.line;
    }
}

TEST(LongToBytes, LowBytesMostSignificantFirst)
{
    struct Case {
        long value;
        unsigned long len;
        std::vector<unsigned char> bytes;
    };
    // Only the low len bytes are written, high byte first, so 0x1FFFF and -1 both give FF FF; len
    // 0 or above 4 writes four bytes.
    const Case cases[] = {
        {0x0A, 1, {0x0A}},
        {0x1234, 2, {0x12, 0x34}},
        {0x1FFFF, 2, {0xFF, 0xFF}},
        {-1, 2, {0xFF, 0xFF}},
        {0x123456, 3, {0x12, 0x34, 0x56}},
        {0x12345678, 4, {0x12, 0x34, 0x56, 0x78}},
        {0x12345678, 0, {0x12, 0x34, 0x56, 0x78}},
        {0x12345678, 5, {0x12, 0x34, 0x56, 0x78}},
    };
    for (const Case& c : cases) {
        unsigned char buf[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_TRUE(Parse::LongToBytes(c.value, buf, c.len));
        std::vector<unsigned char> written(buf, buf + c.bytes.size());
        EXPECT_EQ(c.bytes, written) << c.value << " len " << c.len;
        // The byte after the expected field must keep its EE fill, so nothing is written past it.
        EXPECT_EQ(0xEE, buf[c.bytes.size()]) << "wrote past the field";
    }
}

TEST(AscStrToBytes, LowBytesThenZeros)
{
    struct Case {
        std::string text;
        unsigned long len;
        long copied;
        std::vector<unsigned char> bytes;
    };
    // Text is copied up to len bytes, the rest zero-filled, and the count copied returned; longer
    // text is cut at len.
    const Case cases[] = {
        {"AB", 4, 2, {'A', 'B', 0, 0}},
        {"ABCDE", 4, 4, {'A', 'B', 'C', 'D'}},
        {"", 3, 0, {0, 0, 0}},
        {"\xC1", 2, 1, {0xC1, 0}},
    };
    for (const Case& c : cases) {
        unsigned char buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(c.copied, Parse::AscStrToBytes(c.text, buf, c.len));
        EXPECT_EQ(c.bytes, std::vector<unsigned char>(buf, buf + c.len));
    }
    unsigned char untouched = 0xEE;
    // With len 0 nothing is copied and the byte behind the pointer is left alone.
    EXPECT_EQ(0, Parse::AscStrToBytes("A", &untouched, 0));
    EXPECT_EQ(0xEE, untouched);
}
