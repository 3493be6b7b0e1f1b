// Tests of the shared records: file types and infos, the error record with its presenter, the problem report.
#include "errorinfo.h"
#include "fileinfo.h"
#include "parse.h"
#include "parseresult.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

// The checks expect a copy to take the text and BOM flags as they were set, but to derive the
// UTF-8 and basic-type flags from whether the character and basic type names are set.
TEST(PsFileType, CopyDerivesFlagsFromTheNames)
{
    PsFileType source;
    source.SetFlag(psFlagText | psFlagUtf8 | psFlagBasicType | psFlagBom, true);
    PsFileType copy(source);
    EXPECT_FALSE(copy.GetFlag(psFlagUtf8)) << "no character type name, so no UTF-8 flag";
    EXPECT_FALSE(copy.GetFlag(psFlagBasicType));
    EXPECT_TRUE(copy.GetFlag(psFlagText));
    EXPECT_TRUE(copy.GetFlag(psFlagBom));

    source.SetCharType("Screen");
    source.SetBasicType("Extended");
    source.SetInternalName("inner");
    PsFileType assigned;
    assigned = source;
    EXPECT_TRUE(assigned.GetFlag(psFlagUtf8));
    EXPECT_TRUE(assigned.GetFlag(psFlagBasicType));
    EXPECT_EQ("Screen", assigned.GetCharType());
    EXPECT_EQ("Extended", assigned.GetBasicType());
    EXPECT_EQ("inner", assigned.GetInternalName());
    PsFileType fromPointer(&source);
    EXPECT_EQ(source.GetFlags(), fromPointer.GetFlags());
}

// A non-empty character type name raises the UTF-8 flag and an empty one clears it; GetFlag is
// true when any bit of its mask is set, and SetFlag changes only the bits of its mask, so a zero
// mask changes nothing.
TEST(PsFileType, SettersAndFlagMasks)
{
    PsFileType type;
    type.SetCharType("Screen");
    EXPECT_TRUE(type.GetFlag(psFlagUtf8));
    EXPECT_FALSE(type.GetFlag(psFlagText)) << "callers set the text flag themselves";
    EXPECT_TRUE(type.GetFlag(psFlagText | psFlagUtf8)) << "any bit of the mask counts";
    type.SetCharType("");
    EXPECT_FALSE(type.GetFlag(psFlagUtf8));
    type.SetFlag(psFlagText | psFlagBom, true);
    type.SetFlag(0, false);
    EXPECT_EQ(psFlagText | psFlagBom, type.GetFlags());
    type.SetFlag(psFlagBom, false);
    EXPECT_EQ(psFlagText, type.GetFlags());
}

// ReadRemaining returns the bytes from position to the end and moves position to the byte count,
// so from position 2 of "12345" it gives "345" and leaves 5; Open replaces the bytes and restarts
// at 0, and Close empties them.
TEST(PsFileInfo, OpenReadsFromTheStartAndCloseForgetsTheBytes)
{
    PsFileInfo info;
    EXPECT_FALSE(info.IsOpened());
    EXPECT_EQ("", info.ReadRemaining()) << "a closed record reads nothing";

    info.Open("12345");
    EXPECT_TRUE(info.IsOpened());
    info.position = 2;
    EXPECT_EQ("345", info.ReadRemaining());
    EXPECT_EQ(5u, info.position) << "the read position moves to the end";
    EXPECT_EQ("", info.ReadRemaining());
    info.position = 9;
    EXPECT_EQ("", info.ReadRemaining()) << "a position beyond the end reads nothing";

    info.Open("AB");
    EXPECT_EQ(0u, info.position) << "opening again reads from the start";
    EXPECT_EQ("AB", info.ReadRemaining());
    info.Close();
    EXPECT_FALSE(info.IsOpened());
    EXPECT_TRUE(info.bytes.empty());
    EXPECT_EQ(0u, info.position);
}

// Copy construction and assignment carry name, dataOffset, the bytes and the opened state, but
// each record keeps its own read position.
TEST(PsFileInfo, CopiesReadIndependently)
{
    PsFileInfo source;
    source.name = "/some/folder/first.bin";
    source.dataOffset = 3;
    source.Open("123456");

    PsFileInfo copy(source);
    EXPECT_TRUE(copy.IsOpened());
    EXPECT_EQ(3, copy.dataOffset);
    EXPECT_EQ(source.name, copy.name);
    copy.position = 4;
    EXPECT_EQ("56", copy.ReadRemaining());
    EXPECT_EQ(0u, source.position) << "reading the copy leaves the source where it was";

    PsFileInfo target;
    target.Open("2");
    target.Write("3");
    EXPECT_EQ("23", target.bytes) << "written bytes collect after the others";
    // After assignment, target reads all six bytes of "123456" from the start, and source still
    // reads all six because the reads never touched each other.
    target = source;
    EXPECT_EQ("123456", target.ReadRemaining());
    EXPECT_EQ("123456", source.ReadRemaining());
}

// The message is the code's sentence, followed by the extra text in parentheses when it is not
// empty; a code with no sentence, such as 99, gives "Unknown error."
TEST(PsErrInfo, MessagesAreComposedFromTheSentences)
{
    struct Case {
        enumPsErrCode code;
        const char* extra;
        const char* message;
    };
    const Case cases[] = {
        {psErrFileNotFound, "", "File not found."},
        {psErrCannotWrite, "", "Cannot write file."},
        {psErrTooManyInvalidChars, "", "Parse stopped. Too many invalid characters exist."},
        {psErrSameFile, "x.bin", "Cannot specify the same file. (x.bin)"},
        {static_cast<enumPsErrCode>(99), "", "Unknown error."},
    };
    // One record is reused for every case, so each SetInfo must overwrite the message, location
    // and code left by the case before.
    PsErrInfo info;
    for (const Case& c : cases) {
        info.SetInfo(7, psErrTypeError, c.code, c.extra);
        EXPECT_EQ(c.message, info.message);
        EXPECT_EQ(7, info.location);
        EXPECT_EQ(c.code, info.code);
    }
    // With a second code, its sentence follows the first message on a new line, after the
    // parenthesised extra text; only the first code is kept in code.
    info.SetInfo(1236, psErrTypeError, psErrCannotOpen, psErrFilePlacement, "basic_code.dat");
    EXPECT_EQ("Cannot open file. (basic_code.dat)\nPlease put on the file as same place as this application.",
              info.message);
    EXPECT_EQ(psErrCannotOpen, info.code) << "the second code is not stored";
}

// ShowMsgBox hands the record to the presenter that MessageCapture records, with caption "Error"
// or "Warning" chosen by the type and the message, type and code passed along; a record never set
// shows nothing.
TEST(PsErrInfo, ShowMsgBoxGoesThroughThePresenterByType)
{
    testutil::MessageCapture capture;
    PsErrInfo info;
    info.ShowMsgBox();
    EXPECT_TRUE(capture.Messages().empty()) << "a new record shows nothing";

    info.SetInfo(1, psErrTypeError, psErrFileEmpty, "");
    info.ShowMsgBox();
    info.SetInfo(2, psErrTypeWarning, psErrContinue, "");
    info.ShowMsgBox();
    ASSERT_EQ(2u, capture.Messages().size());
    EXPECT_EQ("Error", capture.Messages()[0].caption);
    EXPECT_EQ("File is empty.", capture.Messages()[0].message);
    EXPECT_EQ(psErrFileEmpty, capture.Messages()[0].code);
    EXPECT_EQ("Warning", capture.Messages()[1].caption);
    EXPECT_EQ(psErrTypeWarning, capture.Messages()[1].type);
    EXPECT_EQ(psErrContinue, capture.Messages()[1].code);
}

// Report adds nothing for an empty result; otherwise it appends, below any lines already there, a
// header, one line per item as Linenumber:L (Row:R Col:C) [conversion] sentence, a footer and a
// blank line.
TEST(ParseResult, ReportLinesAndBlock)
{
    ParseResult result;
    Parse parser("");
    TextLines lines;
    parser.Report(result, lines);
    EXPECT_TRUE(lines.empty()) << "an empty result adds no line at all";

    result.Add(5, 7, 120, "Binary->Ascii", prErrInvalidBasicCode);
    result.Add(-1, -2, -3, "UTF8->Ascii", static_cast<enumPrErrCode>(42));
    lines.push_back("kept");
    parser.Report(result, lines);
    const char* expected[] = {
        "kept",
        "----- Result Report -----",
        "Linenumber:120 (Row:5 Col:7) [Binary->Ascii] Invalid BASIC code exists.",
        "Linenumber:-3 (Row:-1 Col:-2) [UTF8->Ascii] Unknown error.",
        "-------------------------",
        "",
    };
    ASSERT_EQ(sizeof expected / sizeof expected[0], lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(expected[i], lines[i]) << "line " << i;
}

// PrErrCodeName maps each code to a fixed name, and any value outside the list, such as 1000, to
// "Unknown"; AllPrErrCodes must list the codes from 0 upward with no gap and no shared name.
TEST(ParseResult, EveryCodeHasItsOwnStableName)
{
    // Reports for scripts give these names; they must not change.
    const std::vector<std::pair<enumPrErrCode, std::string>> expected = {
        {prErrUnknown, "Unknown"},
        {prErrInvalidChar, "InvalidChar"},
        {prErrInvalidUtf8, "InvalidUtf8"},
        {prErrCannotConvUtf8, "CannotConvUtf8"},
        {prErrInvalidBasicCode, "InvalidBasicCode"},
        {prErrTooManyInvalidUtf8, "TooManyInvalidUtf8"},
        {prErrTooManyCannotConvUtf8, "TooManyCannotConvUtf8"},
        {prErrTooManyInvalidBasicCode, "TooManyInvalidBasicCode"},
        {prErrLineTooLong, "LineTooLong"},
        {prErrLineNumberRange, "LineNumberRange"},
    };
    for (const auto& [code, name] : expected)
        EXPECT_EQ(PrErrCodeName(code), name);

    // A code added later needs a name of its own: each code in code order, each name once.
    const std::vector<enumPrErrCode> codes = AllPrErrCodes();
    std::set<std::string> names;
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], static_cast<enumPrErrCode>(i));
        EXPECT_TRUE(names.insert(PrErrCodeName(codes[i])).second) << PrErrCodeName(codes[i]);
    }
    EXPECT_GE(codes.size(), expected.size());
    EXPECT_STREQ(PrErrCodeName(static_cast<enumPrErrCode>(1000)), "Unknown");

    for (enumPrErrCode code : codes) {
        const bool aborts = code == prErrTooManyInvalidUtf8 || code == prErrTooManyCannotConvUtf8 ||
                            code == prErrTooManyInvalidBasicCode;
        EXPECT_EQ(IsAbortingPrErrCode(code), aborts) << PrErrCodeName(code);
    }
}

// A run full of faults keeps the first problems and counts the rest in one closing report line.
TEST(ParseResult, KeepsTheFirstProblemsAndCountsTheRest)
{
    ParseResult result;
    // MaxKept+3 invalid-character problems with rows 1 to MaxKept+3: the first MaxKept are kept
    // and the last three are only counted, so later problems never push out earlier ones.
    const unsigned long total = ParseResult::MaxKept + 3;
    for (unsigned long i = 0; i < total; ++i)
        result.Add(static_cast<long>(i) + 1, 0, 10, "Ascii->Binary", prErrInvalidChar);
    EXPECT_EQ(ParseResult::MaxKept, result.GetCount());
    EXPECT_EQ(3u, result.GetDroppedCount());
    EXPECT_EQ(static_cast<long>(ParseResult::MaxKept), result.Item(ParseResult::MaxKept - 1).row)
        << "the first ones are kept";

    ParseResult stopped = result;
    // An aborting code goes in even past the limit: the count becomes MaxKept+1 and the dropped
    // count stays 3.
    stopped.Add(static_cast<long>(total) + 1, 0, 10, "Ascii->UTF8", prErrTooManyCannotConvUtf8);
    ASSERT_EQ(ParseResult::MaxKept + 1, stopped.GetCount()) << "the record of a stop is kept beyond the limit";
    EXPECT_EQ(prErrTooManyCannotConvUtf8, stopped.Item(stopped.GetCount() - 1).code);
    EXPECT_EQ(3u, stopped.GetDroppedCount());

    // Problems that change what the output means are kept beyond the limit too; the others are counted.
    ParseResult meaning = result;
    // Of these five, link overflow, cut line, early program end and container damage are kept past
    // the limit, giving MaxKept+4 items ending with container damage; LineTooLong only raises the
    // dropped count from 3 to 4.
    for (const enumPrErrCode code : {prErrLinkOverflow, prErrCutLine, prErrProgramEndsEarly, prErrContainerDamage,
                                     prErrLineTooLong})
        meaning.Add(static_cast<long>(total) + 1, 0, 10, "Ascii->Binary", code);
    ASSERT_EQ(ParseResult::MaxKept + 4, meaning.GetCount());
    EXPECT_EQ(prErrContainerDamage, meaning.Item(meaning.GetCount() - 1).code);
    EXPECT_EQ(4u, meaning.GetDroppedCount()) << "the line cut at 512 bytes is counted only";

    ParseResult gathered;
    gathered.Add(1, 0, 10, "Binary->Ascii", prErrInvalidBasicCode);
    // Only MaxKept-1 of result's items fit after the one already held, so one is dropped and
    // result's own three dropped are added, 4 in all; the report then has MaxKept item lines plus
    // header, the count line, footer and blank line.
    gathered.Append(result);
    EXPECT_EQ(ParseResult::MaxKept, gathered.GetCount());
    EXPECT_EQ(4u, gathered.GetDroppedCount()) << "the one that no longer fits and the three counted before";

    TextLines lines;
    Parse("").Report(gathered, lines);
    ASSERT_EQ(ParseResult::MaxKept + 4, lines.size());
    EXPECT_EQ("More problems, not listed: 4", lines[lines.size() - 3]);
    EXPECT_EQ("-------------------------", lines[lines.size() - 2]);

    gathered.Empty();
    EXPECT_EQ(0u, gathered.GetCount());
    EXPECT_EQ(0u, gathered.GetDroppedCount());
}

TEST(ParseResultItems, OwningArrayOperations)
{
    ParseResultItems items;
    items.Add(ParseResultItem(1, 0, 10, "a", prErrInvalidChar), 2);
    items.Insert(ParseResultItem(2, 0, 20, "b", prErrInvalidUtf8), 1);
    ASSERT_EQ(3u, items.GetCount());
    EXPECT_EQ(20, items[1].lineNumber);

    // The copy owns distinct elements; Index matches by address, so the copy's element, equal in
    // content to items[2], is not found and gives -1.
    ParseResultItems copy(items);
    EXPECT_EQ(3u, copy.GetCount());
    EXPECT_NE(&copy[0], &items[0]) << "copies own their elements";
    EXPECT_EQ(2, items.Index(items[2]));
    EXPECT_EQ(-1, items.Index(copy[2]));
    EXPECT_EQ(0, items.Index(items[0], true));

    // RemoveAt(0, 2) drops the first two elements, leaving the second line-10 item, while the copy
    // keeps its three.
    items.RemoveAt(0, 2);
    ASSERT_EQ(1u, items.GetCount());
    EXPECT_EQ(10, items[0].lineNumber);
    EXPECT_EQ(3u, copy.GetCount());
}
