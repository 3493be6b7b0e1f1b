// Tests of the line store: lines held in one buffer keep their boundaries however they are built.
#include "text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Equality compares the lines, not their bytes run together. "ab","c" and "a","bc" hold the same
// bytes but differ, and no lines differs from one empty line.
TEST(TextLines, EqualOnlyWithTheSameLinesNotJustTheSameBytes)
{
    const struct {
        const char* name;
        TextLines left;
        TextLines right;
        bool equal;
    } cases[] = {
        {"same lines", {"10 A", "20 B"}, {"10 A", "20 B"}, true},
        {"same bytes split elsewhere", {"ab", "c"}, {"a", "bc"}, false},
        {"an empty line moved", {"", "x"}, {"x", ""}, false},
        {"an empty line more", {"x"}, {"x", ""}, false},
        {"nothing and one empty line", {}, {""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.equal, c.left == c.right);
        EXPECT_EQ(!c.equal, c.left != c.right);
    }
}

TEST(TextLines, LinesBuiltEveryWayReadBackInOrder)
{
    TextLines lines = {"10 A", ""};
    lines.append(TextLines{"20 B"});
    // AddLine hands the callback the text to append the new line to, and returns whatever the
    // callback returns.
    const size_t made = lines.AddLine([](std::string& text) {
        text += "30 C";
        return size_t{4};
    });
    EXPECT_EQ(made, 4u);
    // Many small reservations between lines leave every earlier line as it was.
    for (int i = 0; i < 1000; ++i) {
        lines.reserve(1, 3);
        lines.push_back(std::to_string(i));
    }
    ASSERT_EQ(lines.size(), 1004u);
    // The first five lines read back whole after the thousand appends, so no reservation moved a
    // boundary.
    EXPECT_EQ((TextLines{"10 A", "", "20 B", "30 C", "0"}), TextLines(lines.begin(), lines.begin() + 5));
    EXPECT_EQ(lines.back(), "999");
    EXPECT_EQ(lines.end() - lines.begin(), 1004);

    lines.clear();
    EXPECT_TRUE(lines.empty());
    // clear empties the stored text as well as the list of lines.
    EXPECT_EQ(lines.TextSize(), 0u);
    EXPECT_EQ(TextLines(2, "x"), (TextLines{"x", "x"}));
}
