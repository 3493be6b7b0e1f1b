// The machine-readable report of info, show and export (--report json): one JSON document on standard error
// with an entry per input file, in place of the report text and the error messages. Its layout is the one
// the manual page documents (JSON REPORT), under a version number. Each file's entry is written as soon as the
// file is done, so that a batch holds one file's problems at a time.
#pragma once

#include "cli_args.h"
#include "session.h"

#include <ostream>
#include <string>

class ErrorWatch;

class JsonReport {
public:
    // The layout's version: raised by any change that a reader could trip over (a field removed, renamed or
    // given another meaning); new fields and new problem code names keep it.
    static constexpr int Version = 1;

    // The messages that `errors` keeps from now on are the report's; the document goes to `out`.
    JsonReport(const std::string& command, const ErrorWatch& errors, std::ostream& out);
    ~JsonReport();
    JsonReport(const JsonReport&) = delete;
    JsonReport& operator=(const JsonReport&) = delete;

    // One input file's entry, begun before the file is opened. Does nothing without a report.
    class Entry {
    public:
        // Closes the program opened before, so that the session holds this file or nothing.
        Entry(JsonReport* report, Session& session, const std::string& path);
        // Enters the file as the session now holds it, handled with `status`; returns `status`.
        CliStatus Done(CliStatus status) const;

    private:
        JsonReport* const report;
        Session& session;
    };

    // Enters a usage error as the error of the file being handled; false when no file is, as the error
    // concerns the whole command line.
    bool TakeUsageError(const std::string& message);
    // Ends the document; messages that belong to no file are its top-level error.
    void Finish();

private:
    void Begin(Session& session, const std::string& path);
    void End(CliStatus status, const std::string& usageError);
    // The messages shown since the last call, one a line; empty for none.
    std::string NewMessages();

    // Writes the document's opening up to its array of files, once.
    void WriteOpening();

    const ErrorWatch& errors;
    std::ostream& out;
    const std::string command;
    size_t messagesTaken;
    size_t entriesWritten;
    bool opened;                  // the document's opening has been written
    std::string outsideFiles;     // messages shown outside every file's entry
    Session* current;             // of the file being handled; null between files
    std::string currentPath;
};

// A usage error found while a file is handled: the file's error in the report, or without a report (or
// outside a file) written with the short usage text.
void ReportUsageError(JsonReport* report, const std::string& message);
