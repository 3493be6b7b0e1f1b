// The window program: the application object, the main frame with its file dialog and drop target, the
// main panel, and the character type, font and About dialogs.
#pragma once

#include "config.h"
#include "errorinfo.h"
#include "session.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

class CharTypeBox;
class ConfigBox;
class TokenarFrame;
class TokenarPanel;
class wxCmdLineParser;
class wxInfoBar;
class wxFileHistory;
class wxBoxSizer;
class wxButton;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

// Shows an engine message in a modal message box: OK button, error or warning icon.
void ShowPsErrMessageBox(wxWindow* parent, enumPsErrType type, const wxString& caption, const wxString& message);
// The window's presenter of the engine's messages: ShowPsErrMessageBox over the top window.
void PresentPsErr(enumPsErrType type, enumPsErrCode code, const std::string& caption, const std::string& message);
// The engine's texts as the window's catalogs translate them.
std::string TranslateWithCatalogs(const char* english);
// The label of a BASIC type or a character type in the lists: the name translated, "ROM BASIC" for the
// common section's empty BASIC type name.
wxString BasicTypeLabel(const std::string& name);
wxString TypeLabel(const std::string& name);
// Makes `list` wide enough to show its longest item, and at least `narrowest` pixels of text.
void FitListToItems(wxComboBox* list, int narrowest = 0);
// The file name pattern of `extension` that matches it in any case: "*.[bB][aA][sS]" for "bas".
wxString CaseFreePattern(const wxString& extension);
// The file types of the Open dialog; the first takes every kind the window opens.
wxString OpenWildcard();
// The filter of the disk images and tapes (container_dialogs.cpp).
wxString ContainerFilesWildcard();
// Asks `question` about replacing a file, with Replace and Keep it as the answers; Keep it is the answer of
// Enter. True when the user chose Replace.
bool AgreesToReplace(wxWindow* parent, const wxString& question, const wxString& caption);
// The index of the item that a list of `items` selects for `name` (Session::ListItemFor), or wxNOT_FOUND
// for an empty list.
int ListIndexFor(const std::vector<std::string>& items, const std::string& name);

// The program's usage: what --help prints, and a command line that cannot be read.
const char* UsageText();

class TokenarApp : public wxApp {
public:
    TokenarApp();

    bool OnInit() override;
    int OnExit() override;
    // The command line takes one file name besides the toolkit's standard switches.
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // After the toolkit's line on what is wrong, the usage that --help prints; the program ends.
    bool OnCmdLineError(wxCmdLineParser& parser) override;

    void SetAppPath();
    // Sets the application folder from the path by which the program was started.
    void SetAppPath(const wxString& programPath);
    wxString GetAppPath() const { return appPath; }
    Config* GetConfig() { return &config; }

    // Shows the engine's messages in message boxes and translates its texts through the catalogs.
    static void ConnectEngineMessages();
    // The steps of start-up after the application folder is known (the tests run them on folders of their
    // own): the settings file, the catalogs, and the main window with its parser.
    void LoadSettings();
    void AddCatalogs();
    bool CreateMainWindow();
    // Writes the settings file; a failure is shown in a message box.
    void SaveSettings();
    TokenarFrame* GetMainFrame() const;

private:
    wxString appPath;
    wxLocale locale;
    Config config;
    wxString fileToOpen;   // named on the command line; absolute
};

wxDECLARE_APP(TokenarApp);

// The file chooser of Open and Export: no parent, default position and size.
class TokenarFileDialog : public wxFileDialog {
public:
    TokenarFileDialog(const wxString& message, const wxString& defaultDir, const wxString& defaultFile,
                      const wxString& wildcard, long style);
    ~TokenarFileDialog() override;
};

class TokenarFrame : public wxFrame {
public:
    enum {
        IDM_ABOUT = 2,
        IDM_OPEN = 3,
        IDM_CLOSE = 4,
        IDM_EXPORT = 5,
        IDM_EXPORT_BASIC = 6,
        IDM_EXPORT_ASCII = 7,
        IDM_EXPORT_UTF8 = 8,
        IDM_CONFIGURE = 9,
        IDM_RELOAD = 12,
        IDM_RECENT = 13,
        IDM_EXPORT_DISK = 14,
        IDM_FIND = 15,
        IDM_FIND_NEXT = 16,
        IDM_FIND_PREVIOUS = 17,
        IDM_GOTO_LINE = 18,
        IDM_BYTES_VIEW = 19,
        IDM_ZOOM_IN = 20,
        IDM_ZOOM_OUT = 21,
        IDM_ZOOM_RESET = 22,
        IDM_RENUMBER = 23,
        IDM_EXPORT_OTHER_BASIC = 24,
    };
    // The fields of the status bar: a message, then what is open.
    enum { StatusMessage, StatusForm, StatusBasicType, StatusCharType, StatusLines, StatusProblems, StatusFields };

    // `config` gives the settings at Init and takes them back when the frame is destroyed.
    TokenarFrame(const wxString& title, const wxSize& size, Config& config);
    ~TokenarFrame() override;

    // Loads the code tables of the application folder and starts the session on them.
    bool Init();
    void UpdateMenu();
    void OpenDataFile(const wxString& path);
    void OpenDroppedFile(const wxString& path);
    void CloseDataFile();
    void ExportFile(int kind);
    // File > Export to > BASIC Intermediate language for another BASIC: the opened intermediate code re-coded
    // by the session into the BASIC type chosen among the other machine's (a Dragon program for the Color
    // Computer and the reverse), then exported as intermediate code is.
    void ExportForOtherBasic();
    // The BASIC types an export re-codes the opened intermediate code into: those of the other machine.
    std::vector<std::string> OtherMachineBasicTypes() const;
    // File > Export into disk image or tape: the opened program stored in a container, in the form, under
    // the name and in the container (existing or made blank) that one dialog asks for; a name there is
    // replaced when the user agrees, the opened program itself never (tokenar_disk.cpp).
    void ExportToDiskImage();
    // The smallest size at which every control and a few lines of the listing show.
    void SetSmallestSize();
    // Shows in the status bar what is open: form, BASIC type, character type, lines and problems.
    void ShowStatus();
    // The places an export went to, offered by the panel's export bar: its folder in the file manager, and
    // the exported file opened in this window.
    void OpenExportFolder();
    void ShowExportedFile();
    const wxString& ExportedPath() const { return exportedPath; }
    // The title for `path` ("NAME - Tokenar"), or the program's name alone for none.
    static wxString TitleFor(const wxString& path);

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOpenFile(wxCommandEvent& event);
    void OnCloseFile(wxCommandEvent& event);
    void OnReload(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnExportFile(wxCommandEvent& event);
    void OnExportToDiskImage(wxCommandEvent& event);
    void OnExportForOtherBasic(wxCommandEvent& event);
    void OnConfigure(wxCommandEvent& event);
    // Other > Renumber: new line numbers for the opened program, chosen in a small dialog; the renumbered
    // program is shown as a reload shows it, and stays in memory until it is exported.
    void OnRenumber(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindAgain(wxCommandEvent& event);
    void OnGoToLine(wxCommandEvent& event);
    void OnBytesView(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);

    TokenarPanel* GetPanel() const { return panel; }
    // The opened program; null until Init has loaded the tables.
    Session* GetSession() const { return session.get(); }
    // The recent files, the latest first.
    std::vector<wxString> RecentFiles() const;

private:
    void BuildMenus();
    // The size and place the window was left at, or a size that shows a screenful of lines.
    void PlaceWindow();
    // Searches the listing for `what`; a miss is said in the status bar.
    void FindInListing(const wxString& what, bool forward);
    // The name an export to `form` proposes in the folder of the file dialog: never a file that was opened.
    wxString ProposedExportName(ExportForm form) const;
    // Opens `path` in the session: a file, a program of a container named CONTAINER,REFERENCE, or, for a file
    // recognised as a container, the program chosen in the container chooser. A program whose reading stops
    // opens after its message with what was read. The path opened, or empty when nothing was, the program
    // opened before then staying open (tokenar_disk.cpp).
    wxString OpenPath(const wxString& path);
    wxString ChooseFromContainer(const wxString& containerPath, std::vector<ListedEntry> entries);
    // The status bar's message about an export to `target`.
    static wxString ExportMessage(const ExportResult& result, const wxString& target);

    // Sets the status bar's field widths to their texts; the message takes the rest.
    void FitStatusFields();
    // The width of a status bar field that shows its whole text.
    int StatusFieldWidth(int field) const;

    Config& config;
    wxMenu* fileMenu;
    wxMenu* otherMenu;
    wxMenu* helpMenu;
    wxMenu* recentMenu;
    std::unique_ptr<wxFileHistory> recentFiles;
    TokenarPanel* panel;
    std::unique_ptr<Parse> parser;
    std::unique_ptr<Session> session;   // over *parser
    ConfigBox* configBox;
    CharTypeBox* charTypeBox;
    wxString dirPath;
    wxString openedPath;   // as OpenDataFile received it; empty while nothing is open
    wxString exportedPath;  // where the last export went; empty before one
    wxString lastContainer; // the container the last export into one went to
    wxString findText;      // what Find looked for last
    wxMenu* viewMenu;

    wxDECLARE_EVENT_TABLE();
};

// Opens the first of the files dropped on a window of the main panel.
class TokenarFileDropTarget : public wxFileDropTarget {
public:
    explicit TokenarFileDropTarget(TokenarFrame* frame);
    ~TokenarFileDropTarget() override = default;

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    TokenarFrame* frame;
};

class TokenarPanel : public wxPanel {
public:
    enum {
        ID_FILE_NAME = 1,
        ID_TEXT_INFO = 2,
        ID_BINARY = 3,
        ID_ASCII = 4,
        ID_UTF8 = 5,
        ID_BASIC_TYPE = 6,
        ID_CHAR_TYPE = 7,
        ID_DISP_CHAR_TYPE = 8,
        ID_FONT_NAME = 9,
        ID_FONT_BUTTON = 10,
        ID_BYTES = 11,
        ID_EXPORT_BAR = 12,
        ID_OPEN_FOLDER = 13,
        ID_SHOW_EXPORT = 14,
    };
    enum { KindInput = 0, KindDisplay = 1 };   // the two character type lists of SetCharType and GetCharType

    // `config` gives the font and takes it back when the panel is destroyed.
    TokenarPanel(TokenarFrame* frame, Config& config);
    ~TokenarPanel() override;

    // Fills the lists with the session's types; its controls act on `session` from now on.
    void SetSession(Session* session);
    // Shows the session's opened file (or none): the form buttons and the lists' selections.
    void ShowOpened();
    // Shows the session's display lines in its display type.
    void ShowDisplay();

    // Type names are the tables' section names (UTF-8); the lists show them translated.
    void SetBasicType(const std::string& name);
    std::string GetBasicType() const;
    void SetCharType(int kind, const std::string& name);
    std::string GetCharType(int kind) const;
    // Shows `lines` (UTF-8), each followed by a line break, and selects `charType` as the display type.
    void SetTextInfo(const std::string& charType, const TextLines& lines);
    void SetInitialFont();
    void SetTextFontName();
    void SetFileName(const wxString& path);

    // Selects the next (or previous) place of `what` in the text area, ignoring case, from the selection on
    // and round the end; false when the text holds none.
    bool Find(const wxString& what, bool forward);
    // Scrolls to the program line numbered `number`, or the first numbered above it; false when none is.
    bool GoToLine(long number);
    // When `row` (of the text area, from 0) is a line of the report, scrolls to the program line it names
    // and selects the column it names; false otherwise.
    bool FollowReportLine(long row);
    // Shows or hides the bytes of each line beside the listing.
    void ShowBytes(bool show);
    bool BytesShown() const;
    // The listing's font one point larger (+1) or smaller (-1), or (0) at the size last chosen.
    void Zoom(int step);
    // Shows where an export went in the bar above the listing, with its two buttons.
    void ShowExportPlace(const wxString& message);
    void HideExportPlace();
    // The number of the first line of the listing that shows at least by half in the text area.
    long TopLine() const;

    void OnSelectBasicType(wxCommandEvent& event);
    void OnSelectAscii(wxCommandEvent& event);
    // The "UTF-8 text" button and the input's character type list: UTF-8 text in the list's type.
    void OnSelectCharType(wxCommandEvent& event);
    void OnSelectDCharType(wxCommandEvent& event);
    void OnClickFont(wxCommandEvent& event);

private:
    // Fills the bytes view with the session's program line bytes, row for row beside the text area.
    void FillBytes();
    // Keeps the bytes view scrolled as the text area is.
    void OnIdle(wxIdleEvent& event);
    // Enter on a report line follows it; other keys go on.
    void OnListingKey(wxKeyEvent& event);
    void OnListingDoubleClick(wxMouseEvent& event);
    // Selects `length` characters from (`column`, `row`) of the text area and shows them.
    void SelectInListing(long row, long column, long length);
    // How many rows of the text area the report at the top takes.
    long ReportRows() const;
    void BuildControls();
    void AddBasicTypes(const std::vector<std::string>& names);
    void AddCharTypes(const std::vector<std::string>& names);
    // Shows the session's selections in the BASIC type and input character type lists.
    void ShowSelections();
    // Shows the session's list selections and, when `reloaded`, its new display lines.
    void ShowReload(bool reloaded);
    wxComboBox* CharTypeList(int kind) const;
    // Switches the three form buttons: the one given on, the others off; all off for none.
    void SetFormButtons(wxRadioButton* on);
    // The font of the settings and of the font dialog: normal style and weight, and without a face name
    // the fixed-width family.
    static wxFont MakeFont(int size, const wxString& faceName);
    // Sets the listing's font, keeping the line at its top, and the smallest size that shows a few lines.
    void SetListingFont(const wxFont& listingFont);
    // Scrolls `line` to the top of the listing.
    void ShowLineAtTop(long line, int tries = 10);
    // Scrolls `text` so that `line` shows at its top, as soon as the text area has laid out its lines.
    static void ScrollToTop(wxTextCtrl* text, long line);
    // The number of the first line of `text` shown at least by half; 0 before it has laid its lines out.
    static long TopLineOf(const wxTextCtrl* text);

    TokenarFrame* frame;
    Config& config;
    Session* session;
    wxBoxSizer* topSizer;
    wxTextCtrl* fileNameText;
    wxTextCtrl* textInfo;
    wxTextCtrl* bytesText;
    wxInfoBar* exportBar;
    long bytesTop;   // the line at the top of the bytes view as last scrolled
    wxRadioButton* radioNone;
    wxRadioButton* radioBinary;
    wxRadioButton* radioAscii;
    wxRadioButton* radioUtf8;
    wxComboBox* basicTypeCombo;
    wxComboBox* charTypeCombo;
    wxComboBox* dispCharTypeCombo;
    wxTextCtrl* fontNameText;
    wxButton* fontButton;
    wxString fontName;
    int fontSize;
    int chosenFontSize;   // the size of the settings or the font dialog, before any zoom
    wxFont font;
    std::vector<std::string> basicTypeNames;
    std::vector<std::string> charTypeNames;

    wxDECLARE_EVENT_TABLE();
};

// Asks which character type a UTF-8 text export uses; remembers the choice while the frame lives.
class CharTypeBox : public wxDialog {
public:
    CharTypeBox(wxWindow* parent, int id);

    // The type names (UTF-8), shown translated.
    void AddCharType(const std::vector<std::string>& names);
    int ShowModal() override;
    std::string GetCharType() const;
    void SetCharType(int index);
    void SetCharType(const std::string& name);
    void term_dialog();

private:
    wxComboBox* typeBox;
    std::vector<std::string> typeNames;
    int selectedIndex;

    wxDECLARE_EVENT_TABLE();
};

// Picks the face name and point size of the text area's font.
class FontMiniBox : public wxDialog {
public:
    FontMiniBox(wxWindow* parent, int id);

    int ShowModal() override;
    void init_dialog();
    void term_dialog();
    void OnTextSize(wxCommandEvent& event);

    wxString fontName;   // in: the current face name; out: the chosen one
    int fontSize;        // in: the current point size; out: the chosen one, 1 to 99

private:
    wxComboBox* nameBox;
    wxComboBox* sizeBox;
    wxArrayString faceNames;
    wxArrayString sizes;

    wxDECLARE_EVENT_TABLE();
};

// The About box: the icon beside the version, the build platform and the toolkit version.
class TokenarAbout : public wxDialog {
public:
    TokenarAbout(wxWindow* parent, int id);

private:
    // The text shown beside the icon.
    static wxString AboutText();
};
