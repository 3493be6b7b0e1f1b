// Conversion problems of one run and the report lines made from them.
#include "parseresult.h"

#include "ascii_text.h"

#include "translate.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct PrErrCodeEntry {
    enumPrErrCode code;
    const char* name;
    bool aborts;
    bool alwaysKept;   // the output means something else with it: it is kept past the cap
};

// One entry per code, in code order.
const PrErrCodeEntry prErrCodeEntries[] = {
    {prErrUnknown, "Unknown", false, false},
    {prErrInvalidChar, "InvalidChar", false, false},
    {prErrInvalidUtf8, "InvalidUtf8", false, false},
    {prErrCannotConvUtf8, "CannotConvUtf8", false, false},
    {prErrInvalidBasicCode, "InvalidBasicCode", false, false},
    {prErrTooManyInvalidUtf8, "TooManyInvalidUtf8", true, true},
    {prErrTooManyCannotConvUtf8, "TooManyCannotConvUtf8", true, true},
    {prErrTooManyInvalidBasicCode, "TooManyInvalidBasicCode", true, true},
    {prErrLineTooLong, "LineTooLong", false, false},
    {prErrLineNumberRange, "LineNumberRange", false, false},
    {prErrLinkOverflow, "LinkOverflow", false, true},
    {prErrNoLineNumber, "NoLineNumber", false, false},
    {prErrCutLine, "CutLine", false, true},
    {prErrKeywordAsLetters, "KeywordAsLetters", false, false},
    {prErrNoCodeForChar, "NoCodeForChar", false, false},
    {prErrKeywordNotAscii, "KeywordNotAscii", false, false},
    {prErrMissingLine, "MissingLine", false, false},
    {prErrLineInExpression, "LineInExpression", false, false},
    {prErrBytesAfterEnd, "BytesAfterEnd", false, false},
    {prErrLineNumberPastLimit, "LineNumberPastLimit", false, false},
    {prErrRenumberOverlap, "RenumberOverlap", false, false},
    {prErrLengthCountsHeader, "LengthCountsHeader", false, false},
    {prErrContainerDamage, "ContainerDamage", false, true},
    {prErrProgramEndsEarly, "ProgramEndsEarly", false, true},
};

// ParseResult records each met code as one bit of a 32-bit word, so the table may hold at most 32
// entries. CodeBit gives no bit to a code of 32 or more, and Holds would then report false for it.
static_assert(sizeof prErrCodeEntries / sizeof prErrCodeEntries[0] <= 32, "one bit per problem code");

// The search is linear over the table. A code that no entry holds gets the first entry: named
// "Unknown", neither aborting nor always kept.
const PrErrCodeEntry& EntryOf(enumPrErrCode code)
{
    for (const PrErrCodeEntry& entry : prErrCodeEntries) {
        if (entry.code == code)
            return entry;
    }
    return prErrCodeEntries[0];
}

}  // namespace

const char* PrErrCodeName(enumPrErrCode code)
{
    return EntryOf(code).name;
}

// The table is listed in code order (0 to 23), so the result comes out in that order too.
std::vector<enumPrErrCode> AllPrErrCodes()
{
    std::vector<enumPrErrCode> codes;
    for (const PrErrCodeEntry& entry : prErrCodeEntries)
        codes.push_back(entry.code);
    return codes;
}

bool IsAbortingPrErrCode(enumPrErrCode code)
{
    return EntryOf(code).aborts;
}

bool IsAlwaysKeptPrErrCode(enumPrErrCode code)
{
    return EntryOf(code).alwaysKept;
}

// Gives "(&H", then whatever HexByte makes of `code`, then ")".
std::string CodeDetail(unsigned char code)
{
    // Made by hand: a report of many invalid codes formats one for each.
    return "(&H" + HexByte(code) + ")";
}

std::string CharacterDetail(const unsigned char* utf8, size_t length)
{
    char codePoint[16];
    // For U+00E9 this gives "(U+00E9 ". %04lX pads to at least four upper-case hex digits.
    // snprintf cuts the text to fit the 16-byte buffer rather than writing past it.
    std::snprintf(codePoint, sizeof codePoint, "(U+%04lX ", static_cast<unsigned long>(DecodeUtf8(utf8, length)));
    return codePoint + std::string(reinterpret_cast<const char*>(utf8), length) + ")";
}

// Zero positions, code prErrUnknown, and empty text and detail.
ParseResultItem::ParseResultItem() : row(0), column(0), lineNumber(0), code(prErrUnknown) {}

ParseResultItem::ParseResultItem(long r, long c, long number, const std::string& t, enumPrErrCode errCode)
    : row(r), column(c), lineNumber(number), code(errCode), text(t)
{
}

// `items` starts empty, and operator= fills it with fresh copies of each item of `other`.
ParseResultItems::ParseResultItems(const ParseResultItems& other)
{
    *this = other;
}

ParseResultItems& ParseResultItems::operator=(const ParseResultItems& other)
{
    if (this == &other)
        return *this;
    // The copies are built in a separate vector before `items` is replaced. If an allocation
    // throws, the target keeps its old items.
    std::vector<std::unique_ptr<ParseResultItem>> copies;
    copies.reserve(other.items.size());
    for (const auto& item : other.items)
        copies.push_back(std::make_unique<ParseResultItem>(*item));
    items = std::move(copies);
    return *this;
}

void ParseResultItems::Add(const ParseResultItem& item, size_t copies)
{
    Insert(item, items.size(), copies);
}

// An index past the end is clamped to the count, so it appends. Each copy goes in at index + i, so
// the copies stay together ahead of the element that was at `index`. With copies = 0 nothing is
// inserted.
void ParseResultItems::Insert(const ParseResultItem& item, size_t index, size_t copies)
{
    index = std::min(index, items.size());
    for (size_t i = 0; i < copies; ++i)
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index + i), std::make_unique<ParseResultItem>(item));
}

void ParseResultItems::RemoveAt(size_t index, size_t count)
{
    if (index >= items.size())
        return;
    // The count is clamped to what remains. With 5 items, RemoveAt(3, 10) removes items 3 and 4
    // only.
    count = std::min(count, items.size() - index);
    auto first = items.begin() + static_cast<std::ptrdiff_t>(index);
    items.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

// This compares addresses, not contents. A copy equal to an element but stored elsewhere gives -1.
// Each element is a separate allocation, so at most one can match; fromEnd changes only the order
// of the search.
int ParseResultItems::Index(const ParseResultItem& item, bool fromEnd) const
{
    const int count = static_cast<int>(items.size());
    for (int step = 0; step < count; ++step) {
        const int i = fromEnd ? count - 1 - step : step;
        if (items[static_cast<size_t>(i)].get() == &item)
            return i;
    }
    return -1;
}

void ParseResult::Add(long row, long column, long lineNumber, const std::string& text, enumPrErrCode code,
                      const std::string& detail)
{
    ParseResultItem item(row, column, lineNumber, text, code);
    item.detail = detail;
    Add(item);
}

void ParseResult::Add(const ParseResultItem& item)
{
    // The bit is set before the cap is checked, so Holds also sees problems that are only counted.
    metCodes |= CodeBit(item.code);
    // A record that changes what the output means is always kept: it says why part of the program is missing
    // or wrong.
    if (items.GetCount() < MaxKept || IsAlwaysKeptPrErrCode(item.code))
        items.Add(item);
    else
        ++dropped;
}

// Each item of `other` goes through Add, so this result's cap and always-kept rule apply to it.
// Problems `other` had already dropped are added to the count, and its met codes are merged in.
void ParseResult::Append(const ParseResult& other)
{
    for (unsigned long i = 0; i < other.GetCount(); ++i)
        Add(other.Item(i));
    dropped += other.dropped;
    metCodes |= other.metCodes;
}

// The text goes through `_` for translation. prErrUnknown, and any value the switch does not name,
// ends at "Unknown error."
std::string ParseResult::ErrMsg(enumPrErrCode code)
{
    switch (code) {
    case prErrInvalidChar: return _("Invalid character exists.");
    case prErrInvalidUtf8: return _("Invalid UTF-8 code exists.");
    case prErrCannotConvUtf8: return _("Invalid character which cannot convert to UTF-8 exists.");
    case prErrInvalidBasicCode: return _("Invalid BASIC code exists.");
    case prErrTooManyInvalidUtf8: return _("Aborted converting because too many invalid UTF-8 code exist.");
    case prErrTooManyCannotConvUtf8: return _("Aborted converting because too many chars cannot convert to UTF-8.");
    case prErrTooManyInvalidBasicCode: return _("Aborted converting because too many invalid BASIC code exists.");
    case prErrLineTooLong: return _("Line is too long; the codes beyond 512 bytes were cut.");
    case prErrLineNumberRange: return _("Line number is out of range; only its low 16 bits were stored.");
    case prErrLinkOverflow: return _("Program is too large; the line addresses pass &HFFFF.");
    case prErrNoLineNumber: return _("Line has no line number; it was stored as line 0.");
    case prErrCutLine: return _("Line is cut off by the end of the file.");
    case prErrKeywordAsLetters: return _("Keyword of another BASIC type is stored as letters.");
    case prErrNoCodeForChar: return _("Character has no code in this character type.");
    case prErrKeywordNotAscii: return _("Keyword has a character that Ascii text cannot hold.");
    case prErrMissingLine: return _("Line number refers to a line that does not exist; it is kept.");
    case prErrLineInExpression: return _("Line number inside an expression is not renumbered; it may need a hand.");
    case prErrBytesAfterEnd: return _("Bytes follow the end of the program; the listing does not hold them.");
    case prErrLineNumberPastLimit: return _("Renumbering refused: a line number would pass 63999.");
    case prErrRenumberOverlap: return _("Renumbering refused: the new numbers reach lines outside the range.");
    case prErrLengthCountsHeader: return _("The DragonDOS header's length counts the header too; the program was read all the same.");
    case prErrContainerDamage: return _("The container is damaged; the program was read around the damage.");
    case prErrProgramEndsEarly: return _("Program ends before the length its file header gives; the rest is not listed.");
    case prErrUnknown: break;
    }
    return _("Unknown error.");
}

void ParseResult::Report(TextLines& lines) const
{
    const std::string lineNumberLabel = _("Linenumber:");
    const std::string rowLabel = _("Row:");
    const std::string columnLabel = _("Col:");
    for (size_t i = 0; i < items.GetCount(); ++i) {
        const ParseResultItem& item = items.Item(i);
        lines.push_back(lineNumberLabel + std::to_string(item.lineNumber) + " (" + rowLabel +
                        std::to_string(item.row) + " " + columnLabel + std::to_string(item.column) + ") [" +
                        item.text + "] " + ErrMsg(item.code) + (item.detail.empty() ? "" : " " + item.detail));
    }
    // The closing count line is written only when some problems were not kept.
    if (dropped > 0)
        lines.push_back(_("More problems, not listed:") + " " + std::to_string(dropped));
}
