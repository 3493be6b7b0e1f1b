// Whole-file reads and single-piece writes on the POSIX file interface, so that a path is used exactly as
// its bytes are given and an output is replaced only when it is complete.
#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    // Hands the descriptor over: it is no longer closed here.
    int Release() { return std::exchange(fd, -1); }
    // Closes now; false when the close reports a failure (a write that did not reach the disk).
    bool Close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Writes every piece of `contents` into `fd`.
bool WriteContents(int fd, const FileContents& contents)
{
    return contents.produce([fd](std::string_view piece) { return WriteAll(fd, piece); });
}

// The folder part of `path` ("." when it has none), for the temporary file beside the target.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The error code that tells the user why a file could not be opened or read.
enumPsErrCode ReadErrorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return psErrFileNotFound;
    case EACCES:
    case EPERM: return psErrPermissionDenied;
    case ENAMETOOLONG: return psErrNameTooLong;
    case ENOMEM: return psErrNotEnoughMemory;
    case EFBIG:
    case EOVERFLOW: return psErrFileTooLarge;
    default: return psErrCannotOpen;
    }
}

// The error code that tells the user why a file could not be written.
enumPsErrCode WriteErrorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return psErrFolderNotFound;
    case EACCES:
    case EPERM: return psErrPermissionDenied;
    case EROFS: return psErrReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT: return psErrDiskFull;
    case EFBIG: return psErrFileTooLarge;
    case ENAMETOOLONG: return psErrNameTooLong;
    case EISDIR: return psErrNotRegularFile;
    case ENOMEM: return psErrNotEnoughMemory;
    default: return psErrCannotWrite;
    }
}

// The temporary files being written, removed by a signal that ends the process before they are renamed: one
// for a single write, up to MaxPendingTemporaries while a batch groups its writes (and one beside them for an
// update under a lock, which writes at once). Only what a signal handler may touch.
constexpr size_t MaxPendingTemporaries = 64;
char pendingTemporaries[MaxPendingTemporaries + 1][PATH_MAX];
volatile std::sig_atomic_t pendingTemporaryCount = 0;

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction endingSignalsBefore[std::size(EndingSignals)];
struct sigaction fileSizeBefore;
int guardDepth = 0;   // guards alive; the handlers are set by the first and restored by the last

void RemoveTemporariesAndEnd(int signal)
{
    for (std::sig_atomic_t i = 0; i < pendingTemporaryCount; ++i)
        ::unlink(pendingTemporaries[i]);
    for (size_t i = 0; i < std::size(EndingSignals); ++i) {
        if (EndingSignals[i] == signal)
            ::sigaction(signal, &endingSignalsBefore[i], nullptr);
    }
    // Delivered with the handler before, once this one returns.
    ::raise(signal);
}

sigset_t EndingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals)
        sigaddset(&set, signal);
    return set;
}

// While one lives, a signal that ends the process first removes the pending temporary files, and a
// file-size limit makes a write fail with EFBIG instead of ending the process. Guards nest: a batch's guard
// covers the writes inside it.
class TemporaryFileGuard {
public:
    TemporaryFileGuard()
    {
        if (guardDepth++ > 0)
            return;
        struct sigaction removing {};
        removing.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&removing.sa_mask);
        for (size_t i = 0; i < std::size(EndingSignals); ++i) {
            ::sigaction(EndingSignals[i], nullptr, &endingSignalsBefore[i]);
            // A signal the process ignores stays ignored.
            if (endingSignalsBefore[i].sa_handler != SIG_IGN)
                ::sigaction(EndingSignals[i], &removing, nullptr);
        }
        struct sigaction ignoring {};
        ignoring.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignoring, &fileSizeBefore);
    }
    ~TemporaryFileGuard()
    {
        if (--guardDepth > 0)
            return;
        pendingTemporaryCount = 0;
        for (size_t i = 0; i < std::size(EndingSignals); ++i)
            ::sigaction(EndingSignals[i], &endingSignalsBefore[i], nullptr);
        ::sigaction(SIGXFSZ, &fileSizeBefore, nullptr);
    }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

    // Makes a new temporary file in `folder`; its descriptor, or -1 with errno set. The ending signals are
    // held back while it is made, so that no file is made that the handler does not know of.
    static int Create(const std::string& folder)
    {
        const std::string pattern = folder + "/.tokenar-XXXXXX";
        if (pattern.size() >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const sigset_t ending = EndingSignalSet();
        sigset_t before;
        ::sigprocmask(SIG_BLOCK, &ending, &before);
        char* name = pendingTemporaries[pendingTemporaryCount];
        pattern.copy(name, pattern.size());
        name[pattern.size()] = '\0';
        const int fd = ::mkstemp(name);
        const int error = errno;
        if (fd >= 0)
            pendingTemporaryCount = pendingTemporaryCount + 1;
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
        return fd;
    }
    // The name of the temporary file made last.
    static std::string Name() { return pendingTemporaries[pendingTemporaryCount - 1]; }
    // How many temporary files are pending; a batch makes no more than MaxPendingTemporaries at once.
    static size_t Pending() { return static_cast<size_t>(pendingTemporaryCount); }
    // The temporary files made last, from the `first` pending one on, have been renamed or removed.
    static void ForgetFrom(size_t first) { pendingTemporaryCount = static_cast<std::sig_atomic_t>(first); }
};

// Makes sure the folder's entries (a rename into it) reach the disk.
bool SyncFolderNow(const std::string& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.Get() >= 0 && ::fsync(fd.Get()) == 0;
}

// A complete temporary file of a batch, not yet synced nor renamed over its target.
struct PendingRename {
    int fd;
    std::string temporary;
    std::string target;
};

// What a batch's grouped writes hold while a GroupedWrites lives: the renames not yet done, the folders
// to sync once they are, and the first failure met in a group written before.
struct WriteGroup {
    TemporaryFileGuard guard;
    std::vector<PendingRename> renames;
    std::set<std::string> folders;
    std::optional<GroupedWriteFailure> failure;
};
std::optional<WriteGroup> grouped;
// An update of a file under its lock writes at once, so that the lock covers its rename.
int exclusiveUpdates = 0;

// While one lives, writes are not grouped.
struct ExclusiveUpdate {
    ExclusiveUpdate() { ++exclusiveUpdates; }
    ~ExclusiveUpdate() { --exclusiveUpdates; }
    ExclusiveUpdate(const ExclusiveUpdate&) = delete;
    ExclusiveUpdate& operator=(const ExclusiveUpdate&) = delete;
};

bool WritesGrouped()
{
    return grouped && exclusiveUpdates == 0;
}

// Syncs the data of every pending file: the file systems that hold them once each, which also reports a
// write error met since the first file on it was made. Only when one reports an error are the files synced
// one by one, to find the one that failed (its `unsynced`, with errno set): a sync of each file costs a flush
// of the disk's cache each. False when a file could not be synced.
bool SyncPendingFiles(const std::vector<PendingRename>& renames, const PendingRename*& unsynced)
{
    std::set<dev_t> synced;
    bool failed = false;
    for (const PendingRename& rename : renames) {
        struct stat info;
        const bool known = ::fstat(rename.fd, &info) == 0;
        if (!known || (synced.insert(info.st_dev).second && ::syncfs(rename.fd) != 0))
            failed = true;
    }
    for (size_t i = 0; failed && i < renames.size(); ++i) {
        if (::fsync(renames[i].fd) != 0) {
            unsynced = &renames[i];
            return false;
        }
    }
    return true;
}

// Syncs the pending files of the batch, renames each over its target, and syncs the folders. When the data
// cannot be synced, no file of the group is renamed: every target keeps its old contents.
void CommitGroupedWrites()
{
    WriteGroup& group = *grouped;
    const PendingRename* unsynced = nullptr;
    const bool synced = SyncPendingFiles(group.renames, unsynced);
    const int syncError = errno;
    for (const PendingRename& rename : group.renames) {
        const bool closed = ::close(rename.fd) == 0;
        if (synced && closed && ::rename(rename.temporary.c_str(), rename.target.c_str()) == 0) {
            group.folders.insert(FolderOf(rename.target));
            continue;
        }
        const int error = !synced ? syncError : errno;
        ::unlink(rename.temporary.c_str());
        if (!group.failure)
            group.failure = GroupedWriteFailure{unsynced ? unsynced->target : rename.target, WriteErrorOf(error)};
    }
    group.renames.clear();
    TemporaryFileGuard::ForgetFrom(0);
    for (const std::string& folder : group.folders) {
        if (!SyncFolderNow(folder) && !group.failure)
            group.failure = GroupedWriteFailure{folder, WriteErrorOf(errno)};
    }
    group.folders.clear();
}

// Syncs the complete temporary file and renames it over `target`, or leaves both to the batch's grouped
// writes; false with errno set when it failed, the temporary file then left to the caller to remove.
bool SyncAndRename(FileDescriptor& fd, const std::string& temporary, const std::string& target)
{
    if (WritesGrouped()) {
        grouped->renames.push_back({fd.Release(), temporary, target});
        return true;
    }
    if (::fsync(fd.Get()) != 0 || !fd.Close() || ::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    TemporaryFileGuard::ForgetFrom(TemporaryFileGuard::Pending() - 1);
    return SyncFolderNow(FolderOf(target));
}

// Writes the complete `contents` into the existing regular file `target`, which keeps its identity: its inode,
// hard links, owner and permissions. The space is claimed before a byte is written, so that a full disk or
// a file-size limit leaves the old contents as they were.
enumPsErrCode WriteInPlace(const std::string& target, const FileContents& contents)
{
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return WriteErrorOf(errno);
    if (contents.size > 0) {
        const int claimed = ::posix_fallocate(fd.Get(), 0, static_cast<off_t>(contents.size));
        if (claimed != 0 && claimed != EOPNOTSUPP && claimed != EINVAL)
            return WriteErrorOf(claimed);
    }
    if (!WriteContents(fd.Get(), contents) || ::ftruncate(fd.Get(), static_cast<off_t>(contents.size)) != 0 ||
        ::fsync(fd.Get()) != 0)
        return WriteErrorOf(errno);
    return fd.Close() ? psErrUnknown : WriteErrorOf(errno);
}

// Gives the new file the old one's owner and group; false when that is not allowed (only the superuser may
// give a file away).
bool TakeOwnership(int fd, const struct stat& old)
{
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return false;
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid)
        return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

// What came of writing a temporary file and renaming it over the target.
enum class RenameOutcome { Written, Failed, OwnerNotKept };

RenameOutcome WriteByRename(const std::string& target, const FileContents& contents, mode_t mode,
                            const struct stat* old, enumPsErrCode& why)
{
    if (WritesGrouped() && grouped->renames.size() == MaxPendingTemporaries)
        CommitGroupedWrites();
    TemporaryFileGuard guard;
    FileDescriptor fd(TemporaryFileGuard::Create(FolderOf(target)));
    if (fd.Get() < 0) {
        why = WriteErrorOf(errno);
        return RenameOutcome::Failed;
    }
    const std::string temporary = TemporaryFileGuard::Name();
    RenameOutcome outcome = RenameOutcome::Written;
    if (old && !TakeOwnership(fd.Get(), *old))
        outcome = RenameOutcome::OwnerNotKept;
    // The permission bits are set after the owner, as a change of owner clears the set-user-ID bits.
    else if (!WriteContents(fd.Get(), contents) || ::fchmod(fd.Get(), mode) != 0 || !SyncAndRename(fd, temporary, target))
        outcome = RenameOutcome::Failed;
    if (outcome != RenameOutcome::Written) {
        why = WriteErrorOf(errno);
        if (TemporaryFileGuard::Pending() > 0 && TemporaryFileGuard::Name() == temporary) {
            ::unlink(temporary.c_str());
            TemporaryFileGuard::ForgetFrom(TemporaryFileGuard::Pending() - 1);
        }
    }
    return outcome;
}

// Whether the user may change the existing file `info` describes: what its permissions grant the user, and
// never a file that no one may write, whoever the user is.
bool MayChange(const std::string& path, const struct stat& info)
{
    return (info.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

enumPsErrCode ReplaceRegularFile(const std::string& target, const FileContents& contents, const struct stat& info)
{
    if (!MayChange(target, info))
        return psErrPermissionDenied;
    if (info.st_nlink > 1)
        return WriteInPlace(target, contents);
    enumPsErrCode why = psErrUnknown;
    switch (WriteByRename(target, contents, info.st_mode & 07777, &info, why)) {
    case RenameOutcome::Written: return psErrUnknown;
    case RenameOutcome::OwnerNotKept: return WriteInPlace(target, contents);
    case RenameOutcome::Failed: break;
    }
    return why;
}

enumPsErrCode WriteNewFile(const std::string& target, const FileContents& contents)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    enumPsErrCode why = psErrUnknown;
    WriteByRename(target, contents, 0666 & ~mask, nullptr, why);
    return why;
}

// Writes the file `path` names, through any symbolic link; the reason when it fails.
enumPsErrCode WriteFileAt(const std::string& path, const FileContents& contents)
{
    if (path.empty())
        return psErrFileNotFound;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? WriteNewFile(path, contents) : WriteErrorOf(errno);
    std::string target = path;
    if (S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::stat(path.c_str(), &info) != 0)
            return errno == ENOENT ? psErrDanglingLink : WriteErrorOf(errno);
        if (!::realpath(path.c_str(), resolved))
            return WriteErrorOf(errno);
        target = resolved;
    }
    if (S_ISDIR(info.st_mode))
        return psErrNotRegularFile;
    if (!S_ISREG(info.st_mode)) {
        TemporaryFileGuard fileSizeLimitOnly;
        return WriteAndClose(OpenDirectTarget(target), contents) ? psErrUnknown : WriteErrorOf(errno);
    }
    return ReplaceRegularFile(target, contents, info);
}

}  // namespace

namespace {

// Reads at most `limit` bytes of the regular file `path` into `bytes`; a longer file is an error
// (psErrFileTooLarge) when `whole`, otherwise cut at `limit`.
enumPsErrCode ReadRegularFile(const std::string& path, size_t limit, bool whole, std::string& bytes)
{
    bytes.clear();
    if (path.empty())
        return psErrFileNotFound;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return ReadErrorOf(errno);
    if (!S_ISREG(info.st_mode))
        return psErrNotRegularFile;
    if (whole && info.st_size > static_cast<off_t>(limit))
        return psErrFileTooLarge;
    // Without O_NONBLOCK a file swapped for a FIFO between the test above and the opening would block.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return ReadErrorOf(errno);
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return psErrNotRegularFile;
    // Read straight into `bytes`, sized for the file and one byte more, which shows a file that has grown.
    bytes.resize(std::min(limit, static_cast<size_t>(info.st_size)) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(std::min(limit + 1, 2 * bytes.size()));
        const ssize_t got = ::read(fd.Get(), &bytes[filled], bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.clear();
            return ReadErrorOf(errno);
        }
        if (got == 0) {
            bytes.resize(filled);
            return psErrUnknown;
        }
        filled += static_cast<size_t>(got);
        // A file that grows while it is read is bounded all the same.
        if (filled > limit) {
            bytes.resize(whole ? 0 : limit);
            return whole ? psErrFileTooLarge : psErrUnknown;
        }
    }
}

}  // namespace

enumPsErrCode ReadWholeFile(const std::string& path, std::string& bytes)
{
    return ReadRegularFile(path, MaxReadFileSize, true, bytes);
}

enumPsErrCode ReadFileHead(const std::string& path, size_t size, std::string& bytes)
{
    return ReadRegularFile(path, size, false, bytes);
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectTarget(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

int OpenDirectTarget(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileContents ContentsOf(const std::string& bytes)
{
    return {bytes.size(), [&bytes](const FileContents::PieceWriter& write) { return write(bytes); }};
}

bool WriteAndClose(int fd, const FileContents& contents)
{
    FileDescriptor target(fd);
    return WriteContents(target.Get(), contents) && target.Close();
}

bool WriteAndClose(int fd, const std::string& bytes)
{
    return WriteAndClose(fd, ContentsOf(bytes));
}

GroupedWrites::GroupedWrites()
{
    grouped.emplace();
}

GroupedWrites::~GroupedWrites()
{
    Commit();
    grouped.reset();
}

std::optional<GroupedWriteFailure> GroupedWrites::Commit()
{
    CommitGroupedWrites();
    return std::exchange(grouped->failure, std::nullopt);
}

enumPsErrCode WriteRefusalOf(const std::string& path)
{
    if (path.empty())
        return psErrFileNotFound;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return WriteErrorOf(errno);
        const std::string folder = FolderOf(path);
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return psErrFolderNotFound;
        return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0 ? psErrUnknown : WriteErrorOf(errno);
    }
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? psErrDanglingLink : WriteErrorOf(errno);
    if (S_ISDIR(info.st_mode))
        return psErrNotRegularFile;
    return !S_ISREG(info.st_mode) || MayChange(path, info) ? psErrUnknown : psErrPermissionDenied;
}

bool WriteWholeFile(const std::string& path, const FileContents& contents, enumPsErrCode* why)
{
    const enumPsErrCode failure = WriteFileAt(path, contents);
    if (why)
        *why = failure;
    return failure == psErrUnknown;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, enumPsErrCode* why)
{
    return WriteWholeFile(path, ContentsOf(bytes), why);
}

enumPsErrCode UpdateFileExclusively(const std::string& path, const std::function<void()>& update)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(FileLockWaitMilliseconds);
    const ExclusiveUpdate writesAtOnce;
    for (;;) {
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (fd.Get() < 0 && errno == ENOENT) {
            update();
            return psErrUnknown;
        }
        if (fd.Get() < 0)
            return ReadErrorOf(errno);
        while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return ReadErrorOf(errno);
            if (std::chrono::steady_clock::now() >= giveUp)
                return psErrFileBusy;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The update before may have renamed a new file over the path: then it is that file that is locked.
        struct stat locked;
        struct stat named;
        if (::fstat(fd.Get(), &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            update();
            return psErrUnknown;
        }
    }
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
