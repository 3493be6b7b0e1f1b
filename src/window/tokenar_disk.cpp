// The window's work on containers: choosing the program of a container to open, and storing the opened
// program in a disk image or tape. What a container is and what it takes is the session's business.
#include "container_dialogs.h"
#include "textconv.h"
#include "tokenar.h"

#include <wx/filename.h>

// A file that the session can list as a container lets the user choose one of its programs.
// Anything else is opened directly, including a path that is no existing file. Returns the path
// that was opened, or an empty string when nothing was.
wxString TokenarFrame::OpenPath(const wxString& path)
{
    if (wxFileName::FileExists(path)) {
        const ContainerResult<ContainerListing> listing = session->List(PathBytes(path), false);
        if (listing)
            return ChooseFromContainer(path, listing.value->entries);
    }
    return session->OpenShowingStop(PathBytes(path)) ? path : wxString();
}

wxString TokenarFrame::ChooseFromContainer(const wxString& containerPath, std::vector<ListedEntry> listed)
{
    if (listed.empty()) {
        SetStatusText(wxString::Format(_("%s holds no files."), containerPath), StatusMessage);
        return wxString();
    }
    std::vector<ContainerEntry> entries;
    for (ListedEntry& one : listed)
        entries.push_back(std::move(one.entry));
    std::string reference;
    {
        // The chooser lives only in this block, so it is closed before the program is opened.
        ContainerChooser chooser(this, containerPath, std::move(entries));
        if (chooser.ShowModal() != wxID_OK)
            return wxString();
        reference = chooser.ChosenReference();
    }
    // The program is opened as "container,reference". For example, reference PROG in games.img
    // gives "games.img,PROG".
    const wxString path = containerPath + "," + PathName(reference);
    return session->OpenShowingStop(PathBytes(path)) ? path : wxString();
}

void TokenarFrame::ExportToDiskImage()
{
    if (!session || !session->IsOpen())
        return;
    ContainerPath target;
    ExportForm form = ExportForm::Intermediate;
    bool replace = false;
    {
        ContainerExportDialog dialog(this, *session, dirPath, lastContainer);
        if (dialog.ShowModal() != wxID_OK)
            return;
        target = dialog.Target();
        form = dialog.Form();
        replace = dialog.Replaces();
    }
    // The container is remembered even when the export then fails, so the next export dialog
    // proposes it again.
    lastContainer = PathName(target.container);
    const wxString shown = PathName(target.Joined());
    // No character type is given for a container export: the string is empty.
    const ExportResult result = session->ExportInto(form, std::string(), target, replace);
    const wxString message = ExportMessage(result, shown);
    SetStatusText(message, StatusMessage);
    panel->ShowDisplay();
    // Only a written program becomes the place that the panel shows. A failed export keeps the
    // earlier exportedPath.
    if (result.Written()) {
        exportedPath = shown;
        panel->ShowExportPlace(message);
    }
}

void TokenarFrame::OnExportToDiskImage(wxCommandEvent&)
{
    ExportToDiskImage();
}
