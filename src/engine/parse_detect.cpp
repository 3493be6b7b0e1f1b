// Input format detection (intermediate code, Ascii text or UTF-8 text, with its BASIC or character type)
// and the text line reader that detection, the reloads and the export use.
#include "parse.h"
#include "parse_intermediate.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>

namespace {

enum {
    locFileEmpty = 95,
    locEncrypted = 110,
    locNoBasicData = 124,
    locTooManyInvalidBasicCodes = 170,
    locTooManyInvalidChars = 222,
};

// First bytes: intermediate code begins with its header, a protected file with 0xFE.
const unsigned char binaryMarker = intermediate::HeaderByte;
const unsigned char encryptedMarker = 0xFE;
const int binaryDataOffset = intermediate::HeaderSize;
const unsigned char byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
const int bomDataOffset = sizeof byteOrderMark;

bool IsAsciiSpace(unsigned char b)
{
    return b == ' ' || (b >= '\t' && b <= '\r');   // blank, TAB, LF, VT, FF, CR
}

// Text may begin with TAB, LF, CR or any byte from the blank up; other control codes mean no BASIC data.
bool IsTextStart(unsigned char b)
{
    return b == '\t' || b == '\n' || b == '\r' || b >= ' ';
}

// The well-formed UTF-8 sequences that begin with a byte from 0x80 up, by their lead byte: how many
// continuation bytes follow and the range of the first of them (this rules out overlong forms, surrogates
// and values above U+10FFFF); further continuation bytes are 0x80 to 0xBF.
struct Utf8Lead {
    unsigned char first;
    unsigned char last;
    size_t following;
    unsigned char secondMin;
    unsigned char secondMax;
};
const Utf8Lead utf8Leads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// Length of the well-formed multi-byte sequence at `p`, or 0.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    for (const Utf8Lead& lead : utf8Leads) {
        if (*p < lead.first || *p > lead.last)
            continue;
        if (static_cast<size_t>(end - p) <= lead.following || p[1] < lead.secondMin || p[1] > lead.secondMax)
            return 0;
        for (size_t i = 2; i <= lead.following; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        return lead.following + 1;
    }
    return 0;
}

bool IsValidUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const size_t length = *p < 0x80 ? 1 : Utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// Appends the text of one raw line: it ends at a NUL, loses ASCII white space at both ends and is decoded
// as UTF-8 (utf8) or one character per byte. False when UTF-8 was asked for and the bytes are not UTF-8;
// the line is then decoded one character per byte.
bool AppendTextLine(const unsigned char* begin, const unsigned char* end, wxArrayString& lines, bool utf8)
{
    end = std::find(begin, end, 0);
    while (end > begin && IsAsciiSpace(end[-1]))
        --end;
    while (begin < end && IsAsciiSpace(*begin))
        ++begin;
    const char* text = reinterpret_cast<const char*>(begin);
    const size_t length = static_cast<size_t>(end - begin);
    const bool valid = !utf8 || IsValidUtf8(begin, end);
    if (length == 0)
        lines.Add(wxString());
    else if (utf8 && valid)
        lines.Add(wxString::FromUTF8Unchecked(text, length));
    else
        lines.Add(wxString(text, wxConvISO8859_1, length));
    return valid;
}

// Splits bytes into lines at LF, CR LF and a lone CR; empty raw lines give no entry.
bool SplitTextLines(const std::vector<unsigned char>& bytes, wxArrayString& lines, bool utf8)
{
    bool allValid = true;
    const unsigned char* pos = bytes.data();
    const unsigned char* const end = pos + bytes.size();
    while (pos < end) {
        const unsigned char* lineEnd =
            std::find_if(pos, end, [](unsigned char b) { return b == '\n' || b == '\r'; });
        if (lineEnd > pos && !AppendTextLine(pos, lineEnd, lines, utf8))
            allValid = false;
        if (lineEnd == end)
            break;
        pos = lineEnd + 1;
        if (*lineEnd == '\r' && pos < end && *pos == '\n')
            ++pos;
    }
    return allValid;
}

// Runs `convert` with each section name of `table` in order until a run records no problem into `result`;
// the last name tried stays. Returns what the last run returned: false when it was aborted.
template <typename Convert>
bool TrySectionsInOrder(const CodeMapTable& table, ParseResult& result, Convert convert)
{
    wxArrayString names;
    table.GetAllSectionNames(names);
    bool completed = true;
    for (const wxString& name : names) {
        result.Empty();
        completed = convert(name);
        if (result.GetCount() == 0)
            break;
    }
    return completed;
}

wxString FirstSectionName(const CodeMapTable& table)
{
    return table.GetSectionCount() > 0 ? table.GetSectionName(0) : wxString();
}

}  // namespace

void Parse::SeekToDataStart(PsFileInfo& info)
{
    if (!info.file.IsOpened())
        return;
    wxLogNull quiet;
    info.file.Seek(info.dataOffset);
}

bool Parse::ShowError(int location, enumPsErrCode code)
{
    errInfo.SetInfo(location, psErrTypeError, code, wxEmptyString);
    errInfo.ShowMsgBox(nullptr);
    return false;
}

bool Parse::CheckDataFormat(PsFileInfo& info)
{
    unsigned char head[3] = {0, 0, 0};
    ssize_t got;
    {
        wxLogNull quiet;
        info.file.Seek(0);
        got = info.file.Read(head, sizeof head);
    }
    if (got <= 0)
        return ShowError(locFileEmpty, psErrFileEmpty);

    bool detected;
    if (head[0] == binaryMarker) {
        info.dataOffset = binaryDataOffset;
        detected = CheckBinaryDataFormat(info);
    } else if (head[0] == encryptedMarker) {
        info.type.SetFlag(psFlagText, false);
        info.type.SetFlag(psFlagEncrypted, true);
        return ShowError(locEncrypted, psErrEncrypted);
    } else if (got == sizeof byteOrderMark && std::equal(head, head + got, byteOrderMark)) {
        info.dataOffset = bomDataOffset;
        detected = CheckAsciiDataFormat(info);
        info.type.SetFlag(psFlagBom, true);
    } else if (IsTextStart(head[0])) {
        info.dataOffset = 0;
        detected = CheckAsciiDataFormat(info);
    } else {
        info.type.SetFlag(psFlagText, false);
        return ShowError(locNoBasicData, psErrNoBasicData);
    }
    SeekToDataStart(info);
    return detected;
}

bool Parse::CheckBinaryDataFormat(PsFileInfo& info)
{
    info.type.SetFlag(psFlagText, false);
    PsFileType trial;
    trial.SetFlag(psFlagText, true);

    wxArrayString asciiLines;
    ParseResult result;
    const bool completed = TrySectionsInOrder(basicTable, result, [&](const wxString& basicType) {
        SeekToDataStart(info);
        info.type.SetBasicType(basicType);
        trial.SetBasicType(basicType);
        asciiLines.Empty();
        return ReadBinaryToAscii(info, trial, asciiLines, &result);
    });
    if (!completed)
        return ShowError(locTooManyInvalidBasicCodes, psErrTooManyInvalidBasicCodes);

    ClearDisplay();
    ReportToDisplay(result);
    parsedType = trial;
    parsedType.SetFlag(psFlagUtf8, true);
    parsedType.SetCharType(FirstSectionName(charTable));
    ConvAsciiToUTF8(asciiLines, parsedType, &parsedData, nullptr);
    return true;
}

bool Parse::CheckAsciiDataFormat(PsFileInfo& info)
{
    ClearDisplay();
    info.type.SetFlag(psFlagText | psFlagUtf8, true);

    // The file is read once; both decodings work on the same bytes.
    std::vector<unsigned char> bytes;
    SeekToDataStart(info);
    ReadRemaining(info, bytes);
    wxArrayString textLines;
    if (SplitTextLines(bytes, textLines, true)) {
        wxArrayString asciiLines;
        ParseResult result;
        const bool completed = TrySectionsInOrder(charTable, result, [&](const wxString& charType) {
            asciiLines.Empty();
            info.type.SetCharType(charType);
            return ConvUTF8ToAscii(info.type, textLines, &asciiLines, &result);
        });
        if (!completed)
            return ShowError(locTooManyInvalidChars, psErrTooManyInvalidChars);
        parsedType = info.type;
        ReportToDisplay(result);
        ConvAsciiToUTF8(asciiLines, parsedType, &parsedData, nullptr);
        return true;
    }

    info.type.SetFlag(psFlagText, true);
    info.type.SetFlag(psFlagUtf8, false);
    textLines.Empty();
    ClearDisplay();
    SplitTextLines(bytes, textLines, false);
    parsedType.SetFlag(psFlagText | psFlagUtf8, true);
    parsedType.SetCharType(FirstSectionName(charTable));
    ConvAsciiToUTF8(textLines, parsedType, &parsedData, nullptr);
    return true;
}

bool Parse::ReadAsciiText(PsFileInfo& info, wxArrayString& lines, bool utf8)
{
    std::vector<unsigned char> bytes;
    ReadRemaining(info, bytes);
    return SplitTextLines(bytes, lines, utf8);
}
