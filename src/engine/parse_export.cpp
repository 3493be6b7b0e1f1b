// Export of the opened program as intermediate code, Ascii text or UTF-8 text, and the writing of text files
// with their new-line sequences and byte order mark.
#include "parse.h"

#include "fileio.h"
#include "program_refs.h"
#include "translate.h"
#include "utf8.h"

#include <utility>

namespace {


}  // namespace

bool Parse::OpenOutFile(const std::string& path, PsFileType& type)
{
    exportAborted = false;
    if (path == openedData.name || IsSameFile(path, openedData.name))
        return ShowError(psLocSameFile, psErrSameFile, path);

    outData = PsFileInfo();
    outData.name = path;
    outData.type = type;
    TokeniseWithExportType(type);
    if (IsDirectTarget(path)) {
        // A device or FIFO is opened now, as a reader of it may be waiting for the writer.
        outDirect = OpenDirectTarget(path);
        if (outDirect < 0)
            return ShowError(psLocCannotOpenOut, psErrCannotWrite, path);
    } else if (const enumPsErrCode refusal = WriteRefusalOf(path); refusal != psErrUnknown) {
        return ShowError(psLocCannotOpenOut, refusal, path);
    }
    outData.opened = true;
    return true;
}

void Parse::TokeniseWithExportType(const PsFileType& type)
{
    // Text is tokenised with the export's BASIC type; intermediate code keeps the type it is read in.
    if (openedData.type.GetFlag(psFlagText))
        openedData.type.SetBasicType(type.GetBasicType());
}

bool Parse::ExportToMemory(PsFileType& type, std::string& bytes)
{
    if (!IsOpenedDataFile())
        return false;
    outData = PsFileInfo();
    outData.type = type;
    outData.opened = true;
    TokeniseWithExportType(type);
    const bool exported = ExportData();
    bytes = std::move(outData.bytes);
    outData = PsFileInfo();
    return exported;
}

bool Parse::ExportData()
{
    if (!IsOpenedDataFile())
        return false;
    outWriteFailed = false;
    exportAborted = false;
    // The display is made anew below; the lines it shows are let go now, as the export may read the program
    // in another type.
    parsedAscii.reset();
    enumPsErrCode abortCode = psErrUnknown;   // which conversion stopped, if one did
    ParseResult result;
    outData.type.SetFlag(psFlagBom, settings.IncludeBOM);

    const bool inputText = openedData.type.GetFlag(psFlagText);
    const bool outputText = outData.type.GetFlag(psFlagText);
    // Intermediate code re-coded into intermediate code is read in its own BASIC type and written in the
    // export's (a Dragon program for the Color Computer and the reverse); otherwise the export's type reads.
    PsFileType readType(outData.type);
    if (!inputText && !outputText)
        readType.SetBasicType(openedData.type.GetBasicType());
    bool written = false;
    if (!inputText && !outputText && IsDragonBasicType(openedData.type) == IsDragonBasicType(outData.type)) {
        // Intermediate code into intermediate code of the same machine: the file as it is, whatever follows
        // its end; into the other machine's BASIC it is re-coded.
        outData.Write(openedData.bytes);
        written = true;
    } else {
        bool complete = true;
        std::shared_ptr<const TextLines> asciiLines = OpenedAsciiLines(openedData, readType, result, &complete);
        if (!complete) {
            abortCode = inputText ? psErrTooManyInvalidChars : psErrTooManyInvalidBasicCodes;
        } else if (result.Holds(prErrKeywordNotAscii)) {
            // The listing lacks a keyword, so neither text form of it would be the whole program.
            abortCode = psErrKeywordNotAscii;
        } else if (!outputText) {
            written = ParseAsciiToBinary(outData.type, *asciiLines, outData, &result);
            outData.Write(settings.appendAfterEnd);
        } else if (outData.type.GetFlag(psFlagUtf8)) {
            written = WriteUtf8Text(*asciiLines, outData);
            if (!written)
                abortCode = psErrTooManyInvalidChars;
        } else {
            written = WriteText(*asciiLines, outData);
        }
        if (!inputText && !settings.tailKeptApart)
            ReportBytesAfterEnd(result);
    }
    ClearDisplay();
    ReportToDisplay(result);
    if (abortCode != psErrUnknown)
        return AbortExport(abortCode);
    // A target named by OpenOutFile receives the bytes in one piece; an export into memory keeps them.
    enumPsErrCode writeFailure = psErrCannotWrite;
    if (outDirect >= 0) {
        if (!WriteAndClose(std::exchange(outDirect, -1), outData.bytes))
            outWriteFailed = true;
    } else if (written && !outData.name.empty()) {
        enumPsErrCode why = psErrUnknown;
        if (!WriteWholeFile(outData.name, outData.bytes, &why)) {
            outWriteFailed = true;
            writeFailure = why;
        }
    }

    if (outWriteFailed)
        return ShowError(psLocWriteFailed, writeFailure, outData.name);
    // The report counts the damage of the program's source too: an output read around it is not complete.
    if (parsedResult.GetCount() > 0)
        return false;
    parsedReport.push_back(_("----- Complete. -----"));
    parsedReport.push_back(std::string());
    return written;
}

void Parse::ReportBytesAfterEnd(ParseResult& result) const
{
    const ProgramLayout layout = ReadProgramLayout(openedData.bytes, static_cast<size_t>(openedData.dataOffset));
    const size_t size = layout.TailSize(openedData.bytes.size());
    if (size == 0)
        return;
    // Zeros padding the file to its disk's sectors are not lost.
    if (openedData.bytes.find_first_not_of('\0', layout.TailOffset()) != std::string::npos)
        result.Add(static_cast<long>(layout.lines.size() + 1), 0, 0, _("Binary->Ascii"), prErrBytesAfterEnd,
                   FillIn(_("(%s bytes at offset %s)"), {std::to_string(size), std::to_string(layout.TailOffset())}));
}

bool Parse::AbortExport(enumPsErrCode code)
{
    exportAborted = true;
    // Not a byte of a stopped conversion is written: an existing target keeps its old contents and a device
    // or FIFO opened for the export is closed empty. The report of the stopped conversion stays displayed.
    if (outDirect >= 0)
        WriteAndClose(std::exchange(outDirect, -1), std::string());
    outData.bytes.clear();
    return ShowError(psLocExportAborted, code, outData.name);
}

bool Parse::WriteText(const TextLines& lines, PsFileInfo& info)
{
    if (!info.IsOpened())
        return true;
    const bool utf8 = info.type.GetFlag(psFlagUtf8);
    const std::string& newLine = nl_chr[utf8 ? settings.NewLineUtf8 : settings.NewLineAscii];

    // The whole text is made first and written at once.
    std::string bytes;
    bytes.reserve(Utf8ByteOrderMark.size() + lines.TextSize() + (lines.size() + 1) * newLine.size());
    if (utf8 && info.type.GetFlag(psFlagBom))
        bytes += Utf8ByteOrderMark;
    // An Ascii text file always begins with a new line.
    if (!utf8 && !lines.empty() && !lines[0].empty())
        bytes += newLine;
    for (std::string_view line : lines) {
        bytes += line;
        bytes += newLine;
    }
    info.Write(std::move(bytes));
    return true;
}

bool Parse::WriteUtf8Text(const TextLines& asciiLines, PsFileInfo& info)
{
    // The lines are converted straight into the file's text, which is then written at once.
    std::string bytes;
    if (info.type.GetFlag(psFlagBom))
        bytes = Utf8ByteOrderMark;
    if (!ConvAsciiToUTF8Text(asciiLines, info.type, nl_chr[settings.NewLineUtf8], bytes))
        return false;
    if (info.IsOpened())
        info.Write(std::move(bytes));
    return true;
}

void Parse::CloseOutFile()
{
    if (outDirect >= 0)
        WriteAndClose(std::exchange(outDirect, -1), std::string());
    outData = PsFileInfo();
}

std::string Parse::GetFileNameBase() const
{
    const std::string& path = openedData.name;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
