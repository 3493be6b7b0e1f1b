// Finds the executable's folder and the data and catalog folders relative to it, for the build tree and
// for an installed tree alike.
#include "install_paths.h"

#include "table_file.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// `folder`/`relative`, without "." and ".." steps, ending with a separator.
std::string FolderBelow(const std::string& folder, const std::string& relative)
{
    return (fs::path(folder) / relative / "").lexically_normal().string();
}

// The first candidate for which `holds` is true, else the first candidate.
template <typename Test>
std::string FirstThatHolds(const std::string& beside, const std::string& installed, Test holds)
{
    if (!holds(beside) && holds(installed))
        return installed;
    return beside;
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

std::string ExecutableFolder(const char* argv0, const std::string& selfLink)
{
    std::error_code error;
    const fs::path program = fs::read_symlink(selfLink, error);
    if (!error && program.is_absolute())
        return program.parent_path().string();
    if (!argv0 || !*argv0)
        return fs::current_path(error).string();
    return fs::absolute(argv0, error).lexically_normal().parent_path().string();
}

std::string FindDataFolder(const std::string& exeFolder)
{
    return FirstThatHolds(FolderBelow(exeFolder, "data"), FolderBelow(exeFolder, "../share/tokenar/data"),
                          [](const std::string& folder) { return IsFile(folder + BasicTableFileName); });
}

std::string FindLocaleFolder(const std::string& exeFolder)
{
    return FirstThatHolds(FolderBelow(exeFolder, "lang"), FolderBelow(exeFolder, "../share/locale"), IsFolder);
}
