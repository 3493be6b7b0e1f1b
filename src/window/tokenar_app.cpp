// The application object: finds the application folder, loads the settings, sets up the catalogs, the
// message boxes for the engine's errors and the translation of its texts, reads the command line, opens the
// main window (with the file that the command line names), and saves the settings at exit.
#include "tokenar.h"
#include "textconv.h"
#include "install_paths.h"
#include "translate.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <cstdio>

namespace {

const char* const appName = "tokenar";
// Room for the lists at the width of their longest entry and for every field of the status bar.
const wxSize mainWindowSize(800, 560);

}  // namespace

const char* UsageText()
{
    return "Usage: tokenar [-h] [--verbose] [toolkit options] [FILE]\n"
           "Shows BASIC programs (tokenised files, machine-charset listings, UTF-8 listings) and converts them.\n"
           "FILE is opened at start.\n"
           "  -h, --help   print this text and exit\n"
           "  --verbose    log more messages of the toolkit\n";
}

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
    // One file name and the toolkit's standard switches: any other argument ends the program with its usage
    // text.
    if (!wxApp::OnInit())
        return false;
    if (!CreateMainWindow())
        return false;
    if (!fileToOpen.empty())
        GetMainFrame()->OpenDataFile(fileToOpen);
    return true;
}

int TokenarApp::OnExit()
{
    SaveSettings();
    return wxApp::OnExit();
}

void TokenarApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam(_("program file to open"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool TokenarApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (parser.GetParamCount() > 0)
        fileToOpen = wxFileName(parser.GetParam(0)).GetAbsolutePath();
    return wxApp::OnCmdLineParsed(parser);
}

bool TokenarApp::OnCmdLineError(wxCmdLineParser&)
{
    std::fputs(UsageText(), stderr);
    return false;
}

void TokenarApp::SaveSettings()
{
    if (!config.Save())
        wxMessageBox(wxString::Format(_("Cannot save the settings to %s."), config.GetFileName()), _("Error"),
                     wxOK | wxICON_ERROR);
}

TokenarFrame* TokenarApp::GetMainFrame() const
{
    return dynamic_cast<TokenarFrame*>(GetTopWindow());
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
    config.Load(Config::FileFor(appPath, GetAppName() + ".ini"));
}

void TokenarApp::AddCatalogs()
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(PathName(FindLocaleFolder(PathBytes(appPath))));
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("lang");
    locale.AddCatalog(GetAppName());
}

bool TokenarApp::CreateMainWindow()
{
    auto* frame = new TokenarFrame(TokenarFrame::TitleFor(wxEmptyString), mainWindowSize, config);
    frame->Show(true);
    SetTopWindow(frame);
    return frame->Init();
}
