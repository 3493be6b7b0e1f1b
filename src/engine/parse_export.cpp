// Export of the opened program as intermediate code, Ascii text or UTF-8 text, and the writing of text files
// with their new-line sequences and byte order mark.
#include "parse.h"

#include "fileio.h"
#include "program_refs.h"
#include "translate.h"
#include "utf8.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Gathers the pieces of a file into blocks of about 16 KB before handing them on, so that a text of many short
// lines is not written a line at a time; a piece of a block's size or more goes on by itself. The block is
// made once at its full size and used again for each: a small one that does not grow keeps the pages of
// memory that a short run touches few. After the first piece that could not be written, nothing more is.
class PieceGatherer {
public:
    explicit PieceGatherer(const FileContents::PieceWriter& write) : write(write), block(new char[BlockSize]) {}

    void Add(std::string_view piece)
    {
        if (used + piece.size() > BlockSize)
            Flush();
        if (piece.size() >= BlockSize) {
            failed = failed || !write(piece);
        } else {
            // Most pieces are a line or a new line: a copy into the block, without a string's bookkeeping.
            std::memcpy(block.get() + used, piece.data(), piece.size());
            used += piece.size();
        }
    }

    // Hands on what is gathered; false when a piece could not be written.
    bool Finish()
    {
        Flush();
        return !failed;
    }

private:
    static constexpr size_t BlockSize = 16 * 1024;

    void Flush()
    {
        if (used > 0)
            failed = failed || !write(std::string_view(block.get(), used));
        used = 0;
    }

    const FileContents::PieceWriter& write;
    std::unique_ptr<char[]> block;
    size_t used = 0;
    bool failed = false;
};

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
    // A text file is made from the listing as it is written, a piece at a time, instead of in memory.
    std::optional<FileContents> text;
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
        } else {
            text = TextFileContents(asciiLines, outData.type);
            written = text.has_value();
            if (!written)
                abortCode = psErrTooManyInvalidChars;
        }
        if (!inputText && !settings.tailKeptApart)
            ReportBytesAfterEnd(result);
    }
    ClearDisplay();
    ReportToDisplay(result);
    if (abortCode != psErrUnknown)
        return AbortExport(abortCode);
    // A target named by OpenOutFile receives the whole file; an export into memory keeps its bytes.
    if (text && outDirect < 0 && outData.name.empty()) {
        outData.bytes.reserve(text->size);
        text->produce([this](std::string_view piece) {
            outData.bytes += piece;
            return true;
        });
    }
    const FileContents contents = text ? *text : ContentsOf(outData.bytes);
    enumPsErrCode writeFailure = psErrCannotWrite;
    if (outDirect >= 0) {
        if (!WriteAndClose(std::exchange(outDirect, -1), contents))
            outWriteFailed = true;
    } else if (written && !outData.name.empty()) {
        enumPsErrCode why = psErrUnknown;
        if (!WriteWholeFile(outData.name, contents, &why)) {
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
    const ProgramLayout layout =
        ReadProgramLayout(openedData.bytes, static_cast<size_t>(openedData.dataOffset), ProgramLines::Counted);
    const size_t size = layout.TailSize(openedData.bytes.size());
    if (size == 0)
        return;
    // Zeros padding the file to its disk's sectors are not lost.
    if (openedData.bytes.find_first_not_of('\0', layout.TailOffset()) != std::string::npos)
        result.Add(static_cast<long>(layout.lineCount + 1), 0, 0, _("Binary->Ascii"), prErrBytesAfterEnd,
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

std::optional<FileContents> Parse::TextFileContents(std::shared_ptr<const TextLines> lines,
                                                    const PsFileType& type) const
{
    const bool utf8 = type.GetFlag(psFlagUtf8);
    const std::string newLine = nl_chr[utf8 ? settings.NewLineUtf8 : settings.NewLineAscii];
    std::string head;
    if (utf8 && type.GetFlag(psFlagBom))
        head = Utf8ByteOrderMark;
    // An Ascii text file always begins with a new line.
    if (!utf8 && !lines->empty() && !(*lines)[0].empty())
        head = newLine;

    FileContents contents;
    if (!utf8) {
        contents.size = head.size() + lines->TextSize() + lines->size() * newLine.size();
        contents.produce = [lines, head, newLine](const FileContents::PieceWriter& write) {
            PieceGatherer gathered(write);
            gathered.Add(head);
            for (std::string_view line : *lines) {
                gathered.Add(line);
                gathered.Add(newLine);
            }
            return gathered.Finish();
        };
        return contents;
    }
    // The conversion is made once to measure the text and to learn that it completes before a byte is
    // written, and once more as the text is written.
    size_t convertedSize = 0;
    if (!ConvAsciiToUTF8Text(*lines, type, newLine, [&](std::string_view piece) { convertedSize += piece.size(); }))
        return std::nullopt;
    contents.size = head.size() + convertedSize;
    contents.produce = [this, lines, type, head, newLine](const FileContents::PieceWriter& write) {
        PieceGatherer gathered(write);
        gathered.Add(head);
        ConvAsciiToUTF8Text(*lines, type, newLine, [&](std::string_view piece) { gathered.Add(piece); });
        return gathered.Finish();
    };
    return contents;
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
