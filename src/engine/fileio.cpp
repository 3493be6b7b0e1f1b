// Whole-file reads and single-piece writes on the POSIX file interface, so that a path is used exactly as
// its bytes are given and an output is replaced only when it is complete.
#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool WriteAll(int fd, const std::string& bytes)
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

// The folder part of `path` ("." when it has none), for the temporary file beside the target.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link finally points to; `path` itself when it is no link or cannot be resolved.
std::string LinkTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool WriteByRename(const std::string& target, const std::string& bytes, mode_t mode)
{
    std::string pattern = FolderOf(target) + "/.tokenar-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor fd(::mkstemp(name.data()));
    if (fd.Get() < 0)
        return false;
    const std::string temporary(name.data());
    const bool written = WriteAll(fd.Get(), bytes) && ::fchmod(fd.Get(), mode) == 0 &&
                         fd.Close() && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written)
        ::unlink(temporary.c_str());
    return written;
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
    bytes.reserve(std::min(limit, static_cast<size_t>(info.st_size)));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ReadErrorOf(errno);
        if (got == 0)
            return psErrUnknown;
        // A file that grows while it is read is bounded all the same.
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            if (!whole) {
                bytes.append(chunk, limit - bytes.size());
                return psErrUnknown;
            }
            bytes.clear();
            return psErrFileTooLarge;
        }
        bytes.append(chunk, static_cast<size_t>(got));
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

bool WriteAndClose(int fd, const std::string& bytes)
{
    FileDescriptor target(fd);
    return WriteAll(target.Get(), bytes) && target.Close();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const std::string target = LinkTarget(path);
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return WriteAndClose(OpenDirectTarget(target), bytes);
        return WriteByRename(target, bytes, info.st_mode & 07777);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return WriteByRename(target, bytes, 0666 & ~mask);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
