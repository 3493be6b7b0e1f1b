// The commands of tokenar-cli run against a session on the parser, the checks and the application of the read
// options.
#pragma once

#include "cli_args.h"
#include "cli_output.h"
#include "parse.h"
#include "session.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

class JsonReport;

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

// Opens `path` (a file or CONTAINER,REFERENCE) and applies the read options in order, as the panel's controls
// do; damage read around in a container goes to standard error as warnings. False when the file was refused
// (its message has been shown); throws UsageError for a text form asked of intermediate code.
// A container given as the file is refused with a hint how to name a program in it, unless the caller has
// already taken the containers among its inputs apart (`containersExpanded`); `bytes`, when given, are the
// file's content as the caller read it, opened instead of reading the file again.
bool OpenWithReadOptions(Session& session, const std::string& path, const std::vector<ReadAction>& actions,
                         bool containersExpanded = false, std::optional<std::string> bytes = std::nullopt);

// The export command, for one file or a batch; with a report, each file is entered there instead of the
// report text on standard error.
CliStatus ExportFiles(Session& session, const CliRequest& request, JsonReport* report);

// The check command: one line per file on standard output (cli_check.cpp).
CliStatus CheckFiles(Session& session, const CliRequest& request, const ErrorWatch& errors);

// The command "tables check": the warnings about the two code tables in `folder` (cli_tables.cpp).
CliStatus CheckTableFiles(const std::string& folder);
