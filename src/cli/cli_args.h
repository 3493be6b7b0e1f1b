// The command line of tokenar-cli: what one run asks for, its exit statuses, and the parser of its arguments
// (built on CLI11).
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Exit statuses, from best to worst; a batch ends with the worst of its files.
enum CliStatus {
    cliDone = 0,        // done without conversion problems
    cliProblems = 1,    // done, but the report lists problems
    cliRefused = 2,     // refused; the message went to standard error
    cliUsage = 64,      // the command line asks for something that cannot be done
};

inline CliStatus WorseStatus(CliStatus a, CliStatus b)
{
    return a > b ? a : b;
}

// A usage error found after the arguments were parsed (a type name the tables do not hold, an option that
// does not fit the input file).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One read option, applied after the input file was opened, in command-line order.
enum class ReadOption {
    Source,         // "ascii", "utf8" or "utf8:NAME"
    BasicType,      // a BASIC type name to read with; empty for the common section
    DisplayType,    // a character type name
    ExportBasicType,   // export's BASIC type of the output, which does not change how the input is read
};

struct ReadAction {
    ReadOption option;
    std::string value;
    std::string optionName;   // as the command line spells it, for messages
};

// Output settings given on the command line; the ones left out keep the parser's defaults.
struct OutputOptions {
    std::optional<std::string> charType;
    std::optional<int> newLineAscii;    // index into nl_chr
    std::optional<int> newLineUtf8;     // index into nl_chr
    bool includeBom = false;
    std::optional<int> startAddr;       // index into iStartAddr
};

struct CliRequest {
    std::string command;                    // "types", "info", "show", "export", "check", "tables check",
                                            // "ls", "format", "rewrite", "renumber" or "xref"
    std::optional<std::string> dataDir;     // the folder of the two code tables
    std::vector<std::string> files;
    std::vector<ReadAction> readActions;
    std::string exportTo;                   // "bin", "ascii" or "utf8"; for renumber, empty: the input's form
    std::string output;                     // a file, a folder, or "-" for standard output
    OutputOptions outputOptions;
    bool jsonReport = false;                // --report json
    bool replace = false;                   // --replace: of a file in a disk image, or of format's image
    int tracks = 0;                         // format --tracks; 0: the kind's default
    int sampleRate = 0;                     // --rate of a new recording (format, export); 0: the default
    int bitsPerSample = 0;                  // --bits of a new recording (format, export); 0: the default
    std::string keepTail;                   // export --keep-tail: the file for the bytes after the program's end
    std::string appendTail;                 // export --append-tail: the file whose bytes follow the program's end
    long renumberStart = 10;                // renumber --start
    long renumberStep = 10;                 // renumber --step
    long renumberFrom = 0;                  // renumber --from
};

// The line that --version prints: the program's name and version.
std::string VersionText();

// Whether the command line is "--version" and nothing else: the one request that needs neither the catalogs
// nor the command grammar, so that it can be answered before they are set up.
bool AsksOnlyForVersion(int argc, char** argv);

// Fills `request` from the arguments. Returns true when it is ready to run; otherwise `status` is the exit
// status of a run that ends here: --help and --version (printed, cliDone) or a usage error (printed with
// the short usage text, cliUsage).
bool ParseCommandLine(int argc, char** argv, CliRequest& request, CliStatus& status);

// Writes a usage error's message and the short usage text.
void PrintUsageError(std::ostream& out, const std::string& message);
