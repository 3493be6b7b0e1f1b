// What every command of tokenar-cli writes with: the presenter through which the engine's messages reach
// standard error, the names of forms, and lines made safe for a terminal.
#pragma once

#include "errorinfo.h"
#include "parse.h"
#include "text_lines.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// While it lives, every message the parser shows is kept and, unless switched off, goes to standard error
// as caption + ": " + message, the caption ("Error") in the user's language like the message.
class ErrorWatch {
public:
    ErrorWatch();
    ~ErrorWatch();
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;

    unsigned Count() const { return static_cast<unsigned>(messages.size()); }
    // The messages shown so far, in order.
    const std::vector<std::string>& Messages() const { return messages; }
    void SetEcho(bool on) { echo = on; }

private:
    bool echo;
    std::vector<std::string> messages;
    PsErrPresenter previous;
};

// Shows the error `code` (with `extra` in parentheses behind it) through the presenter, as the parser shows
// its own.
void ShowError(enumPsErrLocation location, enumPsErrCode code, const std::string& extra = std::string());

// The name of a program's form: "intermediate", "ascii" or "utf8".
const char* FormName(const PsFileType& type);

// Whether `path` names an existing folder (or a symbolic link to one).
bool IsFolder(const std::string& path);

// `text` with every control code made visible: C0 codes other than tab and new line as the control pictures
// U+2400 to U+241F, DEL as U+2421, C1 codes (and lone bytes 0x80 to 0x9F) as their value in angle brackets.
std::string VisibleControls(std::string_view text);
// `text` as it may be written to `out`: with its control codes made visible when `out` is standard output or
// standard error and that is a terminal, unchanged otherwise.
std::string ForStream(const std::ostream& out, std::string_view text);
// Writes the line followed by "\n", as ForStream gives it.
void WriteLine(std::ostream& out, std::string_view line);
// Writes a piece of a line as WriteLine writes the line, and the "\n" after it when it ends the line.
void WriteLinePiece(std::ostream& out, std::string_view piece, bool endsLine);
// Writes each line so.
void WriteLines(std::ostream& out, const TextLines& lines);
