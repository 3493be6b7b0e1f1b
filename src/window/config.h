// The user's settings (Config): read once from tokenar.ini beside the executable at start-up and written
// back once at a normal exit.
#pragma once

#include "parse.h"

#include <wx/string.h>

class Config {
public:
    Config();

    void SetDefaultFontName();
    void SetFileName(const wxString& path);
    void Load(const wxString& path);
    void Load();
    void Save();

    wxString Path;          // folder of the last opened file, ending with a separator
    OutputSettings Output;  // new-line sequences, byte order mark and start address of written files
    wxString FontName;      // face name of the text area's font; empty: the text area's default font
    int FontSize;           // point size of that font, 1 to 99

private:
    wxString fileName;
};
