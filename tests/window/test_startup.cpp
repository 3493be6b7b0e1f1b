// Start-up of the window program and its settings file: loading with ranges and defaults, the round trip
// through the window, a missing code table, and a rejected command line.
#include "guitest.h"

#include "configbox.h"
#include "parse.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

using namespace guitest;

namespace {

// One expected value per key of the settings file, in the same order in which the first save
// writes the keys; the ints are compared as plain numbers, so a case states a default such as
// StartAddr 2 directly.
struct Settings {
    wxString path;
    int newLineAscii;
    int newLineUtf8;
    bool includeBom;
    int startAddr;
    wxString fontName;
    int fontSize;
};

// The values a fresh Config is expected to hold, which the missing-file test confirms: NewLineUtf8
// 1, StartAddr 2 and FontSize 10, with every other field empty, zero or false.
const Settings defaults = {"", 0, 1, false, 2, "", 10};

// Uses EXPECT rather than ASSERT, so one failing case reports every key that differs instead of
// stopping at the first.
void ExpectSettings(const Settings& expected, const Config& config)
{
    EXPECT_EQ(expected.path, config.Path);
    EXPECT_EQ(expected.newLineAscii, config.Output.NewLineAscii);
    EXPECT_EQ(expected.newLineUtf8, config.Output.NewLineUtf8);
    EXPECT_EQ(expected.includeBom, config.Output.IncludeBOM);
    EXPECT_EQ(expected.startAddr, config.Output.StartAddr);
    EXPECT_EQ(expected.fontName, config.FontName);
    EXPECT_EQ(expected.fontSize, config.FontSize);
}

// A file body and the settings that loading it must give; name is both the printed parameter and,
// with its other characters replaced, the generated test name.
struct LoadCase {
    const char* name;
    const char* fileText;
    Settings expected;
};

// The cases pin each range at its edges: NewLineAscii takes 0 and 2 but drops -1 and 3,
// NewLineUtf8 takes 0 and 2 but drops -1 and 5, StartAddr takes 0 and 3 but drops -1 and 4, and
// FontSize takes 1 and 99 but drops 0 and 100. A dropped value leaves the default and does not
// stop the keys after it, and keys below a [group] header are not read as settings.
const LoadCase loadCases[] = {
    {"no keys: initial values", "", defaults},
    {"every key in range", "Path=/home/u/progs/\nNewLineAscii=2\nNewLineUtf8=0\nIncludeBOM=1\nStartAddr=3\n"
                           "FontName=Monospace\nFontSize=99\n",
     {"/home/u/progs/", 2, 0, true, 3, "Monospace", 99}},
    {"numbers above their range are dropped", "NewLineAscii=3\nNewLineUtf8=5\nStartAddr=4\nFontSize=100\n", defaults},
    {"numbers below their range are dropped", "NewLineAscii=-1\nNewLineUtf8=-1\nStartAddr=-1\nFontSize=0\n", defaults},
    {"range edges are taken", "NewLineAscii=0\nNewLineUtf8=2\nStartAddr=0\nFontSize=1\n", {"", 0, 2, false, 0, "", 1}},
    {"any number but 0 is true", "IncludeBOM=2\n", {"", 0, 1, true, 2, "", 10}},
    {"texts that are no numbers are ignored", "NewLineAscii=two\nStartAddr=1x\nIncludeBOM=yes\nFontSize=\n",
     defaults},
    {"the other keys are read past a bad one", "NewLineAscii=7\nNewLineUtf8=2\nStartAddr=9\nFontSize=12\n",
     {"", 0, 2, false, 2, "", 12}},
    {"keys inside a group are not the settings", "[Other]\nNewLineAscii=2\nFontSize=20\n", defaults},
    {"lines that are no settings are skipped", "garbage without equals\n=no key\n[unclosed\nStartAddr=1\n",
     {"", 0, 1, false, 1, "", 10}},
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Has no state of its own; each test gets its LoadCase through GetParam().
class SettingsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, KeepsDefaultsForWhatIsMissingOrOutOfRange)
{
    const TempFolder dir;
    // The file is loaded by its full path inside the temporary folder, so the result never depends
    // on the working folder.
    const std::string file = dir.Write("tokenar.ini", GetParam().fileText);
    Config config;
    config.Load(PathName(file));
    ExpectSettings(GetParam().expected, config);
}

// Each case becomes its own test, named after LoadCase::name.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad, testing::ValuesIn(loadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "no keys: initial values" becomes
                             // "no_keys__initial_values". The cast to unsigned char is needed
                             // because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Loading a path that does not exist keeps every default, and the save that follows still writes
// all seven keys, even though none of them were read.
TEST(Settings, MissingFileKeepsDefaultsAndTheFirstSaveWritesAllSevenKeysInOrder)
{
    const TempFolder dir;
    Config config;
    config.Load(PathName(dir.File("tokenar.ini")));
    ExpectSettings(defaults, config);
    config.Save();
    EXPECT_EQ("Path=\nNewLineAscii=0\nNewLineUtf8=1\nIncludeBOM=0\nStartAddr=2\nFontName=\nFontSize=10\n",
              testutil::ReadFile(dir.File("tokenar.ini")));
}

// IncludeBOM=2 is read as true and written back as 1, NewLineAscii=9 is out of range so the
// default 0 is written, and the comment line, the foreign key and the [Recent] group must come
// through the save untouched.
TEST(Settings, SaveKeepsUnrelatedLinesAndGroupsAndNormalisesTheFlag)
{
    const TempFolder dir;
    const std::string file = dir.Write("tokenar.ini", "; written by hand\nColour=blue\nIncludeBOM=2\nNewLineAscii=9\n"
                                                   "[Recent]\nFile1=/tmp/a.bas\n");
    Config config;
    config.Load(PathName(file));
    config.FontName = "Monospace";
    config.Save();

    const std::string saved = testutil::ReadFile(file);
    // Each line is searched for as a substring rather than at a fixed place, so the check holds
    // whatever order Save uses; the [Recent] header and its key form one substring, so the key
    // must still follow its header.
    for (const char* line : {"; written by hand\n", "Colour=blue\n", "IncludeBOM=1\n", "NewLineAscii=0\n",
                             "FontName=Monospace\n", "[Recent]\nFile1=/tmp/a.bas\n"})
        EXPECT_NE(std::string::npos, saved.find(line)) << line << " missing from:\n" << saved;
    Config reread;
    reread.Load(PathName(file));
    // After the reread, only the normalised flag and the changed FontName differ from the
    // defaults.
    ExpectSettings({"", 0, 1, true, 2, "Monospace", 10}, reread);
}

// With no file name, Load does not overwrite the value set beforehand, and Save creates no
// tokenar.ini in the working folder.
TEST(Settings, WithoutAFileNameNothingIsReadOrWritten)
{
    Config config;
    config.Output.NewLineAscii = 2;
    config.Load();
    config.Save();
    EXPECT_EQ(2, config.Output.NewLineAscii);
    EXPECT_FALSE(wxFileName::FileExists("tokenar.ini"));
}

TEST(Settings, AFileThatCannotBeWrittenIsReportedBySaveWithoutAToolkitMessage)
{
    const TempFolder dir;
    // notAFolder is a plain file, so no path below it can be created; Save must return false and
    // leave the file's own text as it was.
    const std::string notAFolder = dir.Write("plain-file", "text");
    Config config;
    config.Load(PathName(notAFolder + "/tokenar.ini"));
    EXPECT_FALSE(config.Save());   // the toolkit's complaint would fail the test through the log
    EXPECT_EQ("text", testutil::ReadFile(notAFolder));

    // A folder that does not exist yet is made.
    config.Load(PathName(dir.File("new-folder/tokenar.ini")));
    // The same Config is reused: Load with a new path changes where Save writes, so this save goes
    // to the new location.
    EXPECT_TRUE(config.Save());
    EXPECT_TRUE(wxFileName::FileExists(PathName(dir.File("new-folder/tokenar.ini"))));
}

// Starts without opening the window, so that each test writes its settings first.
class SettingsRoundTrip : public WindowTest {
protected:
    // Replaces WindowTest's setup without opening the window, so each test first writes its own
    // tokenar.ini and then calls StartWindow itself; the Config is reset so that values from an
    // earlier test do not carry over.
    void SetUp() override
    {
        appDir.WriteTables(fixtureBasicTable, fixtureCharTable);
        *App().GetConfig() = Config();
        messages = std::make_unique<testutil::MessageCapture>();
    }
    // The settings file lies in the application folder, beside the data/ tables.
    std::string IniFile() const { return appDir.File("tokenar.ini"); }
};

TEST_F(SettingsRoundTrip, SettingsReachTheDialogsAndComeBackAtExitWithUnrelatedLinesKept)
{
    testutil::WriteFile(IniFile(), "# my notes\nTheme=dark\n"
                                   "Path=" + files.Path() + "\nNewLineAscii=2\nNewLineUtf8=0\n"
                                   "IncludeBOM=1\nStartAddr=7\nFontName=DejaVu Sans Mono\nFontSize=12\n"
                                   "[Window]\nWidth=800\n");
    // StartWindow reads the file written above, and the font field joins FontName and FontSize as
    // "name (Npt)".
    ASSERT_TRUE(StartWindow());
    EXPECT_EQ("DejaVu Sans Mono (12pt)", TextField(TokenarPanel::ID_FONT_NAME)->GetValue());
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_CONFIGURE),
                  (Answer<ConfigBox>([](ConfigBox* box) {
                      EXPECT_TRUE(wxDynamicCast(box->FindWindow(3), wxRadioButton)->GetValue());   // Ascii CR+LF
                      EXPECT_TRUE(wxDynamicCast(box->FindWindow(4), wxRadioButton)->GetValue());   // UTF-8 CR
                      EXPECT_TRUE(wxDynamicCast(box->FindWindow(7), wxCheckBox)->GetValue());
                      auto* addresses = wxDynamicCast(box->FindWindow(8), wxComboBox);
                      EXPECT_EQ("&H2601 - Disk BASIC", addresses->GetStringSelection());   // 7 is out of range: the default
                      // Index 3 of the address list is what makes StartAddr=3 appear in the saved
                      // file below; OK commits the choice.
                      addresses->SetSelection(3);
                      return static_cast<int>(wxID_OK);
                  })));
    // The open dialog is expected with the title "Open file", starting in the folder that Path
    // named, and with the program's wildcard.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_OPEN),
                  AnswerFileDialog({"Open file", files.Path(), "",
                                    OpenWildcard(),
                                    wxFD_OPEN, ""}));
    // The settings are written by OnExit, which is called by hand after the window closes, as the
    // toolkit calls it at the end of a run.
    CloseWindow();
    App().OnExit();

    const std::string saved = testutil::ReadFile(IniFile());
    // Every line must survive the save: the foreign ones and the loaded ones unchanged, with
    // StartAddr now 3 from the dialog.
    for (const std::string& line : {std::string("# my notes\n"), std::string("Theme=dark\n"),
                                    "Path=" + files.Path() + "\n", std::string("NewLineAscii=2\n"),
                                    std::string("NewLineUtf8=0\n"), std::string("IncludeBOM=1\n"),
                                    std::string("StartAddr=3\n"), std::string("FontName=DejaVu Sans Mono\n"),
                                    std::string("FontSize=12\n"), std::string("[Window]\nWidth=800\n")})
        EXPECT_NE(std::string::npos, saved.find(line)) << line << " missing from:\n" << saved;
}

// No settings file exists here, so FontName starts empty; at exit the face that the text area
// actually got is stored. Appending " (%dpt)" to the saved name and size must rebuild exactly the
// text the field showed.
TEST_F(SettingsRoundTrip, AnEmptyFontNameIsSavedAsTheFontTheTextAreaGot)
{
    ASSERT_TRUE(StartWindow());
    const wxString fontShown = TextField(TokenarPanel::ID_FONT_NAME)->GetValue();
    EXPECT_TRUE(fontShown.EndsWith("pt)")) << fontShown;
    EXPECT_FALSE(fontShown.StartsWith(" (")) << "the default face has a name: " << fontShown;
    CloseWindow();
    App().OnExit();

    Config saved;
    saved.Load(PathName(IniFile()));
    EXPECT_FALSE(saved.FontName.empty());
    EXPECT_EQ(fontShown, saved.FontName + wxString::Format(" (%dpt)", saved.FontSize));
}

// SetAppPath keeps everything up to and including the last '/', or nothing when there is no '/'.
TEST(AppPath, IsTheFolderOfTheProgramPathAsGiven)
{
    const struct {
        const char* programPath;
        const char* folder;
    } cases[] = {
        {"bin/tokenar", "bin/"},
        {"./tokenar", "./"},
        {"/usr/local/bin/tokenar", "/usr/local/bin/"},
        {"tokenar", ""},   // found through the search path: everything is looked up in the working folder
    };
    const wxString before = App().GetAppPath();
    for (const auto& c : cases) {
        App().SetAppPath(c.programPath);
        EXPECT_EQ(c.folder, App().GetAppPath()) << c.programPath;
    }
    // GetAppPath returns only the folder, so a program name is added again to restore the earlier
    // value.
    App().SetAppPath(before + "tokenar");
}

// Each case removes basic_code.dat and, when withCharTable is false, char_code.dat as well.
struct MissingTableCase {
    const char* name;
    bool withCharTable;
    const char* table;   // the file the message names, in the folder data of the application folder
};

// With both tables gone, the single message names char_code.dat, so start-up stops at the first
// missing table instead of reporting both.
const MissingTableCase missingTableCases[] = {
    {"NoDataFolder", false, "char_code.dat"},
    {"NoBasicTable", true, "basic_code.dat"},
};

void PrintTo(const MissingTableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits SettingsRoundTrip's setup, so both tables exist and no window is open until the test
// has removed them.
class MissingTable : public SettingsRoundTrip, public testing::WithParamInterface<MissingTableCase> {};

TEST_P(MissingTable, StartFailsAfterOneMessageNamingTheFile)
{
    wxRemoveFile(PathName(appDir.File("data/basic_code.dat")));
    if (!GetParam().withCharTable)
        wxRemoveFile(PathName(appDir.File("data/char_code.dat")));

    // StartWindow must fail and leave exactly one captured message, whose text holds the full path
    // built from appDir's data/ folder.
    EXPECT_FALSE(StartWindow());
    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ(psErrTypeError, Messages()[0].type);
    EXPECT_EQ("Error", Messages()[0].caption);
    EXPECT_EQ("File not found. (" + appDir.File("data/") + GetParam().table +
                  ")\nPlease put on the file as same place as this application.",
              Messages()[0].message);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingTable, testing::ValuesIn(missingTableCases),
                         [](const testing::TestParamInfo<MissingTableCase>& info) { return info.param.name; });

// Catalogs are looked up first in the application folder's lang/, then in lang/ of the working folder.
// The toolkit keeps every look-up folder it was given for the rest of the run, so all these tests share
// one application folder and one working folder for the whole run, and each removes its catalogs again.
class Catalogs : public SettingsRoundTrip {
protected:
    // A TempFolder that writes the fixture tables as it is built, so the static shared folder
    // needs no setup of its own.
    struct AppFolderWithTables : TempFolder {
        AppFolderWithTables() { WriteTables(fixtureBasicTable, fixtureCharTable); }
    };
    // A function-local static, created on the first call and kept for the rest of the run, so
    // every Catalogs test points the toolkit at the same lang/ folders.
    static const TempFolder& SharedApp()
    {
        static const AppFolderWithTables folder;
        return folder;
    }
    static const TempFolder& SharedWork()
    {
        static const TempFolder folder;
        return folder;
    }
    // The base teardown runs first. A fresh wxTranslations then drops the French language and its
    // loaded catalogs, the working folder goes back, and both shared lang/ folders are removed, so
    // the next test sees no catalog unless it writes one.
    void TearDown() override
    {
        SettingsRoundTrip::TearDown();
        wxTranslations::Set(new wxTranslations);   // back to the untranslated texts
        wxSetWorkingDirectory(startFolder);
        for (const TempFolder* folder : {&SharedApp(), &SharedWork()})
            wxFileName::Rmdir(PathName(folder->File("lang")), wxPATH_RMDIR_RECURSIVE);
    }
    // Puts the application folder at the shared one, so the catalogs and tables written by these
    // tests lie where the toolkit already looks.
    std::string AppFolder() const override { return SharedApp().Path(); }

    // Writes lang/fr/tokenar.mo below `folder`, translating "&Open..." to `open`, "Screen B", and the
    // engine's caption "Error" and message "File not found.".
    static void WriteCatalog(const std::string& folder, const char* open)
    {
        // wxPATH_MKDIR_FULL creates lang and lang/fr in one call.
        wxFileName::Mkdir(PathName(folder + "lang/fr"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const std::string po = folder + "lang/fr/tokenar.po";
        // The header entry declares UTF-8, so the non-ASCII translation is read correctly when the
        // catalog is compiled.
        testutil::WriteFile(po, std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                            "msgid \"&Open...\"\nmsgstr \"") + open + "\"\n\n"
                                "msgid \"Screen B\"\nmsgstr \"\xC3\x89" "cran B\"\n\n"
                                "msgid \"Error\"\nmsgstr \"Erreur\"\n\n"
                                "msgid \"File not found.\"\nmsgstr \"Fichier introuvable.\"\n");
        // msgfmt compiles the .po file into the .mo file that the toolkit loads; a non-zero exit
        // fails the test here, before anything starts.
        ASSERT_EQ(0, wxExecute(PathName("msgfmt -o '" + folder + "lang/fr/tokenar.mo' '" + po + "'"), wxEXEC_SYNC));
    }

    // Starts the window in French with the catalogs that the folders hold; returns the Open item's label.
    wxString StartInFrench()
    {
        // The working folder and the language are set before AddCatalogs, so the look-up under
        // lang/ of the working folder, and for "fr", sees them.
        wxSetWorkingDirectory(PathName(SharedWork().Path()));
        wxTranslations::Get()->SetLanguage("fr");
        App().SetAppPath(PathName(AppFolder() + "tokenar"));
        App().AddCatalogs();
        EXPECT_TRUE(StartWindow());
        // A menu label carries its shortcut after a tab, as in "&Ouvrir...\tCtrl+O";
        // BeforeFirst('\t') keeps only the label.
        return Frame()->GetMenuBar()->GetLabel(TokenarFrame::IDM_OPEN).BeforeFirst('\t');
    }

    // Captured when the fixture is built, before any test changes the folder, so TearDown can
    // return there.
    const wxString startFolder = wxGetCwd();
};

// Both folders hold a catalog with different translations of "&Open...", and the one in the
// application folder must win.
TEST_F(Catalogs, TheApplicationFolderComesBeforeTheWorkingFolder)
{
    WriteCatalog(SharedApp().Path(), "&Ouvrir...");
    WriteCatalog(SharedWork().Path(), "&Wrong one...");
    EXPECT_EQ("&Ouvrir...", StartInFrench());
}

TEST_F(Catalogs, TheWorkingFolderIsSearchedToo)
{
    WriteCatalog(SharedWork().Path(), "&Ouvrir...");
    EXPECT_EQ("&Ouvrir...", StartInFrench());
}

// The list shows the translated name at index 1, but after that item is chosen the session still
// reports "Screen B", so conversions work from the untranslated name.
TEST_F(Catalogs, ListsShowTranslatedTypesWhileConversionsUseTheirNames)
{
    WriteCatalog(SharedApp().Path(), "&Ouvrir...");
    StartInFrench();
    EXPECT_EQ(wxString::FromUTF8("\xC3\x89" "cran B"), List(TokenarPanel::ID_DISP_CHAR_TYPE)->GetString(1));

    OpenByDialog(files.Write("block.bin", TokenisedBlockProgram()));
    ChooseListItem(TokenarPanel::ID_DISP_CHAR_TYPE, 1);
    EXPECT_EQ("10 PRINT \"" + wxString::FromUTF8("\xE2\x96\x92") + "\"\n", Text());
    EXPECT_EQ("Screen B", Frame()->GetSession()->DisplayTypeSelection());
}

// The caption and the text of the missing-file message both pass through the same French catalog;
// the path follows the translated text.
TEST_F(Catalogs, EngineMessagesAreTranslatedThroughTheSameCatalogs)
{
    WriteCatalog(SharedApp().Path(), "&Ouvrir...");
    StartInFrench();
    Frame()->OpenDataFile(PathName(files.File("missing.bas")));
    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ("Erreur", Messages()[0].caption);
    EXPECT_EQ("Fichier introuvable. (" + files.File("missing.bas") + ")", Messages()[0].message);
}

// LANGUAGE=ja while it lives, as a Japanese user's session sets it; the variable is removed again at the end.
struct JapaneseSession {
    // Sets LANGUAGE when built and removes it when destroyed, so even a failing ASSERT leaves no
    // Japanese environment for later tests.
    JapaneseSession() { wxSetEnv("LANGUAGE", "ja"); }
    ~JapaneseSession() { wxUnsetEnv("LANGUAGE"); }
};

TEST_F(Catalogs, UnderLanguageJaTheWindowShowsTheBuiltJapaneseCatalog)
{
    const JapaneseSession session;
    wxTranslations::Set(new wxTranslations);   // no language set: the environment's is taken
    App().SetAppPath(PathName(std::string(TOKENAR_APP_DIR) + "tokenar"));   // finds bin/lang of the build
    App().AddCatalogs();
    ASSERT_TRUE(StartWindow());
    const wxMenuBar* menus = Frame()->GetMenuBar();
    EXPECT_EQ(wxString::FromUTF8("ファイル(&F)"), menus->GetMenuLabel(0));
    EXPECT_EQ(wxString::FromUTF8("編集(&E)"), menus->GetMenuLabel(1));
    EXPECT_EQ(wxString::FromUTF8("表示(&V)"), menus->GetMenuLabel(2));
    EXPECT_EQ(wxString::FromUTF8("その他(&O)"), menus->GetMenuLabel(3));
    EXPECT_EQ(wxString::FromUTF8("ヘルプ(&H)"), menus->GetMenuLabel(4));
    // The report's line number and row are two words, neither within the other.
    const wxString lineNumber = wxGetTranslation("Linenumber:").BeforeLast(':');
    const wxString row = wxGetTranslation("Row:").BeforeLast(':');
    // "Linenumber" coming back unchanged would mean the Japanese catalog was not found at all.
    EXPECT_NE("Linenumber", lineNumber);
    EXPECT_EQ(wxNOT_FOUND, lineNumber.Find(row)) << lineNumber << " / " << row;
    EXPECT_EQ(wxNOT_FOUND, row.Find(lineNumber)) << lineNumber << " / " << row;
    EXPECT_EQ(wxString::FromUTF8("開く(&O)..."), menus->GetLabel(TokenarFrame::IDM_OPEN).BeforeFirst('\t'));

    Frame()->OpenDataFile(PathName(files.File("missing.bas")));
    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ(wxString::FromUTF8("エラー"), FromUtf8(Messages()[0].caption));
    // Position 0 means the message begins with the translated text; the path follows it.
    EXPECT_EQ(0u, FromUtf8(Messages()[0].message).find(wxString::FromUTF8("ファイルが見つかりません。")))
        << Messages()[0].message;
}

// The built program, copied into a folder of its own, so that its application folder (and with it data/ and
// tokenar.ini) is that folder: the program finds its folder from its real location, not from a link.
class WindowProgram : public testing::Test {
protected:
    // Only the program is copied, so data/ exists only when a test writes it; the missing-table
    // tests depend on that.
    void SetUp() override
    {
        ASSERT_EQ(0, wxExecute(wxString::Format("cp '%s' '%s'", TOKENAR_WINDOW_PATH,
                                                PathName(folder.File("tokenar"))),
                               wxEXEC_SYNC));
    }

    // Starts the program in the background, with the variables `environment` ("NAME=value ...") set, and
    // returns at once; its exit status lands in status.txt.
    void Start(const wxString& arguments, const wxString& environment = "")
    {
        // The whole group runs in the background under '&', so system returns as soon as the shell
        // has started it. timeout 60 ends a program left waiting, and the echo after ';' records
        // the status even when the program fails. Variables placed before timeout apply only to
        // that command.
        const wxString command = wxString::Format(
            "cd '%s' && (%s timeout 60 ./tokenar %s >out.txt 2>err.txt; echo $? >status.txt) &",
            PathName(folder.Path()), environment, arguments);
        // A status of 0 here only means the shell started the background group.
        ASSERT_EQ(0, std::system(command.utf8_str().data()));
    }

    // The exit status, or -1 when the program has not ended within 30 seconds.
    int ExitStatus() const
    {
        const std::string file = folder.File("status.txt");
        // The redirection creates status.txt before echo writes its digits, so the file must also
        // be non-empty before it is read.
        if (!WaitFor([&] { return wxFileName::FileExists(PathName(file)) && wxFileName::GetSize(PathName(file)) > 0; },
                     30))
            return -1;
        return std::atoi(testutil::ReadFile(file).c_str());
    }

    // Waits for the visible message boxes titled `title`, answers the first with Return, and returns
    // how many there were.
    static int AnswerMessageBox(const char* title)
    {
        // --sync waits until at least one matching window is visible, and timeout 20 caps that
        // wait; the anchors ^ and $ keep "Error" from matching longer titles. Each line of output
        // is one window id.
        const std::string find =
            std::string("timeout 20 xdotool search --sync --onlyvisible --name '^") + title + "$'";
        std::vector<std::string> windows;
        if (FILE* pipe = popen(find.c_str(), "r")) {
            char line[64];
            while (fgets(line, sizeof line, pipe))
                windows.emplace_back(wxString(line).Trim().ToStdString());
            pclose(pipe);
        }
        // No matching box within the wait gives 0.
        if (windows.empty())
            return 0;
        // Only the first box is answered; Return presses its default button.
        const std::string press = "timeout 20 xdotool windowfocus --sync " + windows[0] + " key Return";
        EXPECT_EQ(0, std::system(press.c_str()));
        return static_cast<int>(windows.size());
    }

    TempFolder folder;
};

TEST_F(WindowProgram, MissingTablesEndTheProgramWithOneErrorBoxAndNoSettingsWritten)
{
    // Only the program was copied, so start-up fails on the missing tables.
    Start("");
    EXPECT_EQ(1, AnswerMessageBox("Error"));
    // A second box would keep the program from ending in time.
    const int status = ExitStatus();
    EXPECT_NE(0, status);
    // -1 would mean the program had not ended within the 30-second wait.
    EXPECT_NE(-1, status);
    // No settings file may be written when start-up fails.
    EXPECT_FALSE(wxFileName::FileExists(PathName(folder.File("tokenar.ini"))));
}

TEST_F(WindowProgram, UnderLanguageJaTheMissingTablesBoxIsJapanese)
{
    // The catalogs of the build beside the program, where it looks for them.
    ASSERT_EQ(0, wxExecute(wxString::Format("ln -s '%slang' '%s'", TOKENAR_APP_DIR, PathName(folder.File("lang"))),
                           wxEXEC_SYNC));
    // LANGUAGE selects Japanese and LANG=C.UTF-8 gives a UTF-8 locale; the empty LC_ALL keeps an
    // inherited LC_ALL from overriding both.
    Start("", "LANGUAGE=ja LANG=C.UTF-8 LC_ALL=");
    EXPECT_EQ(1, AnswerMessageBox("エラー"));
    const int status = ExitStatus();
    EXPECT_NE(0, status);
    EXPECT_NE(-1, status);
}

TEST_F(WindowProgram, AnUnknownOptionOrASecondFileIsRejectedWithTheUsageTextBeforeAnyWindow)
{
    // The tables are present, so any failure can come only from the arguments.
    folder.WriteTables(fixtureBasicTable, fixtureCharTable);
    for (const char* arguments : {"--no-such-switch", "one.bas two.bas"}) {
        // The previous round's status.txt is removed, or else ExitStatus would return that old
        // status at once.
        if (wxFileName::FileExists(PathName(folder.File("status.txt"))))
            wxRemoveFile(PathName(folder.File("status.txt")));
        Start(arguments);
        const int status = ExitStatus();
        EXPECT_NE(0, status) << arguments;
        EXPECT_NE(-1, status) << arguments;
        // The usage text goes to standard error, which is captured in err.txt, and no settings
        // file may appear for a rejected command line.
        EXPECT_NE(std::string::npos, testutil::ReadFile(folder.File("err.txt")).find("Usage")) << arguments;
        EXPECT_FALSE(wxFileName::FileExists(PathName(folder.File("tokenar.ini")))) << arguments;
    }
}

}  // namespace
