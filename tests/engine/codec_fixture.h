// A parser over small keyword and character tables, shared by the tests of the decoder, the encoder and
// the character set conversion; plus builders of program lines and readers of recorded problems.
#pragma once

#include "parse.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace codec {

// Common keywords in "[]"; DATA only in the two dialects: a plain-data one and one whose DATA is literal
// only up to the next ':'. 0x87 is listed twice, so PRINT (the first) is what it decodes to.
inline const char* BasicTable()
{
    return "# keywords of the conversion tests\n"
           "[]\n"
           "80,FOR\n"
           "81,GOTO\n"
           "82,REM,comment\n"
           "83,',colon comment\n"
           "84,ELSE,colon\n"
           "87,PRINT\n"
           "87,?\n"
           "88,PR\n"
           "89,TO\n"
           "FF,USR\n"
           "FF80,SGN\n"
           "[Plain]\n"
           "86,DATA,data\n"
           "[Machine]\n"
           "86,DATA,verbatim\n"
           "B5,DEL\n";
}

// "Screen": yen sign on 0x5C, a two-byte code beside a one-byte one, and one-way items: 0xA0 is only
// written (">"), 0xA2 only read ("<"), 0xA1 serves both. "Other" maps 0x80 differently.
inline const char* CharTable()
{
    return "[Screen]\n"
           "5C,'\xC2\xA5'\n"
           "5E,'\xE2\x86\x91'\n"
           "80,'\xE2\x96\x88'\n"
           "8081,'\xE2\x96\x9A'\n"
           "A0,'\xC3\xA4',>\n"
           "A1,'\xC3\xA4'\n"
           "A2,'\xCE\xA9',<\n"
           "[Other]\n"
           "80,'\xE2\x96\x92'\n";
}

inline std::string Repeat(int byte, size_t count)
{
    return std::string(count, static_cast<char>(byte));
}

// One program line with a non-zero link field (the decoder does not check its value).
inline std::string Line(int number, const std::string& tokens)
{
    return testutil::Bytes({0x12, 0x34, number >> 8, number & 0xFF}) + tokens + std::string(1, '\0');
}

inline std::string EndMarker()
{
    return testutil::Bytes({0x00, 0x00});
}

inline PsFileType BasicType(const std::string& name)
{
    PsFileType type;
    type.SetBasicType(name);
    return type;
}

inline PsFileType CharType(const std::string& name)
{
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetCharType(name);
    return type;
}

struct Problem {
    long row;
    long column;
    long lineNumber;
    enumPrErrCode code;

    bool operator==(const Problem& other) const
    {
        return row == other.row && column == other.column && lineNumber == other.lineNumber &&
               code == other.code;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Problem& p)
{
    return os << "{row " << p.row << ", col " << p.column << ", line " << p.lineNumber << ", code " << p.code
              << "}";
}

// The recorded problems, each checked to carry `conversionName`.
inline std::vector<Problem> Problems(const ParseResult& result, const std::string& conversionName)
{
    std::vector<Problem> problems;
    for (size_t i = 0; i < result.GetCount(); ++i) {
        const ParseResultItem& item = result.Item(i);
        EXPECT_EQ(conversionName, item.text);
        problems.push_back({item.row, item.column, item.lineNumber, item.code});
    }
    return problems;
}

// A parser loaded with the tables above (or others), with its messages captured.
class CodecTest : public ::testing::Test {
protected:
    CodecTest() : CodecTest(BasicTable(), CharTable()) {}
    CodecTest(const std::string& basic, const std::string& chars) : parser(dir.Path())
    {
        dir.WriteTables(basic, chars);
    }

    void SetUp() override { ASSERT_TRUE(parser.Init()); }

    TempFolder dir;
    testutil::MessageCapture messages;
    Parse parser;
};

}  // namespace codec
