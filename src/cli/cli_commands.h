// The commands of tokenar-cli run against the parser, and the presenter through which the parser's messages
// reach standard error.
#pragma once

#include "cli_args.h"
#include "cli_panel.h"
#include "errorinfo.h"
#include "parse.h"

#include <ostream>

// While it lives, every message the parser shows goes to standard error as "Error: " + message, and is
// counted.
class ErrorWatch {
public:
    ErrorWatch();
    ~ErrorWatch();
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;

    unsigned Count() const { return count; }

private:
    unsigned count;
    PsErrPresenter previous;
};

// Where the command line raises a message of its own (kept with the message, never shown).
enum {
    locStandardOutput = 2001,   // standard output cannot be written
    locOutputIsAnInput = 2002,  // an export would overwrite one of the input files
};

// Shows the error `code` (with `extra` in parentheses behind it) through the presenter, as the parser shows
// its own.
void ShowError(int location, enumPsErrCode code, const wxString& extra = wxString());

// Loads the tables and runs the parsed request; returns the exit status.
CliStatus RunRequest(const CliRequest& request);

// The export command, for one file or a batch.
CliStatus ExportFiles(Parse& parser, const TypeNames& names, const CliRequest& request,
                      const ErrorWatch& errors);

// A command-line argument as a path: its bytes as the file system has them.
wxString PathArgument(const std::string& arg);

// Writes each line as UTF-8 followed by "\n".
void WriteLines(std::ostream& out, const wxArrayString& lines);
