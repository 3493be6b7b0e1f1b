// The window program: the application object, the main frame with its file dialog and drop target, the
// main panel, and the character type, font and About dialogs.
#pragma once

#include "config.h"
#include "errorinfo.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/panel.h>

class CharTypeBox;
class ConfigBox;
class Parse;
class PsFileType;
class TokenarPanel;
class wxBoxSizer;
class wxButton;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

// Shows an engine message in a modal message box: OK button, error or warning icon.
void ShowPsErrMessageBox(wxWindow* parent, enumPsErrType type, const wxString& caption, const wxString& message);

class TokenarApp : public wxApp {
public:
    TokenarApp();

    bool OnInit() override;
    int OnExit() override;

    void SetAppPath();
    // Sets the application folder from the path by which the program was started.
    void SetAppPath(const wxString& programPath);
    wxString GetAppPath() const { return appPath; }
    Config* GetConfig() { return &config; }

    // The steps of start-up after the application folder is known (the tests run them on folders of their
    // own): the settings file, the catalogs, and the main window with its parser.
    void LoadSettings();
    void AddCatalogs();
    bool CreateMainWindow();

private:
    wxString appPath;
    wxLocale locale;
    Config config;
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
    };

    TokenarFrame(const wxString& title, const wxSize& size);
    ~TokenarFrame() override;

    bool Init();
    void UpdateMenu();
    void OpenDataFile(const wxString& path);
    void OpenDroppedFile(const wxString& path);
    void CloseDataFile();
    void ExportFile(int kind);
    void ReloadParsedData(int setFlags, int clearFlags, const wxString& name);
    void ReloadOpendData(int setFlags, int clearFlags, const wxString& name);
    void ReloadBinaryData(int setFlags, int clearFlags, const wxString& name);

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOpenFile(wxCommandEvent& event);
    void OnCloseFile(wxCommandEvent& event);
    void OnExportFile(wxCommandEvent& event);
    void OnConfigure(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);

    TokenarPanel* GetPanel() const { return panel; }
    Parse* GetParser() const { return parser; }

private:
    // Hands the parser's display lines to the panel.
    void ShowParsedData();

    wxMenu* fileMenu;
    wxMenu* otherMenu;
    wxMenu* helpMenu;
    TokenarPanel* panel;
    Parse* parser;
    ConfigBox* configBox;
    CharTypeBox* charTypeBox;
    wxString dirPath;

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
    };
    enum { KindInput = 0, KindDisplay = 1 };   // the two character type lists of SetCharType and GetCharType

    explicit TokenarPanel(TokenarFrame* frame);
    ~TokenarPanel() override;

    void AddBasicType(const wxArrayString& names);
    void AddCharType(const wxArrayString& names);
    void Update(PsFileType* type);
    void SetBasicType(const wxString& name);
    void SetBasicType(int index);
    wxString GetBasicType() const;
    void SetCharType(int kind, const wxString& name);
    void SetCharType(int kind, int index);
    wxString GetCharType(int kind) const;
    void SetTextInfo(const wxString& charType);
    void SetTextInfo(const wxString& charType, const wxString& text);
    void SetTextInfo(const wxString& charType, const wxArrayString& lines);
    void SetInitialFont();
    void SetTextFontName();
    void SetFileName(const wxString& path);

    void OnSize(wxSizeEvent& event);
    void OnSelectBasicType(wxCommandEvent& event);
    void OnSelectAscii(wxCommandEvent& event);
    void OnSelectUTF8(wxCommandEvent& event);
    void OnSelectCharType(wxCommandEvent& event);
    void OnSelectDCharType(wxCommandEvent& event);
    void OnClickFont(wxCommandEvent& event);

private:
    void BuildControls();
    wxComboBox* CharTypeList(int kind) const;
    // Switches the three form buttons: the one given on, the others off; all off for none.
    void SetFormButtons(wxRadioButton* on);
    // The font of the settings and of the font dialog: default family, normal style and weight.
    static wxFont MakeFont(int size, const wxString& faceName);

    TokenarFrame* frame;
    wxBoxSizer* topSizer;
    wxTextCtrl* fileNameText;
    wxTextCtrl* textInfo;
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
    wxFont font;
    wxArrayString basicTypeNames;
    wxArrayString charTypeNames;

    wxDECLARE_EVENT_TABLE();
};

// Asks which character type a UTF-8 text export uses; remembers the choice while the frame lives.
class CharTypeBox : public wxDialog {
public:
    CharTypeBox(wxWindow* parent, int id);

    void AddCharType(const wxArrayString& names);
    int ShowModal() override;
    wxString GetCharType() const;
    void SetCharType(int index);
    void SetCharType(const wxString& name);
    void term_dialog();

private:
    wxComboBox* typeBox;
    wxArrayString typeNames;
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
