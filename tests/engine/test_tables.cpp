// Tests of the code table loaders and the parser's core: file decoding, line kinds, entries,
// failures at start-up, and the accessors.
#include "parse.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// The smallest character table Init accepts: one type with one entry, since a character table with
// no type stops start-up.
const char* const kOneCharType = "[Screen]\n41,'A'\n";

// Writes the two table files into a fresh folder and runs Init on them, keeping the folder alive
// as long as the parser.
struct LoadedTables {
    TempFolder dir;
    Parse parser;
    bool ok;

    // dir is declared before parser, so it is built first and its path exists when parser is made.
    // The files are written after the parser is constructed and before Init reads them.
    LoadedTables(const std::string& basic, const std::string& chars) : parser(dir.Path()), ok(false)
    {
        dir.WriteTables(basic, chars);
        // ok holds Init's result; tests assert it before looking at the tables.
        ok = parser.Init();
    }
};

// Returns the one item of a section, or nullptr when the section is absent or holds any other
// number of items. A lost entry and an extra entry therefore both fail the check that follows.
const CodeMapItem* Only(const CodeMapTable& table, const std::string& section)
{
    const CodeMapSection* s = table.GetSection(section);
    return s && s->GetCount() == 1 ? s->Item(0) : nullptr;
}

}  // namespace

// Each entry line is put under "[]" of the BASIC table and must give exactly one item in section
// "". Leading zeros add no bytes ("0012" is one byte), and a code of more than four bytes keeps
// its last four. A code that is not plain hex, such as "41 junk", still adds the item, with a code
// length of 0.
TEST(CodeTableFiles, EntryLinesOfTheBasicTable)
{
    struct Case {
        const char* line;
        size_t codeLen;
        std::vector<unsigned char> code;
        const char* text;
        const char* attr;
    };
    const Case cases[] = {
        {"81 , PRINT ,", 1, {0x81}, "PRINT", ""},
        {"FF8A,SPC(,data colon", 2, {0xFF, 0x8A}, "SPC(", "data colon"},
        {"1234,X", 2, {0x12, 0x34}, "X", ""},
        {"0012,X", 1, {0x12}, "X", ""},
        {"0x41,A,b,c", 1, {0x41}, "A", "b,c"},
        {"123456789A,X", 4, {0x34, 0x56, 0x78, 0x9A}, "X", ""},
        {"zz,X", 0, {}, "X", ""},
        {",X", 0, {}, "X", ""},
        {"41 junk,X", 0, {}, "X", ""},
        {"\t  87,PRINT,  \t", 1, {0x87}, "PRINT", ""},
    };
    for (const Case& c : cases) {
        // kOneCharType keeps the character table valid, so that only the BASIC line is under test.
        LoadedTables t(std::string("[]\n") + c.line + "\n", kOneCharType);
        ASSERT_TRUE(t.ok) << c.line;
        const CodeMapItem* item = Only(t.parser.GetBasicTable(), "");
        ASSERT_NE(nullptr, item) << c.line;
        EXPECT_EQ(c.codeLen, item->codeLen) << c.line;
        // Only the expected bytes are compared; with codeLen 0, nothing of code is read.
        for (size_t i = 0; i < c.code.size(); ++i)
            EXPECT_EQ(c.code[i], item->code[i]) << c.line << " byte " << i;
        EXPECT_EQ(c.text, item->text) << c.line;
        EXPECT_EQ(c.attr, item->attr) << c.line;
    }
}

// The character syntax takes text from between quotes. "41,A" adds an item whose text is empty, a
// missing closing quote keeps the rest of the line, and an apostrophe inside the quotes stays.
TEST(CodeTableFiles, EntryLinesOfTheCharacterTable)
{
    struct Case {
        const char* line;
        const char* text;
        const char* attr;
    };
    const Case cases[] = {
        {"41, 'A' ,>", "A", ">"},
        {"20,' '", " ", ""},
        {"41,A", "", ""},
        {"41,'AB", "AB", ""},
        {"41,'it's',<", "it's", "<"},
    };
    for (const Case& c : cases) {
        LoadedTables t("[]\n", std::string("[Screen]\n") + c.line + "\n");
        ASSERT_TRUE(t.ok) << c.line;
        const CodeMapItem* item = Only(t.parser.GetCharTable(), "Screen");
        ASSERT_NE(nullptr, item) << c.line;
        EXPECT_EQ(c.text, item->text) << c.line;
        EXPECT_EQ(c.attr, item->attr) << c.line;
    }
}

// The BASIC table mixes a comment holding a comma, an entry before any header, a header ended by
// \r\n, a comma-less line, an entry ended by a lone \r, two headers that differ only in spaces,
// and a second "[]". The character table has an entry before its first header, a "[]", and
// "[Screen]" given twice.
TEST(CodeTableFiles, LineKindsAndSections)
{
    LoadedTables t("  # note, with a comma\n"
                   "80,BEFORE\n"
                   "[]\r\n"
                   "41\n"
                   "80,FOR\r"
                   "[ROM]\n"
                   "[ ROM ]\n"
                   "[]\n"
                   "81,GO\n",
                   "40,'@'\n[]\n[Screen]\n41,'A'\n[a,b]]\n42,'B'\n[Screen]\n43,'C'\n");
    ASSERT_TRUE(t.ok);
    std::vector<std::string> basic, chars;
    t.parser.GetBasicTypes(basic);
    t.parser.GetCharTypes(chars);
    // Types come in the order of their first header. "[]" met again adds no type but takes the
    // entries after it, so "GO" joins "FOR" in section "".
    ASSERT_EQ(3u, basic.size());
    EXPECT_EQ("", basic[0]);
    EXPECT_EQ("ROM", basic[1]);
    EXPECT_EQ(" ROM ", basic[2]);
    ASSERT_EQ(2u, chars.size()) << "[] is no header in the character table";
    EXPECT_EQ("Screen", chars[0]);
    EXPECT_EQ("a,b]", chars[1]);
    // Types are also reachable by index, starting from the first header.
    EXPECT_EQ("Screen", t.parser.GetCharType(0));
    // The character items are read after the types: the entry before the first header still adds nothing,
    // and a header met again takes the items that follow it.
    const CodeMapSection* screen = t.parser.GetCharTable().GetSection("Screen");
    ASSERT_EQ(2u, screen->GetCount());
    EXPECT_EQ("A", screen->Item(0)->text);
    EXPECT_EQ("C", screen->Item(1)->text);
    ASSERT_EQ(1u, t.parser.GetCharTable().GetSection("a,b]")->GetCount());
    const CodeMapSection* common = t.parser.GetBasicTable().GetSection("");
    ASSERT_EQ(2u, common->GetCount()) << "comment, entry before a header and comma-less lines add nothing";
    EXPECT_EQ("FOR", common->Item(0)->text);
    EXPECT_EQ("GO", common->Item(1)->text);
}

TEST(CodeTableFiles, EncodingsByteOrderMarksAndFallback)
{
    const std::string utf8Table = "[Screen]\n5E,'\xE2\x86\x91'\n";
    std::string utf16le = "\xFF\xFE";
    for (char c : std::string("[Screen]\n5E,'"))
        utf16le += std::string{c, '\0'};
    // Code point 0x2191 as one UTF-16 LE unit, low byte first.
    utf16le += std::string("\x91\x21", 2);
    for (char c : std::string("'\n"))
        utf16le += std::string{c, '\0'};
    // The length is given because the mark begins with NUL bytes; a string built from the bare
    // literal would stop at the first NUL and be empty.
    std::string utf32be("\x00\x00\xFE\xFF", 4);
    for (char c : std::string("[Screen]\n5E,'"))
        utf32be += std::string("\0\0\0", 3) + c;
    utf32be += std::string("\x00\x00\x21\x91", 4);
    for (char c : std::string("'\n"))
        utf32be += std::string("\0\0\0", 3) + c;

    struct Case {
        const char* name;
        std::string bytes;
        std::string text;   // UTF-8
    };
    // Every encoding must give the same UTF-8 text in the item. The ISO-8859-1 bytes are not valid
    // UTF-8, so 0xA5 comes back as the two bytes 0xC2 0xA5.
    const Case cases[] = {
        {"UTF-8", utf8Table, "\xE2\x86\x91"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8Table, "\xE2\x86\x91"},
        {"UTF-16 LE with mark", utf16le, "\xE2\x86\x91"},
        {"UTF-32 BE with mark", utf32be, "\xE2\x86\x91"},
        {"ISO-8859-1", "[Screen]\n5E,'\xA5'\n", "\xC2\xA5"},
    };
    for (const Case& c : cases) {
        LoadedTables t("[]\n", c.bytes);
        ASSERT_TRUE(t.ok) << c.name;
        const CodeMapItem* item = Only(t.parser.GetCharTable(), "Screen");
        ASSERT_NE(nullptr, item) << c.name;
        EXPECT_EQ(c.text, item->text) << c.name;
    }
}

// Start-up must succeed without a message whatever bytes the tables hold, as long as the character
// table still defines a type. The "[Screen]\n" put before the bytes ensures that.
TEST(CodeTableFiles, JunkNeverCrashes)
{
    std::string junk;
    // 131 is odd and so shares no factor with 256. Each run of 256 steps therefore hits every byte
    // value once, and the 4096 bytes hold each value 16 times.
    for (int i = 0; i < 4096; ++i)
        junk.push_back(static_cast<char>((i * 131 + 7) % 256));
    // The cases are no bytes at all, the mixed bytes, a UTF-16 LE mark followed by one odd byte,
    // and NUL bytes inside a header and in every field of an entry. Lengths are given so that the
    // NULs stay.
    const std::string cases[] = {"", junk, std::string("\xFF\xFE\x41", 3), std::string("[\0]\n\0,\0,\0", 9)};
    for (const std::string& bytes : cases) {
        testutil::MessageCapture capture;
        LoadedTables t(bytes, "[Screen]\n" + bytes);
        EXPECT_TRUE(t.ok);
        EXPECT_TRUE(capture.Messages().empty());
    }
}

// The character table is looked for first: with both files missing, the one message names
// char_code.dat, so Init stops at its first failure. A missing file is named by its full path,
// with a hint to place it beside the application. A character table without types is named by its
// bare file name, with no hint.
TEST(CodeTableFiles, MissingFilesAndMissingCharacterTypesStopStartUp)
{
    const char* const placement = "\nPlease put on the file as same place as this application.";
    struct Case {
        const char* name;
        bool writeChar;
        bool writeBasic;
        std::string charContent;
        const char* reason;         // the first line, before the file's path
        const char* table;          // the file the error names
        bool withPlacement;
    };
    const Case cases[] = {
        {"no character table", false, false, "", "File not found.", "char_code.dat", true},
        {"no BASIC table", true, false, kOneCharType, "File not found.", "basic_code.dat", true},
        {"no character type", true, true, "# no sections\n41,'A'\n[]\n", "The file defines no character type.",
         "char_code.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // The data folder is made even when no file is written, so only the files are missing.
        mkdir((dir.Path() + "data").c_str(), 0700);
        if (c.writeChar)
            testutil::WriteFile(dir.Path() + "data/char_code.dat", c.charContent);
        if (c.writeBasic)
            testutil::WriteFile(dir.Path() + "data/basic_code.dat", "[]\n");
        testutil::MessageCapture capture;
        Parse parser(dir.Path());
        EXPECT_FALSE(parser.Init());
        ASSERT_EQ(1u, capture.Messages().size());
        EXPECT_EQ("Error", capture.Messages()[0].caption);
        const std::string named = c.withPlacement ? dir.Path() + "data/" + c.table : c.table;
        EXPECT_EQ(std::string(c.reason) + " (" + named + ")" + (c.withPlacement ? placement : ""),
                  capture.Messages()[0].message);
        // Even in the last case, where the BASIC file is present, no BASIC type is loaded.
        std::vector<std::string> basic;
        parser.GetBasicTypes(basic);
        EXPECT_TRUE(basic.empty()) << "the BASIC table is not loaded after a failure";
    }
}

// A table file that is no regular file is refused at once, saying why, instead of ending the program
// (a folder), waiting forever (a FIFO) or filling the memory (an endless device).
TEST(CodeTableFiles, OnlyRegularFilesAreReadAsTables)
{
    TempFolder dir;
    const std::string data = dir.Path() + "data/";
    ASSERT_EQ(0, mkdir(data.c_str(), 0700));
    // Each case makes one kind of non-regular file at the character table's path. Lambdas without
    // captures convert to the plain function pointer, and an ASSERT inside one ends only that
    // lambda, not the test.
    const struct {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a folder", [](const std::string& path) { ASSERT_EQ(0, mkdir(path.c_str(), 0700)); }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); }},
        {"an endless device", [](const std::string& path) { ASSERT_EQ(0, symlink("/dev/zero", path.c_str())); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The character table is read first, so its path alone decides the outcome; the BASIC file
        // is never written.
        const std::string path = data + "char_code.dat";
        c.make(path);
        testutil::MessageCapture capture;
        Parse parser(dir.Path());
        EXPECT_FALSE(parser.Init());
        ASSERT_EQ(1u, capture.Messages().size());
        EXPECT_EQ("Not a regular file. (" + path + ")\nPlease put on the file as same place as this application.",
                  capture.Messages()[0].message);
        // remove also deletes the empty folder, and removes the link itself rather than /dev/zero,
        // so the next case can make its own file at the same path.
        remove(path.c_str());
    }
}

// A table folder the user chose is named instead of asking to put the file beside the application.
TEST(CodeTableFiles, AChosenTableFolderIsNamedInTheError)
{
    TempFolder dir;
    testutil::WriteFile(dir.Path() + "char_code.dat", kOneCharType);
    testutil::MessageCapture capture;
    // With an empty application folder and the folder set as chosen (true), the tables are read
    // straight from that folder, without a data/ subfolder. char_code.dat is found there, and the
    // missing BASIC table is reported with that folder named.
    Parse parser("");
    parser.SetTableFolder(dir.Path(), true);
    EXPECT_FALSE(parser.Init());
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ("File not found. (" + dir.Path() + "basic_code.dat)\nThe code tables are read from the chosen folder. (" +
                  dir.Path() + ")",
              capture.Messages()[0].message);
}

// The member form is held to the same cases as the standalone HexStrToBytes, including the zero
// fill after the code.
TEST(Parse, HexStrToBytes)
{
    struct Case {
        const char* text;
        int result;
        std::vector<unsigned char> buffer;   // all four bytes after the call
    };
    const Case cases[] = {
        {"41", 1, {0x41, 0, 0, 0}},
        {"  0x1234", 2, {0x12, 0x34, 0, 0}},
        {"ABCDEF", 3, {0xAB, 0xCD, 0xEF, 0}},
        {"DEADBEEF", 4, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"", 0, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"12 ", 0, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"0x", 0, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"G1", 0, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    Parse parser("");
    for (const Case& c : cases) {
        unsigned char buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(c.result, parser.HexStrToBytes(c.text, buf, 4)) << c.text;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(c.buffer[i], buf[i]) << c.text << " byte " << i;
    }
    unsigned char small[2] = {0xEE, 0xEE};
    // Three bytes are needed and two written, yet the count returned is still 3.
    EXPECT_EQ(3, parser.HexStrToBytes("123456", small, 2)) << "returns the code length even when fewer fit";
    EXPECT_EQ(0x12, small[0]);
    EXPECT_EQ(0x34, small[1]);
}

// A new parser has its default settings, no open data file, and four start addresses; closing with
// nothing open leaves it closed.
TEST(Parse, NewParserDefaultsAndAccessors)
{
    Parse parser("");
    EXPECT_EQ(0, parser.settings.NewLineAscii);
    EXPECT_EQ(1, parser.settings.NewLineUtf8);
    EXPECT_FALSE(parser.settings.IncludeBOM);
    EXPECT_EQ(2, parser.settings.StartAddr);
    EXPECT_FALSE(parser.IsOpenedDataFile());
    parser.CloseDataFile();
    EXPECT_FALSE(parser.IsOpenedDataFile());

    size_t count = 0;
    // The count comes back through the pointer argument. With nullptr, no count is given, but the
    // same array is returned.
    const int* addrs = parser.GetStartAddrsPtr(&count);
    ASSERT_EQ(4u, count);
    EXPECT_EQ(0x0601, addrs[0]);
    EXPECT_EQ(0x3E01, addrs[3]);
    EXPECT_EQ(addrs, parser.GetStartAddrsPtr(nullptr));
    EXPECT_EQ("\r", nl_chr[0]);
    EXPECT_EQ("\r\n", nl_chr[2]);

    // Nothing has been parsed, so the lines passed in stay as they were.
    TextLines lines = {"kept"};
    parser.GetParsedData(lines);
    EXPECT_EQ(1u, lines.size()) << "GetParsedData appends and never clears";
}

// The application folder does not exist, so Init can succeed only by reading from the folder set
// with SetTableFolder, given here without a trailing '/'. Both "[]" and "[Extended]" give a BASIC
// type.
TEST(Parse, TablesFromAnotherFolder)
{
    TempFolder dir;
    dir.WriteTables("[]\n[Extended]\n", kOneCharType);
    Parse parser("/nonexistent/");
    parser.SetTableFolder(dir.Path() + "data");
    ASSERT_TRUE(parser.Init());
    std::vector<std::string> basic;
    parser.GetBasicTypes(basic);
    EXPECT_EQ(2u, basic.size());
}

// The tables built into the application folder must load without any message and give at least one
// type of each kind.
TEST(Parse, ShippedTablesLoad)
{
    testutil::MessageCapture capture;
    Parse parser(testutil::AppDir());
    ASSERT_TRUE(parser.Init());
    std::vector<std::string> basic, chars;
    parser.GetBasicTypes(basic);
    parser.GetCharTypes(chars);
    EXPECT_FALSE(basic.empty());
    EXPECT_FALSE(chars.empty());
    EXPECT_TRUE(capture.Messages().empty());
}
