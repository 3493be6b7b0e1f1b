// Export of the opened program as intermediate code, Ascii text or UTF-8 text, and the writing of text files
// with their new-line sequences and byte order mark.
#include "parse.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <fcntl.h>

#include <string>

namespace {

enum {
    locSameFile = 393,
    locCannotOpenOut = 402,
    locWriteFailed = 410,
};

const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Opens `path` as wxFile::Open does in write mode (created, truncated, permissions 0666 less the umask), but
// without waiting: a FIFO that nobody reads cannot be opened, instead of blocking until someone does.
bool OpenForWriting(wxFile& file, const wxString& path)
{
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Attach(fd);
    return true;
}

// Appends `text` in the byte encoding of `conv`; false when some character has no encoding there.
bool AppendEncoded(std::string& bytes, const wxString& text, const wxMBConv& conv)
{
    if (text.empty())
        return true;
    const wxScopedCharBuffer encoded = text.mb_str(conv);
    if (encoded.length() == 0)
        return false;
    bytes.append(encoded.data(), encoded.length());
    return true;
}

// Reads the opened program from where its handle stands as Ascii text lines. Intermediate code is decoded
// with `outType`'s BASIC type; UTF-8 text is mapped to the machine's codes with its own character type.
void ReadProgramAsAscii(Parse& parser, PsFileInfo& input, PsFileType& outType, wxArrayString& asciiLines,
                        ParseResult& result)
{
    if (!input.type.GetFlag(psFlagText)) {
        parser.ReadBinaryToAscii(input, outType, asciiLines, &result);
    } else if (!input.type.GetFlag(psFlagUtf8)) {
        parser.ReadAsciiText(input, asciiLines, false);
    } else {
        wxArrayString textLines;
        parser.ReadAsciiText(input, textLines, true);
        parser.ConvUTF8ToAscii(input.type, textLines, &asciiLines, &result);
    }
}

}  // namespace

bool Parse::OpenOutFile(const wxString& path, PsFileType& type)
{
    const wxFileName target(path, wxPATH_NATIVE);
    if (target.SameAs(openedData.name, wxPATH_NATIVE))
        return ShowError(locSameFile, psErrSameFile);

    outData.name = target;
    outData.type = type;
    openedData.type.SetBasicType(type.GetBasicType());
    bool opened;
    {
        wxLogNull quiet;
        opened = OpenForWriting(outData.file, target.GetFullPath());
    }
    if (!opened)
        return ShowError(locCannotOpenOut, psErrCannotWrite);
    return true;
}

bool Parse::ExportData()
{
    if (!IsOpenedDataFile())
        return false;
    outWriteFailed = false;
    ParseResult result;
    SeekToDataStart(openedData);
    outData.type.SetFlag(psFlagBom, IncludeBOM);

    const bool inputText = openedData.type.GetFlag(psFlagText);
    const bool outputText = outData.type.GetFlag(psFlagText);
    bool written = false;
    if (inputText || outputText) {
        wxArrayString asciiLines;
        ReadProgramAsAscii(*this, openedData, outData.type, asciiLines, result);
        if (!outputText) {
            written = ParseAsciiToBinary(openedData.type, asciiLines, outData, &result);
        } else if (outData.type.GetFlag(psFlagUtf8)) {
            wxArrayString utf8Lines;
            ConvAsciiToUTF8(asciiLines, outData.type, &utf8Lines, nullptr);
            written = WriteText(utf8Lines, outData);
        } else {
            written = WriteText(asciiLines, outData);
        }
    }
    // A failing close may be the first sign of a write that did not reach the disk.
    if (outData.file.IsOpened()) {
        wxLogNull quiet;
        if (!outData.file.Close())
            outWriteFailed = true;
    }

    ClearDisplay();
    ReportToDisplay(result);
    if (outWriteFailed)
        return ShowError(locWriteFailed, psErrCannotWrite);
    if (result.GetCount() > 0)
        return false;
    parsedData.Add(_("----- Complete. -----"));
    parsedData.Add(wxString());
    return written;
}

bool Parse::WriteText(wxArrayString& lines, PsFileInfo& info)
{
    if (!info.file.IsOpened())
        return true;
    const bool utf8 = info.type.GetFlag(psFlagUtf8);
    const wxMBConv& conv = utf8 ? static_cast<const wxMBConv&>(wxConvUTF8) : wxConvISO8859_1;
    std::string newLine;
    AppendEncoded(newLine, nl_chr[utf8 ? NewLineUtf8 : NewLineAscii], wxConvISO8859_1);

    // The whole text is encoded first and written at once.
    std::string bytes;
    if (utf8 && info.type.GetFlag(psFlagBom))
        bytes = utf8ByteOrderMark;
    // An Ascii text file always begins with a new line.
    if (!utf8 && !lines.empty() && !lines[0].empty())
        bytes = newLine;
    for (const wxString& line : lines) {
        // A line that cannot be encoded is left out; the export then reports a failed write.
        if (!AppendEncoded(bytes, line, conv))
            outWriteFailed = true;
        bytes += newLine;
    }
    WriteString(info, bytes);
    return true;
}

void Parse::CloseOutFile()
{
    if (!outData.file.IsOpened())
        return;
    wxLogNull quiet;
    outData.file.Close();
}

wxString Parse::GetFileNameBase() const
{
    return openedData.name.GetName();
}
