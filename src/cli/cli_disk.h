// Color Computer disk images on tokenar-cli's command line: files named IMAGE,NAME.EXT as inputs and as
// export targets, the image's BASIC programs as a batch, and the commands ls and format.
#pragma once

#include "cli_args.h"
#include "session.h"

#include <optional>
#include <string>
#include <vector>

// A file inside a disk image.
struct DiskPath {
    std::string image;   // the image file
    std::string name;    // NAME.EXT as written on the command line
};

// `path` as a file of a disk image: when no file `path` exists and it reads IMAGE,NAME.EXT with an existing
// file IMAGE; otherwise nothing (then it is an ordinary file).
std::optional<DiskPath> AsDiskPath(const std::string& path);

// The file that holds `path`: its image for a file of a disk image, otherwise `path` itself.
std::string HoldingFile(const std::string& path);

// Opens `path` as Session::Open does, or the file of a disk image from its bytes under the name
// IMAGE,NAME.EXT; damage read around goes to standard error as warnings. False when it was refused (the
// message has been shown).
bool OpenInputPath(Session& session, const std::string& path);

// The inputs of an export with every disk image (a FILE ending in ".dsk", in any case) replaced by its BASIC
// programs (type 0) as IMAGE,NAME.EXT.
struct ExpandedInputs {
    std::vector<std::string> files;
    bool fromImage = false;          // some image was expanded: the output must be a folder
    CliStatus status = cliDone;      // cliRefused when an image could not be read (its message was shown)
};
ExpandedInputs ExpandDiskImages(const std::vector<std::string>& files);

// The name an export of the opened `input` proposes: NAME of IMAGE,NAME.EXT with the form's extension, or
// the session's proposal for an ordinary file.
std::string ProposedNameFor(const Session& session, const std::string& input, ExportForm form);

// The file of a disk image that export's -o names, or nothing for an ordinary output file: -o IMAGE,NAME
// that names no existing file, where IMAGE is a file or ends in ".dsk". Throws UsageError for an invalid
// NAME, a missing IMAGE, and for --to utf8 or Ascii text with other line ends than CR (Disk BASIC reads
// neither).
std::optional<DiskPath> DiskImageTarget(const CliRequest& request);

// Whether writing into `target` would write into an image that an input is read from: the image itself is an
// input, or an input is a file of the image and not (`replace` and `target` names another file).
bool WritesIntoInputImage(const DiskPath& target, const std::vector<std::string>& inputs, bool replace);

// Stores `bytes` as `target`'s file (type 0; Ascii text flagged as such) and replaces the image when the
// new one is complete. False after showing the error: an unreadable image, a full disk or directory, an
// existing name without `replace`, a bad name, a failed write; the image is then unchanged.
bool WriteIntoDiskImage(const DiskPath& target, const std::string& bytes, bool asciiText, bool replace);

// tokenar-cli ls IMAGE: one line per file on standard output, damage on standard error.
CliStatus ListDiskImage(Session& session, const std::string& image);

// tokenar-cli format IMAGE: a blank image of request.tracks tracks; an existing file only with --replace.
CliStatus FormatDiskImage(const CliRequest& request);
