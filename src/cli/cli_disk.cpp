// Color Computer disk images on tokenar-cli's command line: reading a file of an image as an input, the
// image's BASIC programs as a batch, writing an export into an image, and the commands ls and format.
#include "cli_disk.h"

#include "cli_commands.h"
#include "diskimage.h"
#include "fileio.h"
#include "translate.h"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool EndsWithDsk(const std::string& path)
{
    const std::string suffix = ".dsk";
    if (path.size() <= suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

std::string UpperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string JoinDiskPath(const std::string& image, const std::string& name)
{
    return image + "," + name;
}

void ShowDiskError(enumPsErrCode code, const std::string& image, const std::string& reason)
{
    ShowError(psLocDiskImage, code, image + ": " + reason);
}

// Shows why the image could not be written or locked for an update; false.
bool ShowImageWriteFailure(const std::string& image, enumPsErrCode why)
{
    ShowError(psLocDiskImage, why, image);
    return false;
}

// The image file read and opened; nothing after showing why it cannot be.
std::optional<DiskImage> ReadImage(const std::string& image)
{
    std::string bytes;
    if (const enumPsErrCode readError = ReadWholeFile(image, bytes); readError != psErrUnknown) {
        ShowError(psLocDiskImage, readError, image);
        return std::nullopt;
    }
    DiskResult<DiskImage> opened = DiskImage::Open(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (!opened) {
        ShowDiskError(psErrCannotOpen, image, opened.error);
        return std::nullopt;
    }
    return std::move(*opened.value);
}

// Whether `path` is a file named as a disk image that opens as one.
bool IsDiskImageFile(const std::string& path)
{
    std::string bytes;
    return EndsWithDsk(path) && ReadWholeFile(path, bytes) == psErrUnknown &&
           static_cast<bool>(DiskImage::Open(std::vector<unsigned char>(bytes.begin(), bytes.end())));
}

void WarnOfDamage(const std::string& where, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        std::cerr << _("Warning") + ": " + ForStream(std::cerr, where + ": " + problem) + "\n";
}

}  // namespace

std::optional<DiskPath> AsDiskPath(const std::string& path)
{
    if (Exists(path))
        return std::nullopt;
    const auto parts = SplitImagePath(path);
    if (!parts || !IsRegularFile(parts->first))
        return std::nullopt;
    return DiskPath{parts->first, parts->second};
}

std::string HoldingFile(const std::string& path)
{
    const std::optional<DiskPath> disk = AsDiskPath(path);
    return disk ? disk->image : path;
}

bool OpenInputPath(Session& session, const std::string& path)
{
    const std::optional<DiskPath> disk = AsDiskPath(path);
    if (!disk && IsDiskImageFile(path)) {
        ShowError(psLocDiskImage, psErrNoBasicData,
                  FillIn(_("%s is a disk image: name a program in it as %s,NAME.BAS, or list its files with "
                           "tokenar-cli ls %s"),
                         {path, path, path}));
        return false;
    }
    if (!disk)
        return session.Open(path);
    const std::optional<DiskImage> image = ReadImage(disk->image);
    if (!image)
        return false;
    const DiskResult<DiskFile> file = image->ReadFile(disk->name);
    if (!file) {
        ShowDiskError(psErrFileNotFound, disk->image, file.error);
        return false;
    }
    WarnOfDamage(path, file.value->problems);
    const std::vector<unsigned char>& bytes = file.value->bytes;
    return session.OpenData(path, std::string(bytes.begin(), bytes.end()));
}

ExpandedInputs ExpandDiskImages(const std::vector<std::string>& files)
{
    ExpandedInputs expanded;
    for (const std::string& file : files) {
        if (!EndsWithDsk(file) || !IsRegularFile(file)) {
            expanded.files.push_back(file);
            continue;
        }
        expanded.fromImage = true;
        const std::optional<DiskImage> image = ReadImage(file);
        if (!image) {
            expanded.status = cliRefused;
            continue;
        }
        for (const DiskDirEntry& entry : image->Directory()) {
            if (entry.type == static_cast<int>(DiskFileType::BasicProgram))
                expanded.files.push_back(JoinDiskPath(file, entry.FullName()));
        }
    }
    return expanded;
}

std::string ProposedNameFor(const Session& session, const std::string& input, ExportForm form)
{
    const std::optional<DiskPath> disk = AsDiskPath(input);
    if (!disk)
        return session.ProposedExportName(form);
    return disk->name.substr(0, disk->name.find('.')) + Session::ExtensionOf(form);
}

std::optional<DiskPath> DiskImageTarget(const CliRequest& request)
{
    const std::string& output = request.output;
    const std::size_t comma = output.rfind(',');
    if (comma == std::string::npos || Exists(output))
        return std::nullopt;
    const DiskPath target{output.substr(0, comma), output.substr(comma + 1)};
    if (!EndsWithDsk(target.image) && !IsRegularFile(target.image))
        return std::nullopt;
    if (!IsValidDiskFileName(target.name))
        throw UsageError(FillIn(_("-o: \"%s\" is no disk file name: 1 to 8 characters, optionally a dot and 1 to 3 "
                                  "more, without . / : \" , or blanks at either end"),
                                {target.name}));
    if (!IsRegularFile(target.image))
        throw UsageError(
            FillIn(_("-o: the disk image %s does not exist; tokenar-cli format makes one"), {target.image}));
    if (request.exportTo == "utf8")
        throw UsageError(_("--to utf8: a disk image holds programs as bin or ascii"));
    if (request.outputOptions.newLineAscii.value_or(0) != 0)
        throw UsageError(_("--newline-ascii: a disk image holds Ascii text with cr line ends"));
    return target;
}

bool WritesIntoInputImage(const DiskPath& target, const std::vector<std::string>& inputs, bool replace)
{
    for (const std::string& input : inputs) {
        const std::optional<DiskPath> disk = AsDiskPath(input);
        if (!disk) {
            if (IsSameFile(input, target.image))
                return true;
        } else if (IsSameFile(disk->image, target.image)) {
            if (!replace || UpperCase(disk->name) == UpperCase(target.name))
                return true;
        }
    }
    return false;
}

bool WriteIntoDiskImage(const DiskPath& target, const std::string& bytes, bool asciiText, bool replace)
{
    bool done = false;
    const enumPsErrCode locked = UpdateFileExclusively(target.image, [&] {
        const std::optional<DiskImage> image = ReadImage(target.image);
        if (!image)
            return;
        const DiskResult<std::vector<unsigned char>> written =
            image->WriteFile(target.name, std::vector<unsigned char>(bytes.begin(), bytes.end()),
                             DiskFileType::BasicProgram, asciiText, replace);
        if (!written) {
            ShowDiskError(psErrCannotWrite, target.image, written.error);
            return;
        }
        enumPsErrCode why = psErrUnknown;
        if (!WriteWholeFile(target.image, std::string(written.value->begin(), written.value->end()), &why))
            ShowImageWriteFailure(target.image, why);
        else
            done = true;
    });
    return locked == psErrUnknown ? done : ShowImageWriteFailure(target.image, locked);
}

CliStatus ListDiskImage(Session& session, const std::string& imagePath)
{
    const std::optional<DiskImage> image = ReadImage(imagePath);
    if (!image)
        return cliRefused;
    CliStatus status = image->Problems().empty() ? cliDone : cliProblems;
    WarnOfDamage(imagePath, image->Problems());
    // Detection's refusals are shown in the listing, not as errors.
    ErrorWatch quiet;
    quiet.SetEcho(false);
    for (const DiskDirEntry& entry : image->Directory()) {
        std::cout << ForStream(std::cout, entry.FullName()) << "\t" << entry.type << "\t" << (entry.ascii ? "ascii" : "binary") << "\t"
                  << entry.size;
        if (entry.type == static_cast<int>(DiskFileType::BasicProgram)) {
            const std::string path = JoinDiskPath(imagePath, entry.FullName());
            const DiskResult<DiskFile> file = image->ReadFile(entry.FullName());
            if (file && session.OpenData(path, std::string(file.value->bytes.begin(), file.value->bytes.end())))
                std::cout << "\t" << FormName(session.OpenedType()) << "\t" << session.OpenedType().GetBasicType();
            else
                std::cout << "\tnone\t-";
        }
        std::cout << "\n";
        WarnOfDamage(JoinDiskPath(imagePath, entry.FullName()), entry.problems);
        if (!entry.problems.empty())
            status = WorseStatus(status, cliProblems);
    }
    return status;
}

CliStatus FormatDiskImage(const CliRequest& request)
{
    const std::string& path = request.files.front();
    if (Exists(path) && !request.replace) {
        ShowDiskError(psErrCannotWrite, path, _("the file exists; --replace formats it anew"));
        return cliRefused;
    }
    const DiskResult<std::vector<unsigned char>> blank = DiskImage::Format(request.tracks);
    if (!blank) {
        ShowDiskError(psErrCannotWrite, path, blank.error);
        return cliRefused;
    }
    // A run that writes into the image meanwhile has its file formatted away, but never half of its write.
    enumPsErrCode why = psErrUnknown;
    const enumPsErrCode locked = UpdateFileExclusively(
        path, [&] { WriteWholeFile(path, std::string(blank.value->begin(), blank.value->end()), &why); });
    if (locked != psErrUnknown || why != psErrUnknown) {
        ShowImageWriteFailure(path, locked != psErrUnknown ? locked : why);
        return cliRefused;
    }
    return cliDone;
}
