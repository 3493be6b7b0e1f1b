// The executable's folder and the data and catalog folders found from it, in build-tree and installed
// layouts made up in a temporary folder.
#include "install_paths.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh temporary folder PREFIX with PREFIX/bin, the executable's folder; removed with its contents.
class InstallTree : public ::testing::Test {
protected:
    // Only PREFIX/bin is made beforehand, so each test starts with no data, share or lang folder
    // and adds just the layout it checks.
    void SetUp() override { fs::create_directories(Bin()); }

    std::string Bin() const { return (prefix / "bin").string(); }
    std::string Path(const std::string& relative) const { return (prefix / relative).string(); }

    // Creates the file or (with a trailing separator) the folder PREFIX/relative.
    void Make(const std::string& relative) const
    {
        // A relative path ending in '/' names a folder to create; anything else is a file whose
        // parent folders are made first and which gets the single byte "x". The path must not be
        // empty, since its last character is read.
        const fs::path path = prefix / relative;
        if (relative.back() == '/') {
            fs::create_directories(path);
            return;
        }
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // The folder must be declared before prefix: members are initialised in declaration order, and
    // prefix is built from the folder's path.
    const TempFolder folder;
    const fs::path prefix{folder.Path()};
};

TEST_F(InstallTree, ExecutableFolderIsTheFolderOfTheRunningProgram)
{
    // fs::equivalent compares the folders themselves, so differing spellings of the same folder
    // still match; the started name given here plays no part in the result.
    EXPECT_TRUE(fs::equivalent(ExecutableFolder("wherever/engine_tests"), TOKENAR_APP_DIR));
}

TEST_F(InstallTree, ExecutableFolderFollowsTheLinkNotTheStartedName)
{
    Make("bin/tokenar-cli");
    // The link sits outside bin and points at bin/tokenar-cli, so getting Bin() proves the link's
    // target was used, not the link's own folder or the started name.
    const fs::path link = prefix / "self";
    fs::create_symlink(prefix / "bin/tokenar-cli", link);
    EXPECT_EQ(ExecutableFolder("/somewhere/else/tokenar-cli", link.string()), Bin());
}

TEST_F(InstallTree, ExecutableFolderFallsBackToTheStartedNameMadeAbsolute)
{
    // This link never exists, so every case below takes the fallback through the started name.
    const std::string missingLink = Path("no-such-link");
    const fs::path current = fs::current_path();
    struct Case {
        const char* argv0;
        fs::path expected;
    };
    // An absolute name keeps its folder; a relative one is joined to the current folder and
    // normalised, so "./build/../bin" gives current/bin. A bare name, an empty name and a null
    // pointer all give the current folder.
    const std::vector<Case> cases = {
        {"/opt/tokenar/bin/tokenar-cli", "/opt/tokenar/bin"},
        {"bin/tokenar-cli", current / "bin"},
        {"./build/../bin/tokenar-cli", current / "bin"},
        {"tokenar-cli", current},
        {"", current},
        {nullptr, current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv0 ? c.argv0 : "(null)");
        EXPECT_EQ(fs::path(ExecutableFolder(c.argv0, missingLink)), c.expected);
    }
}

TEST_F(InstallTree, DataFolderIsBesideTheProgramOrUnderShare)
{
    struct Case {
        std::vector<std::string> files;
        std::string expected;
    };
    // bin/data wins only while it holds basic_code.dat as a file: a folder of that name or another
    // table file does not count, and share/tokenar/data is then taken. With neither, bin/data/ is
    // still given.
    const std::vector<Case> cases = {
        {{"bin/data/basic_code.dat"}, "bin/data/"},
        {{"share/tokenar/data/basic_code.dat"}, "share/tokenar/data/"},
        {{"bin/data/basic_code.dat", "share/tokenar/data/basic_code.dat"}, "bin/data/"},
        {{"bin/data/char_code.dat", "share/tokenar/data/basic_code.dat"}, "share/tokenar/data/"},
        {{"bin/data/basic_code.dat/", "share/tokenar/data/basic_code.dat"}, "share/tokenar/data/"},
        {{"share/tokenar/data/char_code.dat"}, "bin/data/"},
        {{}, "bin/data/"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Each case starts from an empty layout, so files made for an earlier case cannot decide a
        // later one.
        fs::remove_all(prefix / "share");
        fs::remove_all(prefix / "bin/data");
        for (const std::string& file : cases[i].files)
            Make(file);
        EXPECT_EQ(FindDataFolder(Bin()), Path(cases[i].expected));
    }
}

TEST_F(InstallTree, LocaleFolderIsBesideTheProgramOrUnderShare)
{
    // Only the folders' existence is checked: bin/lang is the default, share/locale is taken once
    // it exists, and bin/lang wins again as soon as it is made.
    EXPECT_EQ(FindLocaleFolder(Bin()), Path("bin/lang/"));
    Make("share/locale/");
    EXPECT_EQ(FindLocaleFolder(Bin()), Path("share/locale/"));
    Make("bin/lang/");
    EXPECT_EQ(FindLocaleFolder(Bin()), Path("bin/lang/"));
}

TEST_F(InstallTree, FoldersFromAnExecutableFolderWithATrailingSeparator)
{
    Make("share/tokenar/data/basic_code.dat");
    // A trailing separator on the executable's folder gives the same result as without one.
    EXPECT_EQ(FindDataFolder(Bin() + "/"), Path("share/tokenar/data/"));
}

}  // namespace
