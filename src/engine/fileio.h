// Reading a whole file into memory and writing one in a single piece: the engine's only contact with files.
#pragma once

#include "errorinfo.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The largest file that is read whole: far above any program or code table, far below what would strain the
// memory.
constexpr size_t MaxReadFileSize = 16 * 1024 * 1024;

// Reads the regular file `path` of at most MaxReadFileSize bytes whole into `bytes`; psErrUnknown when done.
// On failure returns the error code that says why: psErrFileNotFound only when there is no such file,
// psErrNotRegularFile for a folder, device, FIFO or socket, psErrPermissionDenied, psErrFileTooLarge,
// psErrNameTooLong, psErrCannotOpen for anything else.
enumPsErrCode ReadWholeFile(const std::string& path, std::string& bytes);
// Reads the first `size` bytes (all of a shorter file) of the regular file `path`, with the errors of
// ReadWholeFile but for the size.
enumPsErrCode ReadFileHead(const std::string& path, size_t size, std::string& bytes);

// Writes `bytes` as the file `path`. A new file, or a regular file with no other hard link, is written to a
// temporary file beside it, synced, and renamed over it when complete; the folder is synced after. The
// replacement keeps the old file's owner, group and permission bits; where the owner cannot be kept, or the
// file has other hard links, the complete bytes are written into the file itself instead, so that it keeps
// its identity. Through a symbolic link the file it points to is written; a link that points nowhere is
// refused, as a file may not be created through it. An existing file that may not be written is refused
// whatever its folder allows, and so is one with no write permission for anyone (even for the superuser).
// Devices and FIFOs are written directly; a FIFO that nobody reads is refused instead of waited for.
// Termination by SIGTERM, SIGINT or SIGHUP during the write leaves no temporary file behind, and a file-size
// limit fails the write instead of ending the process. False when the file could not be written completely;
// `why`, when given, then receives the reason.
bool WriteWholeFile(const std::string& path, const std::string& bytes, enumPsErrCode* why = nullptr);

// The contents of a file made piece by piece, so that a large output need not be held whole: `size` bytes in
// all, which `produce` hands in order to the writer it is given. `produce` is false when the writer refused a
// piece; it may be called more than once and gives the same pieces each time.
struct FileContents {
    using PieceWriter = std::function<bool(std::string_view piece)>;
    size_t size = 0;
    std::function<bool(const PieceWriter& write)> produce;
};
// The contents of `bytes` held whole; `bytes` must outlive them.
FileContents ContentsOf(const std::string& bytes);
// WriteWholeFile for contents made piece by piece; the replacement is the same, renamed only when complete.
bool WriteWholeFile(const std::string& path, const FileContents& contents, enumPsErrCode* why = nullptr);

// A replacement of a batch that could not be completed, and why.
struct GroupedWriteFailure {
    std::string path;
    enumPsErrCode why;
};

// While one lives (one at a time), WriteWholeFile groups the replacements it makes by renaming: each complete
// temporary file waits beside its target; every so many files, and at Commit, the waiting files are synced
// together (one sync of the file system that holds them, instead of one of each file), renamed over their
// targets, and each folder renamed into is synced once. A crash leaves every output old or new,
// never empty or cut. Writes into a file in place, to devices, and the updates of UpdateFileExclusively
// (whose lock must cover the rename) are done at once.
class GroupedWrites {
public:
    GroupedWrites();
    ~GroupedWrites();   // commits what waits
    GroupedWrites(const GroupedWrites&) = delete;
    GroupedWrites& operator=(const GroupedWrites&) = delete;

    // Completes the replacements that wait; the first that failed since the last Commit (its target or
    // folder and the reason), or nothing. A group whose data could not be synced is not renamed: those targets
    // keep their old contents.
    std::optional<GroupedWriteFailure> Commit();
};

// Why WriteWholeFile would refuse `path` before writing a byte (psErrUnknown when it would not): a folder, a
// symbolic link that points nowhere, a file the user may not change, a missing folder or one the user may not
// write into. Nothing is created or changed.
enumPsErrCode WriteRefusalOf(const std::string& path);

// How long an update of a file waits for another update of the same file to end before it gives up.
constexpr int FileLockWaitMilliseconds = 5000;

// Runs `update`, a read of the file `path`, its change and its replacement by WriteWholeFile, while no other
// update of the same file through this function runs: an exclusive lock of the file is held for the whole
// update, and taken anew when a replacement renamed a new file over the path meanwhile. psErrUnknown when
// `update` ran (also without a lock when there is no such file yet); psErrFileBusy when another update held
// the file longer than FileLockWaitMilliseconds; else the reason why the file could not be opened.
enumPsErrCode UpdateFileExclusively(const std::string& path, const std::function<void()>& update);

// A device or FIFO (through any symbolic link) that an export writes directly instead of replacing it.
bool IsDirectTarget(const std::string& path);
// Opens such a target for writing without waiting: a FIFO that nobody reads is refused instead of waited
// for. The descriptor, or -1.
int OpenDirectTarget(const std::string& path);
// Writes `bytes` to the descriptor and closes it; false when not everything was written.
bool WriteAndClose(int fd, const std::string& bytes);
bool WriteAndClose(int fd, const FileContents& contents);

// Whether anything exists at `path` (through symbolic links), and whether that is a regular file.
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);

// True when `a` and `b` name the same existing file (same device and inode).
bool IsSameFile(const std::string& a, const std::string& b);
