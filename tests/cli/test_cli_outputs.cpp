// tokenar-cli replacing outputs and disk images: refusals that name the file and the reason and leave it as it
// was, replacements that keep the file's owner, mode and hard links, writers of one image one at a time,
// file-size limits and signals that leave no temporary file, and a user without the superuser's rights.
#include "cli_testutil.h"
#include "diskimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace clitest;
namespace fs = std::filesystem;

namespace {

const std::string listing = "10 PRINT \"HI\"\n20 GOTO 10\n";

std::string BlankImage(int tracks = 35)
{
    const DiskResult<std::vector<unsigned char>> blank = DiskImage::Format(tracks);
    return std::string(blank.value->begin(), blank.value->end());
}

// The names of the image file's files, sorted.
std::vector<std::string> ImageFileNames(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    DiskResult<DiskImage> image = DiskImage::Open(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (!image)
        throw std::runtime_error(path + ": " + image.error);
    std::vector<std::string> names;
    for (const DiskDirEntry& entry : image.value->Directory())
        names.push_back(entry.FullName());
    std::sort(names.begin(), names.end());
    return names;
}

// The names in `folder` that a replacement leaves behind when it does not clean up.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".tokenar-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + path);
    return info;
}

class CliOutputs : public CliTest {
protected:
    std::string Input() const { return dir.Write("in.txt", listing); }
};

TEST_F(CliOutputs, EmptyNamesAreUsageErrors)
{
    const std::string input = Input();
    const struct {
        std::vector<std::string> args;
        std::string refusal;
    } cases[] = {
        {{"export", input, "--to", "bin", "-o", ""}, "tokenar-cli: -o: takes a value that is not empty\n"},
        {{"format", dir.File("x.dsk"), "--tracks", ""}, "tokenar-cli: --tracks: takes a value that is not empty\n"},
        {{"--data", "", "types"}, "tokenar-cli: --data: takes a value that is not empty\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, 64) << c.refusal;
        EXPECT_EQ(result.err.rfind(c.refusal, 0), 0u) << result.err;
    }
    EXPECT_FALSE(dir.Exists("x.dsk"));
}

// Each output that cannot be written is refused with exit 2, naming the file and the reason; what was there
// stays, and no temporary file is left.
TEST_F(CliOutputs, RefusedOutputsNameTheReasonAndStayAsTheyWere)
{
    const std::string input = Input();
    dir.Write("out/read-only.bas", "old");
    chmod(dir.File("out/read-only.bas").c_str(), 0444);
    dir.Write("out/image.dsk", BlankImage());
    chmod(dir.File("out/image.dsk").c_str(), 0444);
    fs::create_symlink("nowhere.bas", dir.File("out/dangling.bas"));
    fs::create_directory(dir.File("out/folder.dsk"));
    const std::string longName = dir.File("out/" + std::string(300, 'x') + ".bas");
    const std::string image = dir.File("out/image.dsk");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        // No write bit for anyone: refused even for the superuser, whatever the folder allows.
        {{"export", input, "--to", "ascii", "-o", dir.File("out/read-only.bas")},
         "Error: Permission denied. (" + dir.File("out/read-only.bas") + ")\n"},
        {{"export", input, "--to", "bin", "-o", image + ",NEW.BAS"}, "Error: Permission denied. (" + image + ")\n"},
        {{"format", image, "--replace"}, "Error: Permission denied. (" + image + ")\n"},
        // As a file may not be created through it.
        {{"export", input, "--to", "ascii", "-o", dir.File("out/dangling.bas")},
         "Error: The symbolic link points to no file. (" + dir.File("out/dangling.bas") + ")\n"},
        {{"export", input, "--to", "ascii", "-o", dir.File("missing/x.bas")},
         "Error: The folder does not exist. (" + dir.File("missing/x.bas") + ")\n"},
        {{"export", input, "--to", "ascii", "-o", longName}, "Error: File name is too long. (" + longName + ")\n"},
        {{"format", dir.File("out/folder.dsk"), "--replace"},
         "Error: Not a regular file. (" + dir.File("out/folder.dsk") + ")\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_EQ(dir.Read("out/read-only.bas"), "old");
    EXPECT_EQ(ReadFile(image), BlankImage());
    EXPECT_FALSE(fs::exists(dir.File("out/nowhere.bas")));
    EXPECT_TRUE(fs::is_directory(dir.File("out/folder.dsk")));
    EXPECT_EQ(Temporaries(dir.File("out")), std::vector<std::string>());
}

// Reading an image says why it cannot be read.
TEST_F(CliOutputs, ImagesThatCannotBeReadNameTheReason)
{
    fs::create_directory(dir.File("folder.dsk"));
    ASSERT_EQ(mkfifo(dir.File("fifo.dsk").c_str(), 0644), 0);
    {
        // Sparse: one byte past the largest file that is read.
        const int fd = open(dir.File("huge.dsk").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 16 * 1024 * 1024 + 1), 0);
        close(fd);
    }
    const struct {
        std::string image;
        std::string error;
    } cases[] = {
        {"missing.dsk", "File not found."},
        {"folder.dsk", "Not a regular file."},
        {"fifo.dsk", "Not a regular file."},
        {"huge.dsk", "File is too large."},
    };
    for (const auto& c : cases) {
        const CliResult result = Run({"ls", dir.File(c.image)});
        EXPECT_EQ(result.status, 2) << c.image;
        EXPECT_EQ(result.err, "Error: Cannot open file. (" + dir.File(c.image) + ": " + c.error + ")\n");
    }
}

// The replacement keeps the owner, the group and the permission bits; a file with another hard link is
// written in place, so both names show the new contents.
TEST_F(CliOutputs, ReplacingKeepsOwnerModeAndHardLinks)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "giving a file to another user needs the superuser and the user nobody";
    const std::string input = Input();
    const std::string owned = dir.Write("owned.bas", "old");
    ASSERT_EQ(chown(owned.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(owned.c_str(), 0640), 0);
    const std::string image = dir.Write("owned.dsk", BlankImage());
    ASSERT_EQ(chown(image.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(image.c_str(), 0604), 0);
    const std::string linked = dir.Write("linked.bas", "old");
    ASSERT_EQ(link(linked.c_str(), dir.File("other-name.bas").c_str()), 0);
    const ino_t linkedInode = StatOf(linked).st_ino;

    EXPECT_EQ(Run({"export", input, "--to", "ascii", "-o", owned}).status, 0);
    EXPECT_EQ(Run({"export", input, "--to", "ascii", "-o", image + ",P.BAS"}).status, 0);
    EXPECT_EQ(Run({"export", input, "--to", "ascii", "-o", linked}).status, 0);

    const std::string ascii = "\r10 PRINT \"HI\"\r20 GOTO 10\r";
    for (const std::string& path : {owned, image}) {
        const struct stat info = StatOf(path);
        EXPECT_EQ(info.st_uid, nobody->pw_uid) << path;
        EXPECT_EQ(info.st_gid, nobody->pw_gid) << path;
    }
    EXPECT_EQ(StatOf(owned).st_mode & 07777, 0640u);
    EXPECT_EQ(StatOf(image).st_mode & 07777, 0604u);
    EXPECT_EQ(dir.Read("owned.bas"), ascii);
    EXPECT_EQ(ImageFileNames(image), std::vector<std::string>{"P.BAS"});
    EXPECT_EQ(StatOf(linked).st_ino, linkedInode);
    EXPECT_EQ(StatOf(linked).st_nlink, 2u);
    EXPECT_EQ(dir.Read("other-name.bas"), ascii);
}

// Writers of one image wait for each other: every pair of simultaneous writers lands both files.
TEST_F(CliOutputs, SimultaneousWritersOfAnImageAllLand)
{
    const std::string input = Input();
    constexpr int pairs = 20;
    std::vector<std::future<CliResult>> runs;
    for (int pair = 0; pair < pairs; ++pair) {
        const std::string image = dir.Write("pair" + std::to_string(pair) + ".dsk", BlankImage());
        for (const char* name : {"FIRST.BAS", "SECOND.BAS"}) {
            const std::vector<std::string> args = {"export", input, "--to", "bin", "-o", image + "," + name};
            runs.push_back(std::async(std::launch::async, [args] { return RunCli(args); }));
        }
    }
    for (std::future<CliResult>& run : runs) {
        const CliResult result = run.get();
        EXPECT_EQ(result.status, 0) << result.err;
    }
    for (int pair = 0; pair < pairs; ++pair) {
        EXPECT_EQ(ImageFileNames(dir.File("pair" + std::to_string(pair) + ".dsk")),
                  (std::vector<std::string>{"FIRST.BAS", "SECOND.BAS"}))
            << pair;
    }
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>());
}

// A writer that finds the image held by another waits a bounded time, then gives up with the image as it was.
TEST_F(CliOutputs, AWriterGivesUpOnAnImageHeldTooLong)
{
    const std::string input = Input();
    const std::string image = dir.Write("held.dsk", BlankImage());
    const int held = open(image.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const CliResult result = Run({"export", input, "--to", "bin", "-o", image + ",P.BAS"});
    close(held);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Error: Another program is changing the file; try again later. (" + image + ")\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(image), BlankImage());
}

// A file-size limit fails the write with a message instead of ending the run, and leaves no temporary file.
TEST_F(CliOutputs, AFileSizeLimitIsReportedAndLeavesNothingBehind)
{
    const std::string input = Input();
    const std::string image = dir.File("big.dsk");
    RunOptions limited;
    limited.fileSizeLimit = 64 * 1024;
    const CliResult format = RunCli({"format", image, "--tracks", "80"}, limited);
    EXPECT_EQ(format.status, 2);
    EXPECT_EQ(format.err, "Error: File is too large. (" + image + ")\n");
    EXPECT_FALSE(dir.Exists("big.dsk"));

    const std::string small = dir.Write("small.dsk", BlankImage());
    const CliResult into = Run({"export", input, "--to", "bin", "-o", small + ",P.BAS"}, limited);
    EXPECT_EQ(into.status, 2);
    EXPECT_NE(into.err.find("Error: File is too large. (" + small + ")\n"), std::string::npos) << into.err;
    EXPECT_EQ(ReadFile(small), BlankImage());
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>());
}

// Runs ended by SIGTERM, SIGINT or SIGHUP at many moments of writing a large image leave no temporary file;
// the image is always whole, old or new.
TEST_F(CliOutputs, EndingSignalsLeaveNoTemporaryFile)
{
    const std::string image = dir.Write("image.dsk", BlankImage(80));
    const std::string program = TOKENAR_CLI_PATH;
    int ended = 0;
    for (int run = 0; run < 60; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execl(program.c_str(), program.c_str(), "format", image.c_str(), "--tracks", "80", "--replace",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(static_cast<useconds_t>(run % 20) * 300);
        const int signals[] = {SIGTERM, SIGINT, SIGHUP};
        kill(child, signals[run % 3]);
        int status = 0;
        waitpid(child, &status, 0);
        ended += WIFSIGNALED(status) ? 1 : 0;
        ASSERT_EQ(Temporaries(dir.Path()), std::vector<std::string>()) << "run " << run;
        ASSERT_EQ(ReadFile(image), BlankImage(80)) << "run " << run;
    }
    EXPECT_GT(ended, 0);
}

// As a user without the superuser's rights: an image of another user that is read-only is not changed, even
// in a folder anyone may write to; a folder the user may not write to and an image the user may not read are
// refused naming the reason.
TEST_F(CliOutputs, AnUnprivilegedUserIsRefusedWhatTheFilesForbid)
{
    if (geteuid() != 0 || !getpwnam("nobody"))
        GTEST_SKIP() << "running as another user needs the superuser and the user nobody";
    RunOptions asNobody;
    asNobody.user = "nobody";
    // The test's folder is private; the program as nobody needs to reach the tables and the files.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    fs::permissions(Tables(), fs::perms(0755));
    for (const fs::directory_entry& entry : fs::directory_iterator(Tables()))
        fs::permissions(entry.path(), fs::perms(0644));
    const std::string input = Input();
    fs::create_directory(dir.File("shared"));
    ASSERT_EQ(chmod(dir.File("shared").c_str(), 01777), 0);
    const std::string image = dir.Write("shared/root.dsk", BlankImage());
    ASSERT_EQ(chmod(image.c_str(), 0444), 0);
    const std::string secret = dir.Write("shared/secret.dsk", BlankImage());
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    fs::create_directory(dir.File("closed"));
    ASSERT_EQ(chmod(dir.File("closed").c_str(), 0755), 0);

    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"export", input, "--to", "bin", "-o", image + ",P.BAS"}, "Error: Permission denied. (" + image + ")\n"},
        {{"format", image, "--replace"}, "Error: Permission denied. (" + image + ")\n"},
        {{"export", input, "--to", "ascii", "-o", dir.File("closed/x.bas")},
         "Error: Permission denied. (" + dir.File("closed/x.bas") + ")\n"},
        {{"ls", secret}, "Error: Cannot open file. (" + secret + ": Permission denied.)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--data", Tables()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult result = RunCli(args, asNobody);
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadFile(image), BlankImage());
    EXPECT_EQ(StatOf(image).st_uid, 0u);
    EXPECT_FALSE(dir.Exists("closed/x.bas"));
    EXPECT_EQ(Temporaries(dir.File("shared")), std::vector<std::string>());
}

// A disk image given where a program is expected says how to name a program in it; a batch of an image's
// programs to a form they cannot take shows the usage once.
TEST_F(CliOutputs, AnImageWhereAProgramIsExpectedIsExplained)
{
    const std::string input = Input();
    const std::string image = dir.Write("x.dsk", BlankImage());
    for (const char* name : {"A.BAS", "B.BAS", "C.BAS"})
        ASSERT_EQ(Run({"export", input, "--to", "bin", "-o", image + "," + name}).status, 0);

    const CliResult shown = Run({"show", image});
    EXPECT_EQ(shown.status, 2);
    EXPECT_EQ(shown.err, "Error: File is probably no BASIC data. (" + image + " is a disk image: name a program in it as " +
                             image + ",NAME.BAS, or list its files with tokenar-cli ls " + image + ")\n");

    dir.Write("out/.keep", "");
    const CliResult batch = Run({"export", image, "--to", "bin", "-o", dir.File("out")});
    EXPECT_EQ(batch.status, 64);
    const std::string refusal =
        "tokenar-cli: --to bin: the input is BASIC intermediate code already; export it as ascii or utf8, or with "
        "--basic-type in a BASIC type of the other machine\n";
    size_t refusals = 0;
    for (size_t at = batch.err.find(refusal); at != std::string::npos; at = batch.err.find(refusal, at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 3u) << batch.err;
    EXPECT_EQ(batch.err.find("Usage:"), batch.err.rfind("Usage:")) << batch.err;
    EXPECT_NE(batch.err.find("Usage:"), std::string::npos) << batch.err;
}

// Bytes of a file name, a disk's directory or an argument reach a terminal with their control codes shown as
// placeholders.
TEST_F(CliOutputs, ControlCodesOfNamesAndArgumentsNeverReachATerminal)
{
    const std::string input = Input();
    std::string blank = BlankImage();
    const std::string image = dir.Write("x.dsk", blank);
    ASSERT_EQ(Run({"export", input, "--to", "bin", "-o", image + ",AB.BAS"}).status, 0);
    // The second character of the first directory entry (track 17, sector 3) becomes ESC.
    std::string withEscape = ReadFile(image);
    withEscape[(17 * 18 + 2) * 256 + 1] = '\x1B';
    dir.Write("x.dsk", withEscape);
    const std::string named = dir.Write("\x1B]0;title\x07.bas", listing);
    RunOptions onTerminal;
    onTerminal.terminal = true;
    const struct {
        std::vector<std::string> args;
        std::string placeholder;
    } cases[] = {
        {{"ls", image}, "A\\x1B.BAS"},   // a name is listed in the spelling that opens it
        {{"check", named}, "\xE2\x90\x9B]0;title\xE2\x90\x87.bas"},
        {{"export", input, "--to", "\x1B[2J", "-o", dir.File("y.bas")}, "\xE2\x90\x9B[2J"},
        {{"export", input, "--to", "bin", "-o", "\x1B[2J/y.bas"}, "\xE2\x90\x9B[2J/y.bas"},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(c.args, onTerminal);
        EXPECT_NE(result.out.find(c.placeholder), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << result.out;
    }
}

}  // namespace
