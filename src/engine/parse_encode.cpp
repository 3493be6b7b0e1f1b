// Ascii text to intermediate code: the encoder that writes the tokenised program file (layout in
// parse_intermediate.h), the line number reader and the byte helpers.
#include "parse.h"
#include "dragondos_file.h"
#include "parse_intermediate.h"

#include "translate.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

const int MaxNameTail = 16;          // a name is its first letter and up to 16 letters or digits

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Encodes text lines into program lines: keywords become their codes, names are upper-cased, everything
// else is stored byte for byte.
class LineEncoder {
public:
    // With `countKeywordsAsLetters`, keywords of other BASIC types stored as letters are counted even
    // without a result to record them in.
    LineEncoder(const KeywordSections& sections, ParseResult* result, bool countKeywordsAsLetters = false)
        : sections(sections), result(result), countKeywordsAsLetters(countKeywordsAsLetters),
          conversionName(_("Ascii->Binary"))
    {
        tokens.reserve(intermediate::MaxLineTokens);
    }

    // Appends the program line of `text` (row counted from 1) to `out` and advances `lineAddr` by its
    // size; an empty text adds nothing.
    void Encode(std::string_view text, int row, int& lineAddr, std::string& out);
    // Keywords of other BASIC types stored as letters so far.
    unsigned long KeywordsAsLetters() const { return keywordsAsLetters; }

private:
    // Encodes what begins at `pos`: a run of characters stored as they stand, or one character.
    void EncodeNext();
    // The end of the run from `pos` that is stored as it stands, or `pos` when there is none.
    size_t RunEnd();
    void EncodeCharacter(unsigned char c);
    bool EncodeKeyword();
    // Records a keyword of another BASIC type that begins where this type starts a name.
    void CheckOtherTypesKeyword();
    void AppendByte(unsigned char b)
    {
        if (tokens.size() < intermediate::MaxLineTokens)
            tokens.push_back(static_cast<char>(b));
        else
            DropByte();
    }
    // A byte beyond the line buffer is lost; the first lost byte of a line is recorded.
    void DropByte();
    // Appends the characters of the line from `pos` up to `end`, in upper case when `upperCase`, and moves
    // `pos` there.
    void AppendRun(size_t end, bool upperCase);
    void Record(long column, enumPrErrCode code, const std::string& detail = std::string());

    const KeywordSections& sections;
    ParseResult* const result;
    const bool countKeywordsAsLetters;
    const std::string conversionName;

    // State of the line being encoded.
    long row = 0;
    long lineNumber = 0;
    std::string_view text;
    size_t pos = 0;      // character index in the line
    std::string tokens;
    bool cut = false;    // token bytes were dropped because the buffer was full
    LineModes modes;
    int nameLength = 0;  // characters of the current name taken so far; 0 outside a name

    bool addressesOverflowed = false;   // recorded once per run
    unsigned long keywordsAsLetters = 0;
};

void LineEncoder::Encode(std::string_view line, int lineRow, int& lineAddr, std::string& out)
{
    if (line.empty())
        return;
    row = lineRow;
    text = line;
    // GetLineNumber leaves `start` alone when the line begins with no number: then all of it is program text.
    const unsigned long noNumber = line.length() + 1;
    unsigned long start = noNumber;
    lineNumber = Parse::GetLineNumber(line, &start);
    if (start == noNumber) {
        start = 0;
        Record(0, prErrNoLineNumber);
    }
    if (lineNumber < 0 || lineNumber > intermediate::MaxLineNumber)
        Record(0, prErrLineNumberRange);
    tokens.clear();
    cut = false;
    modes = LineModes();
    nameLength = 0;
    for (pos = start; pos < line.length();)
        EncodeNext();

    lineAddr += static_cast<int>(tokens.size() + intermediate::LineOverhead);
    // A link beyond the address space wraps; read back, a link of 0 would end the program there.
    if (lineAddr > intermediate::MaxAddress && !addressesOverflowed) {
        addressesOverflowed = true;
        Record(0, prErrLinkOverflow);
    }
    unsigned char field[intermediate::LinkSize + intermediate::LineNumberSize];
    Parse::LongToBytes(lineAddr, field, intermediate::LinkSize);
    Parse::LongToBytes(lineNumber, field + intermediate::LinkSize, intermediate::LineNumberSize);
    out.append(reinterpret_cast<const char*>(field), sizeof field);
    out += tokens;
    out += static_cast<char>(intermediate::LineEnd);
}

void LineEncoder::EncodeNext()
{
    const size_t end = RunEnd();
    if (end > pos)
        AppendRun(end, nameLength > 0 && !modes.Plain() && !modes.verbatim);
    else
        EncodeCharacter(static_cast<unsigned char>(text[pos]));
}

// Runs are what EncodeCharacter would store byte for byte one at a time: the rest of a remark or of a DATA
// line; a string constant up to its closing quote; verbatim text up to a ':' outside a string constant;
// the letters and digits that continue a name (taken in upper case); characters that begin no keyword.
size_t LineEncoder::RunEnd()
{
    std::string_view line = text;
    size_t end = pos;
    if (modes.data || modes.comment)
        return line.length();
    if (modes.verbatim) {
        for (; end < line.length(); ++end) {
            const char c = line[end];
            if (c == intermediate::QuoteByte)
                modes.quote = !modes.quote;
            else if (c == intermediate::ColonByte && !modes.quote)
                break;
        }
        return end;
    }
    if (modes.quote)
        return std::min(line.find(intermediate::QuoteByte, pos), line.length());
    if (nameLength > 0) {
        const size_t room = static_cast<size_t>(MaxNameTail + 1 - std::min(nameLength, MaxNameTail + 1));
        while (end < line.length() && end - pos < room &&
               (intermediate::IsAsciiLetter(line[end]) || IsAsciiDigit(line[end])))
            ++end;
        nameLength += static_cast<int>(end - pos);
        return end;
    }
    while (end < line.length() && sections.IsPlainText(line[end]))
        ++end;
    return end;
}

void LineEncoder::EncodeCharacter(unsigned char c)
{
    if (c == intermediate::QuoteByte)
        modes.quote = !modes.quote;
    if (modes.verbatim) {
        if (c != intermediate::ColonByte || modes.quote) {
            AppendByte(c);
            ++pos;
            return;
        }
        modes.verbatim = false;
    }
    if (nameLength > 0) {
        if ((intermediate::IsAsciiLetter(c) || IsAsciiDigit(c)) && nameLength <= MaxNameTail) {
            AppendByte(intermediate::AsciiUpper(c));
            ++nameLength;
            ++pos;
            return;
        }
        nameLength = 0;
    }
    if (!modes.Plain()) {
        if (EncodeKeyword())
            return;
        if (intermediate::IsAsciiLetter(c)) {
            CheckOtherTypesKeyword();
            AppendByte(intermediate::AsciiUpper(c));
            nameLength = 1;
            ++pos;
            return;
        }
        if (c > 0x7F)
            Record(static_cast<long>(pos), prErrInvalidChar, CodeDetail(c));
    }
    AppendByte(c);
    ++pos;
}

bool LineEncoder::EncodeKeyword()
{
    if (!sections.MayStartKeyword(static_cast<unsigned char>(text[pos])))
        return false;
    const CodeMapItem* item = sections.FindWord(text, pos);
    if (!item)
        return false;
    const KeywordTraits& traits = sections.TraitsOf(item);
    if (traits.colon)
        AppendByte(intermediate::ColonByte);
    for (size_t i = 0; i < item->codeLen; ++i)
        AppendByte(item->code[i]);
    modes.AfterKeyword(traits);
    pos += item->upperAscii.length();
    return true;
}

void LineEncoder::CheckOtherTypesKeyword()
{
    if (!result && !countKeywordsAsLetters)
        return;
    const KeywordSections::OtherTypeWord other = sections.FindOtherTypeWord(text, pos);
    if (!other.item)
        return;
    ++keywordsAsLetters;
    Record(static_cast<long>(pos), prErrKeywordAsLetters,
           "(" + other.item->text + ": " + other.section->GetName() + ")");
}

void LineEncoder::AppendRun(size_t end, bool upperCase)
{
    const size_t room = intermediate::MaxLineTokens - std::min(tokens.size(), intermediate::MaxLineTokens);
    const size_t length = end - pos;
    const size_t kept = tokens.size();
    tokens.append(text, pos, std::min(length, room));
    if (upperCase)
        for (size_t i = kept; i < tokens.size(); ++i)
            tokens[i] = static_cast<char>(intermediate::AsciiUpper(static_cast<unsigned char>(tokens[i])));
    if (length > room && !cut) {
        cut = true;
        Record(static_cast<long>(pos + room), prErrLineTooLong);
    }
    pos = end;
}

void LineEncoder::DropByte()
{
    if (!cut) {
        cut = true;
        Record(static_cast<long>(pos), prErrLineTooLong);
    }
}

void LineEncoder::Record(long column, enumPrErrCode code, const std::string& detail)
{
    if (result)
        result->Add(row, column, lineNumber, conversionName, code, detail);
}

// The start address chosen by the StartAddr setting; an index out of range takes the default one.
int ChosenStartAddress(int index)
{
    const int defaultIndex = 2;
    const int count = static_cast<int>(sizeof iStartAddr / sizeof iStartAddr[0]);
    return iStartAddr[index >= 0 && index < count ? index : defaultIndex];
}

// Writes the length of the program that follows the header into the header; a length beyond the field
// is written as the largest it holds.
void WriteProgramLength(std::string& file)
{
    const unsigned long length = std::min<unsigned long>(file.size() - intermediate::HeaderSize,
                                                         intermediate::MaxProgramLength);
    unsigned char field[intermediate::LengthSize];
    Parse::LongToBytes(static_cast<long>(length), field, intermediate::LengthSize);
    file.replace(intermediate::LengthOffset, intermediate::LengthSize, reinterpret_cast<const char*>(field),
                 intermediate::LengthSize);
}

}  // namespace

bool Parse::ParseAsciiToBinary(PsFileType& type, const TextLines& lines, PsFileInfo& out, ParseResult* result)
{
    // A Dragon program is written in the DragonDOS form, linked where the DOS loads it.
    const bool dragonForm = IsDragonBasicType(type);
    lineAddr = dragonForm ? static_cast<int>(dragondos::BasicLoadAddress) : ChosenStartAddress(settings.StartAddr);
    LineEncoder encoder(KeywordSectionsFor(type), result);
    std::string bytes(intermediate::HeaderSize, static_cast<char>(intermediate::HeaderByte));
    // Tokens are seldom longer than the text they come from, so this is room for the whole program, made
    // once; more is added as needed.
    size_t textSize = 0;
    for (std::string_view line : lines)
        textSize += line.size() + intermediate::LineOverhead;
    bytes.reserve(bytes.size() + textSize + intermediate::LinkSize);
    for (size_t i = 0; i < lines.size(); ++i)
        encoder.Encode(lines[i], static_cast<int>(i + 1), lineAddr, bytes);
    bytes.append(intermediate::LinkSize, '\0');
    if (dragonForm)
        bytes = dragondos::BasicFile(bytes.substr(intermediate::HeaderSize));
    else
        WriteProgramLength(bytes);
    out.Write(std::move(bytes));
    return true;
}

unsigned long Parse::KeywordsStoredAsLetters(const PsFileType& type, const TextLines& lines,
                                            const std::vector<size_t>& rows, unsigned long enough) const
{
    LineEncoder encoder(KeywordSectionsFor(type), nullptr, true);
    int address = 0;
    std::string bytes;
    for (size_t row : rows) {
        bytes.clear();
        encoder.Encode(lines[row], static_cast<int>(row + 1), address, bytes);
        if (encoder.KeywordsAsLetters() >= enough)
            break;
    }
    return encoder.KeywordsAsLetters();
}

std::vector<size_t> Parse::LinesMentioningTypeKeywords(const TextLines& lines) const
{
    const KeywordSections& commonOnly = KeywordSectionsFor(PsFileType());
    std::vector<size_t> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (commonOnly.MentionsOtherTypeWord(lines[i]))
            rows.push_back(i);
    }
    return rows;
}

bool Parse::ParseAsciiToBinaryOneLine(PsFileType& type, std::string_view line, PsFileInfo& out, int row,
                                      ParseResult* result)
{
    LineEncoder encoder(KeywordSectionsFor(type), result);
    std::string bytes;
    encoder.Encode(line, row, lineAddr, bytes);
    out.Write(bytes);
    return true;
}

long Parse::GetLineNumber(std::string_view line, unsigned long* start)
{
    const size_t digits = std::min(line.find_first_not_of(' '), line.length());
    size_t end = digits;
    while (end < line.length() && IsAsciiDigit(static_cast<unsigned char>(line[end])))
        ++end;
    if (end == digits)
        return 0;
    if (start)
        *start = end < line.length() && line[end] == ' ' ? end + 1 : end;
    // A number too large for a long reads as the largest long. Up to 19 digits after the leading zeros fit
    // in an unsigned long.
    constexpr long largest = std::numeric_limits<long>::max();
    size_t first = digits;
    while (first < end && line[first] == '0')
        ++first;
    if (end - first > 19)
        return largest;
    unsigned long number = 0;
    for (size_t i = first; i < end; ++i)
        number = number * 10 + static_cast<unsigned long>(line[i] - '0');
    return number > static_cast<unsigned long>(largest) ? largest : static_cast<long>(number);
}

bool Parse::LongToBytes(long value, unsigned char* buf, unsigned long len)
{
    const unsigned long bits = static_cast<unsigned long>(value);
    const unsigned long count = intermediate::FieldLength(len);
    for (unsigned long i = 0; i < count; ++i)
        buf[i] = static_cast<unsigned char>(bits >> (8 * (count - 1 - i)));
    return true;
}

long Parse::AscStrToBytes(const std::string& text, unsigned char* buf, unsigned long len)
{
    std::fill(buf, buf + len, 0);
    const unsigned long count = std::min<unsigned long>(len, text.length());
    std::copy(text.begin(), text.begin() + static_cast<long>(count), buf);
    return static_cast<long>(count);
}
