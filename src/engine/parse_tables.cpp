// The code table loader: reads basic_code.dat and char_code.dat into the parser's two code tables.
#include "parse.h"

#include "fileio.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Removes ASCII white space (blank, TAB, LF, VT, FF, CR) from both ends; other characters stay.
std::string TrimAsciiSpace(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.length();
    while (begin < end && IsAsciiSpace(s[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

void AppendUtf8(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        AppendUtf8(text, b);
    return text;
}

// Decodes UTF-16 or UTF-32 of either byte order into UTF-8; false when the bytes are not such text.
bool WideToUtf8(const std::string& bytes, size_t unit, bool bigEndian, std::string& text)
{
    if (bytes.size() % unit != 0)
        return false;
    auto unitAt = [&](size_t offset) {
        unsigned long value = 0;
        for (size_t i = 0; i < unit; ++i) {
            const unsigned long b = static_cast<unsigned char>(bytes[offset + (bigEndian ? i : unit - 1 - i)]);
            value = (value << 8) | b;
        }
        return value;
    };
    for (size_t offset = 0; offset < bytes.size(); offset += unit) {
        unsigned long c = unitAt(offset);
        if (unit == 2 && c >= 0xD800 && c <= 0xDBFF) {
            offset += unit;
            const unsigned long low = offset < bytes.size() ? unitAt(offset) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return false;
        }
        AppendUtf8(text, c);
    }
    return true;
}

bool IsValidUtf8Text(const std::string& bytes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return IsValidUtf8(p, p + bytes.size());
}

// Decodes a whole code table file into UTF-8: a byte order mark selects UTF-8, UTF-16 or UTF-32 in either
// byte order; without one the file is UTF-8 when it all is valid UTF-8, else ISO-8859-1. Text in a marked
// encoding that does not decode is read as ISO-8859-1.
std::string DecodeTableFile(const std::string& bytes)
{
    struct Mark {
        const char* bytes;
        size_t length;
        size_t unit;      // 1: UTF-8
        bool bigEndian;
    };
    // UTF-32 LE must be tested before UTF-16 LE: its mark begins with the UTF-16 LE mark.
    static const Mark marks[] = {
        {"\xEF\xBB\xBF", 3, 1, false},    {"\xFF\xFE\x00\x00", 4, 4, false}, {"\x00\x00\xFE\xFF", 4, 4, true},
        {"\xFF\xFE", 2, 2, false},        {"\xFE\xFF", 2, 2, true},
    };
    for (const Mark& mark : marks) {
        if (bytes.compare(0, mark.length, mark.bytes, mark.length) != 0)
            continue;
        const std::string body = bytes.substr(mark.length);
        std::string text;
        const bool decoded = mark.unit == 1 ? IsValidUtf8Text(body) : WideToUtf8(body, mark.unit, mark.bigEndian, text);
        if (!decoded || (mark.unit != 1 && text.empty() && !body.empty()))
            return Latin1ToUtf8(body);
        return mark.unit == 1 ? body : text;
    }
    return IsValidUtf8Text(bytes) ? bytes : Latin1ToUtf8(bytes);
}

// Splits text at LF, CR LF and CR.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

// A section header is the whole line in brackets; the name is everything between the first "[" and the
// final "]". The BASIC table allows the empty name "[]" (its common section), the character table does not.
bool ReadSectionHeader(const std::string& line, bool allowEmptyName, std::string& name)
{
    const size_t minLength = allowEmptyName ? 2 : 3;
    if (line.length() < minLength || line.front() != '[' || line.back() != ']')
        return false;
    name = line.substr(1, line.length() - 2);
    return true;
}

// The text between the first and the last single quote; everything after a lone quote; empty without one.
std::string QuotedText(const std::string& field)
{
    const size_t first = field.find('\'');
    if (first == std::string::npos)
        return std::string();
    const size_t last = field.rfind('\'');
    if (last == first)
        return field.substr(first + 1);
    return field.substr(first + 1, last - first - 1);
}

}  // namespace

int Parse::LoadCharCodeTable()
{
    if (LoadCodeTable(charTable, "char_code.dat", false, true, psLocLoadCharCodeTable) != 0)
        return 1;
    if (charTable.GetSectionCount() == 0) {
        // Detection and the display fall back to the first character type, so a table without one is
        // refused here rather than failing later.
        errInfo.SetInfo(psLocNoCharType, psErrTypeError, psErrNoCharType, "char_code.dat");
        errInfo.ShowMsgBox();
        return 1;
    }
    return 0;
}

int Parse::LoadBasicCodeTable()
{
    return LoadCodeTable(basicTable, "basic_code.dat", true, false, psLocLoadBasicCodeTable);
}

int Parse::LoadCodeTable(CodeMapTable& table, const std::string& fileName, bool allowEmptyName, bool quotedText,
                         int location)
{
    std::string bytes;
    if (ReadWholeFile(tableFolder + fileName, bytes) != psErrUnknown) {
        errInfo.SetInfo(location, psErrTypeError, psErrCannotOpen, psErrFilePlacement, fileName);
        errInfo.ShowMsgBox();
        return 1;
    }
    for (const std::string& rawLine : SplitLines(DecodeTableFile(bytes))) {
        const std::string line = TrimAsciiSpace(rawLine);
        std::string name;
        if (line.empty() || line[0] == '#')
            continue;
        if (ReadSectionHeader(line, allowEmptyName, name)) {
            table.AddSection(name);
            continue;
        }
        const size_t firstComma = line.find(',');
        if (firstComma == std::string::npos)
            continue;
        const size_t secondComma = line.find(',', firstComma + 1);
        const std::string textField = line.substr(firstComma + 1, secondComma == std::string::npos
                                                                      ? std::string::npos
                                                                      : secondComma - firstComma - 1);
        const std::string attributes =
            secondComma == std::string::npos ? std::string() : TrimAsciiSpace(line.substr(secondComma + 1));
        unsigned char code[CodeMapItem::MaxCodeLength];
        const int codeBytes = HexStrToBytes(TrimAsciiSpace(line.substr(0, firstComma)), code, sizeof code);
        const size_t codeLen = std::min<size_t>(static_cast<size_t>(codeBytes), sizeof code);
        table.AddItem(code, codeLen, quotedText ? QuotedText(textField) : TrimAsciiSpace(textField), attributes);
    }
    return 0;
}

int Parse::HexStrToBytes(const std::string& text, unsigned char* buf, unsigned long len)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(start, &end, 16);
    const bool consumedAll = end == start + text.length();
    if (text.empty() || end == start || !consumedAll)
        return 0;
    const int codeBytes = value <= 0xFFUL ? 1 : value <= 0xFFFFUL ? 2 : value <= 0xFFFFFFUL ? 3 : 4;
    for (unsigned long i = 0; i < len; ++i)
        buf[i] = 0;
    const unsigned long written = std::min<unsigned long>(len, static_cast<unsigned long>(codeBytes));
    for (unsigned long i = 0; i < written; ++i)
        buf[i] = static_cast<unsigned char>(value >> (8 * (codeBytes - 1 - static_cast<int>(i))));
    return codeBytes;
}
