// Where the tests find the outside corpus of real programs (not part of the repository) and our own fixtures,
// and the skip of a test that needs the outside corpus when it is not there. A test that reads the outside
// corpus belongs to a test suite whose name holds "Corpus": ctest gives those the label `corpus`, and
// test.sh runs them once more without the corpus to see that each skips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace outside_corpus {

// The folder of real programs: TOKENAR_CORPUS_DIR from the environment when it is set (empty: none),
// else the folder chosen when building; ends with '/' unless empty.
inline std::string Dir()
{
    const char* chosen = std::getenv("TOKENAR_CORPUS_DIR");
    std::string dir = chosen ? chosen : TOKENAR_CORPUS_DIR;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

inline bool Present()
{
    const std::string dir = Dir();
    std::error_code ignored;
    return !dir.empty() && std::filesystem::is_directory(dir, ignored);
}

// One line on why tests of the outside corpus do not run, naming the folder looked for.
inline std::string Absence()
{
    const std::string dir = Dir();
    if (dir.empty())
        return "outside corpus switched off: TOKENAR_CORPUS_DIR is empty";
    return "outside corpus not found: " + dir + " (set TOKENAR_CORPUS_DIR to its folder)";
}

// Our own fixtures (tests/fixtures/ of the source tree); ends with '/'.
inline std::string FixturesDir()
{
    return TOKENAR_FIXTURES_DIR;
}

}  // namespace outside_corpus

// Ends the test as skipped, with the reason, when the outside corpus is not there.
#define SKIP_WITHOUT_OUTSIDE_CORPUS()                               \
    do {                                                            \
        if (!outside_corpus::Present())                             \
            GTEST_SKIP() << outside_corpus::Absence();              \
    } while (false)
