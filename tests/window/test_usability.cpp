// What users of a desktop program expect of the main window: the listing in a fixed-width font without
// wrapped lines, the status bar, recent files and shortcuts, reading the file again, the export's name and
// its Cancel, the dialect chosen for a real listing, the layout at any size, where the settings lie, and the
// program started with a file or with --help.
#include "guitest.h"

#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <fnmatch.h>
#include <sys/wait.h>

#include <cstdlib>

using namespace guitest;

namespace {

// Reads one field of the status bar, by an index taken from TokenarFrame's Status constants.
wxString StatusField(TokenarFrame* frame, int field)
{
    return frame->GetStatusBar()->GetStatusText(field);
}

// Fixed width is checked two ways: by the font's own flag, and by ten narrow letters measuring as
// wide as ten wide ones. The font field shows the face with " (10pt)", 10 being the default
// FontSize.
TEST_F(WindowTest, TheListingHasAFixedWidthFontByDefault)
{
    const wxFont font = TextField(TokenarPanel::ID_TEXT_INFO)->GetFont();
    ASSERT_TRUE(font.IsOk());
    EXPECT_TRUE(font.IsFixedWidth()) << font.GetFaceName();
    const wxTextCtrl* text = TextField(TokenarPanel::ID_TEXT_INFO);
    EXPECT_EQ(text->GetTextExtent("iiiiiiiiii").GetWidth(), text->GetTextExtent("MMMMMMMMMM").GetWidth());
    EXPECT_EQ(font.GetFaceName() + " (10pt)", TextField(TokenarPanel::ID_FONT_NAME)->GetValue());
}

TEST_F(WindowTest, LongLinesAreNotWrappedAndTheFontChangeKeepsTheTopLine)
{
    // Builds 200 lines numbered 10 to 2000 in steps of 10, each over 300 characters long, so any
    // wrapping would shift the rows.
    std::string program;
    for (int number = 10; number <= 2000; number += 10)
        program += std::to_string(number) + " PRINT \"" + std::string(300, 'X') + "\"\n";
    OpenByDialog(files.Write("long.txt", program));
    wxTextCtrl* text = TextField(TokenarPanel::ID_TEXT_INFO);
    const int lineHeight = text->GetCharHeight();

    // The second row on the screen is the second line, not the rest of the first.
    long column = 0;
    long line = 0;
    ASSERT_TRUE(WaitFor([&] {
        return text->HitTest(wxPoint(5, lineHeight + lineHeight / 2), &column, &line) != wxTE_HT_UNKNOWN;
    }));
    EXPECT_EQ(1, line);
    EXPECT_LE(column, 1);

    // Line 150 shown at the bottom edge: the top line lies well below the start. The scroll leaves the line
    // above it partly in view, which is not the top line.
    text->ShowPosition(text->XYToPosition(0, 150));
    ASSERT_TRUE(WaitFor([&] { return Panel()->TopLine() > 100; })) << Panel()->TopLine();
    const long topBefore = Panel()->TopLine();
    // Control 2 of the font dialog is the size box; setting 14 changes the line height, so the
    // view must be scrolled again to keep its top line.
    wxTEST_DIALOG(ClickButton(TokenarPanel::ID_FONT_BUTTON),
                  (Answer<FontMiniBox>([](FontMiniBox* box) {
                      wxDynamicCast(box->FindWindow(2), wxComboBox)->SetValue("14");
                      return static_cast<int>(wxID_OK);
                  })));
    // It comes back at the very top edge.
    long topAfter = -1;
    // The hit test at y 2 reads the row at the very top edge; both it and TopLine must equal the
    // old top line.
    EXPECT_TRUE(WaitFor([&] {
        text->HitTest(wxPoint(5, 2), &column, &topAfter);
        return topAfter == topBefore && Panel()->TopLine() == topBefore;
    })) << topBefore << " became " << topAfter;
}

TEST_F(WindowTest, TheStatusBarShowsWhatIsOpenAndWhereAnExportWent)
{
    // Every field from StatusMessage up to StatusFields is empty before anything is open.
    for (int field = TokenarFrame::StatusMessage; field < TokenarFrame::StatusFields; ++field)
        EXPECT_EQ("", StatusField(Frame(), field)) << field;

    // The listing has three lines and, read as UTF-8 text, one problem, as the table below
    // expects.
    OpenByDialog(files.Write("block.txt", "10 PRINT \"\xE2\x96\x92\"\n20 DEL\n30 PRINT \"\xE2\x82\xAC\"\n"));
    const struct {
        int field;
        const char* text;
    } shown[] = {
        {TokenarFrame::StatusForm, "UTF-8 text"},  {TokenarFrame::StatusBasicType, "Extended"},
        {TokenarFrame::StatusCharType, "Screen B"}, {TokenarFrame::StatusLines, "Lines: 3"},
        {TokenarFrame::StatusProblems, "Problems: 1"},
    };
    for (const auto& s : shown)
        EXPECT_EQ(s.text, StatusField(Frame(), s.field)) << s.field;

    const std::string target = files.File("out.bas");
    const auto chooseTarget = Answer<wxFileDialog>([&](wxFileDialog* dialog) { return Choose(dialog, PathName(target)); });
    // The second export finds out.bas already there, so it must also expect the overwrite
    // question, answered Yes; otherwise the unexpected dialog fails the test.
    const auto exportAscii = [&] {
        if (wxFileName::FileExists(PathName(target))) {
            wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII), chooseTarget, wxExpectModal<wxMessageDialog>(wxID_YES));
        } else {
            wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII), chooseTarget);
        }
    };
    exportAscii();
    // With problems found, the message adds " with the problems listed." after the path.
    EXPECT_EQ("Exported to " + PathName(target) + " with the problems listed.",
              StatusField(Frame(), TokenarFrame::StatusMessage));
    EXPECT_EQ("Lines: 3", StatusField(Frame(), TokenarFrame::StatusLines));
    EXPECT_EQ("Problems: 1", StatusField(Frame(), TokenarFrame::StatusProblems));

    // In the Ascii form the problem count drops to 0, and the next export message ends right after
    // the path.
    ClickRadio(TokenarPanel::ID_ASCII);
    EXPECT_EQ("Ascii text", StatusField(Frame(), TokenarFrame::StatusForm));
    EXPECT_EQ("Problems: 0", StatusField(Frame(), TokenarFrame::StatusProblems));
    exportAscii();
    EXPECT_EQ("Exported to " + PathName(target) + ".", StatusField(Frame(), TokenarFrame::StatusMessage));

    // Closing the file clears every field again.
    SendMenu(TokenarFrame::IDM_CLOSE);
    for (int field = TokenarFrame::StatusMessage; field < TokenarFrame::StatusFields; ++field)
        EXPECT_EQ("", StatusField(Frame(), field)) << field;
}

TEST_F(WindowTest, TheCharacterTypeDialogCancelsTheExportByCancelOrEscape)
{
    // Cancel on the character-type dialog must end the export before any file dialog, and the
    // listing stays as it was.
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    // No file dialog may follow: an unexpected one fails the test.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_UTF8),
                  (Answer<CharTypeBox>([](CharTypeBox*) { return static_cast<int>(wxID_CANCEL); })));
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());

    // Escape presses the Cancel button, which ends the dialog.
    CharTypeBox box(Frame(), wxID_ANY);
    int pressed = wxID_NONE;
    // The button event reaches the box's handler, which records the id; Skip lets the normal
    // handling go on and close the box.
    box.Bind(wxEVT_BUTTON, [&pressed](wxCommandEvent& event) {
        pressed = event.GetId();
        event.Skip();
    });
    box.Show();
    // Escape is sent as wxEVT_CHAR_HOOK, the event the dialog sees before any of its controls.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(&box);
    box.ProcessWindowEvent(escape);
    EXPECT_EQ(wxID_CANCEL, pressed);
    EXPECT_FALSE(box.IsShown());
}

TEST_F(WindowTest, TheProposedExportNameIsNeverTheOpenedFile)
{
    OpenByDialog(files.Write("X.bas", "10 PRINT\n"));
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII),
                  (Answer<wxFileDialog>([](wxFileDialog* dialog) {
                      // The proposed name puts "-ascii" before the extension, so it can never
                      // equal the opened X.bas.
                      EXPECT_EQ("X-ascii.bas", dialog->GetFilename());
                      return static_cast<int>(wxID_CANCEL);
                  })));
}

TEST(OpenDialog, FiltersMatchTheExtensionsInAnyCase)
{
    const wxString wildcard = OpenWildcard();
    // The wildcard has the form "description|patterns|..."; the text between the first and second
    // '|' is the first filter's pattern list, split at ';'.
    const wxString patterns = wildcard.AfterFirst('|').BeforeFirst('|');
    const auto matches = [&patterns](const char* name) {
        for (const wxString& pattern : wxSplit(patterns, ';'))
            if (fnmatch(pattern.utf8_str(), name, 0) == 0)
                return true;
        return false;
    };
    for (const char* name : {"ANTS.BAS", "ants.bas", "Prog.Bin", "LIST.TXT", "table.dat", "x.DaT", "DRIVE0.DSK",
                             "dragon.vdk", "tape.CAS", "tape.wav"})
        EXPECT_TRUE(matches(name)) << name;
    // "ants.basic" shows that a pattern must end at the extension, and "bas" that a name with no
    // dot is refused.
    for (const char* name : {"ants.basic", "bas", "notes.md", "song.mp3"})
        EXPECT_FALSE(matches(name)) << name;
}

TEST_F(WindowTest, ShortcutsOpenReadAgainCloseAndQuit)
{
    const struct {
        int id;
        int flags;
        int key;
    } shortcuts[] = {
        {TokenarFrame::IDM_OPEN, wxACCEL_CTRL, 'O'},  {TokenarFrame::IDM_CLOSE, wxACCEL_CTRL, 'W'},
        {wxID_EXIT, wxACCEL_CTRL, 'Q'},               {TokenarFrame::IDM_RELOAD, wxACCEL_NORMAL, WXK_F5},
    };
    for (const auto& s : shortcuts) {
        // GetAccel returns a new entry that the caller owns, so it is held in a unique_ptr; a
        // missing shortcut gives nullptr.
        std::unique_ptr<wxAcceleratorEntry> accel(Frame()->GetMenuBar()->FindItem(s.id)->GetAccel());
        ASSERT_NE(nullptr, accel) << s.id;
        EXPECT_EQ(s.flags, accel->GetFlags()) << s.id;
        EXPECT_EQ(s.key, accel->GetKeyCode()) << s.id;
    }

    // Reading again shows what the file holds now.
    const std::string path = files.Write("prog.txt", "10 PRINT\n");
    OpenByDialog(path);
    testutil::WriteFile(path, "10 PRINT\n20 DEL\n");
    SendMenu(TokenarFrame::IDM_RELOAD);
    EXPECT_EQ("10 PRINT\n20 DEL\n", Text());
    EXPECT_EQ("Extended", List(TokenarPanel::ID_BASIC_TYPE)->GetStringSelection());
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(WindowTest, RecentFilesKeepTheNineLatestInTheSettingsAndOpenThem)
{
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_RECENT));
    std::vector<std::string> opened;
    // Ten files are opened; only nine are kept, so prog1 falls off the list.
    for (int i = 1; i <= 10; ++i) {
        opened.push_back(files.Write("prog" + std::to_string(i) + ".txt", std::to_string(i) + " PRINT\n"));
        Frame()->OpenDataFile(PathName(opened.back()));
    }
    // Reopening prog5 moves it to the top: the list becomes prog5, then prog10 down to prog6, then
    // prog4 down to prog2.
    Frame()->OpenDataFile(PathName(opened[4]));   // opened again: moves to the top
    const std::vector<wxString> expected = {PathName(opened[4]), PathName(opened[9]), PathName(opened[8]),
                                            PathName(opened[7]), PathName(opened[6]), PathName(opened[5]),
                                            PathName(opened[3]), PathName(opened[2]), PathName(opened[1])};
    EXPECT_EQ(expected, Frame()->RecentFiles());

    CloseWindow();
    // CloseWindow has copied the list into the Config.
    EXPECT_EQ(expected, App().GetConfig()->RecentFiles);
    App().OnExit();
    *App().GetConfig() = Config();
    // The Config was reset after OnExit, so the list seen after the restart can only come from the
    // saved file.
    ASSERT_TRUE(StartWindow());
    EXPECT_EQ(expected, Frame()->RecentFiles());
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_RECENT));
    // wxID_FILE2 is the second entry, labelled "&2 " followed by the path of prog10.
    EXPECT_EQ(wxString("&2 ") + PathName(opened[9]),
              Frame()->GetMenuBar()->FindItem(wxID_FILE2)->GetItemLabel());

    SendMenu(wxID_FILE2);
    EXPECT_EQ(TitleOf(PathName(opened[9])), Frame()->GetTitle());
    EXPECT_EQ("10 PRINT\n", Text());
}

// Every control lies inside the window at its smallest size, with five lines of the listing.
TEST_F(WindowTest, TheSmallestWindowShowsEveryControlAndFiveLines)
{
    // A 50x50 request is below the minimum, so the client area may not shrink under
    // GetMinClientSize; the wait lets the panel catch up with the new size.
    Frame()->SetClientSize(wxSize(50, 50));
    const wxSize smallest = Frame()->GetMinClientSize();
    ASSERT_TRUE(WaitFor([&] { return Panel()->GetSize() == Frame()->GetClientSize(); }));
    EXPECT_GE(Frame()->GetClientSize().x, smallest.x);
    Panel()->Layout();

    const wxRect inside(wxPoint(0, 0), Panel()->GetClientSize());
    // Every id from ID_FILE_NAME through ID_FONT_BUTTON is looked up, and each control's rectangle
    // must lie wholly inside the panel.
    for (int id = TokenarPanel::ID_FILE_NAME; id <= TokenarPanel::ID_FONT_BUTTON; ++id) {
        wxWindow* control = Panel()->FindWindow(id);
        const wxRect at(Panel()->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        EXPECT_TRUE(inside.Contains(at)) << id << ": " << at.x << "," << at.y << " " << at.width << "x"
                                         << at.height << " in " << inside.width << "x" << inside.height;
    }
    const wxTextCtrl* text = TextField(TokenarPanel::ID_TEXT_INFO);
    // The listing keeps at least five character heights at this size.
    EXPECT_GE(text->GetClientSize().y, 5 * text->GetCharHeight());
}

TEST_F(WindowTest, LabelsAreCentredOnTheirControls)
{
    const auto centreY = [this](wxWindow* window) {
        // The vertical centre in panel coordinates, so controls held in different parents can be
        // compared.
        return Panel()->ScreenToClient(window->GetScreenPosition()).y + window->GetSize().y / 2;
    };
    const struct {
        const char* label;
        int control;
    } pairs[] = {{"BASIC type", TokenarPanel::ID_BASIC_TYPE},
                 {"Display type", TokenarPanel::ID_DISP_CHAR_TYPE},
                 {"Font", TokenarPanel::ID_FONT_NAME}};
    for (const auto& pair : pairs) {
        wxWindow* label = nullptr;
        // A label may be a child of the panel itself or of the container that holds the file name
        // field, so both are searched.
        for (wxWindow* window : {static_cast<wxWindow*>(Panel()), Panel()->FindWindow(TokenarPanel::ID_FILE_NAME)->GetParent()})
            for (wxWindow* child : window->GetChildren())
                if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == pair.label)
                    label = child;
        ASSERT_NE(nullptr, label) << pair.label;
        // A difference of up to one pixel is allowed, as halving odd heights can round.
        EXPECT_NEAR(centreY(Panel()->FindWindow(pair.control)), centreY(label), 1) << pair.label;
    }
}

// Tables whose type names are longer than the lists' old fixed width.
class LongTypeNames : public WindowTest {
protected:
    void SetUp() override
    {
        // The type names are longer than the lists' old fixed width, so each list must grow to fit
        // them.
        appDir.WriteTables("[]\n87,PRINT\n[Extended Color BASIC of the longest name]\nB5,DEL\n",
                           "[Color Computer 32-column screen of the long name]\n80,'\xE2\x96\x88'\n");
        *App().GetConfig() = Config();
        messages = std::make_unique<testutil::MessageCapture>();
        ASSERT_TRUE(StartWindow());
    }
};

TEST_F(LongTypeNames, ListsAreAsWideAsTheirLongestEntry)
{
    for (int id : {TokenarPanel::ID_BASIC_TYPE, TokenarPanel::ID_CHAR_TYPE, TokenarPanel::ID_DISP_CHAR_TYPE}) {
        wxComboBox* list = List(id);
        int widest = 0;
        // The widest entry is measured in the list's own font; 20 more pixels leave room for the
        // button that opens the list.
        for (unsigned int i = 0; i < list->GetCount(); ++i)
            widest = std::max(widest, list->GetTextExtent(list->GetString(i)).GetWidth());
        // The text, and beside it the button that opens the list.
        EXPECT_GE(list->GetSize().x, widest + 20) << id;
    }
}

// The shipped tables, for one of our fixture programs.
class ShippedTables : public WindowTest {
protected:
    void SetUp() override
    {
        // Copies the tables from the build's data/ folder into the application folder, so type
        // detection runs on the real tables.
        appDir.WriteTables(testutil::ReadFile(std::string(TOKENAR_APP_DIR) + "data/basic_code.dat"),
                           testutil::ReadFile(std::string(TOKENAR_APP_DIR) + "data/char_code.dat"));
        *App().GetConfig() = Config();
        messages = std::make_unique<testutil::MessageCapture>();
        ASSERT_TRUE(StartWindow());
    }
};

TEST_F(ShippedTables, AListingWithAnExtendedKeywordIsShownAsExtendedColorBasic)
{
    Frame()->OpenDataFile(testutil::FixturesDir() + "keywords-extended.txt");
    EXPECT_TRUE(Messages().empty()) << MessageList();
    EXPECT_EQ("Extended Color BASIC", List(TokenarPanel::ID_BASIC_TYPE)->GetStringSelection());
    EXPECT_EQ("Extended Color BASIC", StatusField(Frame(), TokenarFrame::StatusBasicType));
}

// A folder that can be written gets the file beside the program. A path below a plain file cannot
// be written, so the file goes to $XDG_CONFIG_HOME/tokenar/tokenar.ini, or to ~/.config/tokenar
// when that variable is unset.
TEST(SettingsFile, LiesBesideTheProgramWhenItsFolderMayBeWrittenElseInTheUsersConfigFolder)
{
    const TempFolder dir;
    const std::string notAFolder = dir.Write("plain-file", "");
    const char* const before = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = before ? before : "";

    setenv("XDG_CONFIG_HOME", "/home/u/conf", 1);
    EXPECT_EQ(PathName(dir.File("tokenar.ini")), Config::FileFor(PathName(dir.Path()), "tokenar.ini"));
    EXPECT_EQ("/home/u/conf/tokenar/tokenar.ini", Config::FileFor(PathName(notAFolder + "/"), "tokenar.ini"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(wxGetHomeDir() + "/.config/tokenar/tokenar.ini",
              Config::FileFor(PathName(notAFolder + "/"), "tokenar.ini"));

    // The earlier value is put back; when the variable was unset before, it stays unset.
    if (before)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(WindowTest, AFailedSaveOfTheSettingsIsShown)
{
    const std::string notAFolder = files.Write("plain-file", "");
    App().GetConfig()->SetFileName(PathName(notAFolder + "/tokenar.ini"));
    // SaveSettings must report the failure in an "Error" box that names the full file path.
    wxTEST_DIALOG(App().SaveSettings(), (Answer<wxMessageDialog>([&](wxMessageDialog* box) {
                      EXPECT_EQ("Error", box->GetCaption());
                      EXPECT_EQ("Cannot save the settings to " + PathName(notAFolder) + "/tokenar.ini.",
                                box->GetMessage());
                      return static_cast<int>(wxID_OK);
                  })));
    // The empty name clears the unwritable path from the shared App's Config.
    App().GetConfig()->SetFileName(wxEmptyString);
}

// The built program in a folder of its own with the fixture tables, started as the desktop starts it.
class StartedProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // Unlike WindowProgram, the tables are written first, so start-up succeeds.
        folder.WriteTables(fixtureBasicTable, fixtureCharTable);
        ASSERT_EQ(0, wxExecute(wxString::Format("cp '%s' '%s'", TOKENAR_WINDOW_PATH, PathName(folder.File("tokenar"))),
                               wxEXEC_SYNC));
    }

    // Runs the program with `arguments` from the folder and returns its exit status. With a `title`, waits
    // for the window of that title (noting in `found` that it showed) and ends the program with Ctrl+Q.
    int Run(const std::string& arguments, const std::string& title = std::string())
    {
        // GSETTINGS_BACKEND=memory keeps the toolkit away from the desktop's settings store;
        // timeout 60 ends a program left hanging.
        const std::string command = "cd '" + folder.Path() + "' && GSETTINGS_BACKEND=memory timeout 60 ./tokenar " +
                                    arguments + " >out.txt 2>err.txt";
        if (title.empty())
            return WEXITSTATUS(std::system(command.c_str()));
        // The program runs in the background while xdotool waits up to 30 seconds for the title.
        // found.txt records that the window appeared, Ctrl+Q ends the program, and wait keeps the
        // shell open until status.txt has been written.
        std::string script = "(" + command + "; echo $? >status.txt) & "
                             "w=$(timeout 30 xdotool search --sync --onlyvisible --name '^" + title + "$' | head -1); "
                             "[ -n \"$w\" ] && echo found >found.txt; "
                             "timeout 20 xdotool windowfocus --sync \"$w\" key ctrl+q; wait";
        EXPECT_EQ(0, std::system(("cd '" + folder.Path() + "' || exit 1; " + script).c_str()));
        found = wxFileName::FileExists(PathName(folder.File("found.txt")));
        const std::string status = testutil::ReadFile(folder.File("status.txt"));
        // An empty status.txt gives -1.
        return status.empty() ? -1 : std::atoi(status.c_str());
    }

    TempFolder folder;
    bool found = false;
};

TEST_F(StartedProgram, OpensTheFileNamedOnTheCommandLineWithoutToolkitComplaints)
{
    folder.Write("prog.bas", "10 PRINT\n");
    // The file named on the command line must be open when the window appears, since the title
    // carries its name.
    EXPECT_EQ(0, Run("prog.bas", "prog.bas - Tokenar"));
    EXPECT_TRUE(found) << "no window titled with the file's name";
    const std::string errors = testutil::ReadFile(folder.File("err.txt"));
    // Standard error must hold no CRITICAL or WARNING line from the toolkit.
    EXPECT_EQ(std::string::npos, errors.find("CRITICAL")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("WARNING")) << errors;
}

TEST_F(StartedProgram, HelpPrintsTheUsageAndEndsWithStatusZero)
{
    // --help prints the usage to standard output, ends with status 0, and writes no settings file.
    EXPECT_EQ(0, Run("--help"));
    EXPECT_NE(std::string::npos, testutil::ReadFile(folder.File("out.txt")).find("Usage: tokenar"));
    EXPECT_FALSE(wxFileName::FileExists(PathName(folder.File("tokenar.ini"))));
}

TEST_F(StartedProgram, TwoFileNamesPrintTheUsageOfHelpAndFail)
{
    // The usage is taken first from --help, so the error output can be checked against exactly
    // that text.
    EXPECT_EQ(0, Run("--help"));
    const std::string usage = testutil::ReadFile(folder.File("out.txt"));
    ASSERT_FALSE(usage.empty());
    EXPECT_NE(0, Run("a.bas b.bas"));
    const std::string errors = testutil::ReadFile(folder.File("err.txt"));
    // Two file names fail with a non-zero status; standard error names the second file and
    // contains the full usage.
    EXPECT_NE(std::string::npos, errors.find("b.bas")) << errors;
    EXPECT_NE(std::string::npos, errors.find(usage)) << errors;
}

}  // namespace

namespace {

// The rows of a choice dialog's list, as the user reads them.
std::vector<wxString> ChoiceRows(wxSingleChoiceDialog* dialog)
{
    // Returns the strings of the dialog's first list box child, or an empty vector when it has
    // none.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child)) {
            const wxArrayString rows = list->GetStrings();
            return std::vector<wxString>(rows.begin(), rows.end());
        }
    return {};
}

}  // namespace

// A Dragon program exported for the Color Computer in the type chosen, re-coded by the session: the file
// holds what tokenising the same listing in that type gives, and the keyword the target lacks is reported.
TEST_F(ShippedTables, ADragonProgramIsExportedAsIntermediateCodeForTheColorComputer)
{
    Session& session = *Frame()->GetSession();
    const std::string listing = "10 PCLS:PRINT 1\r20 BEEP\r";
    // Opens the same listing as "typed.bas" and exports it as intermediate code in the type given;
    // each call replaces what the session held before.
    const auto tokenised = [&session, &listing](const char* basicType) {
        std::string bytes;
        EXPECT_TRUE(session.OpenData("typed.bas", listing));
        session.SelectExportBasicType(basicType);
        EXPECT_TRUE(session.ExportToMemory(ExportForm::Intermediate, "", bytes).Written());
        return bytes;
    };
    const std::string dragon = tokenised("DragonDOS BASIC");
    const std::string expected = tokenised("Disk Extended Color BASIC");
    // The two results must start with different bytes; this is checked before any window work, so
    // the later comparison means something.
    ASSERT_EQ("\x55\x01", dragon.substr(0, 2));
    ASSERT_EQ("\xFF", expected.substr(0, 1));

    // The window reads the first file back in the type it was written in.
    Frame()->OpenDataFile(PathName(files.Write("dragon.bin", dragon)));
    EXPECT_EQ("DragonDOS BASIC", List(TokenarPanel::ID_BASIC_TYPE)->GetStringSelection());
    // Plain BASIC export is disabled for intermediate code, while export to another BASIC stays
    // enabled.
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_EXPORT_BASIC)) << "intermediate code goes only to another BASIC";
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_EXPORT_OTHER_BASIC));

    const std::string target = files.File("coco.bin");
    // The choice dialog must list the target's four types; index 2 picks the third, and the file
    // dialog then chooses coco.bin.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_OTHER_BASIC),
                  (Answer<wxSingleChoiceDialog>([](wxSingleChoiceDialog* dialog) {
                      const std::vector<wxString> rows = ChoiceRows(dialog);
                      EXPECT_EQ((std::vector<wxString>{"ROM BASIC", "Extended Color BASIC", "Disk Extended Color BASIC",
                                                       "Super Extended Color BASIC"}),
                                rows);
                      dialog->SetSelection(2);
                      return static_cast<int>(wxID_OK);
                  })),
                  (Answer<wxFileDialog>([&target](wxFileDialog* dialog) { return Choose(dialog, PathName(target)); })));

    EXPECT_TRUE(Messages().empty()) << MessageList();
    // The written file must equal direct tokenising in the chosen type, and the listing reports
    // the keyword that the target lacks.
    EXPECT_EQ(expected, testutil::ReadFile(target));
    EXPECT_NE(wxNOT_FOUND, Text().Find("Keyword of another BASIC type is stored as letters.")) << Text();
    // The plain export still writes in the type the program is read in, so it stays refused.
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_EXPORT_BASIC));

    // Read back, the file is the Color Computer's program with the same listing, in the smallest type that
    // has its keywords.
    Frame()->OpenDataFile(PathName(target));
    EXPECT_EQ("Extended Color BASIC", List(TokenarPanel::ID_BASIC_TYPE)->GetStringSelection());
    // The listing's '\r' line ends read back as '\n'.
    EXPECT_EQ("10 PCLS:PRINT 1\n20 BEEP\n", Text());
}
