// The command-line companion: lists the BASIC types and character types of the code tables.
#include "parse.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <cstring>

namespace {

// The folder holding the running executable, with a trailing separator. It serves as the
// application folder unless --data is given.
wxString ExecutableFolder()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

// Prints every BASIC type, then every character type, one per line as a kind and a UTF-8 name
// separated by a tab.
int ListTypes(Parse& parser)
{
    wxArrayString basicTypes, charTypes;
    parser.GetBasicTypes(basicTypes);
    parser.GetCharTypes(charTypes);
    for (const wxString& name : basicTypes)
        std::printf("basic\t%s\n", name.utf8_str().data());
    for (const wxString& name : charTypes)
        std::printf("char\t%s\n", name.utf8_str().data());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx(argc, argv);
    if (!wx.IsOk())
        return 2;
    wxString appFolder = ExecutableFolder();
    int arg = 1;
    // --data must come before the command. The application folder becomes the parent of DIR, so
    // --data /opt/t/data gives /opt/t/.
    if (arg + 1 < argc && std::strcmp(argv[arg], "--data") == 0) {
        wxFileName data = wxFileName::DirName(wxString::FromUTF8(argv[arg + 1]));
        data.RemoveLastDir();
        appFolder = data.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
        arg += 2;
    }
    // Any other command, or none, prints the usage and exits with 64.
    if (arg >= argc || std::strcmp(argv[arg], "types") != 0) {
        std::fprintf(stderr, "usage: tokenar-cli [--data DIR] types\n");
        return 64;
    }
    // Errors the parser reports go to stderr as text instead of a message box; the window and
    // error type are ignored.
    SetPsErrPresenter([](wxWindow*, enumPsErrType, const wxString&, const wxString& message) {
        std::fprintf(stderr, "Error: %s\n", message.utf8_str().data());
    });
    Parse parser(appFolder);
    if (!parser.Init())
        return 2;
    return ListTypes(parser);
}
