// Reading a whole file into memory and writing one in a single piece: the engine's only contact with files.
#pragma once

#include "errorinfo.h"

#include <string>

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

// Writes `bytes` as the file `path`. A regular file (or a new one) is written to a temporary file beside it
// and renamed over it when complete, keeping the target's permission bits; through a symbolic link the file
// it points to is replaced. Devices and FIFOs are written directly; a FIFO that nobody reads is refused
// instead of waited for. False when the file could not be written completely.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// A device or FIFO (through any symbolic link) that an export writes directly instead of replacing it.
bool IsDirectTarget(const std::string& path);
// Opens such a target for writing without waiting: a FIFO that nobody reads is refused instead of waited
// for. The descriptor, or -1.
int OpenDirectTarget(const std::string& path);
// Writes `bytes` to the descriptor and closes it; false when not everything was written.
bool WriteAndClose(int fd, const std::string& bytes);

// Whether anything exists at `path` (through symbolic links), and whether that is a regular file.
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);

// True when `a` and `b` name the same existing file (same device and inode).
bool IsSameFile(const std::string& a, const std::string& b);
