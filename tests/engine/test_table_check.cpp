// Tests of the code table checker: the shipped tables pass clean, and each kind of fault in a small table
// is reported with its line.
#include "table_check.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// The checkers take raw bytes, so the test text is copied byte for byte into unsigned chars.
std::vector<unsigned char> ToBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Each warning is formatted with FormatTableWarning in the order given, so a case compares the
// complete expected lines, file prefix included.
std::vector<std::string> Formatted(const std::vector<TableWarning>& warnings)
{
    std::vector<std::string> lines;
    for (const TableWarning& warning : warnings)
        lines.push_back(FormatTableWarning(warning));
    return lines;
}

// One table per case: name labels a failure, bytes is the whole table file, and warnings holds the
// formatted lines expected in order, empty when the table has no fault.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> warnings;
};

}  // namespace

// The tables in the application's data folder are checked together; comparing against an empty
// vector prints the text of any warning that appears.
TEST(TableCheck, ShippedTablesGiveNoWarning)
{
    const std::string data = testutil::AppDir() + "data/";
    const std::vector<TableWarning> warnings = CheckTables(ToBytes(testutil::ReadFile(data + "char_code.dat")),
                                                           ToBytes(testutil::ReadFile(data + "basic_code.dat")));
    EXPECT_EQ(std::vector<std::string>(), Formatted(warnings));
}

// Each table is checked alone; a warning names its line, and one about the whole file, such as a
// missing section or a byte order mark, has no line.
TEST(TableCheck, CharacterTableFaults)
{
    const std::string c = "char_code.dat: ";
    // The code -1 is read as FFFFFFFF and 00123456789A as its last four bytes, 3456789A, while
    // 12345678, exactly four bytes, gives no warning; a single byte that is not UTF-8 makes the
    // whole file read as ISO-8859-1.
    const Case cases[] = {
        {"marks used as meant", "[S]\n80,'\xC3\xA9'\n81,'\xC3\xA9',>\n82,'\xC3\xA8'\n82,'\xC3\xAA',<\n", {}},
        {"own character, 0A and 0D, show-only 00", "[S]\n41,'A'\n0A,'\xC3\xA8'\n0D,'\xC3\x9F'\n00,'\xC3\x87',>\n", {}},
        {"no comma", "[S]\n41\n", {c + "line 2: the line \"41\" has no comma and is ignored"}},
        {"[] is no header", "[]\n[S]\n", {c + "line 1: a character type needs a name: the line \"[]\" is ignored"}},
        {"before the first header", "80,'x'\n[S]\n",
         {c + "line 1: the entry \"80,'x'\" comes before the first section header and is ignored"}},
        {"not hexadecimal", "[S]\n8G,'\xC3\xA9'\n", {c + "line 2: the code \"8G\" is not hexadecimal; the entry is never used"}},
        {"no code", "[S]\n ,'\xC3\xA9'\n", {c + "line 2: the entry has no code and is never used"}},
        {"prefix and sign", "[S]\n0x80,'\xC3\xA9'\n-1,'\xC3\xA8'\n",
         {c + "line 2: the code \"0x80\" is read as 80; write it in hexadecimal digits only",
          c + "line 3: the code \"-1\" is read as FFFFFFFF; write it in hexadecimal digits only"}},
        {"longer than four bytes", "[S]\n00123456789A,'\xC3\xA9'\n12345678,'\xC3\xA8'\n",
         {c + "line 2: the code \"00123456789A\" is longer than four bytes; it is read as 3456789A"}},
        {"code shown twice", "[S]\n80,'\xC3\xA9'\n80,'\xC3\xA8'\n",
         {c + "line 3: the code 80 is already shown by line 2; this entry is never shown (mark it \"<\" if it "
              "only reads back)"}},
        {"text read back twice", "[S]\n80,'\xC3\xA9'\n\n81,'\xC3\xA9'\n",
         {c + "line 4: the text \"\xC3\xA9\" already reads back as 80 (line 2); this entry never reads back (mark it "
              "\">\" if it only shows)"}},
        {"text below 80", "[S]\n80,'A'\n",
         {c + "line 2: the text \"A\" begins with a character below 80, which is never looked up; this entry never "
              "reads back (mark it \">\" if it only shows)"}},
        {"both marks", "[S]\n80,'\xC3\xA9',<>\n", {c + "line 2: the code 80 is marked both \"<\" and \">\", so it is never used"}},
        {"no quotes", "[S]\n80,\xC3\xA9\n", {c + "line 2: the code 80 has no text between single quotes"}},
        {"00 read back", "[S]\n00,'\xC3\x87'\n",
         {c + "line 2: the code 00 reads back into a 00 byte, which a program line cannot hold"}},
        {"section again", "[S]\n[T]\n[S]\n", {c + "line 3: the section \"S\" already begins on line 1; the entries below join it"}},
        {"no section", "# none\n", {c + "there is no character type section, so the program does not start"}},
        {"Latin-1", "[S]\n80,'\xC3\xA9'\n81,'\xE9'\n",
         {c + "line 3: the first byte that is not UTF-8 is on this line, so the whole file is read as ISO-8859-1"}},
        {"a false mark", "\xFE\xFF#x\n[S]\n",
         {c + "the file begins with a UTF-16 BE byte order mark but is not UTF-16 BE, so it is read as ISO-8859-1"}},
    };
    // k.name labels the case that failed, since every case shares one expectation.
    for (const Case& k : cases)
        EXPECT_EQ(k.warnings, Formatted(CheckCharTable(ToBytes(k.bytes)))) << k.name;
}

// Entries of a named section are also compared with the common section "[]", whose codes and
// keywords match first: FF hides FF80 when listing and FOR hides FORMAT when tokenising.
TEST(TableCheck, BasicTableFaults)
{
    const std::string b = "basic_code.dat: ";
    // Attributes after the second comma are checked by name: an unknown one is ignored with a
    // warning, and lineref on REM has no effect because REM's comment attribute makes what follows
    // it text.
    const Case cases[] = {
        {"alias and alias of a common code", "[]\n80,FOR\n87,PRINT\n87,?\n[D]\n87,PRNT\n90,POS\n", {}},
        {"text twice", "[]\n87,PRINT\n88,print\n",
         {b + "line 3: the keyword \"print\" is already on line 2 with code 87, so it is never tokenised as 88"}},
        {"entry twice", "[]\n87,PRINT\n87,PRINT\n", {b + "line 3: the keyword \"PRINT\" with code 87 repeats line 2"}},
        {"00 in a code", "[]\nFF00,X\n", {b + "line 2: the code FF00 holds a 00 byte, which ends a program line"}},
        {"no keyword", "[]\n80,\n", {b + "line 2: the code 80 has no keyword"}},
        {"against the common section", "[]\n80,FOR\nFF,X\n[D]\n80,FOR\nFF80,Y\n90,FORMAT\n",
         {b + "line 5: the keyword \"FOR\" with code 80 repeats line 2 of the common section",
          b + "line 6: the code FF80 is never listed: the common section's code FF (line 3) matches first",
          b + "line 7: the keyword \"FORMAT\" is never tokenised: the common section's keyword \"FOR\" (line 2) "
              "matches first"}},
        {"the words of the conversions and the program tools",
         "[]\n81,GO\n82,REM,comment\n83,',colon comment\n84,ELSE,colon lineref\n85,IF,conditional\n86,DATA,verbatim\n"
         "8A,END,ends\n8D,READ,assigns\nA5,TO,lineref-after-GO ends-after-GO\nCB,RENUM,lineref-second\n"
         "CC,FN,function-name\nFFAD,ERLIN,lineexpr\n",
         {}},
        {"a word unknown, and a tools' word where text follows", "[]\n81,GOTO,linref\n82,REM,comment lineref\n",
         {b + "line 2: the attribute \"linref\" of the keyword \"GOTO\" is unknown and ignored",
          b + "line 3: the attribute \"lineref\" of the keyword \"REM\" has no effect: what follows the keyword is "
              "text"}},
        {"no common section", "[D]\n80,FOR\n", {b + "there is no common section \"[]\", which every BASIC type searches first"}},
        {"faults of either table", "80,X\n[]\nA\n8G,Y\n",
         {b + "line 1: the entry \"80,X\" comes before the first section header and is ignored",
          b + "line 3: the line \"A\" has no comma and is ignored",
          b + "line 4: the code \"8G\" is not hexadecimal; the entry is never used"}},
    };
    // Each case runs CheckBasicTable alone, so every expected line carries the basic_code.dat
    // prefix.
    for (const Case& k : cases)
        EXPECT_EQ(k.warnings, Formatted(CheckBasicTable(ToBytes(k.bytes)))) << k.name;
}

// CheckTables puts the character table's warnings before the basic table's; each warning keeps
// file, line and a message without the prefix, which FormatTableWarning adds as "file: line N: ".
TEST(TableCheck, BothTablesCharacterTableFirst)
{
    const std::vector<TableWarning> warnings = CheckTables(ToBytes("[S]\n41\n"), ToBytes("[]\n42\n"));
    ASSERT_EQ(2u, warnings.size());
    EXPECT_EQ("char_code.dat", warnings[0].file);
    EXPECT_EQ(2u, warnings[0].line);
    EXPECT_EQ("basic_code.dat", warnings[1].file);
    EXPECT_EQ(2u, warnings[1].line);
    EXPECT_EQ("the line \"42\" has no comma and is ignored", warnings[1].message);
}
