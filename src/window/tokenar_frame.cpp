// The main frame: menus with their shortcuts and the recent files, opening, reading again, closing and
// exporting files through the session, the status bar, and the settings handed to the parser at start and
// back at the end; with the file dialog and the drop target.
#include "configbox.h"
#include "install_paths.h"
#include "textconv.h"
#include "tokenar.h"
#include "tokenar_xpm.h"

#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <iterator>

wxBEGIN_EVENT_TABLE(TokenarFrame, wxFrame)
    EVT_MENU(wxID_EXIT, TokenarFrame::OnQuit)
    EVT_MENU(TokenarFrame::IDM_ABOUT, TokenarFrame::OnAbout)
    EVT_MENU(TokenarFrame::IDM_OPEN, TokenarFrame::OnOpenFile)
    EVT_MENU(TokenarFrame::IDM_CLOSE, TokenarFrame::OnCloseFile)
    EVT_MENU(TokenarFrame::IDM_RELOAD, TokenarFrame::OnReload)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, TokenarFrame::OnRecentFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_BASIC, TokenarFrame::OnExportFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_ASCII, TokenarFrame::OnExportFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_UTF8, TokenarFrame::OnExportFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_DISK, TokenarFrame::OnExportToDiskImage)
    EVT_MENU(TokenarFrame::IDM_CONFIGURE, TokenarFrame::OnConfigure)
    EVT_MENU_OPEN(TokenarFrame::OnMenuOpen)
wxEND_EVENT_TABLE()

namespace {

const int configBoxId = 10;
const int charTypeBoxId = 11;

// The export form of each Export menu item.
const struct {
    int menuId;
    ExportForm form;
} exportItems[] = {
    {TokenarFrame::IDM_EXPORT_BASIC, ExportForm::Intermediate},
    {TokenarFrame::IDM_EXPORT_ASCII, ExportForm::Ascii},
    {TokenarFrame::IDM_EXPORT_UTF8, ExportForm::Utf8},
};

wxString ExportWildcard(ExportForm form)
{
    switch (form) {
    case ExportForm::Ascii:
        return _("ASCII file (*.bas)|*.bas|All files (*.*)|*.*");
    case ExportForm::Utf8:
        return _("TEXT file (*.txt)|*.txt|All files (*.*)|*.*");
    case ExportForm::Intermediate:
        break;
    }
    return _("BASIC file (*.bin)|*.bin|All files (*.*)|*.*");
}

// The name of the form in which a file is open, as the panel's buttons name it.
wxString FormLabel(const PsFileType& type)
{
    if (!type.GetFlag(psFlagText))
        return _("BASIC Intermediate language");
    return type.GetFlag(psFlagUtf8) ? _("UTF-8 text") : _("Ascii text");
}

}  // namespace

wxString CaseFreePattern(const wxString& extension)
{
    wxString pattern = "*.";
    for (const wxUniChar c : extension) {
        if (wxIsalpha(c))
            pattern << '[' << wxString(c).Lower() << wxString(c).Upper() << ']';
        else
            pattern << c;
    }
    return pattern;
}

wxString OpenWildcard()
{
    wxString patterns;
    for (const char* extension : {"bin", "bas", "txt", "dat"})
        patterns << (patterns.empty() ? "" : ";") << CaseFreePattern(extension);
    return _("Supported files (*.bin;*.bas;*.txt;*.dat)") + "|" + patterns + "|" + _("Disk images (*.dsk)") + "|" +
           CaseFreePattern("dsk") + "|" + _("All files (*.*)") + "|*";
}

TokenarFileDialog::TokenarFileDialog(const wxString& message, const wxString& defaultDir,
                                     const wxString& defaultFile, const wxString& wildcard, long style)
    : wxFileDialog(nullptr, message, defaultDir, defaultFile, wildcard, style)
{
}

TokenarFileDialog::~TokenarFileDialog() = default;

TokenarFileDropTarget::TokenarFileDropTarget(TokenarFrame* target) : frame(target) {}

bool TokenarFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    if (!filenames.empty())
        frame->OpenDroppedFile(filenames[0]);
    return true;
}

TokenarFrame::TokenarFrame(const wxString& title, const wxSize& size, Config& settings)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE),
      config(settings),
      recentFiles(std::make_unique<wxFileHistory>(Config::MaxRecentFiles))
{
    SetIcon(wxIcon(tokenar_xpm));

    fileMenu = new wxMenu;
    otherMenu = new wxMenu;
    helpMenu = new wxMenu;
    recentMenu = new wxMenu;
    auto* exportMenu = new wxMenu;
    fileMenu->Append(IDM_OPEN, _("&Open...") + "\tCtrl+O");
    fileMenu->Append(IDM_RECENT, _("Recent &files"), recentMenu);
    fileMenu->Append(IDM_RELOAD, _("&Read again") + "\tF5");
    fileMenu->Append(IDM_CLOSE, _("&Close") + "\tCtrl+W");
    fileMenu->AppendSeparator();
    exportMenu->Append(IDM_EXPORT_BASIC, _("&BASIC Intermediate language..."));
    exportMenu->Append(IDM_EXPORT_ASCII, _("&Ascii Text..."));
    exportMenu->Append(IDM_EXPORT_UTF8, _("&UTF-8 Text..."));
    fileMenu->Append(IDM_EXPORT, _("&Export to"), exportMenu);
    fileMenu->Append(IDM_EXPORT_DISK, _("Export to &disk image..."));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("E&xit") + "\tCtrl+Q");
    otherMenu->Append(IDM_CONFIGURE, _("&Configure..."));
    helpMenu->Append(IDM_ABOUT, _("&About..."));

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(otherMenu, _("&Other"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
    CreateStatusBar(StatusFields);

    recentFiles->UseMenu(recentMenu);
    recentFiles->SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    // Added oldest first, so that the latest ends on top.
    for (auto file = config.RecentFiles.rbegin(); file != config.RecentFiles.rend(); ++file)
        recentFiles->AddFileToHistory(*file);

    panel = new TokenarPanel(this, config);
    GetStatusBar()->SetDropTarget(new TokenarFileDropTarget(this));
    configBox = new ConfigBox(this, configBoxId);
    charTypeBox = new CharTypeBox(this, charTypeBoxId);
    SetSmallestSize();
}

TokenarFrame::~TokenarFrame()
{
    config.Path = dirPath;
    config.RecentFiles = RecentFiles();
    if (session)
        config.Output = session->Settings();
    // The panel, a child window, is destroyed after the session: it must not reach for it meanwhile.
    panel->SetSession(nullptr);
    recentFiles->RemoveMenu(recentMenu);
    delete charTypeBox;
    delete configBox;
}

std::vector<wxString> TokenarFrame::RecentFiles() const
{
    std::vector<wxString> files;
    for (size_t i = 0; i < recentFiles->GetCount(); ++i)
        files.push_back(recentFiles->GetHistoryFile(i));
    return files;
}

void TokenarFrame::SetSmallestSize()
{
    // The status bar's fields need their width too.
    int statusWidth = 0;
    for (int field = StatusMessage + 1; field < StatusFields; ++field)
        statusWidth += StatusFieldWidth(field);
    const wxSize panelSize = panel->GetSizer()->GetMinSize();
    SetMinClientSize(wxSize(std::max(panelSize.GetWidth(), statusWidth), panelSize.GetHeight()));
}

int TokenarFrame::StatusFieldWidth(int field) const
{
    // Room beside the text, and in the last field room for the grip with which the window is resized.
    wxStatusBar* bar = GetStatusBar();
    const int padding = bar->GetTextExtent("MM").GetWidth();
    const int grip = field == StatusFields - 1 ? 2 * padding : 0;
    return bar->GetTextExtent(bar->GetStatusText(field)).GetWidth() + padding + grip;
}

bool TokenarFrame::Init()
{
    const std::string appFolder = PathBytes(wxGetApp().GetAppPath());
    parser = std::make_unique<Parse>(appFolder);
    parser->SetTableFolder(FindDataFolder(appFolder));
    if (!parser->Init())
        return false;
    session = std::make_unique<Session>(*parser);
    session->Settings() = config.Output;
    dirPath = config.Path;

    panel->SetSession(session.get());
    size_t addrCount = 0;
    const int* addrs = parser->GetStartAddrsPtr(&addrCount);
    configBox->AddStartAddrItems(addrs, addrCount);
    charTypeBox->AddCharType(session->CharTypes());
    UpdateMenu();
    ShowStatus();
    return true;
}

void TokenarFrame::UpdateMenu()
{
    const bool open = session && session->IsOpen();
    fileMenu->Enable(IDM_CLOSE, open);
    fileMenu->Enable(IDM_RELOAD, open);
    fileMenu->Enable(IDM_RECENT, recentFiles->GetCount() > 0);
    for (const auto& item : exportItems)
        fileMenu->Enable(item.menuId, open && session->CanExport(item.form));
    fileMenu->Enable(IDM_EXPORT_DISK, open);
}

void TokenarFrame::OpenDataFile(const wxString& path)
{
    dirPath = wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    if (!session)
        return;
    const wxString opened = OpenPath(path);
    if (opened.empty())
        return;
    openedPath = opened;
    recentFiles->AddFileToHistory(opened);
    SetTitle(wxTheApp->GetAppName() + " - " + opened);
    UpdateMenu();
    panel->ShowOpened();
    panel->SetFileName(opened);
    SetStatusText(wxEmptyString, StatusMessage);
    panel->ShowDisplay();
}

void TokenarFrame::OpenDroppedFile(const wxString& path)
{
    // A folder is no program: the open file stays.
    if (wxFileName::DirExists(path)) {
        SetStatusText(wxString::Format(_("%s is a folder, not a file."), path), StatusMessage);
        return;
    }
    CloseDataFile();
    OpenDataFile(path);
}

void TokenarFrame::CloseDataFile()
{
    if (!session)
        return;
    session->Close();
    openedPath.clear();
    SetTitle(wxTheApp->GetAppName());
    UpdateMenu();
    panel->ShowOpened();
    panel->SetFileName(wxEmptyString);
    panel->SetTextInfo(session->DisplayTypeSelection(), TextLines());
    SetStatusText(wxEmptyString, StatusMessage);
    ShowStatus();
}

void TokenarFrame::ExportFile(int kind)
{
    const auto item = std::find_if(std::begin(exportItems), std::end(exportItems),
                                   [kind](const auto& candidate) { return candidate.menuId == kind; });
    if (item == std::end(exportItems) || !session || !session->CanExport(item->form))
        return;
    std::string charType;
    if (item->form == ExportForm::Utf8) {
        if (charTypeBox->ShowModal() != wxID_OK)
            return;
        charType = charTypeBox->GetCharType();
    }

    wxString path;
    {
        TokenarFileDialog dialog(_("Export file"), dirPath, PathName(session->ProposedExportNameIn(item->form, PathBytes(dirPath))),
                                 ExportWildcard(item->form), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    SetStatusText(ExportMessage(session->Export(item->form, charType, PathBytes(path)), path), StatusMessage);
    panel->ShowDisplay();
}

wxString TokenarFrame::ExportMessage(const ExportResult& result, const wxString& target)
{
    switch (result.outcome) {
    case ExportOutcome::Complete: return wxString::Format(_("Exported to %s."), target);
    case ExportOutcome::Problems: return wxString::Format(_("Exported to %s with the problems listed."), target);
    case ExportOutcome::Aborted:
    case ExportOutcome::Refused: break;
    }
    return wxString::Format(_("Not exported to %s."), target);
}

void TokenarFrame::ShowStatus()
{
    const bool open = session && session->IsOpen();
    wxString form, basicType, charType, lines, problems;
    if (open) {
        form = FormLabel(session->OpenedType());
        basicType = BasicTypeLabel(session->BasicTypeSelection());
        charType = TypeLabel(session->DisplayTypeSelection());
        lines = wxString::Format(_("Lines: %zu"), session->LineCount());
        problems = wxString::Format(_("Problems: %lu"), session->ProblemCount());
    }
    SetStatusText(form, StatusForm);
    SetStatusText(basicType, StatusBasicType);
    SetStatusText(charType, StatusCharType);
    SetStatusText(lines, StatusLines);
    SetStatusText(problems, StatusProblems);
    FitStatusFields();
}

void TokenarFrame::FitStatusFields()
{
    wxStatusBar* bar = GetStatusBar();
    int widths[StatusFields];
    widths[StatusMessage] = -1;
    for (int field = StatusMessage + 1; field < StatusFields; ++field)
        widths[field] = StatusFieldWidth(field);
    bar->SetStatusWidths(StatusFields, widths);
    SetSmallestSize();
}

void TokenarFrame::OnQuit(wxCommandEvent&)
{
    CloseDataFile();
    Close(true);
}

void TokenarFrame::OnAbout(wxCommandEvent&)
{
    TokenarAbout about(this, wxID_ANY);
    about.ShowModal();
}

void TokenarFrame::OnOpenFile(wxCommandEvent&)
{
    wxString path;
    {
        TokenarFileDialog dialog(_("Open file"), dirPath, wxEmptyString, OpenWildcard(), wxFD_OPEN);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    OpenDataFile(path);
}

void TokenarFrame::OnCloseFile(wxCommandEvent&)
{
    CloseDataFile();
}

void TokenarFrame::OnReload(wxCommandEvent&)
{
    if (!openedPath.empty())
        OpenDataFile(wxString(openedPath));
}

void TokenarFrame::OnRecentFile(wxCommandEvent& event)
{
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index < recentFiles->GetCount())
        OpenDataFile(recentFiles->GetHistoryFile(index));
}

void TokenarFrame::OnExportFile(wxCommandEvent& event)
{
    ExportFile(event.GetId());
}

void TokenarFrame::OnConfigure(wxCommandEvent&)
{
    if (!session)
        return;
    configBox->Output = session->Settings();
    if (configBox->ShowModal() == wxID_OK)
        session->Settings() = configBox->Output;
}

void TokenarFrame::OnMenuOpen(wxMenuEvent& event)
{
    if (event.GetMenu() == fileMenu)
        UpdateMenu();
}
