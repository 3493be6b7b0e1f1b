// The machine-readable report of info, show and export (--report json): one JSON document on standard error
// with an entry per input file, in place of the report text and the error messages. Its layout is the one
// the manual page documents (JSON REPORT), under a version number.
#pragma once

#include "cli_args.h"
#include "session.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <ostream>
#include <string>

class ErrorWatch;

class JsonReport {
public:
    // The layout's version: raised by any change that a reader could trip over (a field removed, renamed or
    // given another meaning); new fields and new problem code names keep it.
    static constexpr int Version = 1;

    // The messages that `errors` keeps from now on are the report's.
    JsonReport(const std::string& command, const ErrorWatch& errors);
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
    // Writes the document; messages that belong to no file are its top-level error.
    void Write(std::ostream& out) const;

private:
    void Begin(Session& session, const std::string& path);
    void End(CliStatus status, const std::string& usageError);
    // The messages shown since the last call, one a line; empty for none.
    std::string NewMessages();

    const ErrorWatch& errors;
    size_t messagesTaken;
    std::unique_ptr<nlohmann::ordered_json> document;
    std::string outsideFiles;     // messages shown outside every file's entry
    Session* current;             // of the file being handled; null between files
    std::string currentPath;
};

// A usage error found while a file is handled: the file's error in the report, or without a report (or
// outside a file) written with the short usage text.
void ReportUsageError(JsonReport* report, const std::string& message);
