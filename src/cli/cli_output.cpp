// The presenter of tokenar-cli's messages, the names of forms, and lines made safe for a terminal.
#include "cli_output.h"

#include "ascii_text.h"
#include "utf8.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace {

// A C1 code, shown as its value between angle brackets.
std::string HexPlaceholder(unsigned char code)
{
    return "<" + HexByte(code) + ">";
}

}  // namespace

ErrorWatch::ErrorWatch() : echo(true)
{
    previous = SetPsErrPresenter([this](enumPsErrType, enumPsErrCode, const std::string& caption,
                                        const std::string& message) {
        // The line in one piece, as standard error writes each piece at once.
        if (echo)
            std::cerr << caption + ": " + ForStream(std::cerr, message) + "\n";
        messages.push_back(message);
    });
}

ErrorWatch::~ErrorWatch()
{
    SetPsErrPresenter(previous);
}

void ShowError(enumPsErrLocation location, enumPsErrCode code, const std::string& extra)
{
    PsErrInfo error;
    error.SetInfo(location, psErrTypeError, code, extra);
    error.ShowMsgBox();
}

const char* FormName(const PsFileType& type)
{
    if (!type.GetFlag(psFlagText))
        return "intermediate";
    return type.GetFlag(psFlagUtf8) ? "utf8" : "ascii";
}

bool IsFolder(const std::string& path)
{
    std::error_code failed;
    return std::filesystem::is_directory(path, failed);
}

std::string VisibleControls(std::string_view text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    std::string shown;
    shown.reserve(text.size());
    while (p < end) {
        const unsigned char b = *p;
        const size_t sequence = b >= 0x80 ? Utf8SequenceLength(p, end) : 1;
        if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F) {
            // The control pictures U+2400 to U+241F, and U+2421 for DEL.
            AppendUtf8(shown, b == 0x7F ? 0x2421 : 0x2400 + b);
        } else if (sequence == 2 && b == 0xC2 && p[1] < 0xA0) {
            shown += HexPlaceholder(p[1]);   // U+0080 to U+009F
        } else if (sequence == 0 && b < 0xA0) {
            shown += HexPlaceholder(b);      // a lone byte that an 8-bit terminal takes for a C1 code
        } else {
            shown.append(reinterpret_cast<const char*>(p), sequence == 0 ? 1 : sequence);
        }
        p += sequence == 0 ? 1 : sequence;
    }
    return shown;
}

std::string ForStream(const std::ostream& out, std::string_view text)
{
    // Asked of the system once a run rather than for every line of every report of a batch.
    static const bool outputIsTerminal = isatty(STDOUT_FILENO);
    static const bool errorIsTerminal = isatty(STDERR_FILENO);
    const bool terminal = &out == &std::cout ? outputIsTerminal : &out == &std::cerr && errorIsTerminal;
    return terminal ? VisibleControls(text) : std::string(text);
}

namespace {

// Where a long line is cut into pieces: near every 64 KB, never inside a UTF-8 sequence, so that each piece
// is made visible as the whole line would be.
constexpr size_t LinePieceSize = 65536;

size_t PieceEnd(std::string_view line, size_t begin)
{
    size_t end = begin + LinePieceSize;
    if (end >= line.size())
        return line.size();
    for (int back = 0; back < 3 && end > begin + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80; ++back)
        --end;
    return end;
}

}  // namespace

void WriteLine(std::ostream& out, std::string_view line)
{
    // A line of ordinary length goes out with its new line in one write, as standard error is not buffered;
    // a long one in pieces, without a copy of the whole.
    if (line.size() <= LinePieceSize) {
        const std::string shown = ForStream(out, line) + '\n';
        out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
        return;
    }
    WriteLinePiece(out, line, false);
    out.put('\n');
}

void WriteLinePiece(std::ostream& out, std::string_view piece, bool endsLine)
{
    if (endsLine) {
        WriteLine(out, piece);
        return;
    }
    for (size_t begin = 0; begin < piece.size();) {
        const size_t end = PieceEnd(piece, begin);
        const std::string shown = ForStream(out, piece.substr(begin, end - begin));
        out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
        begin = end;
    }
}

void WriteLines(std::ostream& out, const TextLines& lines)
{
    for (std::string_view line : lines)
        WriteLine(out, line);
}
