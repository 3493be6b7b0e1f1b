// Helpers shared by the engine tests (and compiled into the window tests too): temporary folders with small
// files, captured messages, and the paths of the shipped tables and the corpus of real programs.
#pragma once

#include "errorinfo.h"
#include "outside_corpus.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace testutil {

// Folder that holds data/basic_code.dat and data/char_code.dat as built (the application folder); ends
// with '/'.
inline std::string AppDir() { return TOKENAR_APP_DIR; }
// Folder of the real tokenised programs with their listings (outside_corpus.h).
inline std::string CorpusDir() { return outside_corpus::Dir(); }
// Folder of our own fixture programs with their listings.
inline std::string FixturesDir() { return outside_corpus::FixturesDir(); }

// Bytes from a list of numbers, for fixtures written as {0xFF, 0xFF, 0xFF, ...}.
std::string Bytes(std::initializer_list<int> values);
// The whole file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadFile(const std::string& path);
// Creates or replaces the file; throws std::runtime_error naming the file when it cannot be written.
void WriteFile(const std::string& path, const std::string& bytes);

// A fresh folder below the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }   // ends with '/'
    std::string File(const std::string& name) const { return path + name; }
    // Writes the file `name` in this folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

    // Makes this folder an application folder whose data/ holds the given tables.
    void WriteTables(const std::string& basicCode, const std::string& charCode) const;

private:
    std::string path;
};

// Captures every message the engine shows while it lives, instead of showing it.
class MessageCapture {
public:
    struct Shown {
        enumPsErrType type;
        enumPsErrCode code;
        std::string caption;
        std::string message;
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
