// A parser over two small code tables in a temporary application folder, shared by the tests of detection,
// opening and reloading, and export; plus a builder of tiny intermediate-code files.
#pragma once

#include "parse.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace iofixture {

// The common section holds the base keywords; "Extended" adds DEL. A program using DEL therefore decodes
// cleanly only as "Extended"; one using base keywords only already decodes cleanly with the common section.
// The keyword of 0xB6 is an arrow, a character that Ascii text cannot hold.
inline const char* BasicTable()
{
    return "[]\n"
           "80,FOR\n"
           "82,REM,comment\n"
           "87,PRINT\n"
           "[Extended]\n"
           "B5,DEL\n"
           "B6,\xE2\x86\x92\n";
}

// "Plain" maps no character above 0x7F, "Yen" maps 0x5C to the yen sign. Text holding the yen sign
// therefore converts cleanly only as "Yen".
inline const char* CharTable()
{
    return "[Plain]\n"
           "41,'A'\n"
           "[Yen]\n"
           "5C,'\xC2\xA5'\n";
}

// An intermediate-code file as the machine saves it from &H2601: the header with the program's length, each
// line as link, number, tokens and terminator, then the end-of-program marker.
inline std::string Program(const std::vector<std::pair<int, std::string>>& lines)
{
    std::string program;
    int address = 0x2601;
    for (const auto& line : lines) {
        address += 5 + static_cast<int>(line.second.size());
        program += testutil::Bytes({address >> 8, address & 0xFF, line.first >> 8, line.first & 0xFF});
        program += line.second;
        program.push_back('\0');
    }
    program += testutil::Bytes({0x00, 0x00});
    const int length = static_cast<int>(program.size());
    return testutil::Bytes({0xFF, length >> 8, length & 0xFF}) + program;
}

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

inline bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class TablesDir : public TempFolder {
public:
    TablesDir() { WriteTables(BasicTable(), CharTable()); }
};

// A parser whose messages are captured instead of shown.
class ParserTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parser.Init()); }

    // The display lines (UTF-8).
    TextLines Display() const
    {
        TextLines lines;
        parser.GetParsedData(lines);
        return lines;
    }

    // The single message shown so far, checked to be an error box.
    std::string OnlyError() const
    {
        const auto& shown = messages.Messages();
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty())
            return std::string();
        EXPECT_EQ(shown.back().type, psErrTypeError);
        EXPECT_EQ(shown.back().caption, "Error");
        return shown.back().message;
    }

    TablesDir dir;
    Parse parser{dir.Path()};
    testutil::MessageCapture messages;
};

}  // namespace iofixture
