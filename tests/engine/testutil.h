// Helpers shared by the engine tests: temporary folders with small files, captured messages,
// and the paths of the shipped tables and the corpus of real programs.
#pragma once

#include "errorinfo.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace testutil {

// Folder that holds data/basic_code.dat and data/char_code.dat as built (the application folder).
inline wxString AppDir() { return wxString::FromUTF8(TOKENAR_APP_DIR); }
// Folder of the real tokenised programs with their listings.
inline std::string CorpusDir() { return TOKENAR_CORPUS_DIR; }

// Bytes from a list of numbers, for fixtures written as {0xFF, 0xFF, 0xFF, ...}.
std::string Bytes(std::initializer_list<int> values);
std::string ReadFile(const wxString& path);
void WriteFile(const wxString& path, const std::string& bytes);

// A fresh folder below the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return path; }   // ends with a separator
    wxString File(const wxString& name) const { return path + name; }
    wxString Write(const wxString& name, const std::string& bytes) const;

    // Makes this folder an application folder whose data/ holds the given tables.
    void WriteTables(const std::string& basicCode, const std::string& charCode) const;

private:
    wxString path;
};

// Captures every message the engine shows while it lives, instead of showing it.
class MessageCapture {
public:
    struct Shown {
        enumPsErrType type;
        wxString caption;
        wxString message;
    };

    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const std::vector<Shown>& Messages() const { return shown; }

private:
    std::vector<Shown> shown;
    PsErrPresenter previous;
};

}  // namespace testutil
