// The window's work on Color Computer disk images: choosing the file of an image to open, opening a file
// named IMAGE,NAME.EXT, and storing the opened program as a file of an image.
#include "diskimage.h"
#include "fileio.h"
#include "textconv.h"
#include "tokenar.h"

#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace {

bool IsDiskImageName(const wxString& path)
{
    return path.Lower().EndsWith(".dsk");
}

void ShowDiskError(enumPsErrCode code, const std::string& image, const std::string& reason)
{
    PsErrInfo error;
    error.SetInfo(psLocDiskImage, psErrTypeError, code, image + ": " + reason);
    error.ShowMsgBox();
}

// The image file opened, or nothing after its error was shown.
std::optional<DiskImage> LoadImage(const std::string& path)
{
    std::string bytes;
    DiskResult<DiskImage> image = DiskResult<DiskImage>::Failure("the file cannot be read");
    if (ReadWholeFile(path, bytes) == psErrUnknown)
        image = DiskImage::Open(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (image)
        return std::move(*image.value);
    ShowDiskError(psErrCannotOpen, path, image.error);
    return std::nullopt;
}

wxString TypeLabel(int type)
{
    switch (static_cast<DiskFileType>(type)) {
    case DiskFileType::BasicProgram: return _("BASIC program");
    case DiskFileType::BasicData: return _("BASIC data");
    case DiskFileType::MachineCode: return _("machine code");
    case DiskFileType::TextSource: return _("text source");
    }
    return wxString::Format(_("type %d"), type);
}

// The file `path` names as IMAGE,NAME.EXT: no file of that whole name exists, and IMAGE does.
std::optional<std::pair<std::string, std::string>> DiskFileOf(const wxString& path)
{
    const auto parts = SplitImagePath(PathBytes(path));
    if (wxFileName::Exists(path) || !parts || !wxFileName::FileExists(PathName(parts->first)))
        return std::nullopt;
    return parts;
}

// The proposed name of the opened program inside an image: its own NAME.EXT when it came from an image,
// otherwise its file name cut to 8 characters, in upper case, with ".BAS".
wxString ProposedDiskName(const wxString& openedPath)
{
    const auto disk = DiskFileOf(openedPath);
    if (disk)
        return PathName(disk->second).Upper();
    wxString name = wxFileName(openedPath).GetName().Left(8).Upper();
    name.Replace(",", "");
    name.Replace(":", "");
    return name + ".BAS";
}

}  // namespace

wxString TokenarFrame::OpenPath(const wxString& path)
{
    if (IsDiskImageName(path) && wxFileName::FileExists(path))
        return ChooseFromDiskImage(path);
    const auto disk = DiskFileOf(path);
    if (!disk)
        return session->Open(PathBytes(path)) ? path : wxString();
    const std::optional<DiskImage> image = LoadImage(disk->first);
    if (!image)
        return wxString();
    const DiskResult<DiskFile> file = image->ReadFile(disk->second);
    if (!file) {
        ShowDiskError(psErrFileNotFound, disk->first, file.error);
        return wxString();
    }
    const std::vector<unsigned char>& bytes = file.value->bytes;
    return session->OpenData(PathBytes(path), std::string(bytes.begin(), bytes.end())) ? path : wxString();
}

wxString TokenarFrame::ChooseFromDiskImage(const wxString& imagePath)
{
    const std::optional<DiskImage> image = LoadImage(PathBytes(imagePath));
    if (!image)
        return wxString();
    std::vector<DiskDirEntry> files = image->Directory();
    std::stable_partition(files.begin(), files.end(), [](const DiskDirEntry& entry) {
        return entry.type == static_cast<int>(DiskFileType::BasicProgram);
    });
    if (files.empty()) {
        SetStatusText(wxString::Format(_("%s holds no files."), imagePath), StatusMessage);
        return wxString();
    }
    wxArrayString labels;
    for (const DiskDirEntry& entry : files)
        labels.Add(wxString::Format(_("%s  (%s, %zu bytes)"), PathName(entry.FullName()), TypeLabel(entry.type),
                                    entry.size));
    wxSingleChoiceDialog dialog(this, _("Open which file of the disk image?"), _("Open from disk image"), labels);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return OpenPath(imagePath + "," + PathName(files[static_cast<size_t>(dialog.GetSelection())].FullName()));
}

void TokenarFrame::ExportToDiskImage()
{
    if (!session || !session->IsOpen())
        return;
    // Text is stored tokenised, a tokenised program as Ascii text: what Disk BASIC loads either way.
    const ExportForm form = session->CanExport(ExportForm::Intermediate) ? ExportForm::Intermediate : ExportForm::Ascii;
    wxString imagePath;
    {
        TokenarFileDialog dialog(_("Export to disk image"), dirPath, wxEmptyString,
                                 _("Disk images (*.dsk)") + "|*.[dD][sS][kK]", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return;
        imagePath = dialog.GetPath();
    }
    wxTextEntryDialog nameDialog(this, _("Name of the file in the disk image:"), _("Export to disk image"),
                                 ProposedDiskName(openedPath));
    if (nameDialog.ShowModal() != wxID_OK)
        return;
    const std::string name = PathBytes(nameDialog.GetValue());
    SetStatusText(StoreInDiskImage(form, PathBytes(imagePath), name), StatusMessage);
    panel->ShowDisplay();
}

wxString TokenarFrame::StoreInDiskImage(ExportForm form, const std::string& imagePath, const std::string& name)
{
    const wxString target = PathName(imagePath) + "," + PathName(name);
    const wxString failed = wxString::Format(_("Not exported to %s."), target);
    if (!IsValidDiskFileName(name)) {
        ShowDiskError(psErrCannotWrite, name, "1 to 8 characters, optionally a dot and 1 to 3 more, without . / : \" ,");
        return failed;
    }
    const auto opened = DiskFileOf(openedPath);
    if (opened && IsSameFile(opened->first, imagePath) && ProposedDiskName(openedPath) == PathName(name).Upper()) {
        PsErrInfo error;
        error.SetInfo(psLocOutputIsAnInput, psErrTypeError, psErrSameFile, "");
        error.ShowMsgBox();
        return failed;
    }
    const std::optional<DiskImage> image = LoadImage(imagePath);
    if (!image)
        return failed;
    const bool exists = static_cast<bool>(image->ReadFile(name));
    if (exists && wxMessageBox(wxString::Format(_("%s exists. Replace it?"), target), _("Export to disk image"),
                               wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return failed;

    // Disk BASIC ends the lines of Ascii text with CR.
    const OutputSettings saved = session->Settings();
    session->Settings().NewLineAscii = 0;
    PsFileType type = session->ExportType(form, std::string());
    std::string bytes;
    const bool clean = session->Parser().ExportToMemory(type, bytes);
    session->Settings() = saved;
    // The image is read again under the lock, so that what another program stored meanwhile stays.
    bool stored = false;
    const enumPsErrCode locked = UpdateFileExclusively(imagePath, [&] {
        const std::optional<DiskImage> current = LoadImage(imagePath);
        if (!current)
            return;
        const DiskResult<std::vector<unsigned char>> written = current->WriteFile(
            name, std::vector<unsigned char>(bytes.begin(), bytes.end()), DiskFileType::BasicProgram,
            form == ExportForm::Ascii, exists);
        enumPsErrCode why = psErrUnknown;
        if (!written)
            ShowDiskError(psErrCannotWrite, imagePath, written.error);
        else if (!WriteWholeFile(imagePath, std::string(written.value->begin(), written.value->end()), &why))
            ShowDiskError(why, imagePath, "the image could not be written");
        else
            stored = true;
    });
    if (locked != psErrUnknown)
        ShowDiskError(locked, imagePath, "the image could not be written");
    if (!stored)
        return failed;
    return wxString::Format(clean ? _("Exported to %s.") : _("Exported to %s with the problems listed."), target);
}

void TokenarFrame::OnExportToDiskImage(wxCommandEvent&)
{
    ExportToDiskImage();
}
