// The main frame: menus with their shortcuts and the recent files, opening, reading again, closing and
// exporting files through the session, the status bar, and the settings handed to the parser at start and
// back at the end; with the file dialog and the drop target.
#include "configbox.h"
#include "install_paths.h"
#include "program_tools.h"
#include "textconv.h"
#include "tokenar.h"
#include "tokenar_xpm.h"

#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/choicdlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>

// Each of the three Export items goes to OnExportFile, which looks its form up in exportItems.
// Find next and Find previous share OnFindAgain and are told apart by id. The zoom items are
// handled as a range, so their ids must stay consecutive.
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
    EVT_MENU(TokenarFrame::IDM_EXPORT_OTHER_BASIC, TokenarFrame::OnExportForOtherBasic)
    EVT_MENU(TokenarFrame::IDM_EXPORT_DISK, TokenarFrame::OnExportToDiskImage)
    EVT_MENU(TokenarFrame::IDM_CONFIGURE, TokenarFrame::OnConfigure)
    EVT_MENU(TokenarFrame::IDM_FIND, TokenarFrame::OnFind)
    EVT_MENU(TokenarFrame::IDM_FIND_NEXT, TokenarFrame::OnFindAgain)
    EVT_MENU(TokenarFrame::IDM_FIND_PREVIOUS, TokenarFrame::OnFindAgain)
    EVT_MENU(TokenarFrame::IDM_GOTO_LINE, TokenarFrame::OnGoToLine)
    EVT_MENU(TokenarFrame::IDM_BYTES_VIEW, TokenarFrame::OnBytesView)
    EVT_MENU_RANGE(TokenarFrame::IDM_ZOOM_IN, TokenarFrame::IDM_ZOOM_RESET, TokenarFrame::OnZoom)
    EVT_MENU(TokenarFrame::IDM_RENUMBER, TokenarFrame::OnRenumber)
    EVT_MENU_OPEN(TokenarFrame::OnMenuOpen)
wxEND_EVENT_TABLE()

namespace {

// Window ids of the two dialogs that the frame keeps for its whole life.
const int configBoxId = 10;
const int charTypeBoxId = 11;
const char* const programTitle = "Tokenar";
// The rows of the listing that a window started without a remembered size shows.
const int startListedLines = 24;
// The widest smallest window: half of a screen 1,280 pixels wide.
const int narrowestScreenHalf = 640;

// The export form of each Export menu item.
const struct {
    int menuId;
    ExportForm form;
} exportItems[] = {
    {TokenarFrame::IDM_EXPORT_BASIC, ExportForm::Intermediate},
    {TokenarFrame::IDM_EXPORT_ASCII, ExportForm::Ascii},
    {TokenarFrame::IDM_EXPORT_UTF8, ExportForm::Utf8},
};

// The renumbering the user asks for: first new number, step and first line renumbered; false when cancelled.
bool AskRenumberOptions(wxWindow* parent, RenumberOptions& options)
{
    // A temporary dialog: the spin controls are its children and are destroyed with it at return,
    // after their values have been read.
    wxDialog dialog(parent, wxID_ANY, _("Renumber"));
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    // Each field is a spin control from least to MaxEnteredLineNumber, placed beside its label in
    // the two-column grid.
    const auto addNumber = [&](const wxString& label, long value, long least) {
        grid->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxSpinCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, static_cast<int>(least), static_cast<int>(MaxEnteredLineNumber),
                                     static_cast<int>(value));
        grid->Add(field, 1, wxEXPAND);
        return field;
    };
    wxSpinCtrl* start = addNumber(_("&New first number:"), options.start, 0);
    // The step may not go below 1. The first number and the starting line may be 0.
    wxSpinCtrl* step = addNumber(_("&Step:"), options.step, 1);
    wxSpinCtrl* from = addNumber(_("&From line:"), options.from, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 8);
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(column);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The values are read only on OK. After Cancel, options keeps the values it came in with.
    options.start = start->GetValue();
    options.step = step->GetValue();
    options.from = from->GetValue();
    return true;
}

// The status bar's message after a renumbering: refused with the reason, or done and what needs a look.
wxString RenumberMessage(const RenumberOutcome& outcome)
{
    // A refusal shows the message of its first problem, or a plain sentence when the outcome
    // carries no problem.
    if (!outcome.done)
        return outcome.problems.GetCount() > 0 ? FromUtf8(ParseResult::ErrMsg(outcome.problems.Item(0).code))
                                               : _("Not renumbered.");
    if (outcome.problems.GetCount() == 0)
        return _("Renumbered.");
    // For example, 3 problems after a completed renumbering give "Renumbered; 3 line numbers need
    // a look ...".
    return wxString::Format(_("Renumbered; %lu line numbers need a look (missing lines, numbers in expressions)."),
                            outcome.problems.GetCount());
}

wxString ExportWildcard(ExportForm form)
{
    // Intermediate, and any value the switch does not name, falls through to the .bin filter.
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
    // A file without the text flag is intermediate code. Text is UTF-8 when flagged so, and Ascii
    // otherwise.
    if (!type.GetFlag(psFlagText))
        return _("BASIC Intermediate language");
    return type.GetFlag(psFlagUtf8) ? _("UTF-8 text") : _("Ascii text");
}

}  // namespace

// Builds a pattern that matches the extension in any letter case. "bas" gives "*.[bB][aA][sS]",
// and digits and other characters are copied as they are.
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

// Builds three filters plus All files: programs and containers together, programs alone, and the
// containers' own filter. The container wildcard is used as one description|pattern pair, and its
// pattern part, after the first '|', joins the program patterns in the first filter.
wxString OpenWildcard()
{
    wxString programs;
    for (const char* extension : {"bin", "bas", "txt", "dat"})
        programs << (programs.empty() ? "" : ";") << CaseFreePattern(extension);
    const wxString containers = ContainerFilesWildcard();
    return _("Programs, disk images and tapes") + "|" + programs + ";" + containers.AfterFirst('|') + "|" +
           _("Programs (*.bin;*.bas;*.txt;*.dat)") + "|" + programs + "|" + containers + "|" + _("All files (*.*)") +
           "|*";
}

// A file dialog with no parent window.
TokenarFileDialog::TokenarFileDialog(const wxString& message, const wxString& defaultDir,
                                     const wxString& defaultFile, const wxString& wildcard, long style)
    : wxFileDialog(nullptr, message, defaultDir, defaultFile, wildcard, style)
{
}

TokenarFileDialog::~TokenarFileDialog() = default;

TokenarFileDropTarget::TokenarFileDropTarget(TokenarFrame* target) : frame(target) {}

// Only the first of several dropped files is opened. Returning true accepts the drop even when the
// list is empty.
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
    // BuildMenus creates recentMenu and viewMenu, which the history and the Bytes check below
    // need.
    BuildMenus();
    // The status bar must exist before SetSmallestSize measures its fields.
    CreateStatusBar(StatusFields);

    recentFiles->UseMenu(recentMenu);
    recentFiles->SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    // Added oldest first, so that the latest ends on top.
    for (auto file = config.RecentFiles.rbegin(); file != config.RecentFiles.rend(); ++file)
        recentFiles->AddFileToHistory(*file);

    // The panel must exist before the Bytes check, SetSmallestSize and PlaceWindow, because all
    // three read it.
    panel = new TokenarPanel(this, config);
    viewMenu->Check(IDM_BYTES_VIEW, panel->BytesShown());
    // Files dropped on the status bar go through OpenDroppedFile, which turns folders away.
    GetStatusBar()->SetDropTarget(new TokenarFileDropTarget(this));
    // Both dialogs are made once, with the frame as parent, and reused. The destructor deletes
    // them.
    configBox = new ConfigBox(this, configBoxId);
    charTypeBox = new CharTypeBox(this, charTypeBoxId);
    // Runs before PlaceWindow, which starts from the smallest client size set here.
    SetSmallestSize();
    PlaceWindow();
}

void TokenarFrame::BuildMenus()
{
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
    exportMenu->Append(IDM_EXPORT_OTHER_BASIC, _("BASIC Intermediate language for a&nother BASIC..."));
    fileMenu->Append(IDM_EXPORT, _("&Export to"), exportMenu);
    fileMenu->Append(IDM_EXPORT_DISK, _("Export into &disk image or tape..."));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("E&xit") + "\tCtrl+Q");
    otherMenu->Append(IDM_RENUMBER, _("&Renumber..."));
    otherMenu->Append(IDM_CONFIGURE, _("&Configure..."));
    helpMenu->Append(IDM_ABOUT, _("&About..."));

    auto* editMenu = new wxMenu;
    editMenu->Append(IDM_FIND, _("&Find...") + "\tCtrl+F");
    editMenu->Append(IDM_FIND_NEXT, _("Find &next") + "\tF3");
    editMenu->Append(IDM_FIND_PREVIOUS, _("Find &previous") + "\tShift+F3");
    editMenu->AppendSeparator();
    editMenu->Append(IDM_GOTO_LINE, _("&Go to line...") + "\tCtrl+L");
    viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(IDM_BYTES_VIEW, _("&Bytes of each line"));
    viewMenu->AppendSeparator();
    viewMenu->Append(IDM_ZOOM_IN, _("&Larger font") + "\tCtrl++");
    viewMenu->Append(IDM_ZOOM_OUT, _("&Smaller font") + "\tCtrl+-");
    viewMenu->Append(IDM_ZOOM_RESET, _("&Normal font size") + "\tCtrl+0");

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(editMenu, _("&Edit"));
    menuBar->Append(viewMenu, _("&View"));
    menuBar->Append(otherMenu, _("&Other"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
}

void TokenarFrame::PlaceWindow()
{
    // A width or height of 0 or less means no place was stored, so the size is worked out from the
    // listing's line height instead.
    if (config.WindowWidth > 0 && config.WindowHeight > 0) {
        const wxRect remembered(config.WindowX, config.WindowY, config.WindowWidth, config.WindowHeight);
        // A place on a screen that is no longer there is left to the desktop.
        if (wxDisplay::GetFromPoint(remembered.GetTopLeft()) != wxNOT_FOUND)
            SetSize(remembered);
        else
            SetSize(remembered.GetSize());
        return;
    }
    // Start height example: a smallest client height of 200 and 16-pixel lines give 200 + (24 - 5)
    // * 16 = 504 pixels.
    const wxSize smallest = GetMinClientSize();
    const int lineHeight = panel->FindWindow(TokenarPanel::ID_TEXT_INFO)->GetCharHeight();
    wxSize start(std::max(smallest.GetWidth(), GetClientSize().GetWidth()),
                 smallest.GetHeight() + (startListedLines - 5) * lineHeight);
    // No larger than the screen's work area.
    const int display = wxDisplay::GetFromWindow(this);
    // When the frame is on no display, the first display's work area is used.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    // DecTo lowers a dimension only when it is larger than the limit computed from the work area.
    // A smaller start size is kept as it is.
    start.DecTo(ClientToWindowSize(area.GetSize()) - (GetSize() - GetClientSize()));
    SetClientSize(start);
}

TokenarFrame::~TokenarFrame()
{
    // The place is saved only for a normal window, so a minimized, maximized or full-screen frame
    // leaves the last normal place in the settings.
    if (!IsIconized() && !IsMaximized() && !IsFullScreen()) {
        const wxRect place = GetRect();
        config.WindowX = place.GetX();
        config.WindowY = place.GetY();
        config.WindowWidth = place.GetWidth();
        config.WindowHeight = place.GetHeight();
    }
    config.Path = dirPath;
    config.RecentFiles = RecentFiles();
    // Without a session, because Init failed, the output settings in config stay as they were
    // loaded.
    if (session)
        config.Output = session->Settings();
    // The panel, a child window, is destroyed after the session: it must not reach for it meanwhile.
    panel->SetSession(nullptr);
    // The history is detached from recentMenu before the menus are destroyed with the frame.
    recentFiles->RemoveMenu(recentMenu);
    delete charTypeBox;
    delete configBox;
}

std::vector<wxString> TokenarFrame::RecentFiles() const
{
    // Latest first, the order in which the history holds them. The constructor adds them in
    // reverse to rebuild the same order.
    std::vector<wxString> files;
    for (size_t i = 0; i < recentFiles->GetCount(); ++i)
        files.push_back(recentFiles->GetHistoryFile(i));
    return files;
}

void TokenarFrame::SetSmallestSize()
{
    // The status bar's fields need their width too, as far as half a small screen allows: narrower, the
    // fields shorten their texts.
    int statusWidth = 0;
    // Only the fields after StatusMessage count. The message field stretches over whatever room is
    // left.
    for (int field = StatusMessage + 1; field < StatusFields; ++field)
        statusWidth += StatusFieldWidth(field);
    const int frameWidth = GetSize().GetWidth() - GetClientSize().GetWidth();
    // For example, fields totalling 900 pixels with a 16-pixel frame border are cut to 640 - 16 =
    // 624.
    statusWidth = std::min(statusWidth, narrowestScreenHalf - std::max(frameWidth, 0));
    const wxSize panelSize = panel->GetSizer()->GetMinSize();
    // The client area is at least as wide as the wider of the panel and the status fields, and at
    // least as tall as the panel.
    SetMinClientSize(wxSize(std::max(panelSize.GetWidth(), statusWidth), panelSize.GetHeight()));
}

int TokenarFrame::StatusFieldWidth(int field) const
{
    // Room beside the text, and in the last field room for the grip with which the window is resized.
    wxStatusBar* bar = GetStatusBar();
    // The padding is the width of "MM" in the bar's font, so it grows with the font.
    const int padding = bar->GetTextExtent("MM").GetWidth();
    // For example, a padding of 20 gives the last field 40 more pixels on top of it.
    const int grip = field == StatusFields - 1 ? 2 * padding : 0;
    return bar->GetTextExtent(bar->GetStatusText(field)).GetWidth() + padding + grip;
}

bool TokenarFrame::Init()
{
    // A false result ends startup, because the application's OnInit returns it. Until this
    // succeeds, session stays null, which the handlers check for.
    const std::string appFolder = PathBytes(wxGetApp().GetAppPath());
    parser = std::make_unique<Parse>(appFolder);
    parser->SetTableFolder(FindDataFolder(appFolder));
    if (!parser->Init())
        return false;
    session = std::make_unique<Session>(*parser);
    // The output settings saved at the last exit go to the session. The destructor copies them
    // back into config.
    session->Settings() = config.Output;
    dirPath = config.Path;

    panel->SetSession(session.get());
    size_t addrCount = 0;
    // The parser's start addresses, given as a pointer and a count, become the configuration box's
    // items.
    const int* addrs = parser->GetStartAddrsPtr(&addrCount);
    configBox->AddStartAddrItems(addrs, addrCount);
    charTypeBox->AddCharType(session->CharTypes());
    UpdateMenu();
    ShowStatus();
    return true;
}

void TokenarFrame::UpdateMenu()
{
    // Runs whenever a file opens or closes and each time the File menu opens, so the items follow
    // the session's state.
    const bool open = session && session->IsOpen();
    fileMenu->Enable(IDM_CLOSE, open);
    fileMenu->Enable(IDM_RELOAD, open);
    fileMenu->Enable(IDM_RECENT, recentFiles->GetCount() > 0);
    bool anyExport = false;
    for (const auto& item : exportItems) {
        const bool possible = open && session->CanExport(item.form);
        fileMenu->Enable(item.menuId, possible);
        anyExport = anyExport || possible;
    }
    // OtherMachineBasicTypes tries every BASIC type on the session, so this check is made each
    // time the menu is refreshed.
    const bool otherBasic = open && !OtherMachineBasicTypes().empty();
    fileMenu->Enable(IDM_EXPORT_OTHER_BASIC, otherBasic);
    fileMenu->Enable(IDM_EXPORT, anyExport || otherBasic);
    fileMenu->Enable(IDM_EXPORT_DISK, open);
    for (const int id : {IDM_FIND, IDM_FIND_NEXT, IDM_FIND_PREVIOUS, IDM_GOTO_LINE})
        GetMenuBar()->Enable(id, open);
    otherMenu->Enable(IDM_RENUMBER, open);
}

wxString TokenarFrame::TitleFor(const wxString& path)
{
    // For example, "games/prog.bas" gives "prog.bas - Tokenar".
    if (path.empty())
        return programTitle;
    return wxFileName(path).GetFullName() + " - " + programTitle;
}

void TokenarFrame::OpenDataFile(const wxString& path)
{
    // The folder is remembered even when the open fails, so the next open or export dialog starts
    // there.
    dirPath = wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    if (!session)
        return;
    const wxString opened = OpenPath(path);
    // An empty result means nothing was opened: the title, menus and panel keep showing the
    // earlier file.
    if (opened.empty())
        return;
    openedPath = opened;
    // The path actually opened goes into the history and the title. For a program in a container,
    // this is the "container,reference" path.
    recentFiles->AddFileToHistory(opened);
    SetTitle(TitleFor(opened));
    UpdateMenu();
    panel->ShowOpened();
    panel->SetFileName(opened);
    SetStatusText(wxEmptyString, StatusMessage);
    panel->ShowDisplay();
}

void TokenarFrame::OpenDroppedFile(const wxString& path)
{
    // A folder is no program, and a file that cannot be read replaces nothing: the open file stays.
    if (wxFileName::DirExists(path)) {
        SetStatusText(wxString::Format(_("%s is a folder, not a file."), path), StatusMessage);
        return;
    }
    OpenDataFile(path);
}

void TokenarFrame::CloseDataFile()
{
    if (!session)
        return;
    session->Close();
    openedPath.clear();
    SetTitle(TitleFor(wxEmptyString));
    panel->HideExportPlace();
    UpdateMenu();
    panel->ShowOpened();
    panel->SetFileName(wxEmptyString);
    panel->SetTextInfo(session->DisplayTypeSelection(), TextLines());
    SetStatusText(wxEmptyString, StatusMessage);
    ShowStatus();
}

void TokenarFrame::ExportFile(int kind)
{
    // Only the three ids of exportItems export here. Any other kind, a closed session, or a form
    // the session cannot export returns at once.
    const auto item = std::find_if(std::begin(exportItems), std::end(exportItems),
                                   [kind](const auto& candidate) { return candidate.menuId == kind; });
    if (item == std::end(exportItems) || !session || !session->CanExport(item->form))
        return;
    std::string charType;
    // Only a UTF-8 export asks for the character type. The other forms pass an empty one, and
    // Cancel here stops the export.
    if (item->form == ExportForm::Utf8) {
        if (charTypeBox->ShowModal() != wxID_OK)
            return;
        charType = charTypeBox->GetCharType();
    }

    wxString path;
    {
        // The replacing of an existing file is asked below, with No as the answer of Enter.
        TokenarFileDialog dialog(_("Export file"), dirPath, ProposedExportName(item->form), ExportWildcard(item->form),
                                 wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    if (wxFileName::FileExists(path) &&
        !AgreesToReplace(this, wxString::Format(_("%s already exists.\nDo you want to replace it?"), path),
                         _("Export file")))
        return;
    const ExportResult result = session->Export(item->form, charType, PathBytes(path));
    const wxString message = ExportMessage(result, path);
    // The status bar shows the whole message as the tip of a field too narrow for it.
    SetStatusText(message, StatusMessage);
    panel->ShowDisplay();
    // Only a written file becomes the target of OpenExportFolder and ShowExportedFile. A failed
    // export keeps the earlier path.
    if (result.Written()) {
        exportedPath = path;
        panel->ShowExportPlace(message);
    }
}

std::vector<std::string> TokenarFrame::OtherMachineBasicTypes() const
{
    std::vector<std::string> types;
    // A closed session or a text file gives an empty list.
    if (!session || !session->IsOpen() || session->OpenedType().GetFlag(psFlagText))
        return types;
    for (const std::string& name : session->BasicTypes()) {
        // Each type is selected in turn to ask whether exporting in it recodes for another
        // machine. This changes the session's export selection, which is set back after the loop.
        session->SelectExportBasicType(name);
        if (session->ReCodesForOtherMachine())
            types.push_back(name);
    }
    // The plain export to intermediate code stays refused: it writes in the type the program is read in.
    session->SelectExportBasicType(session->BasicTypeSelection());
    return types;
}

void TokenarFrame::ExportForOtherBasic()
{
    // The list is built again here, and the labels follow it in order, so the dialog's selection
    // indexes types directly.
    const std::vector<std::string> types = OtherMachineBasicTypes();
    if (types.empty())
        return;
    wxArrayString labels;
    for (const std::string& name : types)
        labels.Add(BasicTypeLabel(name));
    wxSingleChoiceDialog choice(this, _("The BASIC type the program is exported in:"),
                                _("Export for another BASIC"), labels);
    if (choice.ShowModal() != wxID_OK)
        return;
    session->SelectExportBasicType(types[static_cast<size_t>(choice.GetSelection())]);
    ExportFile(IDM_EXPORT_BASIC);
    // The chosen type holds only for this export. It is set back to the reading type whether or
    // not the file was written.
    session->SelectExportBasicType(session->BasicTypeSelection());
}

wxString TokenarFrame::ProposedExportName(ExportForm form) const
{
    // Example: if "prog.bin" is proposed and a file of that name in dirPath is also in the
    // history, the name becomes "prog-2.bin", then "prog-3.bin" while that one is taken the same
    // way.
    const wxFileName proposed(PathName(session->ProposedExportNameIn(form, PathBytes(dirPath))));
    const std::vector<wxString> opened = RecentFiles();
    auto wasOpened = [&](const wxFileName& name) {
        // Paths are compared with the history's entries as plain strings, so the same file written
        // another way does not match.
        const wxString path = wxFileName(dirPath, name.GetFullName()).GetFullPath();
        return wxFileName::FileExists(path) && std::find(opened.begin(), opened.end(), path) != opened.end();
    };
    // A file that was opened keeps its name: a number goes before the extension until the name is free.
    wxFileName name = proposed;
    for (int number = 2; wasOpened(name); ++number)
        name.SetName(proposed.GetName() + wxString::Format("-%d", number));
    return name.GetFullName();
}

bool AgreesToReplace(wxWindow* parent, const wxString& question, const wxString& caption)
{
    // wxNO_DEFAULT makes No, labelled Keep it, the button that Enter presses.
    wxMessageDialog ask(parent, question, caption, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    ask.SetYesNoLabels(_("&Replace"), _("&Keep it"));
    return ask.ShowModal() == wxID_YES;
}

void TokenarFrame::OpenExportFolder()
{
    if (exportedPath.empty())
        return;
    // The folder of the last exported file, handed to the desktop's default application.
    const wxString folder = wxFileName(exportedPath).GetPath();
    if (!wxLaunchDefaultApplication(folder))
        SetStatusText(wxString::Format(_("Cannot open the folder %s."), folder), StatusMessage);
}

void TokenarFrame::ShowExportedFile()
{
    // For a disk-image export, exportedPath holds the target's joined path, so the program is
    // opened out of its container.
    if (!exportedPath.empty())
        OpenDataFile(wxString(exportedPath));
}

wxString TokenarFrame::ExportMessage(const ExportResult& result, const wxString& target)
{
    // Aborted and Refused both give the not-exported message.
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
    // With no file open, all five fields are emptied before the widths are refitted.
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
    // A width of -1 makes the message field take all the room the other fields leave.
    widths[StatusMessage] = -1;
    for (int field = StatusMessage + 1; field < StatusFields; ++field)
        widths[field] = StatusFieldWidth(field);
    bar->SetStatusWidths(StatusFields, widths);
    // New field widths change the smallest window size, so that size is worked out again.
    SetSmallestSize();
}

void TokenarFrame::OnQuit(wxCommandEvent&)
{
    // The file is closed first, then the frame. Close(true) cannot be vetoed.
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
    // wxID_FILE1..wxID_FILE9 map to history entries 0..8. An index past the history's count is
    // ignored.
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index < recentFiles->GetCount())
        OpenDataFile(recentFiles->GetHistoryFile(index));
}

void TokenarFrame::OnExportFile(wxCommandEvent& event)
{
    ExportFile(event.GetId());
}

void TokenarFrame::OnExportForOtherBasic(wxCommandEvent&)
{
    ExportForOtherBasic();
}

void TokenarFrame::OnConfigure(wxCommandEvent&)
{
    if (!session)
        return;
    // The box edits a copy: the session's settings change only on OK.
    configBox->Output = session->Settings();
    if (configBox->ShowModal() == wxID_OK)
        session->Settings() = configBox->Output;
}

void TokenarFrame::OnFind(wxCommandEvent&)
{
    wxTextEntryDialog ask(this, _("Find in the text:"), _("Find"), findText);
    // An empty search text is not taken, so findText keeps its last value.
    if (ask.ShowModal() != wxID_OK || ask.GetValue().empty())
        return;
    findText = ask.GetValue();
    FindInListing(findText, true);
}

void TokenarFrame::OnFindAgain(wxCommandEvent& event)
{
    // With no earlier search, F3 and Shift+F3 open the Find box first.
    if (findText.empty()) {
        OnFind(event);
        return;
    }
    FindInListing(findText, event.GetId() == IDM_FIND_NEXT);
}

void TokenarFrame::FindInListing(const wxString& what, bool forward)
{
    const bool found = panel->Find(what, forward);
    SetStatusText(found ? wxString() : wxString::Format(_("\"%s\" is not in the text."), what), StatusMessage);
}

void TokenarFrame::OnGoToLine(wxCommandEvent&)
{
    wxTextEntryDialog ask(this, _("BASIC line number:"), _("Go to line"));
    // The field takes digits only, so no sign. ToLong still fails on an empty field or a number
    // too large for a long, and then nothing happens.
    ask.SetTextValidator(wxFILTER_DIGITS);
    if (ask.ShowModal() != wxID_OK)
        return;
    long number = 0;
    if (!ask.GetValue().ToLong(&number))
        return;
    const bool found = panel->GoToLine(number);
    SetStatusText(found ? wxString() : wxString::Format(_("No line from %ld on."), number), StatusMessage);
}

void TokenarFrame::OnBytesView(wxCommandEvent& event)
{
    // The check mark is set from the panel's state, so it shows what the panel did rather than
    // only what was clicked.
    panel->ShowBytes(event.IsChecked());
    viewMenu->Check(IDM_BYTES_VIEW, panel->BytesShown());
}

void TokenarFrame::OnZoom(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDM_ZOOM_IN:
        panel->Zoom(1);
        break;
    case IDM_ZOOM_OUT:
        panel->Zoom(-1);
        break;
    default:
        // Any other id of the range, IDM_ZOOM_RESET among them, passes 0.
        panel->Zoom(0);
        break;
    }
}

void TokenarFrame::OnMenuOpen(wxMenuEvent& event)
{
    // States are refreshed as a menu opens, since the session can change between openings.
    if (event.GetMenu() == fileMenu)
        UpdateMenu();
    else if (event.GetMenu() == otherMenu)
        otherMenu->Enable(IDM_RENUMBER, session && session->IsOpen());
}

void TokenarFrame::OnRenumber(wxCommandEvent&)
{
    if (!session || !session->IsOpen())
        return;
    RenumberOptions options;
    if (!AskRenumberOptions(this, options))
        return;
    const RenumberOutcome outcome = RenumberOpenedProgram(*session, options);
    // The program may have changed in place, so the menus, the panel and the status bar are
    // refreshed whether or not the renumbering was done.
    SetStatusText(RenumberMessage(outcome), StatusMessage);
    UpdateMenu();
    panel->ShowOpened();
    panel->ShowDisplay();
    ShowStatus();
}
