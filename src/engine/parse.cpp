// The parser object: construction, accessors, the report block and the display lines.
#include "parse.h"

#include "charset_codes.h"
#include "parse_intermediate.h"
#include "translate.h"

// Where the machine's BASIC keeps the program: Color BASIC, Extended Color BASIC, Disk BASIC (the usual
// case) and Disk BASIC after PCLEAR 8.
const int iStartAddr[StartAddrCount] = {0x0601, 0x1E01, 0x2601, 0x3E01};
// Indexed by OutputSettings: NewLineAscii's default 0 selects "\r", NewLineUtf8's default 1
// selects "\n".
const std::string nl_chr[NewLineCount] = {"\r", "\n", "\r\n"};

// With an empty application folder the tables are looked for in "data/"; outDirect starts at -1,
// no device open.
Parse::Parse(const std::string& folder)
    : appFolder(folder), tableFolder(folder + "data/"), tableFolderChosen(false), lineAddr(0),
      outWriteFailed(false), outDirect(-1), exportAborted(false)
{
}

const KeywordSections& Parse::KeywordSectionsFor(const PsFileType& type) const
{
    // Types without the BASIC-type flag share one entry, keyed by no type name.
    const std::string basicType = type.GetFlag(psFlagBasicType) ? type.GetBasicType() : std::string();
    std::unique_ptr<KeywordSections>& sections = keywordSections[basicType];
    // Made once per key; the map owns it through unique_ptr, so the returned reference stays valid
    // as other keys are added.
    if (!sections)
        sections = std::make_unique<KeywordSections>(basicTable, basicType);
    return *sections;
}

const CharacterCodes& Parse::CharacterCodesFor(const std::string& charType) const
{
    std::unique_ptr<CharacterCodes>& codes = characterCodes[charType];
    // CharTableItems reads the character items at their first use, so the first request for any
    // character type may parse the table file.
    if (!codes)
        codes = std::make_unique<CharacterCodes>(CharTableItems(), charType);
    return *codes;
}

Parse::~Parse()
{
    CloseOutFile();
}

void Parse::SetTableFolder(const std::string& folder, bool chosen)
{
    tableFolder = folder;
    tableFolderChosen = chosen;
    // The separator lets file names be appended directly; an empty folder stays empty.
    if (!tableFolder.empty() && tableFolder.back() != '/')
        tableFolder += '/';
}

bool Parse::Init()
{
    // The BASIC table is not loaded when the character table fails.
    if (LoadCharCodeTable() != 0)
        return false;
    return LoadBasicCodeTable() == 0;
}

bool Parse::IsOpenedDataFile() const
{
    return openedData.IsOpened();
}

const std::string& Parse::GetParsedData(TextLines& lines) const
{
    lines.append(parsedReport);
    GetParsedProgram(lines);
    return parsedType.GetCharType();
}

void Parse::GetParsedProgram(TextLines& lines) const
{
    if (parsedAscii)
        ConvertForDisplay(*parsedAscii, lines);
}

void Parse::ForEachParsedLine(bool withReport, const LinePieceTaker& take) const
{
    if (withReport) {
        for (std::string_view line : parsedReport)
            take(line, true);
    }
    if (parsedAscii)
        ConvertForDisplayEach(*parsedAscii, take);
}

const int* Parse::GetStartAddrsPtr(size_t* count) const
{
    // The count follows the array's size, StartAddrCount entries.
    if (count)
        *count = sizeof iStartAddr / sizeof iStartAddr[0];
    return iStartAddr;
}

void Parse::CloseDataFile()
{
    openedData.Close();
    openedDamage.Empty();
    exportAborted = false;
    // Dropping the cache keeps a later file from reusing lines decoded from this one.
    ForgetAsciiLines();
}

void Parse::Report(ParseResult& result, TextLines& lines)
{
    TextLines itemLines;
    result.Report(itemLines);
    // A result with no problems adds no heading or closing lines.
    if (itemLines.empty())
        return;
    lines.push_back(_("----- Result Report -----"));
    lines.append(itemLines);
    lines.push_back(_("-------------------------"));
    lines.push_back(std::string());
}

void Parse::ClearDisplay()
{
    parsedReport.clear();
    parsedAscii.reset();
    parsedResult.Empty();
}

void Parse::ReportToDisplay(ParseResult& result)
{
    // The source's damage goes first, and the combined result is kept so the problem count covers
    // both.
    ParseResult shown = openedDamage;
    shown.Append(result);
    Report(shown, parsedReport);
    parsedResult = std::move(shown);
}

void Parse::ShowAsciiLines(std::shared_ptr<const TextLines> asciiLines)
{
    parsedAscii = std::move(asciiLines);
}

// Always false, so a caller can return its result directly.
bool Parse::ShowError(int location, enumPsErrCode code, const std::string& extra)
{
    errInfo.SetInfo(location, psErrTypeError, code, extra);
    errInfo.ShowMsgBox();
    return false;
}
