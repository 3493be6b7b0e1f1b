// The parser object: construction, accessors, the report block and the display lines.
#include "parse.h"

#include "translate.h"

const int iStartAddr[4] = {0x0768, 0x0B68, 0x2768, 0x4768};
const std::string nl_chr[3] = {"\r", "\n", "\r\n"};

Parse::Parse(const std::string& folder)
    : appFolder(folder), tableFolder(folder + "data/"), tableFolderChosen(false), lineAddr(0), parsedProblems(0), outWriteFailed(false),
      outDirect(-1), exportAborted(false)
{
}

Parse::~Parse()
{
    CloseOutFile();
}

void Parse::SetTableFolder(const std::string& folder, bool chosen)
{
    tableFolder = folder;
    tableFolderChosen = chosen;
    if (!tableFolder.empty() && tableFolder.back() != '/')
        tableFolder += '/';
}

bool Parse::Init()
{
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
    lines.insert(lines.end(), parsedReport.begin(), parsedReport.end());
    if (parsedAscii)
        ConvertForDisplay(*parsedAscii, lines);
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
    openedData.Close();
    ForgetAsciiLines();
}

void Parse::Report(ParseResult& result, TextLines& lines)
{
    TextLines itemLines;
    result.Report(itemLines);
    if (itemLines.empty())
        return;
    lines.push_back(_("----- Result Report -----"));
    lines.insert(lines.end(), itemLines.begin(), itemLines.end());
    lines.push_back(_("-------------------------"));
    lines.push_back(std::string());
}

void Parse::ClearDisplay()
{
    parsedReport.clear();
    parsedAscii.reset();
    parsedProblems = 0;
}

void Parse::ReportToDisplay(ParseResult& result)
{
    Report(result, parsedReport);
    parsedProblems = result.GetCount();
}

void Parse::ShowAsciiLines(std::shared_ptr<const TextLines> asciiLines)
{
    parsedAscii = std::move(asciiLines);
}

bool Parse::ShowError(int location, enumPsErrCode code, const std::string& extra)
{
    errInfo.SetInfo(location, psErrTypeError, code, extra);
    errInfo.ShowMsgBox();
    return false;
}
