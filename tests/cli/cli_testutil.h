// Helpers of the command-line tests: fixtures in bytes, small code tables, the names of the
// corpus files, and a runner that starts the built tokenar-cli and captures its exit status and output.
#pragma once

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace clitest {

// Bytes from a list of numbers, for fixtures written as {0xFF, 0xFF, 0xFF, ...}.
std::string Bytes(std::initializer_list<int> values);

// Intermediate code: the header, one line per (line number, token bytes) with a non-zero link, the end marker.
std::string Program(std::initializer_list<std::pair<int, std::string>> lines);

// Each line of `text`, without its line feed.
std::vector<std::string> Lines(const std::string& text);

struct CliResult {
    int status;         // the exit status; -1 when the program did not exit normally
    std::string out;    // standard output, unless it went to a file of the caller's
    std::string err;
};

struct RunOptions {
    std::string workingDir;     // empty: the test's own
    std::string stdoutPath;     // empty: captured into CliResult::out
    bool appendStdout = false;  // open stdoutPath for appending instead of truncating it
    // Standard output and standard error are one terminal (a pseudo terminal in raw mode); what it shows is
    // captured into CliResult::out.
    bool terminal = false;
    std::string tmpDir;         // not empty: the TMPDIR of the program
    size_t memoryLimit = 0;     // not 0: the address space the program may use, in bytes
    std::vector<std::pair<std::string, std::string>> environment;   // variables set for the program only
    size_t fileSizeLimit = 0;   // not 0: the largest file the program may write, in bytes
    std::string user;           // not empty: the program runs as this user (the tests must run as root)
};

CliResult RunCli(const std::vector<std::string>& args, const RunOptions& options = {});

// The names of the corpus's programs and listings (its files ending in .bas or .txt), sorted.
std::vector<std::string> CorpusFileNames();

// Test code tables: a common section with two dialects, three character types.
extern const char basicTable[];
extern const char charTable[];

// A temporary folder whose "tables" folder holds the test tables; Run passes it with --data.
class CliTest : public ::testing::Test {
protected:
    CliTest();

    std::string Tables() const { return dir.File("tables"); }
    void WriteTables(const std::string& basic, const std::string& chars) const;
    CliResult Run(std::vector<std::string> args, const RunOptions& options = {}) const;
    // Writes `input` to the file "input" and runs `command` on it with `options` behind.
    CliResult RunOnInput(const std::string& command, const std::string& input,
                         const std::vector<std::string>& options) const;

    TempFolder dir;
};

}  // namespace clitest
