// Tests of the code map table: the selection rule of the three lookups and section handling.
#include "maptable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Returns a zero-filled static buffer of eight bytes with the given bytes at its start, so a
// lookup reading past them sees zeros. Each call overwrites the buffer that an earlier call
// returned.
const unsigned char* Code(std::initializer_list<unsigned char> bytes)
{
    static unsigned char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0);
    std::copy(bytes.begin(), bytes.end(), buffer);
    return buffer;
}

// The code's length is the list's length, so an empty list adds an item of code length 0.
void Add(CodeMapTable& table, std::initializer_list<unsigned char> code, const std::string& text,
         const std::string& attr = "")
{
    unsigned char buffer[8] = {};
    std::copy(code.begin(), code.end(), buffer);
    table.AddItem(buffer, code.size(), text, attr);
}

}  // namespace

TEST(CodeMapTable, LongestCodeWinsThenFirstOfEqualLength)
{
    CodeMapTable table;
    table.AddSection("");
    Add(table, {0x81}, "GO");
    Add(table, {0x81, 0x05}, "LONG");
    Add(table, {0x81}, "SECOND");
    Add(table, {0x90, 0x01, 0x02, 0x03, 0x04}, "FIVE");

    // Both codes start with 0x81; the two-byte item matches more of the input than the one-byte
    // items, so it wins.
    EXPECT_EQ("LONG", table.FindByCode(Code({0x81, 0x05}), "", true)->text);
    // Only the one-byte items match here, and of these GO was added before SECOND.
    EXPECT_EQ("GO", table.FindByCode(Code({0x81, 0x06}), "", true)->text);
    // FIVE's code has five bytes and the input differs in the fifth, yet FIVE is found.
    EXPECT_EQ("FIVE", table.FindByCode(Code({0x90, 0x01, 0x02, 0x03, 0x09}), "", true)->text)
        << "a code keeps its first four bytes";
    EXPECT_EQ(nullptr, table.FindByCode(Code({0x82}), "", true));
}

TEST(CodeMapTable, TwoByteCodesKeepTheSelectionRuleWhateverTheOrder)
{
    CodeMapTable table;
    table.AddSection("");
    // SHORT1 is the only item whose attribute contains "skip", and it comes before SHORT2.
    Add(table, {0xFF}, "SHORT1", "skip");
    Add(table, {0xFF, 0x80}, "LONG");
    Add(table, {0xFF}, "SHORT2");
    Add(table, {0xFF, 0x81, 0x01}, "THREE");
    Add(table, {0xFF, 0x80}, "LONG2");
    Add(table, {0xFF, 0x81}, "TWO");
    struct Case {
        std::initializer_list<unsigned char> data;
        const char* found;
    };
    // {0xFF, 0x82} matches neither two-byte item, so the first one-byte item, SHORT1, is taken; a
    // three-byte match beats the two-byte TWO, which is still found when the third byte differs.
    const Case cases[] = {
        {{0xFF, 0x80}, "LONG"},
        {{0xFF, 0x82}, "SHORT1"},
        {{0xFF, 0x81, 0x01}, "THREE"},
        {{0xFF, 0x81, 0x02}, "TWO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, table.FindByCode(Code(c.data), "", true)->text) << c.found;
    EXPECT_EQ("SHORT2", table.FindByCode(Code({0xFF, 0x82}), "skip", false)->text)
        << "the attribute filter still sees the later one-byte item";
}

TEST(CodeMapTable, AttributeFilter)
{
    CodeMapTable table;
    table.AddSection("chars");
    Add(table, {0x5E}, "\xE2\x86\x91", ">");
    Add(table, {0x5F}, "\xE2\x86\x91", "nodata");
    const unsigned char arrow[] = {0xE2, 0x86, 0x91, 0};
    // With the flag false, items whose attribute contains the filter are passed over; with it
    // true, only those are taken. "nodata" contains "data", which is why 0x5F passes the "data"
    // filter and 0x5E does not.
    EXPECT_EQ(0x5F, table.FindByBytes(arrow, ">", false)->code[0]) << "items marked > are skipped";
    EXPECT_EQ(0x5E, table.FindByBytes(arrow, ">", true)->code[0]);
    EXPECT_EQ(0x5E, table.FindByBytes(arrow, "", false)->code[0]) << "an empty filter applies to nothing";
    EXPECT_EQ(0x5F, table.FindByCode(Code({0x5F}), "data", true)->code[0]) << "a plain substring test";
    EXPECT_EQ(nullptr, table.FindByCode(Code({0x5E}), "data", true));
}

TEST(CodeMapTable, FindByStrMatchesPrefixesWithAndWithoutCase)
{
    CodeMapTable table;
    table.AddSection("");
    Add(table, {0x87}, "PRINT");
    Add(table, {0x88}, "PR");
    Add(table, {0x89}, "");
    // An item matches when its text is a prefix of the input, and the longest such item wins:
    // "PRI" is shorter than PRINT, so PR is taken. Case is ignored only when the second argument
    // is true.
    EXPECT_EQ("PRINT", table.FindByStr("PRINT A", false, "", true)->text);
    EXPECT_EQ("PR", table.FindByStr("PRI", false, "", true)->text);
    EXPECT_EQ("PRINT", table.FindByStr("print a", true, "", true)->text);
    EXPECT_EQ(nullptr, table.FindByStr("print a", false, "", true));
    // The item with empty text added above matches no input either.
    EXPECT_EQ(nullptr, table.FindByStr("", true, "", true)) << "an empty text is never found";

    CodeMapSection* section = table.GetCurrentSection();
    // Offset 3 is where PRINTX starts in "10 PRINTX"; offset 9 is the end of the text, where
    // nothing is left to match.
    EXPECT_EQ("PRINT", section->FindByStrAt("10 PRINTX", 3, false, "", true)->text);
    EXPECT_EQ(nullptr, section->FindByStrAt("10 PRINTX", 9, false, "", true));
}

TEST(CodeMapTable, SectionsAreNamedExactlyAndResumed)
{
    CodeMapTable table;
    Add(table, {0x41}, "dropped");
    EXPECT_EQ(0u, table.GetSectionCount()) << "an item before any section is dropped";
    EXPECT_EQ(nullptr, table.FindByCode(Code({0x41}), "", true)) << "lookups on a new table find nothing";

    table.AddSection("ROM");
    Add(table, {0x41}, "A");
    // Section names are compared exactly, so " ROM " is a second section; the repeated "ROM"
    // header adds C to the section that already holds A.
    table.AddSection(" ROM ");
    Add(table, {0x42}, "B");
    table.AddSection("ROM");
    Add(table, {0x43}, "C");
    std::vector<std::string> names;
    table.GetAllSectionNames(names);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("ROM", names[0]);
    EXPECT_EQ(" ROM ", names[1]);
    EXPECT_EQ(2u, table.GetSection("ROM")->GetCount()) << "a repeated header continues its section";

    EXPECT_TRUE(table.FindSection(" ROM "));
    EXPECT_FALSE(table.FindSection("rom"));
    // FindSection and SelectSection differ on failure: the first keeps the current section, the
    // second leaves none, and lookups then find nothing.
    EXPECT_EQ(" ROM ", table.GetCurrentSection()->GetName()) << "a failed FindSection keeps the current one";
    EXPECT_FALSE(table.SelectSection("rom"));
    EXPECT_EQ(nullptr, table.GetCurrentSection()) << "SelectSection leaves no section current";
    EXPECT_EQ(nullptr, table.FindByCode(Code({0x42}), "", true));
}

TEST(CodeMapTable, ItemsWithoutACodeAreNeverFound)
{
    CodeMapTable table;
    table.AddSection("");
    // Items with an empty code are stored but never returned by any lookup.
    Add(table, {}, "PRINT");
    Add(table, {}, "\xC3\xA9");
    const unsigned char eAcute[] = {0xC3, 0xA9, 0};
    EXPECT_EQ(nullptr, table.FindByStr("PRINT", true, "", true)) << "would encode a keyword as nothing";
    EXPECT_EQ(nullptr, table.FindByBytes(eAcute, "", true)) << "would turn a character into nothing";
    EXPECT_EQ(2u, table.GetCurrentSection()->GetCount()) << "the items stay in the section";
}

TEST(CodeMapTable, SearchInAllSectionsTakesTheFirstSectionWithAMatch)
{
    CodeMapTable table;
    table.AddSection("one");
    Add(table, {0xFF}, "SHORT");
    table.AddSection("two");
    Add(table, {0xFF, 0x80}, "LONGER");
    table.FindSection("two");
    // Sections are searched in order and the first with any match wins, even though "two" holds a
    // longer match; the current section stays "two".
    EXPECT_EQ("SHORT", table.FindByCodeInAllSections(Code({0xFF, 0x80}), "", true)->text);
    EXPECT_EQ("two", table.GetCurrentSection()->GetName());
    EXPECT_EQ("LONGER", table.FindByStrInAllSections("longer", true, "", true)->text);
}

TEST(CodeMapItem, MatchFunctions)
{
    const unsigned char code[] = {0xFF, 0x8A};
    CodeMapItem item(code, 2, "Spc(", "data colon");
    // CmpCode gives the item's code length only when every byte matches, and 0 otherwise; FindCode
    // gives the number of leading bytes that match, 1 here.
    EXPECT_EQ(2u, item.CmpCode(Code({0xFF, 0x8A, 0x00})));
    EXPECT_EQ(0u, item.CmpCode(Code({0xFF, 0x8B})));
    EXPECT_EQ(1u, item.FindCode(Code({0xFF, 0x8B})));
    EXPECT_EQ(0u, item.FindCode(Code({0xFE})));
    EXPECT_EQ("SPC(", item.upperAscii);
    // FindStr gives the length of the matched text: 4 when case is ignored, 0 when "Spc(" must
    // match "SPC(" exactly. CmpStr compares the whole text, so the shorter "Spc" fails.
    EXPECT_EQ(4u, item.FindStr("SPC(1)", true));
    EXPECT_EQ(0u, item.FindStr("SPC(1)", false));
    EXPECT_TRUE(item.CmpStr("Spc("));
    EXPECT_FALSE(item.CmpStr("Spc"));
    // "colon" is found as a substring of the attribute "data colon".
    EXPECT_TRUE(item.FindAttr("colon"));

    CodeMapItem empty(code, 0, "", "");
    EXPECT_EQ(0u, empty.CmpCode(code)) << "an item of code length 0 never matches";
    const unsigned char nothing[] = {0};
    EXPECT_EQ(0u, empty.FindBytes(nothing));
}
