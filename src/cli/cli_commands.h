// The commands of tokenar-cli run against a session on the parser, the checks and the application of the read
// options, and the presenter through which the parser's messages reach standard error.
#pragma once

#include "cli_args.h"
#include "errorinfo.h"
#include "parse.h"
#include "session.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

class JsonReport;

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

// The folder that the code tables are read from: --data's, or the one beside the program (or of its
// installation); ends with a separator.
std::string TableFolder(const std::optional<std::string>& dataDir);

// Loads the tables and runs the parsed request; returns the exit status.
CliStatus RunRequest(const CliRequest& request);

// The character type the tables know by `name`; throws UsageError naming `option` and listing the known
// names when they know none.
const std::string& KnownCharType(const Session& session, const std::string& name, const std::string& option);

// Checks the type names of the read options against the tables; throws UsageError for an unknown one.
void CheckReadOptions(const Session& session, const std::vector<ReadAction>& actions);

// Opens `path` and applies the read options in order, as the panel's controls do. False when the parser
// refused the file (it has shown its message); throws UsageError for a text form asked of intermediate code.
bool OpenWithReadOptions(Session& session, const std::string& path, const std::vector<ReadAction>& actions);

// The export command, for one file or a batch; with a report, each file is entered there instead of the
// report text on standard error.
CliStatus ExportFiles(Session& session, const CliRequest& request, const ErrorWatch& errors, JsonReport* report);

// The check command: one line per file on standard output (cli_check.cpp).
CliStatus CheckFiles(Session& session, const CliRequest& request, const ErrorWatch& errors);

// The command "tables check": the warnings about the two code tables in `folder` (cli_tables.cpp).
CliStatus CheckTableFiles(const std::string& folder);

// `text` with every control code made visible: C0 codes other than tab and new line as the control pictures
// U+2400 to U+241F, DEL as U+2421, C1 codes (and lone bytes 0x80 to 0x9F) as their value in angle brackets.
std::string VisibleControls(std::string_view text);
// `text` as it may be written to `out`: with its control codes made visible when `out` is standard output or
// standard error and that is a terminal, unchanged otherwise.
std::string ForStream(const std::ostream& out, std::string_view text);
// Writes each line followed by "\n", as ForStream gives it.
void WriteLines(std::ostream& out, const TextLines& lines);
