// The window's work on containers: choosing the program of a container to open, and storing the opened
// program in a disk image. What a container is and what it takes is the session's business.
#include "textconv.h"
#include "tokenar.h"

#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace {

wxString EntryTypeLabel(const ContainerEntry& entry)
{
    switch (entry.type) {
    case EntryType::BasicProgram: return _("BASIC program");
    case EntryType::BasicData: return _("BASIC data");
    case EntryType::MachineCode: return _("machine code");
    case EntryType::TextSource: return _("text source");
    case EntryType::Other: break;
    }
    return wxString::Format(_("type %d"), entry.rawType);
}

}  // namespace

wxString TokenarFrame::OpenPath(const wxString& path)
{
    if (wxFileName::FileExists(path)) {
        const ContainerResult<ContainerListing> listing = session->List(PathBytes(path), false);
        if (listing)
            return ChooseFromContainer(path, listing.value->entries);
    }
    return session->Open(PathBytes(path)) ? path : wxString();
}

wxString TokenarFrame::ChooseFromContainer(const wxString& containerPath, std::vector<ListedEntry> entries)
{
    std::stable_partition(entries.begin(), entries.end(),
                          [](const ListedEntry& listed) { return listed.entry.type == EntryType::BasicProgram; });
    if (entries.empty()) {
        SetStatusText(wxString::Format(_("%s holds no files."), containerPath), StatusMessage);
        return wxString();
    }
    wxArrayString labels;
    for (const ListedEntry& listed : entries)
        labels.Add(wxString::Format(_("%s  (%s, %zu bytes)"), PathName(listed.entry.name),
                                    EntryTypeLabel(listed.entry), listed.entry.size));
    wxSingleChoiceDialog dialog(this, _("Open which file of the disk image?"), _("Open from disk image"), labels);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    const ContainerEntry& chosen = entries[static_cast<size_t>(dialog.GetSelection())].entry;
    const wxString path = containerPath + "," + PathName(chosen.reference);
    return session->Open(PathBytes(path)) ? path : wxString();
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
                                 _("Disk images (*.dsk)") + "|" + CaseFreePattern("dsk") + "|" +
                                     _("All files (*.*)") + "|*",
                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return;
        imagePath = dialog.GetPath();
    }
    wxTextEntryDialog nameDialog(this, _("Name of the file in the disk image:"), _("Export to disk image"),
                                 PathName(session->ProposedEntryName()));
    if (nameDialog.ShowModal() != wxID_OK)
        return;
    const ContainerPath target{PathBytes(imagePath), PathBytes(nameDialog.GetValue())};
    const wxString shown = PathName(target.Joined());
    const bool exists = session->HasEntry(target);
    if (exists && wxMessageBox(wxString::Format(_("%s exists. Replace it?"), shown), _("Export to disk image"),
                               wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    SetStatusText(ExportMessage(session->ExportInto(form, std::string(), target, exists), shown), StatusMessage);
    panel->ShowDisplay();
}

void TokenarFrame::OnExportToDiskImage(wxCommandEvent&)
{
    ExportToDiskImage();
}
