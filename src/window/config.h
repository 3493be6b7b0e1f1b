// The user's settings (Config): read once from tokenar.ini beside the executable at start-up and written
// back once at a normal exit.
#pragma once

#include <wx/string.h>

class Config {
public:
    Config();

    void SetDefaultFontName();
    void SetFileName(const wxString& path);
    void Load(const wxString& path);
    void Load();
    void Save();

    wxString Path;      // folder of the last opened file, ending with a separator
    int NewLineAscii;   // index into nl_chr for Ascii text output, 0 to 2
    int NewLineUtf8;    // index into nl_chr for UTF-8 text output, 0 to 2
    bool IncludeBOM;    // UTF-8 text output begins with a byte order mark
    int StartAddr;      // index into iStartAddr, 0 to 3
    wxString FontName;  // face name of the text area's font; empty: the text area's default font
    int FontSize;       // point size of that font, 1 to 99

private:
    wxString fileName;
};
