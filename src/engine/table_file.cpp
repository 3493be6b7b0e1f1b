// Reading a code table file into classified lines: decoding, line split, trimming and the fields of each
// entry, as the table loaders see them.
#include "table_file.h"

#include "utf8.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Removes ASCII white space (blank, TAB, LF, VT, FF, CR) from both ends; other characters stay.
std::string_view TrimAsciiSpace(std::string_view s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && IsAsciiSpace(s[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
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

const ByteOrderMark* FindByteOrderMark(std::string_view bytes)
{
    for (const ByteOrderMark& mark : byteOrderMarks)
        if (bytes.size() >= mark.bytes.size() &&
            std::equal(mark.bytes.begin(), mark.bytes.end(), reinterpret_cast<const unsigned char*>(bytes.data())))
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

// Calls `visit` with each line of `text`, split at LF, CR LF and CR; an unterminated last line counts, an
// empty one does not.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    // The next CR is searched for only once the lines have passed the last one found: most files hold none.
    size_t nextCr = std::min(text.find('\r'), text.size());
    size_t begin = 0;
    while (begin < text.size()) {
        if (nextCr < begin)
            nextCr = std::min(text.find('\r', begin), text.size());
        const size_t end = std::min(std::min(text.find('\n', begin), text.size()), nextCr);
        visit(text.substr(begin, end - begin));
        if (end == text.size())
            return;
        begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// A section header is the whole line in brackets; the name is everything between the first "[" and the
// final "]". The BASIC table allows the empty name "[]" (its common section), the character table does not.
bool ReadSectionHeader(std::string_view line, bool allowEmptyName, std::string_view& name)
{
    const size_t minLength = allowEmptyName ? 2 : 3;
    if (line.size() < minLength || line.front() != '[' || line.back() != ']')
        return false;
    name = line.substr(1, line.size() - 2);
    return true;
}

// The text between the first and the last single quote; everything after a lone quote; empty without one.
std::string_view QuotedText(std::string_view field)
{
    const size_t first = field.find('\'');
    if (first == std::string_view::npos)
        return std::string_view();
    const size_t last = field.rfind('\'');
    if (last == first)
        return field.substr(first + 1);
    return field.substr(first + 1, last - first - 1);
}

TableEntryView ReadEntry(std::string_view line, size_t firstComma, bool quotedText)
{
    TableEntryView entry;
    const size_t secondComma = line.find(',', firstComma + 1);
    const std::string_view textField =
        line.substr(firstComma + 1, secondComma == std::string_view::npos ? std::string_view::npos
                                                                           : secondComma - firstComma - 1);
    entry.codeField = TrimAsciiSpace(line.substr(0, firstComma));
    entry.hexByteCount = HexStrToBytes(entry.codeField, entry.code.data(), entry.code.size());
    entry.codeLength = std::min<size_t>(static_cast<size_t>(entry.hexByteCount), entry.code.size());
    entry.text = quotedText ? QuotedText(textField) : TrimAsciiSpace(textField);
    if (secondComma != std::string_view::npos)
        entry.attributes = TrimAsciiSpace(line.substr(secondComma + 1));
    return entry;
}

TableLineView ClassifyLine(std::string_view rawLine, const TableSyntax& syntax)
{
    TableLineView line;
    line.text = TrimAsciiSpace(rawLine);
    const size_t firstComma = line.text.find(',');
    if (line.text.empty())
        line.kind = TableLineKind::Blank;
    else if (line.text.front() == '#')
        line.kind = TableLineKind::Comment;
    else if (ReadSectionHeader(line.text, syntax.allowEmptySectionName, line.sectionName))
        line.kind = TableLineKind::SectionHeader;
    else if (firstComma == std::string_view::npos)
        line.kind = TableLineKind::NoComma;
    else {
        line.kind = TableLineKind::Entry;
        line.entry = ReadEntry(line.text, firstComma, syntax.quotedText);
    }
    return line;
}

// The line with copies of its fields, which outlive the text they were read from.
TableLine OwnedLine(unsigned long number, const TableLineView& view)
{
    TableLine line;
    line.number = number;
    line.kind = view.kind;
    line.text = view.text;
    line.sectionName = view.sectionName;
    line.entry.codeField = view.entry.codeField;
    line.entry.code = view.entry.code;
    line.entry.codeLength = view.entry.codeLength;
    line.entry.hexByteCount = view.entry.hexByteCount;
    line.entry.validCode = view.entry.hexByteCount > 0;
    line.entry.text = view.entry.text;
    line.entry.attributes = view.entry.attributes;
    return line;
}

// The value of a code field of 1 to 8 hexadecimal digits and nothing else, which strtoul reads alike; false
// for any other text.
bool ReadPlainHex(std::string_view text, unsigned long& value)
{
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<unsigned long>(digit);
    }
    return true;
}

// Reads a hexadecimal code as strtoul does in base 16; false when the text is empty or not all of it is read.
bool ReadHex(std::string_view text, unsigned long& value)
{
    if (ReadPlainHex(text, value))
        return true;
    const std::string terminated(text);
    const char* start = terminated.c_str();
    char* end = nullptr;
    value = std::strtoul(start, &end, 16);
    return !terminated.empty() && end != start && end == start + terminated.size();
}

}  // namespace

std::string DecodeTableFile(std::string_view fileBytes, TableDecoding& decoding)
{
    decoding = TableDecoding();
    const ByteOrderMark* mark = FindByteOrderMark(fileBytes);
    const unsigned char* const data = reinterpret_cast<const unsigned char*>(fileBytes.data());
    const unsigned char* const end = data + fileBytes.size();
    const unsigned char* const begin = data + (mark ? mark->bytes.size() : 0);
    decoding.usedEncoding = mark ? mark->encoding : TableEncoding::Utf8;
    if (mark)
        decoding.byteOrderMark = mark->encoding;
    if (std::optional<std::string> text = Decode(decoding.usedEncoding, begin, end))
        return std::move(*text);
    if (decoding.usedEncoding == TableEncoding::Utf8)
        decoding.firstInvalidUtf8Line = FirstInvalidUtf8Line(begin, end);
    decoding.usedEncoding = TableEncoding::Iso8859_1;
    return DecodeIso8859_1(begin, end);
}

std::string DecodeTableFile(const std::vector<unsigned char>& bytes, TableDecoding& decoding)
{
    return DecodeTableFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), decoding);
}

void ForEachTableLine(std::string_view bytes, const TableSyntax& syntax, TableDecoding& decoding,
                      const std::function<void(unsigned long, const TableLineView&)>& visit)
{
    const std::string text = DecodeTableFile(bytes, decoding);
    unsigned long number = 0;
    ForEachLine(text, [&](std::string_view line) { visit(++number, ClassifyLine(line, syntax)); });
}

void ForEachSectionName(std::string_view bytes, const TableSyntax& syntax, TableDecoding& decoding,
                        const std::function<void(std::string_view name)>& visit)
{
    const std::string text = DecodeTableFile(bytes, decoding);
    ForEachLine(text, [&](std::string_view line) {
        std::string_view name;
        if (ReadSectionHeader(TrimAsciiSpace(line), syntax.allowEmptySectionName, name))
            visit(name);
    });
}

TableFile ReadTableFile(const std::vector<unsigned char>& bytes, const TableSyntax& syntax)
{
    TableFile file;
    ForEachTableLine(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), syntax,
                     file.decoding, [&file](unsigned long number, const TableLineView& line) {
                         file.lines.push_back(OwnedLine(number, line));
                     });
    return file;
}

int HexStrToBytes(std::string_view text, unsigned char* buf, unsigned long len)
{
    unsigned long value = 0;
    if (!ReadHex(text, value))
        return 0;
    const int codeBytes = value <= 0xFFUL ? 1 : value <= 0xFFFFUL ? 2 : value <= 0xFFFFFFUL ? 3 : 4;
    std::fill(buf, buf + len, 0);
    const unsigned long written = std::min<unsigned long>(len, static_cast<unsigned long>(codeBytes));
    for (unsigned long i = 0; i < written; ++i)
        buf[i] = static_cast<unsigned char>(value >> (8 * (codeBytes - 1 - static_cast<int>(i))));
    return codeBytes;
}
