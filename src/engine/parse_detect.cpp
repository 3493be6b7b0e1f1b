// Input format detection (intermediate code, Ascii text or UTF-8 text, with its BASIC and character type)
// and the text line reader that detection, the reloads and the export use.
#include "parse.h"
#include "dragondos_file.h"
#include "parse_intermediate.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// First bytes: intermediate code begins with its header, a protected file with 0xFE.
const unsigned char binaryMarker = intermediate::HeaderByte;
const unsigned char encryptedMarker = 0xFE;
const int binaryDataOffset = intermediate::HeaderSize;

bool IsAsciiSpace(unsigned char b)
{
    return b == ' ' || (b >= '\t' && b <= '\r');   // blank, TAB, LF, VT, FF, CR
}

// Text may begin with TAB, LF, CR or any byte from the blank up; other control codes mean no BASIC data.
bool IsTextStart(unsigned char b)
{
    return b == '\t' || b == '\n' || b == '\r' || b >= ' ';
}

void AppendLatin1AsUtf8(const unsigned char* begin, const unsigned char* end, std::string& out)
{
    out.reserve(static_cast<size_t>(end - begin) * 2);
    for (const unsigned char* p = begin; p < end; ++p)
        AppendUtf8(out, *p);
}

// The next place from `pos` on where byte `b` stands, or `end`: a block search (memchr).
const unsigned char* NextByte(const unsigned char* pos, const unsigned char* end, unsigned char b)
{
    const void* found = std::memchr(pos, b, static_cast<size_t>(end - pos));
    return found ? static_cast<const unsigned char*>(found) : end;
}

// Appends the text of one raw line: it ends at a NUL and loses ASCII white space at both ends. As UTF-8
// (utf8) it is kept when valid and else decoded one character per byte (returning false); as Ascii text its
// bytes are kept as they are.
bool AppendTextLine(const unsigned char* begin, const unsigned char* end, TextLines& lines, bool utf8)
{
    end = NextByte(begin, end, 0);
    while (end > begin && IsAsciiSpace(end[-1]))
        --end;
    while (begin < end && IsAsciiSpace(*begin))
        ++begin;
    const bool valid = !utf8 || IsValidUtf8(begin, end);
    if (utf8 && !valid) {
        std::string asUtf8;
        AppendLatin1AsUtf8(begin, end, asUtf8);
        lines.push_back(asUtf8);
    } else {
        lines.push_back(std::string_view(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin)));
    }
    return valid;
}

// The line breaks of some bytes in order: each LF, CR LF and lone CR, found a block at a time.
class LineBreaks {
public:
    LineBreaks(const unsigned char* begin, const unsigned char* end)
        : end(end), nextLf(NextByte(begin, end, '\n')), nextCr(NextByte(begin, end, '\r'))
    {
    }

    // Where the next line break at or after `pos` begins, or `end`.
    const unsigned char* Next(const unsigned char* pos)
    {
        if (nextLf < pos)
            nextLf = NextByte(pos, end, '\n');
        if (nextCr < pos)
            nextCr = NextByte(pos, end, '\r');
        return std::min(nextLf, nextCr);
    }

    // The first byte after the line break that begins at `at`.
    const unsigned char* After(const unsigned char* at) const
    {
        return *at == '\r' && at + 1 < end && at[1] == '\n' ? at + 2 : at + 1;
    }

private:
    const unsigned char* const end;
    const unsigned char* nextLf;
    const unsigned char* nextCr;
};

// How many lines at most SplitTextLines makes of the bytes: one more than their line breaks.
size_t MostLines(const unsigned char* pos, const unsigned char* end)
{
    LineBreaks breaks(pos, end);
    size_t count = 0;
    for (const unsigned char* at = breaks.Next(pos); at < end; at = breaks.Next(breaks.After(at)))
        ++count;
    return count + 1;
}

// Splits bytes into lines at LF, CR LF and a lone CR; empty raw lines give no entry. The list is made as
// long as it needs to be at once: a list that grew by doubling would hold up to twice the room it needs.
bool SplitTextLines(const unsigned char* pos, const unsigned char* end, TextLines& lines, bool utf8)
{
    lines.reserve(MostLines(pos, end), static_cast<size_t>(end - pos));
    // Bytes below 0x80 are UTF-8 as they stand: the lines of such a text need no check one by one.
    const bool checked = utf8 && SkipSevenBit(pos, end) != end;
    bool allValid = true;
    LineBreaks breaks(pos, end);
    while (pos < end) {
        const unsigned char* lineEnd = breaks.Next(pos);
        if (lineEnd > pos && !AppendTextLine(pos, lineEnd, lines, checked))
            allValid = false;
        if (lineEnd == end)
            break;
        pos = breaks.After(lineEnd);
    }
    return allValid;
}

std::vector<std::string> SectionNames(const CodeMapTable& table)
{
    std::vector<std::string> names;
    table.GetAllSectionNames(names);
    return names;
}

std::string FirstSectionName(const CodeMapTable& table)
{
    return table.GetSectionCount() > 0 ? table.GetSectionName(0) : std::string();
}

// True when no line holds a byte above 0x7F: such UTF-8 text reads as the same bytes of Ascii text in every
// character type, as only the codes above 0x7F are looked up.
bool HoldsOnlySevenBitCodes(const TextLines& lines)
{
    return std::all_of(lines.begin(), lines.end(), [](std::string_view line) {
        const auto* text = reinterpret_cast<const unsigned char*>(line.data());
        return SkipSevenBit(text, text + line.size()) == text + line.size();
    });
}

}  // namespace

bool Parse::CheckDataFormat(PsFileInfo& info)
{
    if (info.bytes.empty())
        return ShowError(psLocFileEmpty, psErrFileEmpty, info.name);

    const unsigned char first = static_cast<unsigned char>(info.bytes[0]);
    const auto dragonHeader = dragondos::ReadFileHeader(reinterpret_cast<const unsigned char*>(info.bytes.data()),
                                                        info.bytes.size());
    bool detected;
    if (dragonHeader && dragonHeader->type == dragondos::TypeMachineCode) {
        info.type.SetFlag(psFlagText, false);
        return ShowError(psLocMachineCode, psErrMachineCode, info.name);
    } else if (dragonHeader) {
        info.dataOffset = static_cast<int>(dragondos::HeaderSize);
        detected = CheckBinaryDataFormat(info);
    } else if (intermediate::IsBareProgram(reinterpret_cast<const unsigned char*>(info.bytes.data()),
                                             info.bytes.size())) {
        info.dataOffset = 0;
        detected = CheckBinaryDataFormat(info);
    } else if (first == binaryMarker) {
        info.dataOffset = binaryDataOffset;
        detected = CheckBinaryDataFormat(info);
    } else if (first == encryptedMarker) {
        info.type.SetFlag(psFlagText, false);
        info.type.SetFlag(psFlagEncrypted, true);
        return ShowError(psLocEncrypted, psErrEncrypted, info.name);
    } else if (info.bytes.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) == 0) {
        info.dataOffset = static_cast<int>(Utf8ByteOrderMark.size());
        detected = CheckAsciiDataFormat(info);
        info.type.SetFlag(psFlagBom, true);
    } else if (IsTextStart(first)) {
        info.dataOffset = 0;
        detected = CheckAsciiDataFormat(info);
    } else {
        info.type.SetFlag(psFlagText, false);
        return ShowError(psLocNoBasicData, psErrNoBasicData, info.name);
    }
    info.position = static_cast<size_t>(info.dataOffset);
    return detected;
}

bool Parse::OpenStoppedData()
{
    if (stoppedData.bytes.empty())
        return false;
    CloseDataFile();
    openedData = std::move(stoppedData);
    openedDamage = std::move(stoppedDamage);
    stoppedData = PsFileInfo();
    stoppedDamage.Empty();
    const bool text = openedData.type.GetFlag(psFlagText);
    // Shown as detection shows a file it accepts: in UTF-8, in the character type the reading chose.
    PsFileType displayType;
    displayType.SetFlag(psFlagText | psFlagUtf8, true);
    displayType.SetCharType(text ? openedData.type.GetCharType() : FirstSectionName(charTable));
    displayType.SetBasicType(openedData.type.GetBasicType());
    if (!text)
        return ReloadBinaryData(openedData, displayType);
    ReloadAsciiData(openedData, displayType);
    if (parsedAscii)
        openedData.type.SetBasicType(BasicTypeForListing(*parsedAscii));
    return true;
}

bool Parse::CheckBinaryDataFormat(PsFileInfo& info)
{
    info.type.SetFlag(psFlagText, false);
    PsFileType trial;
    trial.SetFlag(psFlagText, true);
    const std::vector<std::string> basicTypes = BasicTypesOfForm(info);
    bool listingConfirms = false;
    ChooseProgramBasicType(info, basicTypes, trial, listingConfirms);

    ParseResult listed;
    AsciiCache read = ReadOpenedAscii(info, trial, listed);
    // The listing read lines that no trial read: an invalid code in one of them means that no type reads the
    // program without one, so it is read in the last type, unless a run in that type stops for too many.
    if (listingConfirms && read.invalidCodes > 0) {
        if (!ReadInLastBasicType(info, basicTypes, trial))
            return ShowError(psLocTooManyInvalidBasicCodes, psErrTooManyInvalidBasicCodes, info.name);
        listed.Empty();
        read = ReadOpenedAscii(info, trial, listed);
    }
    ClearDisplay();
    pendingCache = std::move(read);
    ReportToDisplay(listed);
    parsedType = trial;
    parsedType.SetFlag(psFlagUtf8, true);
    parsedType.SetCharType(FirstSectionName(charTable));
    ShowAsciiLines(pendingCache.lines);
    return true;
}

void Parse::ChooseProgramBasicType(PsFileInfo& info, const std::vector<std::string>& basicTypes, PsFileType& trial,
                                   bool& listingConfirms) const
{
    listingConfirms = false;
    if (basicTypes.empty())
        return;
    // The trials only look for invalid codes; the lines are made once, for the BASIC type chosen. The last
    // type is taken when every other fails, whatever its own trial would say, so it is not tried: the listing
    // reads the program in it, and an invalid code there asks for the run that tells whether it has too many.
    const auto lastType = std::prev(basicTypes.end());
    bool chosen = false;
    // Lines without a byte that begins a type's own code decode alike under every type: the trials leave
    // them to the listing, which reads them in the chosen type anyway.
    std::vector<size_t> typeDependent, alike;
    if (basicTypes.size() > 1 && SplitBinaryLines(info, basicTypes, typeDependent, alike)) {
        for (auto type = basicTypes.begin(); type != lastType && !chosen; ++type) {
            trial.SetBasicType(*type);
            chosen = BinaryLinesAreValid(info, trial, typeDependent);
        }
        listingConfirms = chosen && !alike.empty();
    } else {
        for (auto type = basicTypes.begin(); type != lastType && !chosen; ++type) {
            ParseResult result;
            trial.SetBasicType(*type);
            chosen = CheckBinaryCodes(info, trial, result) && result.GetCount() == 0;
        }
    }
    if (!chosen) {
        trial.SetBasicType(*lastType);
        listingConfirms = true;
    }
    info.type.SetBasicType(trial.GetBasicType());
}

bool Parse::ReadInLastBasicType(PsFileInfo& info, const std::vector<std::string>& basicTypes, PsFileType& trial) const
{
    ParseResult result;
    trial.SetBasicType(basicTypes.back());
    info.type.SetBasicType(trial.GetBasicType());
    return CheckBinaryCodes(info, trial, result);
}

bool Parse::IsDragonBasicType(const PsFileType& type) const
{
    const std::string basicType = type.GetFlag(psFlagBasicType) ? type.GetBasicType() : std::string();
    const auto known = dragonBasicTypes.find(basicType);
    if (known != dragonBasicTypes.end())
        return known->second;
    return dragonBasicTypes[basicType] = KeywordSections::TypeOverridesCommon(basicTable, basicType);
}

std::vector<std::string> Parse::BasicTypesOfForm(const PsFileInfo& info) const
{
    const bool dragonForm = info.dataOffset == static_cast<int>(dragondos::HeaderSize) ||
                            (info.dataOffset == 0 && SenseChoosesDragon(info));
    std::vector<std::string> types;
    PsFileType trial;
    for (const std::string& name : SectionNames(basicTable)) {
        trial.SetBasicType(name);
        if (IsDragonBasicType(trial) == dragonForm)
            types.push_back(name);
    }
    return types.empty() ? SectionNames(basicTable) : types;
}

bool Parse::CheckAsciiDataFormat(PsFileInfo& info)
{
    ClearDisplay();
    info.type.SetFlag(psFlagText | psFlagUtf8, true);

    // The file is split once; every trial converts the same lines and keeps none.
    info.position = static_cast<size_t>(info.dataOffset);
    TextLines textLines;
    if (ReadAsciiText(info, textLines, true)) {
        ParseResult result;
        // Codes below 0x80 read alike and cleanly in every character type, so such a listing takes the
        // first without a trial (a trial converts each line in full only to count its problems).
        const auto* bytes = reinterpret_cast<const unsigned char*>(info.bytes.data());
        const auto* bytesEnd = bytes + info.bytes.size();
        const bool sevenBit =
            SkipSevenBit(bytes + std::min(static_cast<size_t>(info.dataOffset), info.bytes.size()), bytesEnd) ==
                bytesEnd ||
            HoldsOnlySevenBitCodes(textLines);
        if (sevenBit)
            info.type.SetCharType(FirstSectionName(charTable));
        else if (!ChooseCharType(info, textLines, result))
            return ShowError(psLocTooManyInvalidChars, psErrTooManyInvalidChars, info.name);
        // The chosen type converts to the end, as its trial did; the UTF-8 lines are let go at once. Lines
        // that the conversion would copy unchanged are taken over instead, so as not to hold them twice.
        auto asciiLines = std::make_shared<TextLines>();
        if (sevenBit)
            *asciiLines = std::move(textLines);
        else
            ConvUTF8ToAscii(info.type, textLines, asciiLines.get(), nullptr);
        textLines = TextLines();
        info.type.SetBasicType(ListingBasicType(*asciiLines));
        pendingCache = AsciiCache{true, CacheKey(info, info.type), asciiLines, result, true};
        parsedType = info.type;
        ReportToDisplay(result);
        ShowAsciiLines(asciiLines);
        return true;
    }

    info.type.SetFlag(psFlagText, true);
    info.type.SetFlag(psFlagUtf8, false);
    ClearDisplay();
    ParseResult none;
    pendingCache = ReadOpenedAscii(info, info.type, none);
    info.type.SetBasicType(ListingBasicType(*pendingCache.lines));
    parsedType.SetFlag(psFlagText | psFlagUtf8, true);
    parsedType.SetCharType(FirstSectionName(charTable));
    ShowAsciiLines(pendingCache.lines);
    return true;
}

bool Parse::ChooseCharType(PsFileInfo& info, const TextLines& textLines, ParseResult& result)
{
    // A run that went to the end beats an aborted one; then fewer problems win, the first of equals.
    std::string best;
    bool bestCompleted = false;
    bool tried = false;
    ParseResult trial;
    for (const std::string& charType : SectionNames(charTable)) {
        trial.Empty();
        info.type.SetCharType(charType);
        const bool completed = ConvUTF8ToAscii(info.type, textLines, nullptr, &trial);
        const bool better = !tried || (completed && !bestCompleted) ||
                            (completed == bestCompleted && trial.GetCount() < result.GetCount());
        if (better) {
            best = charType;
            bestCompleted = completed;
            result = trial;
        }
        tried = true;
        if (completed && trial.GetCount() == 0)
            break;
    }
    info.type.SetCharType(best);
    return !tried || bestCompleted;
}

std::string Parse::ListingBasicType(const TextLines& asciiLines) const
{
    return listingBasicType ? *listingBasicType : BasicTypeForListing(asciiLines);
}

std::string Parse::BasicTypeForListing(const TextLines& asciiLines) const
{
    const std::vector<size_t> rows = LinesMentioningTypeKeywords(asciiLines);
    const std::vector<std::string> basicTypes = SectionNames(basicTable);
    PsFileType trial;
    trial.SetFlag(psFlagText, true);
    // The first type that stores no keyword of another type as letters: each trial stops at its first one.
    for (const std::string& basicType : basicTypes) {
        trial.SetBasicType(basicType);
        if (KeywordsStoredAsLetters(trial, asciiLines, rows, 1) == 0)
            return basicType;
    }
    // Every type stores some: the one that stores the fewest, the first of equals.
    const unsigned long all = std::numeric_limits<unsigned long>::max();
    std::string best;
    unsigned long fewest = all;
    for (const std::string& basicType : basicTypes) {
        trial.SetBasicType(basicType);
        const unsigned long count = KeywordsStoredAsLetters(trial, asciiLines, rows, all);
        if (count < fewest) {
            best = basicType;
            fewest = count;
        }
    }
    return best;
}

bool Parse::ReadAsciiText(PsFileInfo& info, TextLines& lines, bool utf8)
{
    const size_t start = std::min(info.position, info.bytes.size());
    info.position = info.bytes.size();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(info.bytes.data());
    return SplitTextLines(data + start, data + info.bytes.size(), lines, utf8);
}
