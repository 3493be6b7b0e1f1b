// Tests of opening an input file and of the reload operations that rebuild the display lines.
#include "fileio.h"
#include "io_fixture.h"
#include "session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using iofixture::EndsWith;
using iofixture::ParserTest;
using iofixture::Program;

namespace {

const char yenText[] = "10 PRINT \"\xC2\xA5\"\n";   // UTF-8 text, detected as character type "Yen"

class OpenTest : public ParserTest {};

// Each refusal says why, naming the file: "File not found." only where there is no such file.
TEST_F(OpenTest, RefusesWhatCannotBeOpenedSayingWhyAndKeepsTheOpenedFile)
{
    // A first file is opened so that every refusal can be checked against it: a failed open must
    // leave this file's name, open state and display as they were.
    ASSERT_TRUE(parser.OpenData("first.txt", "10 PRINT\n"));
    // Snapshot taken before any refusal; each case compares the display with it.
    const TextLines shownBefore = Display();
    // A reader opening a named pipe waits for a writer, so this case only finishes if the open
    // turns the pipe away by its type without reading from it.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    const std::string unreadable = dir.Write("unreadable.bas", "10 PRINT\n");
    // Mode 0 clears every permission bit, so a process without root rights gets a permission error
    // on reading.
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    // When the file can still be read, the case below gets a null reason and the loop skips it
    // instead of expecting a refusal.
    const bool asRoot = access(unreadable.c_str(), R_OK) == 0;   // root reads it all the same
    // One byte more than MaxReadFileSize, the smallest size expected to be refused; the next test
    // opens exactly MaxReadFileSize.
    const std::string large = dir.Write("large.bas", std::string(MaxReadFileSize + 1, 'A'));

    // Each case pairs a path with the reason expected at the start of the message; a null reason
    // marks a case to skip.
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing file", dir.File("missing.txt"), "File not found."},
        {"a folder on the way", dir.File("first.txt/x"), "File not found."},
        {"empty path", std::string(), "File not found."},
        {"a folder", dir.File("folder"), "Not a regular file."},
        {"a pipe, which would block", dir.File("fifo"), "Not a regular file."},
        {"a device that never ends", "/dev/zero", "Not a regular file."},
        {"no read permission", unreadable, asRoot ? nullptr : "Permission denied."},
        {"a name too long", dir.File(std::string(300, 'n')), "File name is too long."},
        {"above the largest file read", large, "File is too large."},
    };
    for (const auto& c : cases) {
        // Only the unreadable case can have a null reason, and only when running as root.
        if (!c.reason)
            continue;
        // Adds the case name to any failure in this pass, so the failing case can be told apart.
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so the size check below counts only this refusal's
        // messages.
        testutil::MessageCapture captured;
        EXPECT_FALSE(parser.OpenDataFile(c.path));
        // Exactly one message per refusal, never a second one for the same failure.
        ASSERT_EQ(captured.Messages().size(), 1u);
        // The path follows in parentheses, e.g. "File not found. (<dir>/missing.txt)"; with an
        // empty path only the reason is left, so no empty " ()" appears.
        EXPECT_EQ(captured.Messages()[0].message, c.path.empty() ? std::string(c.reason)
                                                                  : std::string(c.reason) + " (" + c.path + ")");
        // Every refusal records the same error location, whatever its reason.
        EXPECT_EQ(parser.GetErrInfo().location, psLocFileNotFound);
        EXPECT_TRUE(parser.IsOpenedDataFile());
        // The base name is the first file's name without its extension, so "first.txt" gives
        // "first".
        EXPECT_EQ(parser.GetFileNameBase(), "first");
        EXPECT_EQ(Display(), shownBefore);
    }
}

// The largest file read is opened like any other.
TEST_F(OpenTest, OpensAFileOfTheLargestSizeRead)
{
    std::string program = "10 PRINT\n";
    // program.size() is 9, so MaxReadFileSize - 9 newlines follow and the file is exactly
    // MaxReadFileSize bytes; the blank lines add nothing to the display.
    program += std::string(MaxReadFileSize - program.size(), '\n');
    EXPECT_TRUE(parser.OpenDataFile(dir.Write("largest.bas", program)));
    EXPECT_EQ(Display(), (TextLines{"10 PRINT"}));
}

TEST_F(OpenTest, ARefusedSecondFileLeavesTheFirstOpenAndReloadable)
{
    ASSERT_TRUE(parser.OpenData("first.bin", Program({{10, "\xB5"}})));
    const TextLines shownBefore = Display();
    // The test expects these bytes to be refused as probably encrypted, while the first file is
    // already open.
    EXPECT_FALSE(parser.OpenData("second.bin", "\xFE\x00"));
    EXPECT_EQ(OnlyError(), "File is probably encrypted. (second.bin)");
    EXPECT_EQ(Display(), shownBefore);
    EXPECT_EQ(parser.GetFileNameBase(), "first");
    // The opened type is still the first file's: the refused file's encrypted flag did not replace
    // it.
    EXPECT_FALSE(parser.GetOpenedDataTypePtr()->GetFlag(psFlagEncrypted));
    // The reload decodes the first file's bytes again, which shows they were kept through the
    // refusal.
    ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Plain"));
    EXPECT_EQ(Display(), (TextLines{"10 DEL"}));
}

TEST_F(OpenTest, ASecondFileReplacesTheFirst)
{
    ASSERT_TRUE(parser.OpenData("first.bin", Program({{10, "\xB5"}})));
    ASSERT_TRUE(parser.OpenData("second.txt", "20 PRINT\n"));
    EXPECT_EQ(parser.GetFileNameBase(), "second");
    // The opened type now describes the second file: its text flag is set.
    EXPECT_TRUE(parser.GetOpenedDataTypePtr()->GetFlag(psFlagText));
    ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Plain"));
    EXPECT_EQ(Display(), (TextLines{"20 PRINT"}));
}

TEST_F(OpenTest, ReloadsDoNothingWithoutAnOpenFile)
{
    ASSERT_TRUE(parser.OpenData("in.txt", "10 PRINT\n"));
    const TextLines shownBefore = Display();
    // The display built before the close stays; the reloads below must leave it alone as well.
    parser.CloseDataFile();
    EXPECT_FALSE(parser.IsOpenedDataFile());
    // Each of the three reload forms refuses without an open file.
    EXPECT_FALSE(parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()));
    EXPECT_FALSE(parser.ReloadOpenedBinaryData(0, psFlagText, "Extended"));
    EXPECT_FALSE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Yen"));
    EXPECT_EQ(Display(), shownBefore);
    // The types keep the character type the open set, because no refused reload touched them.
    EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetCharType(), "Plain");
    EXPECT_EQ(parser.GetParsedDataTypePtr()->GetCharType(), "Plain");

    // A parser that was initialised but never opened a file refuses too, so the refusal does not
    // depend on a close having happened.
    Parse fresh(dir.Path());
    ASSERT_TRUE(fresh.Init());
    EXPECT_FALSE(fresh.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Yen"));
}

// The parser's display outlives the closed input (the window clears its panel itself); a closed session
// lets it go, so that a large program's listing is not held after it.
TEST_F(OpenTest, AClosedSessionHoldsNoDisplay)
{
    Session session(parser);
    ASSERT_TRUE(session.OpenData("in.txt", "10 PRINT\n"));
    ASSERT_EQ(session.DisplayLines(), (TextLines{"10 PRINT"}));
    // Unlike the parser's own CloseDataFile in the test above, the session's close also drops the
    // display lines.
    session.Close();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_TRUE(session.DisplayLines().empty());
}

TEST_F(OpenTest, AnotherBasicTypeForTextDoesNothing)
{
    ASSERT_TRUE(parser.OpenData("in.txt", "10 PRINT\n"));
    const TextLines shownBefore = Display();
    // A text file has no intermediate code to decode, so asking for another BASIC type is refused.
    EXPECT_FALSE(parser.ReloadOpenedBinaryData(0, psFlagText, "Extended"));
    // The basic type stays empty and the text flag stays set: the refusal changed neither.
    EXPECT_EQ(parser.GetOpenedBasicType(), "");
    EXPECT_TRUE(parser.GetOpenedDataTypePtr()->GetFlag(psFlagText));
    EXPECT_EQ(Display(), shownBefore);
}

TEST_F(OpenTest, AnotherBasicTypeDecodesAgain)
{
    ASSERT_TRUE(parser.OpenData("in.bin", Program({{10, "\xB5 1"}})));
    // The open is expected to detect the Extended keywords for this code.
    ASSERT_EQ(parser.GetOpenedBasicType(), "Extended");

    // The common section alone does not know 0xB5.
    ASSERT_TRUE(parser.ReloadOpenedBinaryData(0, psFlagText, ""));
    // In both reloads the first flag argument is set and the second cleared; here the text flag is
    // cleared and the basic type becomes empty.
    EXPECT_EQ(parser.GetOpenedBasicType(), "");
    EXPECT_EQ(parser.GetParsedDataTypePtr()->GetBasicType(), "");
    TextLines shown = Display();
    // Five rows: the report header, one problem row, a separator, a blank row and then the program
    // line.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "----- Result Report -----");
    // Without the Extended keywords, the code is listed as the character it stands for in the
    // display's character type.
    EXPECT_EQ(shown[4], "10 \u00B5 1");
    EXPECT_EQ(parser.GetParsedProblemCount(), 1u);

    ASSERT_TRUE(parser.ReloadOpenedBinaryData(0, psFlagText, "Extended"));
    EXPECT_EQ(Display(), (TextLines{"10 DEL 1"}));
    EXPECT_EQ(parser.GetParsedProblemCount(), 0u);
    EXPECT_EQ(parser.GetParsedDataTypePtr()->GetBasicType(), "Extended");
    // Clearing the text flag in the reload stays in the opened type.
    EXPECT_FALSE(parser.GetOpenedDataTypePtr()->GetFlag(psFlagText));
}

TEST_F(OpenTest, AnotherDisplayCharacterTypeKeepsTheSourceForm)
{
    // For each input, the display expected in the Plain and in the Yen character type.
    struct DisplayCase {
        const char* name;
        std::string bytes;
        TextLines asPlain;
        TextLines asYen;
    } cases[] = {
        {"UTF-8 text read as Yen", yenText, {"10 PRINT \"\\\""}, {"10 PRINT \"\u00A5\""}},
        {"intermediate code", Program({{10, "\x87 \"\\\""}}), {"10 PRINT \"\\\""},
         {"10 PRINT \"\u00A5\""}},
        {"Ascii text: unconvertible bytes pass without a report", "10 \\\xFF\n", {"10 \\\u00FF"},
         {"10 \u00A5\u00FF"}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens its own file; the CloseDataFile at the end of the pass starts the next
        // case from a closed parser.
        ASSERT_TRUE(parser.OpenData("in.dat", c.bytes));
        // A copy, not a reference: it must keep the state before the reloads, even if they change
        // the object the pointer refers to.
        const PsFileType source = *parser.GetOpenedDataTypePtr();
        ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Plain"));
        EXPECT_EQ(Display(), c.asPlain);
        ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Yen"));
        EXPECT_EQ(Display(), c.asYen);
        TextLines ignored;
        // GetParsedData returns the display's character type, which the last reload chose.
        EXPECT_EQ(parser.GetParsedData(ignored), "Yen");
        // Changing the display character type must leave the opened type's flags, character type
        // and basic type as the open detected them.
        EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetFlags(), source.GetFlags());
        EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetCharType(), source.GetCharType());
        EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetBasicType(), source.GetBasicType());
        parser.CloseDataFile();
    }
}

TEST_F(OpenTest, ReadingUtf8TextAsAsciiTextLasts)
{
    ASSERT_TRUE(parser.OpenData("in.txt", yenText));
    ASSERT_EQ(parser.GetOpenedDataTypePtr()->GetCharType(), "Yen");

    // Sets the text flag and clears the UTF-8 flag, so the file is now read byte by byte as Ascii
    // text.
    ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()));
    const PsFileType& source = *parser.GetOpenedDataTypePtr();
    EXPECT_TRUE(source.GetFlag(psFlagText));
    EXPECT_FALSE(source.GetFlag(psFlagUtf8));
    // Reading as Ascii text leaves the opened type with no character type of its own.
    EXPECT_EQ(source.GetCharType(), "");
    // Each UTF-8 byte is now one character, shown in the display's character type (still Yen).
    EXPECT_EQ(Display(), (TextLines{"10 PRINT \"\u00C2\u00A5\""}));

    // A later change of the display reads the file as Ascii text too.
    ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Plain"));
    // The UTF-8 flag passed here only affects the display; the file is still read as Ascii text,
    // so the two bytes still show as two characters.
    EXPECT_EQ(Display(), (TextLines{"10 PRINT \"\u00C2\u00A5\""}));
}

TEST_F(OpenTest, Utf8TextInACharacterTypeThatDoesNotFitIsReported)
{
    ASSERT_TRUE(parser.OpenData("in.txt", yenText));
    // Reading as UTF-8 text in the Plain character type, which has no code for the character the
    // file holds.
    ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText | psFlagUtf8, 0, "Plain"));
    EXPECT_EQ(parser.GetOpenedDataTypePtr()->GetCharType(), "Plain");
    const TextLines shown = Display();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "----- Result Report -----");
    // The report names the conversion, the reason, and the code point with its character.
    EXPECT_TRUE(EndsWith(shown[1], "[UTF8->Ascii] Character has no code in this character type. (U+00A5 \u00A5)"))
        << shown[1];
    EXPECT_EQ(shown[2], "-------------------------");
    EXPECT_EQ(shown[3], "");
    // The unconverted bytes are listed one character each, as in the Ascii reading.
    EXPECT_EQ(shown[4], "10 PRINT \"\u00C2\u00A5\"");
    EXPECT_EQ(parser.GetParsedProblemCount(), 1u) << "one problem for the unknown character";

    // The same reading in the Yen character type converts the character, so the report and the
    // problem disappear.
    ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText | psFlagUtf8, 0, "Yen"));
    EXPECT_EQ(Display(), (TextLines{"10 PRINT \"\u00A5\""}));
    EXPECT_EQ(parser.GetParsedProblemCount(), 0u);
}

TEST_F(OpenTest, ReloadsReadFromTheDataStart)
{
    // With a mark the data starts at 3; the mark itself never shows up as text.
    ASSERT_TRUE(parser.OpenData("in.txt", "\xEF\xBB\xBF" "10 PRINT\n"));
    // Even when read byte by byte as Ascii text, the reload starts at the data start, so the
    // marker bytes never become characters.
    ASSERT_TRUE(parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()));
    EXPECT_EQ(Display(), (TextLines{"10 PRINT"}));
    ASSERT_TRUE(parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, "Yen"));
    EXPECT_EQ(Display(), (TextLines{"10 PRINT"}));
}

}  // namespace
