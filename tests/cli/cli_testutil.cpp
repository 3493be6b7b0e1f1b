// Helpers of the command-line tests (see cli_testutil.h).
#include "cli_testutil.h"
#include "outside_corpus.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace clitest {

// Default keyword table written by each CliTest: bracketed lines open sections (the first with an
// empty name), and each entry line gives a hexadecimal code, a keyword and an optional flag word.
const char basicTable[] =
    "# common keywords, then two dialects\n"
    "[]\n"
    "80,FOR\n"
    "81,GOTO\n"
    "82,PRINT\n"
    "83,REM,comment\n"
    "84,DATA,data\n"
    "85,ELSE,colon\n"
    "[Ext]\n"
    "90,CIRCLE\n"
    "FF80,PLAY\n"
    "[Disk]\n"
    "FF90,DIR\n";

// Default character table; its last section has no entries.
const char charTable[] =
    "[Screen]\n"
    "5E,'\xE2\x86\x91'\n"
    "5F,'\xE2\x86\x90'\n"
    "[Latin]\n"
    "E9,'\xC3\xA9'\n"
    "[Plain]\n";

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

std::string Program(std::initializer_list<std::pair<int, std::string>> lines)
{
    std::string bytes = Bytes({0xFF, 0xFF, 0xFF});
    for (const auto& line : lines) {
        bytes += Bytes({0x26, 0x01, line.first >> 8, line.first & 0xFF});
        bytes += line.second;
        bytes.push_back('\0');
    }
    return bytes + Bytes({0x00, 0x00});
}

namespace {

// Runs only in the forked child; _exit leaves the parent's stdio buffers and exit handlers
// untouched. Exit code 127 marks a setup failure, the same as a failed execv.
void RedirectOrDie(const std::string& file, int flags, int target)
{
    const int fd = open(file.c_str(), flags, 0644);
    if (fd < 0 || dup2(fd, target) < 0)
        _exit(127);
    close(fd);
}

// A pseudo terminal: the test reads what the program shows on it.
class PseudoTerminal {
public:
    // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal. The
    // master descriptor is owned here and closed by the destructor, hence no copies.
    PseudoTerminal() : master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("cannot open a pseudo terminal");
        slaveName = ptsname(master);
    }
    ~PseudoTerminal() { close(master); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // In the child: makes the terminal, in raw mode, its standard output and standard error.
    void BecomeOutputOfChild() const
    {
        // Raw mode turns off output processing, so the bytes read back are exactly those written,
        // with no newline translation.
        const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        termios mode;
        if (slave < 0 || tcgetattr(slave, &mode) != 0)
            _exit(127);
        cfmakeraw(&mode);
        if (tcsetattr(slave, TCSANOW, &mode) != 0 || dup2(slave, STDOUT_FILENO) < 0 || dup2(slave, STDERR_FILENO) < 0)
            _exit(127);
        close(slave);
    }

    // Everything shown until the last program that had the terminal open has closed it.
    std::string ReadAll() const
    {
        std::string shown;
        char chunk[4096];
        // Reads until read returns zero or an error, which is how the end shows once every
        // descriptor of the terminal's other side is closed; the parent never opens that side
        // itself.
        for (;;) {
            const ssize_t got = read(master, chunk, sizeof chunk);
            if (got <= 0)
                return shown;
            shown.append(chunk, static_cast<size_t>(got));
        }
    }

private:
    int master;
    std::string slaveName;
};

// Limits the resource (RLIMIT_AS, RLIMIT_FSIZE) to `bytes` for the child and everything it runs.
void Limit(int resource, size_t bytes)
{
    rlimit limit;
    // Soft and hard limits are equal, so the child cannot raise them again, and they carry across
    // execv.
    limit.rlim_cur = bytes;
    limit.rlim_max = bytes;
    if (setrlimit(resource, &limit) != 0)
        _exit(127);
}

void BecomeUser(const std::string& name)
{
    const passwd* user = getpwnam(name.c_str());
    // Supplementary groups and the group go first, because after setuid the process may no longer
    // change them. Exit code 126 keeps this failure apart from 127.
    if (!user || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)
        _exit(126);
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const RunOptions& options)
{
    const TempFolder capture;
    // With stdoutPath given, output goes to that file and result.out stays empty.
    const std::string outFile = options.stdoutPath.empty() ? capture.File("out") : options.stdoutPath;
    const std::string errFile = capture.File("err");
    std::vector<char*> argv;
    std::string program = TOKENAR_CLI_PATH;
    argv.push_back(&program[0]);
    // execv needs mutable char pointers; the copies live until execv, so the pointers into them
    // stay valid.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    std::unique_ptr<PseudoTerminal> terminal = options.terminal ? std::make_unique<PseudoTerminal>() : nullptr;
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start tokenar-cli");
    if (child == 0) {
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0)
            _exit(127);
        for (const auto& variable : options.environment)
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        if (terminal) {
            terminal->BecomeOutputOfChild();
        } else {
            RedirectOrDie(outFile, O_WRONLY | O_CREAT | (options.appendStdout ? O_APPEND : O_TRUNC), STDOUT_FILENO);
            RedirectOrDie(errFile, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        }
        // TMPDIR is set after options.environment, so it overrides a TMPDIR given there.
        if (!options.tmpDir.empty())
            setenv("TMPDIR", options.tmpDir.c_str(), 1);
        if (options.memoryLimit > 0)
            Limit(RLIMIT_AS, options.memoryLimit);
        if (options.fileSizeLimit > 0)
            Limit(RLIMIT_FSIZE, options.fileSizeLimit);
        if (!options.user.empty())
            BecomeUser(options.user);
        execv(argv[0], argv.data());
        _exit(127);
    }
    CliResult result;
    // The terminal is drained before waitpid, so a child writing more than the terminal buffers is
    // not left blocked.
    if (terminal)
        result.out = terminal->ReadAll();
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    // A child ended by a signal reports -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (!terminal) {
        result.out = options.stdoutPath.empty() ? capture.Read("out") : std::string();
        result.err = capture.Read("err");
    }
    return result;
}

std::vector<std::string> CorpusFileNames()
{
    std::vector<std::string> names;
    std::error_code failed;
    // The error_code overload gives an empty list for a missing folder instead of throwing;
    // sorting makes the order stable.
    for (const fs::directory_entry& entry : fs::directory_iterator(outside_corpus::Dir(), failed)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".bas" || extension == ".txt"))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, so "a\n\nb\n" gives three lines, the middle one empty, and no
    // empty last line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

CliTest::CliTest()
{
    WriteTables(basicTable, charTable);
}

void CliTest::WriteTables(const std::string& basic, const std::string& chars) const
{
    dir.Write("tables/basic_code.dat", basic);
    dir.Write("tables/char_code.dat", chars);
}

CliResult CliTest::Run(std::vector<std::string> args, const RunOptions& options) const
{
    // --data and the table folder go ahead of the caller's arguments.
    args.insert(args.begin(), {"--data", Tables()});
    return RunCli(args, options);
}

CliResult CliTest::RunOnInput(const std::string& command, const std::string& input,
                             const std::vector<std::string>& options) const
{
    // The input goes to a file named "input" in the test folder; the options follow its path, and
    // the run uses default RunOptions.
    std::vector<std::string> args = {command, dir.Write("input", input)};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
}

}  // namespace clitest
