// Reading a code table file into classified lines: decoding, line split, trimming and the fields of each
// entry, as the table loaders see them.
#include "table_file.h"

#include "utf8.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Removes ASCII white space (blank, TAB, LF, VT, FF, CR) from both ends; other characters stay.
std::string TrimAsciiSpace(std::string_view s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && IsAsciiSpace(s[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(s[end - 1]))
        --end;
    return std::string(s.substr(begin, end - begin));
}

std::optional<std::string> DecodeUtf8(const unsigned char* begin, const unsigned char* end)
{
    if (!IsValidUtf8(begin, end))
        return std::nullopt;
    return std::string(begin, end);
}

std::string DecodeIso8859_1(const unsigned char* begin, const unsigned char* end)
{
    std::string text;
    text.reserve(static_cast<size_t>(end - begin));
    for (const unsigned char* b = begin; b != end; ++b)
        AppendUtf8(text, *b);
    return text;
}

// The code units of UTF-16 or UTF-32 text, `size` bytes each, in the given byte order.
std::vector<char32_t> CodeUnits(const unsigned char* begin, const unsigned char* end, size_t size, bool bigEndian)
{
    std::vector<char32_t> units;
    for (const unsigned char* unit = begin; static_cast<size_t>(end - unit) >= size; unit += size) {
        char32_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value = (value << 8) | unit[bigEndian ? i : size - 1 - i];
        units.push_back(value);
    }
    return units;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 or UTF-32 (unitSize 2 or 4); nothing when the length is not a whole number of units, a surrogate is
// unpaired or a value lies outside Unicode.
std::optional<std::string> DecodeUtf16Or32(const unsigned char* begin, const unsigned char* end, size_t unitSize, bool bigEndian)
{
    if (static_cast<size_t>(end - begin) % unitSize != 0)
        return std::nullopt;
    const std::vector<char32_t> units = CodeUnits(begin, end, unitSize, bigEndian);
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (unitSize == 2 && IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (!AppendUtf8(text, c))
            return std::nullopt;
    }
    return text;
}

std::optional<std::string> Decode(TableEncoding encoding, const unsigned char* begin, const unsigned char* end)
{
    switch (encoding) {
    case TableEncoding::Utf8: return DecodeUtf8(begin, end);
    case TableEncoding::Utf16LittleEndian: return DecodeUtf16Or32(begin, end, 2, false);
    case TableEncoding::Utf16BigEndian: return DecodeUtf16Or32(begin, end, 2, true);
    case TableEncoding::Utf32LittleEndian: return DecodeUtf16Or32(begin, end, 4, false);
    case TableEncoding::Utf32BigEndian: return DecodeUtf16Or32(begin, end, 4, true);
    case TableEncoding::Iso8859_1: return DecodeIso8859_1(begin, end);
    }
    return std::nullopt;
}

struct ByteOrderMark {
    std::vector<unsigned char> bytes;
    TableEncoding encoding;
};

// UTF-32 LE comes before UTF-16 LE: its mark begins with the UTF-16 LE mark.
const ByteOrderMark byteOrderMarks[] = {
    {{std::begin(Utf8ByteOrderMark), std::end(Utf8ByteOrderMark)}, TableEncoding::Utf8},
    {{0xFF, 0xFE, 0x00, 0x00}, TableEncoding::Utf32LittleEndian},
    {{0x00, 0x00, 0xFE, 0xFF}, TableEncoding::Utf32BigEndian},
    {{0xFF, 0xFE}, TableEncoding::Utf16LittleEndian},
    {{0xFE, 0xFF}, TableEncoding::Utf16BigEndian},
};

const ByteOrderMark* FindByteOrderMark(const std::vector<unsigned char>& bytes)
{
    for (const ByteOrderMark& mark : byteOrderMarks)
        if (bytes.size() >= mark.bytes.size() && std::equal(mark.bytes.begin(), mark.bytes.end(), bytes.begin()))
            return &mark;
    return nullptr;
}

// Line (from 1) of the byte at `offset`, counting LF, CR LF and a lone CR as line ends.
unsigned long LineOfOffset(const unsigned char* begin, size_t offset)
{
    unsigned long line = 1;
    for (size_t i = 0; i < offset; ++i) {
        const unsigned char b = begin[i];
        const bool crBeforeLf = b == '\r' && i + 1 < offset && begin[i + 1] == '\n';
        if ((b == '\n' || b == '\r') && !crBeforeLf)
            ++line;
    }
    return line;
}

unsigned long FirstInvalidUtf8Line(const unsigned char* begin, const unsigned char* end)
{
    return LineOfOffset(begin, FirstInvalidUtf8(begin, end));
}

// Splits text at LF, CR LF and CR; an unterminated last line counts, an empty one does not.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// A section header is the whole line in brackets; the name is everything between the first "[" and the
// final "]". The BASIC table allows the empty name "[]" (its common section), the character table does not.
bool ReadSectionHeader(const std::string& line, bool allowEmptyName, std::string& name)
{
    const size_t minLength = allowEmptyName ? 2 : 3;
    if (line.size() < minLength || line.front() != '[' || line.back() != ']')
        return false;
    name = line.substr(1, line.size() - 2);
    return true;
}

// The text between the first and the last single quote; everything after a lone quote; empty without one.
std::string QuotedText(std::string_view field)
{
    const size_t first = field.find('\'');
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = field.rfind('\'');
    if (last == first)
        return std::string(field.substr(first + 1));
    return std::string(field.substr(first + 1, last - first - 1));
}

TableEntry ReadEntry(std::string_view line, size_t firstComma, bool quotedText)
{
    TableEntry entry;
    const size_t secondComma = line.find(',', firstComma + 1);
    const std::string_view textField =
        line.substr(firstComma + 1, secondComma == std::string_view::npos ? std::string_view::npos
                                                                           : secondComma - firstComma - 1);
    entry.codeField = TrimAsciiSpace(line.substr(0, firstComma));
    entry.hexByteCount = HexStrToBytes(entry.codeField, entry.code.data(), entry.code.size());
    entry.codeLength = std::min<size_t>(static_cast<size_t>(entry.hexByteCount), entry.code.size());
    entry.validCode = entry.hexByteCount > 0;
    entry.text = quotedText ? QuotedText(textField) : TrimAsciiSpace(textField);
    if (secondComma != std::string_view::npos)
        entry.attributes = TrimAsciiSpace(line.substr(secondComma + 1));
    return entry;
}

TableLine ClassifyLine(unsigned long number, const std::string& rawLine, const TableSyntax& syntax)
{
    TableLine line;
    line.number = number;
    line.text = TrimAsciiSpace(rawLine);
    const size_t firstComma = line.text.find(',');
    if (line.text.empty())
        line.kind = TableLineKind::Blank;
    else if (line.text.front() == '#')
        line.kind = TableLineKind::Comment;
    else if (ReadSectionHeader(line.text, syntax.allowEmptySectionName, line.sectionName))
        line.kind = TableLineKind::SectionHeader;
    else if (firstComma == std::string::npos)
        line.kind = TableLineKind::NoComma;
    else {
        line.kind = TableLineKind::Entry;
        line.entry = ReadEntry(line.text, firstComma, syntax.quotedText);
    }
    return line;
}

}  // namespace

std::string DecodeTableFile(const std::vector<unsigned char>& bytes, TableDecoding& decoding)
{
    decoding = TableDecoding();
    const ByteOrderMark* mark = FindByteOrderMark(bytes);
    const unsigned char* const end = bytes.data() + bytes.size();
    const unsigned char* const begin = bytes.data() + (mark ? mark->bytes.size() : 0);
    decoding.usedEncoding = mark ? mark->encoding : TableEncoding::Utf8;
    if (mark)
        decoding.byteOrderMark = mark->encoding;
    if (std::optional<std::string> text = Decode(decoding.usedEncoding, begin, end))
        return *text;
    if (decoding.usedEncoding == TableEncoding::Utf8)
        decoding.firstInvalidUtf8Line = FirstInvalidUtf8Line(begin, end);
    decoding.usedEncoding = TableEncoding::Iso8859_1;
    return DecodeIso8859_1(begin, end);
}

TableFile ReadTableFile(const std::vector<unsigned char>& bytes, const TableSyntax& syntax)
{
    TableFile file;
    const std::vector<std::string> rawLines = SplitLines(DecodeTableFile(bytes, file.decoding));
    file.lines.reserve(rawLines.size());
    for (size_t i = 0; i < rawLines.size(); ++i)
        file.lines.push_back(ClassifyLine(static_cast<unsigned long>(i + 1), rawLines[i], syntax));
    return file;
}

int HexStrToBytes(std::string_view text, unsigned char* buf, unsigned long len)
{
    const std::string terminated(text);
    const char* start = terminated.c_str();
    char* end = nullptr;
    const unsigned long value = std::strtoul(start, &end, 16);
    if (terminated.empty() || end == start || end != start + terminated.size())
        return 0;
    const int codeBytes = value <= 0xFFUL ? 1 : value <= 0xFFFFUL ? 2 : value <= 0xFFFFFFUL ? 3 : 4;
    std::fill(buf, buf + len, 0);
    const unsigned long written = std::min<unsigned long>(len, static_cast<unsigned long>(codeBytes));
    for (unsigned long i = 0; i < written; ++i)
        buf[i] = static_cast<unsigned char>(value >> (8 * (codeBytes - 1 - static_cast<int>(i))));
    return codeBytes;
}
