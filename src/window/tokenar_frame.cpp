// The main frame: menus, opening, closing and exporting files through the parser, the re-conversions the
// panel asks for, and the settings handed to the parser at start and back at the end; with the file
// dialog and the drop target.
#include "configbox.h"
#include "parse.h"
#include "tokenar.h"
#include "tokenar_xpm.h"

#include <wx/filename.h>
#include <wx/menu.h>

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

TokenarFrame::TokenarFrame(const wxString& title, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE),
      parser(nullptr)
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

    panel = new TokenarPanel(this);
    configBox = new ConfigBox(this, configBoxId);
    charTypeBox = new CharTypeBox(this, charTypeBoxId);
}

TokenarFrame::~TokenarFrame()
{
    Config* config = wxGetApp().GetConfig();
    config->Path = dirPath;
    if (parser) {
        config->NewLineAscii = parser->NewLineAscii;
        config->NewLineUtf8 = parser->NewLineUtf8;
        config->IncludeBOM = parser->IncludeBOM;
        config->StartAddr = parser->StartAddr;
    }
    delete charTypeBox;
    delete configBox;
    delete parser;
}

bool TokenarFrame::Init()
{
    parser = new Parse(wxGetApp().GetAppPath());
    if (!parser->Init())
        return false;

    const Config* config = wxGetApp().GetConfig();
    dirPath = config->Path;
    parser->NewLineAscii = config->NewLineAscii;
    parser->NewLineUtf8 = config->NewLineUtf8;
    parser->IncludeBOM = config->IncludeBOM;
    parser->StartAddr = config->StartAddr;

    wxArrayString basicTypes;
    parser->GetBasicTypes(basicTypes);
    panel->AddBasicType(basicTypes);
    wxArrayString charTypes;
    parser->GetCharTypes(charTypes);
    panel->AddCharType(charTypes);
    panel->Update(nullptr);

    size_t addrCount = 0;
    const int* addrs = parser->GetStartAddrsPtr(&addrCount);
    configBox->AddStartAddrItems(addrs, addrCount);
    charTypeBox->AddCharType(charTypes);
    UpdateMenu();
    return true;
}

void TokenarFrame::UpdateMenu()
{
    fileMenu->Enable(IDM_CLOSE, false);
    fileMenu->Enable(IDM_EXPORT_BASIC, false);
    fileMenu->Enable(IDM_EXPORT_ASCII, false);
    fileMenu->Enable(IDM_EXPORT_UTF8, false);
    if (!parser || !parser->IsOpenedDataFile())
        return;
    fileMenu->Enable(IDM_CLOSE, true);
    // An intermediate-code file cannot be exported to its own form.
    if (parser->GetOpenedDataTypePtr()->GetFlag(psFlagText))
        fileMenu->Enable(IDM_EXPORT_BASIC, true);
    fileMenu->Enable(IDM_EXPORT_ASCII, true);
    fileMenu->Enable(IDM_EXPORT_UTF8, true);
}

void TokenarFrame::OpenDataFile(const wxString& path)
{
    dirPath = wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    if (!parser || !parser->OpenDataFile(path))
        return;
    SetTitle(wxTheApp->GetAppName() + " - " + path);
    UpdateMenu();
    panel->Update(parser->GetOpenedDataTypePtr());
    panel->SetBasicType(parser->GetOpenedBasicType());
    panel->SetFileName(path);
    ShowParsedData();
}

void TokenarFrame::OpenDroppedFile(const wxString& path)
{
    CloseDataFile();
    OpenDataFile(path);
}

void TokenarFrame::CloseDataFile()
{
    if (!parser)
        return;
    parser->CloseDataFile();
    SetTitle(wxTheApp->GetAppName());
    UpdateMenu();
    panel->Update(nullptr);
    panel->SetFileName(wxEmptyString);
}

void TokenarFrame::ExportFile(int kind)
{
    PsFileType outputType;
    if (!parser || !parser->IsOpenedDataFile())
        return;
    wxString defaultName = parser->GetFileNameBase();
    const PsFileType* openedType = parser->GetOpenedDataTypePtr();
    wxString wildcard;
    switch (kind) {
    case IDM_EXPORT_ASCII:
        defaultName += ".bas";
        wildcard = _("ASCII file (*.bas)|*.bas|All files (*.*)|*.*");
        outputType.SetFlag(psFlagText, true);
        break;
    case IDM_EXPORT_UTF8:
        defaultName += ".txt";
        wildcard = _("TEXT file (*.txt)|*.txt|All files (*.*)|*.*");
        outputType.SetFlag(psFlagText | psFlagUtf8, true);
        // The dialog has only an OK button: the export always goes on with a character type.
        charTypeBox->ShowModal();
        outputType.SetCharType(charTypeBox->GetCharType());
        break;
    case IDM_EXPORT_BASIC:
        defaultName += ".bin";
        wildcard = _("BASIC file (*.bin)|*.bin|All files (*.*)|*.*");
        if (!openedType->GetFlag(psFlagText))
            return;
        break;
    default:
        return;
    }

    wxString path;
    {
        TokenarFileDialog dialog(_("Export file"), dirPath, defaultName, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    outputType.SetBasicType(panel->GetBasicType());
    if (!parser->OpenOutFile(path, outputType))
        return;
    parser->ExportData();
    parser->CloseOutFile();
    ShowParsedData();
}

void TokenarFrame::ReloadParsedData(int setFlags, int clearFlags, const wxString& name)
{
    if (parser && parser->ReloadParsedData(setFlags, clearFlags, name))
        ShowParsedData();
}

void TokenarFrame::ReloadOpendData(int setFlags, int clearFlags, const wxString& name)
{
    if (parser && parser->ReloadOpendAsciiData(setFlags, clearFlags, name))
        ShowParsedData();
}

void TokenarFrame::ReloadBinaryData(int setFlags, int clearFlags, const wxString& name)
{
    if (parser && parser->ReloadOpenedBinaryData(setFlags, clearFlags, name))
        ShowParsedData();
}

void TokenarFrame::ShowParsedData()
{
    wxArrayString lines;
    const wxString charType = parser->GetParsedData(lines);
    panel->SetTextInfo(charType, lines);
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
    configBox->NewLineAscii = parser->NewLineAscii;
    configBox->NewLineUtf8 = parser->NewLineUtf8;
    configBox->IncludeBOM = parser->IncludeBOM;
    configBox->StartAddr = parser->StartAddr;
    configBox->ShowModal();
    parser->NewLineAscii = configBox->NewLineAscii;
    parser->NewLineUtf8 = configBox->NewLineUtf8;
    parser->IncludeBOM = configBox->IncludeBOM;
    parser->StartAddr = configBox->StartAddr;
}

void TokenarFrame::OnMenuOpen(wxMenuEvent& event)
{
    if (event.GetMenu() == fileMenu)
        UpdateMenu();
}
