// The parser object: construction, the code table loaders, accessors, the report block, and the byte
// helpers that every conversion uses to read its input and write its output.
#include "parse.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <memory>

const int iStartAddr[4] = {0x0768, 0x0B68, 0x2768, 0x4768};
const wxString nl_chr[3] = {wxString("\r"), wxString("\n"), wxString("\r\n")};

namespace {

enum {
    locLoadCharCodeTable = 1173,
    locNoCharType = 1180,
    locLoadBasicCodeTable = 1236,
};

bool IsAsciiSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Removes ASCII white space (blank, TAB, LF, VT, FF, CR) from both ends; other characters stay.
wxString TrimAsciiSpace(const wxString& s)
{
    size_t begin = 0;
    size_t end = s.length();
    while (begin < end && IsAsciiSpace(s[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

bool StartsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < mark.size())
        return false;
    size_t i = 0;
    for (unsigned char b : mark)
        if (bytes[i++] != b)
            return false;
    return true;
}

// Decodes a whole code table file: a byte order mark selects UTF-8, UTF-16 or UTF-32 in either byte
// order; without one the file is UTF-8 when it all is valid UTF-8, else ISO-8859-1.
wxString DecodeTableFile(const std::vector<unsigned char>& bytes)
{
    struct Mark {
        std::initializer_list<unsigned char> bytes;
        const wxMBConv* conv;
    };
    static const wxMBConvUTF32LE utf32le;
    static const wxMBConvUTF32BE utf32be;
    static const wxMBConvUTF16LE utf16le;
    static const wxMBConvUTF16BE utf16be;
    // UTF-32 LE must be tested before UTF-16 LE: its mark begins with the UTF-16 LE mark.
    const Mark marks[] = {
        {{0xEF, 0xBB, 0xBF}, &wxConvUTF8},
        {{0xFF, 0xFE, 0x00, 0x00}, &utf32le},
        {{0x00, 0x00, 0xFE, 0xFF}, &utf32be},
        {{0xFF, 0xFE}, &utf16le},
        {{0xFE, 0xFF}, &utf16be},
    };
    const char* data = reinterpret_cast<const char*>(bytes.data());
    for (const Mark& mark : marks) {
        if (!StartsWith(bytes, mark.bytes))
            continue;
        const size_t skip = mark.bytes.size();
        wxString text(data + skip, *mark.conv, bytes.size() - skip);
        if (text.empty() && bytes.size() > skip)
            text = wxString(data + skip, wxConvISO8859_1, bytes.size() - skip);
        return text;
    }
    wxString text(data, wxConvUTF8, bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(data, wxConvISO8859_1, bytes.size());
    return text;
}

// Splits text at LF, CR LF and CR.
std::vector<wxString> SplitLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString current;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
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
bool ReadSectionHeader(const wxString& line, bool allowEmptyName, wxString& name)
{
    const size_t minLength = allowEmptyName ? 2 : 3;
    if (line.length() < minLength || line[0] != '[' || line.Last() != ']')
        return false;
    name = line.substr(1, line.length() - 2);
    return true;
}

// The text between the first and the last single quote; everything after a lone quote; empty without one.
wxString QuotedText(const wxString& field)
{
    const size_t first = field.find('\'');
    if (first == wxString::npos)
        return wxString();
    const size_t last = field.rfind('\'');
    if (last == first)
        return field.substr(first + 1);
    return field.substr(first + 1, last - first - 1);
}

}  // namespace

Parse::Parse(const wxString& folder)
    : NewLineAscii(0), NewLineUtf8(1), IncludeBOM(false), StartAddr(2), appFolder(folder),
      tableFolder(folder + "data" + wxFileName::GetPathSeparator()), lineAddr(0), parsedProblems(0),
      outWriteFailed(false)
{
}

void Parse::SetTableFolder(const wxString& folder)
{
    tableFolder = folder;
    if (!tableFolder.empty() && !wxFileName::IsPathSeparator(tableFolder.Last()))
        tableFolder += wxFileName::GetPathSeparator();
}

Parse::~Parse()
{
    if (outData.file.IsOpened())
        outData.file.Close();
    CloseDataFile();
}

bool Parse::Init()
{
    if (LoadCharCodeTable() != 0)
        return false;
    return LoadBasicCodeTable() == 0;
}

int Parse::LoadCharCodeTable()
{
    if (LoadCodeTable(charTable, "char_code.dat", false, true, locLoadCharCodeTable) != 0)
        return 1;
    if (charTable.GetSectionCount() == 0) {
        // Detection and the display fall back to the first character type, so a table without one is
        // refused here rather than failing later.
        errInfo.SetInfo(locNoCharType, psErrTypeError, psErrNoCharType, "char_code.dat");
        errInfo.ShowMsgBox(nullptr);
        return 1;
    }
    return 0;
}

int Parse::LoadBasicCodeTable()
{
    return LoadCodeTable(basicTable, "basic_code.dat", true, false, locLoadBasicCodeTable);
}

int Parse::LoadCodeTable(CodeMapTable& table, const wxString& fileName, bool allowEmptyName, bool quotedText,
                         int location)
{
    const wxString path = tableFolder + fileName;
    std::vector<unsigned char> bytes;
    {
        wxLogNull quiet;
        PsFileInfo info;
        if (!info.file.Open(path, wxFile::read) || !ReadRemaining(info, bytes)) {
            errInfo.SetInfo(location, psErrTypeError, psErrCannotOpen, psErrFilePlacement, fileName);
            errInfo.ShowMsgBox(nullptr);
            return 1;
        }
    }
    for (const wxString& rawLine : SplitLines(DecodeTableFile(bytes))) {
        const wxString line = TrimAsciiSpace(rawLine);
        wxString name;
        if (line.empty() || line[0] == '#')
            continue;
        if (ReadSectionHeader(line, allowEmptyName, name)) {
            table.AddSection(name);
            continue;
        }
        const size_t firstComma = line.find(',');
        if (firstComma == wxString::npos)
            continue;
        const size_t secondComma = line.find(',', firstComma + 1);
        const wxString textField = line.substr(firstComma + 1, secondComma == wxString::npos
                                                                   ? wxString::npos
                                                                   : secondComma - firstComma - 1);
        const wxString attributes =
            secondComma == wxString::npos ? wxString() : TrimAsciiSpace(line.substr(secondComma + 1));
        unsigned char code[CodeMapItem::MaxCodeLength];
        const int codeBytes = HexStrToBytes(TrimAsciiSpace(line.substr(0, firstComma)), code, sizeof code);
        const size_t codeLen = std::min<size_t>(static_cast<size_t>(codeBytes), sizeof code);
        table.AddItem(code, codeLen, quotedText ? QuotedText(textField) : TrimAsciiSpace(textField), attributes);
    }
    return 0;
}

int Parse::HexStrToBytes(const wxString& text, unsigned char* buf, unsigned long len)
{
    const std::wstring wide = text.ToStdWstring();
    const wchar_t* start = wide.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const unsigned long value = std::wcstoul(start, &end, 16);
    const bool consumedAll = end == start + wide.length();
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

bool Parse::IsOpenedDataFile() const
{
    return openedData.file.IsOpened();
}

const wxString& Parse::GetParsedData(wxArrayString& lines) const
{
    for (const wxString& line : parsedData)
        lines.Add(line);
    return parsedType.GetCharType();
}

const int* Parse::GetStartAddrsPtr(size_t* count) const
{
    if (count)
        *count = sizeof iStartAddr / sizeof iStartAddr[0];
    return iStartAddr;
}

void Parse::CloseDataFile()
{
    if (openedData.file.IsOpened())
        openedData.file.Close();
}

void Parse::Report(ParseResult& result, wxArrayString& lines)
{
    wxArrayString itemLines;
    result.Report(itemLines);
    if (itemLines.empty())
        return;
    lines.Add(_("----- Result Report -----"));
    for (const wxString& line : itemLines)
        lines.Add(line);
    lines.Add(_("-------------------------"));
    lines.Add(wxString());
}

void Parse::ClearDisplay()
{
    parsedData.Empty();
    parsedProblems = 0;
}

void Parse::ReportToDisplay(ParseResult& result)
{
    Report(result, parsedData);
    parsedProblems = result.GetCount();
}

bool Parse::ReadRemaining(PsFileInfo& info, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (!info.file.IsOpened())
        return false;
    wxLogNull quiet;
    const wxFileOffset position = info.file.Tell();
    const wxFileOffset length = info.file.Length();
    if (position != wxInvalidOffset && length != wxInvalidOffset && length > position)
        bytes.reserve(static_cast<size_t>(length - position));
    unsigned char chunk[65536];
    for (;;) {
        const ssize_t got = info.file.Read(chunk, sizeof chunk);
        if (got == wxInvalidOffset)
            return false;
        if (got == 0)
            return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

void Parse::WriteBytes(PsFileInfo& info, const void* data, size_t len)
{
    if (!info.file.IsOpened() || len == 0)
        return;
    wxLogNull quiet;
    if (info.file.Write(data, len) != len)
        outWriteFailed = true;
}
