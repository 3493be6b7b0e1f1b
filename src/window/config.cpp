// Reading and writing the settings file through wxFileConfig: every key with the range it is accepted in is
// listed once below; the output settings start from the engine's defaults, the font from its own. The
// recent files lie in a group of their own, one key a file.
#include "config.h"

#include <wx/filefn.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <unistd.h>

#include <memory>

namespace {

// A number with the range it is accepted in, as the engine gives its output settings.
using NumberKey = OutputSettingKey;

const char* const keyPath = "Path";
// The output settings' keys and ranges are the engine's.
const NumberKey keyNewLineAscii = NewLineAsciiKey;
const NumberKey keyNewLineUtf8 = NewLineUtf8Key;
const char* const keyIncludeBOM = IncludeBomKey;
const NumberKey keyStartAddr = StartAddrKey;
const char* const keyFontName = "FontName";
const NumberKey keyFontSize = {"FontSize", 1, 99};
const int initialFontSize = 10;
const char* const recentGroup = "/RecentFiles";
// The main window: place and size in pixels, and what its View menu shows.
const NumberKey keyWindowX = {"/MainWindow/X", -32000, 32000};
const NumberKey keyWindowY = {"/MainWindow/Y", -32000, 32000};
const NumberKey keyWindowWidth = {"/MainWindow/Width", 100, 32000};
const NumberKey keyWindowHeight = {"/MainWindow/Height", 100, 32000};
const char* const keyBytesView = "/MainWindow/BytesView";

wxString RecentKey(size_t index)
{
    return wxString::Format("%s/File%zu", recentGroup, index + 1);
}

// Opens the file itself (relative names against the working directory), values stored verbatim.
std::unique_ptr<wxFileConfig> OpenSettingsFile(const wxString& fileName)
{
    return std::make_unique<wxFileConfig>(
        wxEmptyString, wxEmptyString, fileName, wxEmptyString,
        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
}

// Silences the toolkit while it reads or writes the settings file: its complaints about an unreadable or
// malformed file would pop up boxes of their own (and, in builds with debug checks, a line without a key
// trips one of them), while a bad file simply leaves the settings as they are.
class QuietSettingsFile {
public:
    QuietSettingsFile() : previousAssertHandler(wxSetAssertHandler(nullptr)) {}
    ~QuietSettingsFile() { wxSetAssertHandler(previousAssertHandler); }
    QuietSettingsFile(const QuietSettingsFile&) = delete;
    QuietSettingsFile& operator=(const QuietSettingsFile&) = delete;

private:
    wxLogNull noLog;
    wxAssertHandler_t previousAssertHandler;
};

// A missing key or one that is not a number leaves `value` as it is; so does a number out of range.
void ReadInRange(const wxFileConfig& file, const NumberKey& key, int& value)
{
    long number = value;
    if (file.Read(key.name, &number, value) && number >= key.min && number <= key.max)
        value = static_cast<int>(number);
}

}  // namespace

Config::Config() : FontSize(initialFontSize)
{
    SetDefaultFontName();
}

void Config::SetDefaultFontName()
{
    FontName.clear();
    FontSize = initialFontSize;
}

void Config::SetFileName(const wxString& path)
{
    fileName = path;
}

void Config::Load(const wxString& path)
{
    SetFileName(path);
    Load();
}

void Config::Load()
{
    if (fileName.empty())
        return;
    QuietSettingsFile quiet;
    auto file = OpenSettingsFile(fileName);
    file->Read(keyPath, &Path, Path);
    ReadInRange(*file, keyNewLineAscii, Output.NewLineAscii);
    ReadInRange(*file, keyNewLineUtf8, Output.NewLineUtf8);
    // Read as a number so that any value other than 0 means true, without the toolkit's warning.
    long includeBom = Output.IncludeBOM ? 1 : 0;
    if (file->Read(keyIncludeBOM, &includeBom, includeBom))
        Output.IncludeBOM = includeBom != 0;
    ReadInRange(*file, keyStartAddr, Output.StartAddr);
    file->Read(keyFontName, &FontName, FontName);
    ReadInRange(*file, keyFontSize, FontSize);
    ReadInRange(*file, keyWindowX, WindowX);
    ReadInRange(*file, keyWindowY, WindowY);
    ReadInRange(*file, keyWindowWidth, WindowWidth);
    ReadInRange(*file, keyWindowHeight, WindowHeight);
    long bytesView = BytesView ? 1 : 0;
    if (file->Read(keyBytesView, &bytesView, bytesView))
        BytesView = bytesView != 0;
    RecentFiles.clear();
    wxString recent;
    for (size_t i = 0; i < MaxRecentFiles && file->Read(RecentKey(i), &recent) && !recent.empty(); ++i)
        RecentFiles.push_back(recent);
}

bool Config::Save()
{
    if (fileName.empty())
        return true;
    QuietSettingsFile quiet;
    const wxFileName folder(fileName);
    if (!folder.GetPath().empty() && !wxFileName::Mkdir(folder.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    auto file = OpenSettingsFile(fileName);
    file->Write(keyPath, Path);
    file->Write(keyNewLineAscii.name, Output.NewLineAscii);
    file->Write(keyNewLineUtf8.name, Output.NewLineUtf8);
    file->Write(keyIncludeBOM, Output.IncludeBOM);
    file->Write(keyStartAddr.name, Output.StartAddr);
    file->Write(keyFontName, FontName);
    file->Write(keyFontSize.name, FontSize);
    if (WindowWidth > 0 && WindowHeight > 0) {
        file->Write(keyWindowX.name, WindowX);
        file->Write(keyWindowY.name, WindowY);
        file->Write(keyWindowWidth.name, WindowWidth);
        file->Write(keyWindowHeight.name, WindowHeight);
    }
    // Written once it was switched on, so that a file written from scratch holds the settings above only.
    if (BytesView || file->Exists(keyBytesView))
        file->Write(keyBytesView, BytesView);
    file->DeleteGroup(recentGroup);
    for (size_t i = 0; i < RecentFiles.size() && i < MaxRecentFiles; ++i)
        file->Write(RecentKey(i), RecentFiles[i]);
    return file->Flush();
}

wxString Config::FileFor(const wxString& appFolder, const wxString& name)
{
    const wxString beside = appFolder + name;
    const wxString folder = appFolder.empty() ? wxString(".") : appFolder;
    if (wxFileName::FileExists(beside) || ::access(folder.fn_str(), W_OK) == 0)
        return beside;
    wxString configHome;
    if (!wxGetEnv("XDG_CONFIG_HOME", &configHome) || configHome.empty())
        configHome = wxGetHomeDir() + "/.config";
    return configHome + "/tokenar/" + name;
}
