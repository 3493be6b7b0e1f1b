// The main frame: menus, opening, closing and exporting files through the session, and the settings
// handed to the parser at start and back at the end; with the file dialog and the drop target.
#include "configbox.h"
#include "install_paths.h"
#include "textconv.h"
#include "tokenar.h"
#include "tokenar_xpm.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>
#include <iterator>

wxBEGIN_EVENT_TABLE(TokenarFrame, wxFrame)
    EVT_MENU(wxID_EXIT, TokenarFrame::OnQuit)
    EVT_MENU(TokenarFrame::IDM_ABOUT, TokenarFrame::OnAbout)
    EVT_MENU(TokenarFrame::IDM_OPEN, TokenarFrame::OnOpenFile)
    EVT_MENU(TokenarFrame::IDM_CLOSE, TokenarFrame::OnCloseFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_BASIC, TokenarFrame::OnExportFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_ASCII, TokenarFrame::OnExportFile)
    EVT_MENU(TokenarFrame::IDM_EXPORT_UTF8, TokenarFrame::OnExportFile)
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

}  // namespace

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
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE), config(settings)
{
    SetIcon(wxIcon(tokenar_xpm));

    fileMenu = new wxMenu;
    otherMenu = new wxMenu;
    helpMenu = new wxMenu;
    auto* exportMenu = new wxMenu;
    fileMenu->Append(IDM_OPEN, _("&Open..."));
    fileMenu->Append(IDM_CLOSE, _("&Close"));
    fileMenu->AppendSeparator();
    exportMenu->Append(IDM_EXPORT_BASIC, _("&BASIC Intermediate language..."));
    exportMenu->Append(IDM_EXPORT_ASCII, _("&Ascii Text..."));
    exportMenu->Append(IDM_EXPORT_UTF8, _("&UTF-8 Text..."));
    fileMenu->Append(IDM_EXPORT, _("&Export to"), exportMenu);
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("E&xit"));
    otherMenu->Append(IDM_CONFIGURE, _("&Configure..."));
    helpMenu->Append(IDM_ABOUT, _("&About..."));

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(otherMenu, _("&Other"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);

    panel = new TokenarPanel(this, config);
    configBox = new ConfigBox(this, configBoxId);
    charTypeBox = new CharTypeBox(this, charTypeBoxId);
}

TokenarFrame::~TokenarFrame()
{
    config.Path = dirPath;
    if (session)
        config.Output = session->Settings();
    // The panel, a child window, is destroyed after the session: it must not reach for it meanwhile.
    panel->SetSession(nullptr);
    delete charTypeBox;
    delete configBox;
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
    return true;
}

void TokenarFrame::UpdateMenu()
{
    const bool open = session && session->IsOpen();
    fileMenu->Enable(IDM_CLOSE, open);
    for (const auto& item : exportItems)
        fileMenu->Enable(item.menuId, open && session->CanExport(item.form));
}

void TokenarFrame::OpenDataFile(const wxString& path)
{
    dirPath = wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    if (!session || !session->Open(PathBytes(path)))
        return;
    SetTitle(wxTheApp->GetAppName() + " - " + path);
    UpdateMenu();
    panel->ShowOpened();
    panel->SetFileName(path);
    panel->ShowDisplay();
}

void TokenarFrame::OpenDroppedFile(const wxString& path)
{
    CloseDataFile();
    OpenDataFile(path);
}

void TokenarFrame::CloseDataFile()
{
    if (!session)
        return;
    session->Close();
    SetTitle(wxTheApp->GetAppName());
    UpdateMenu();
    panel->ShowOpened();
    panel->SetFileName(wxEmptyString);
}

void TokenarFrame::ExportFile(int kind)
{
    const auto item = std::find_if(std::begin(exportItems), std::end(exportItems),
                                   [kind](const auto& candidate) { return candidate.menuId == kind; });
    if (item == std::end(exportItems) || !session || !session->CanExport(item->form))
        return;
    std::string charType;
    if (item->form == ExportForm::Utf8) {
        // The dialog has only an OK button: the export always goes on with a character type.
        charTypeBox->ShowModal();
        charType = charTypeBox->GetCharType();
    }

    wxString path;
    {
        TokenarFileDialog dialog(_("Export file"), dirPath, PathName(session->ProposedExportName(item->form)),
                                 ExportWildcard(item->form), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    session->Export(item->form, charType, PathBytes(path));
    panel->ShowDisplay();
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
        TokenarFileDialog dialog(_("Open file"), dirPath, wxEmptyString,
                                 _("Supported files (*.bin;*.bas;*.txt;*.dat)|*.bin;*.bas;*.txt;*.dat|All files (*.*)|*.*"),
                                 wxFD_OPEN);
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
