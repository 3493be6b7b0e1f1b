// Helpers shared by the engine tests (and compiled into the window tests too): captured messages, and the
// paths of the shipped tables and the corpus of real programs; temporary folders are in temp_folder.h.
#pragma once

#include "errorinfo.h"
#include "outside_corpus.h"
#include "temp_folder.h"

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
using ::ReadFile;
using ::WriteFile;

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
