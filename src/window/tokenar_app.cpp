// The application object: finds the application folder, loads the settings, sets up the catalogs, the
// message boxes for the engine's errors and the translation of its texts, opens the main window, and saves
// the settings at exit.
#include "tokenar.h"
#include "textconv.h"
#include "install_paths.h"
#include "translate.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

namespace {

const char* const appName = "tokenar";
const wxSize mainWindowSize(640, 480);

}  // namespace

void ShowPsErrMessageBox(wxWindow* parent, enumPsErrType type, const wxString& caption, const wxString& message)
{
    const long icon = type == psErrTypeWarning ? wxICON_WARNING : wxICON_ERROR;
    wxMessageBox(message, caption, wxOK | icon, parent);
}

void PresentPsErr(enumPsErrType type, enumPsErrCode, const std::string& caption, const std::string& message)
{
    ShowPsErrMessageBox(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, type, FromUtf8(caption), FromUtf8(message));
}

std::string TranslateWithCatalogs(const char* english)
{
    return ToUtf8(wxGetTranslation(wxString::FromUTF8(english)));
}

TokenarApp::TokenarApp()
{
    // A language whose C library locale is not installed still gets its catalogs; the toolkit's
    // complaint about the locale would only pop up a box before the window exists.
    wxLogNull quiet;
    locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
}

bool TokenarApp::OnInit()
{
    SetAppPath();
    SetAppName(appName);
    ConnectEngineMessages();
    LoadSettings();
    AddCatalogs();
    // The toolkit's standard switches only: any other argument ends the program with its usage text.
    if (!wxApp::OnInit())
        return false;
    return CreateMainWindow();
}

int TokenarApp::OnExit()
{
    config.Save();
    return wxApp::OnExit();
}

void TokenarApp::ConnectEngineMessages()
{
    SetPsErrPresenter(PresentPsErr);
    SetTextTranslator(TranslateWithCatalogs);
}

// The program's real folder, wherever it was started from (through PATH or a link).
void TokenarApp::SetAppPath()
{
    const std::string argv0 = argc > 0 ? PathBytes(wxString(argv[0])) : std::string();
    SetAppPath(PathName(ExecutableFolder(argv0.c_str()) + "/"));
}

void TokenarApp::SetAppPath(const wxString& programPath)
{
    appPath = wxFileName(programPath, wxPATH_NATIVE).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

void TokenarApp::LoadSettings()
{
    config.Load(appPath + GetAppName() + ".ini");
}

void TokenarApp::AddCatalogs()
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(PathName(FindLocaleFolder(PathBytes(appPath))));
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("lang");
    locale.AddCatalog(GetAppName());
}

bool TokenarApp::CreateMainWindow()
{
    auto* frame = new TokenarFrame(GetAppName(), mainWindowSize, config);
    frame->Show(true);
    SetTopWindow(frame);
    return frame->Init();
}
