// The user's settings (Config): read once from tokenar.ini at start-up and written back once at a normal
// exit; with the rule that chooses where that file lies.
#pragma once

#include "parse.h"

#include <wx/string.h>

#include <vector>

class Config {
public:
    Config();

    void SetDefaultFontName();
    void SetFileName(const wxString& path);
    void Load(const wxString& path);
    void Load();
    // Writes the settings; false when the file could not be written (its folder is made first).
    bool Save();
    const wxString& GetFileName() const { return fileName; }

    // Where the settings file `name` lies: in `appFolder` when that folder may be written or already holds
    // the file, else in the folder "tokenar" of $XDG_CONFIG_HOME (or of ~/.config when that is not set).
    static wxString FileFor(const wxString& appFolder, const wxString& name);

    // The most files the recent files list keeps.
    enum { MaxRecentFiles = 9 };

    wxString Path;          // folder of the last opened file, ending with a separator
    OutputSettings Output;  // new-line sequences, byte order mark and start address of written files
    wxString FontName;      // face name of the text area's font; empty: the text area's default font
    int FontSize;           // point size of that font, 1 to 99
    std::vector<wxString> RecentFiles;   // the files opened last, the latest first; at most MaxRecentFiles
    // The main window's place and size as it was last left; a width or height of 0: not known yet.
    int WindowX = 0;
    int WindowY = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool BytesView = false;   // the listing shows each line's bytes beside it

private:
    wxString fileName;
};
