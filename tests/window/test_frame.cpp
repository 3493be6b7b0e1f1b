// The main frame: title and menu states with no file, with each kind of file and after closing; opening
// by the Open command and by drops, refused files, exports, the Configure and About commands, Exit, and
// the message boxes of the engine's errors.
#include "guitest.h"

#include "configbox.h"
#include "parse.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

using namespace guitest;

namespace {

const wxString blockA = wxString::FromUTF8("\xE2\x96\x88");   // 80 in "Screen A"
const wxString blockB = wxString::FromUTF8("\xE2\x96\x92");   // 80 in "Screen B"

// Each letter is a bracket class of both cases, so the patterns also match upper-case suffixes
// where names are case-sensitive.
const wxString programPatterns = "*.[bB][iI][nN];*.[bB][aA][sS];*.[tT][xX][tT];*.[dD][aA][tT]";
const wxString containerPatterns = "*.[dD][sS][kK];*.[vV][dD][kK];*.[cC][aA][sS];*.[wW][aA][vV]";
// Four description and pattern pairs. The first joins the program and container patterns, and the
// last takes every file.
const wxString openWildcard = "Programs, disk images and tapes|" + programPatterns + ";" + containerPatterns +
                              "|Programs (*.bin;*.bas;*.txt;*.dat)|" + programPatterns +
                              "|Disk images and tapes (*.dsk;*.vdk;*.cas;*.wav)|" + containerPatterns +
                              "|All files (*.*)|*";
// Wildcards the export dialogs must show, one for each target form.
const wxString asciiWildcard = "ASCII file (*.bas)|*.bas|All files (*.*)|*.*";
const wxString utf8Wildcard = "TEXT file (*.txt)|*.txt|All files (*.*)|*.*";
const wxString basicWildcard = "BASIC file (*.bin)|*.bin|All files (*.*)|*.*";
// Replacing a file is asked after the dialog, by the window itself.
const long saveStyle = wxFD_SAVE;

// The form the window must select for an opened file: intermediate code, Ascii text or UTF-8 text.
enum class Form { Binary, Ascii, Utf8 };

// What the window shows for each kind of opened file.
struct OpenCase {
    const char* name;
    const char* fileName;
    // The file's bytes as written to disk.
    std::string bytes;
    Form form;
    const char* basicType;   // label selected in the BASIC type list
    const char* charType;    // label selected in the character type list (UTF-8 text only)
    // Label selected in the display character type list.
    const char* displayType;
    // The text the window must show for the file.
    wxString text;
};

// The Ascii case ends its line with CR+LF and shows one line. The second UTF-8 case starts with
// two spaces, which do not appear in the text shown.
const OpenCase openCases[] = {
    {"IntermediateCode", "prog.bin", TokenisedProgram(), Form::Binary, "Extended", nullptr, "Screen A",
     "10 PRINT \"HI\"\n20 DEL\n"},
    {"AsciiText", "prog.bas", "10 PRINT \"\x80\"\r\n", Form::Ascii, "ROM BASIC", nullptr, "Screen A",
     "10 PRINT \"" + blockA + "\"\n"},
    {"Utf8TextOfTheFirstType", "first.txt", "10 PRINT \"\xE2\x96\x88\"\n", Form::Utf8, "ROM BASIC", "Screen A",
     "Screen A", "10 PRINT \"" + blockA + "\"\n"},
    {"Utf8TextOfTheSecondType", "second.txt", "  10 PRINT \"\xE2\x96\x92\"\n", Form::Utf8, "ROM BASIC", "Screen B",
     "Screen B", "10 PRINT \"" + blockB + "\"\n"},
};

// Names each parameter by its case name in GoogleTest output.
void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenedFile : public WindowTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenedFile, TitleMenusAndControlsFollowTheFileForm)
{
    const OpenCase& c = GetParam();
    const std::string path = files.Write(c.fileName, c.bytes);
    OpenByDialog(path);

    EXPECT_TRUE(Messages().empty()) << MessageList();
    EXPECT_EQ(TitleOf(PathName(path)), Frame()->GetTitle());
    EXPECT_EQ(PathName(path), TextField(TokenarPanel::ID_FILE_NAME)->GetValue());
    EXPECT_EQ(c.text, Text());

    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_CLOSE));
    // The intermediate-code export is offered only for text forms, since intermediate code cannot
    // be exported to its own form.
    EXPECT_EQ(c.form != Form::Binary, MenuEnabled(TokenarFrame::IDM_EXPORT_BASIC));
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_EXPORT_ASCII));
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_EXPORT_UTF8));

    const bool text = c.form != Form::Binary;
    // A binary file's form cannot change, so only its own radio is enabled. A text file can switch
    // between the two text forms, but not to binary.
    EXPECT_EQ(!text, Radio(TokenarPanel::ID_BINARY)->IsEnabled());
    EXPECT_EQ(c.form == Form::Binary, Radio(TokenarPanel::ID_BINARY)->GetValue());
    EXPECT_EQ(text, Radio(TokenarPanel::ID_ASCII)->IsEnabled());
    EXPECT_EQ(c.form == Form::Ascii, Radio(TokenarPanel::ID_ASCII)->GetValue());
    EXPECT_EQ(text, Radio(TokenarPanel::ID_UTF8)->IsEnabled());
    EXPECT_EQ(c.form == Form::Utf8, Radio(TokenarPanel::ID_UTF8)->GetValue());
    EXPECT_EQ(text, List(TokenarPanel::ID_CHAR_TYPE)->IsEnabled());
    // Only the UTF-8 cases give a character type. For the others, only the list's enabled state is
    // checked.
    if (c.charType) {
        EXPECT_EQ(c.charType, List(TokenarPanel::ID_CHAR_TYPE)->GetStringSelection());
    }
    EXPECT_EQ(c.basicType, List(TokenarPanel::ID_BASIC_TYPE)->GetStringSelection());
    EXPECT_EQ(c.displayType, List(TokenarPanel::ID_DISP_CHAR_TYPE)->GetStringSelection());
}

TEST_P(OpenedFile, CloseReturnsToTheNoFileStateAndClearsTheText)
{
    const OpenCase& c = GetParam();
    OpenByDialog(files.Write(c.fileName, c.bytes));
    // Close goes through the menu command, as the user would.
    SendMenu(TokenarFrame::IDM_CLOSE);

    EXPECT_EQ("Tokenar", Frame()->GetTitle());
    EXPECT_FALSE(Frame()->GetSession()->IsOpen());
    for (int id : {TokenarFrame::IDM_CLOSE, TokenarFrame::IDM_EXPORT_BASIC, TokenarFrame::IDM_EXPORT_ASCII,
                   TokenarFrame::IDM_EXPORT_UTF8, TokenarFrame::IDM_EXPORT_DISK})
        EXPECT_FALSE(MenuEnabled(id)) << id;
    for (int id : {TokenarPanel::ID_BINARY, TokenarPanel::ID_ASCII, TokenarPanel::ID_UTF8}) {
        EXPECT_FALSE(Radio(id)->IsEnabled()) << id;
        EXPECT_FALSE(Radio(id)->GetValue()) << id;
    }
    EXPECT_FALSE(List(TokenarPanel::ID_CHAR_TYPE)->IsEnabled());
    EXPECT_EQ("", TextField(TokenarPanel::ID_FILE_NAME)->GetValue());
    EXPECT_EQ("", Text());
}

// The case names become the test names. GoogleTest accepts only letters, digits and underscores in
// them.
INSTANTIATE_TEST_SUITE_P(Forms, OpenedFile, testing::ValuesIn(openCases),
                         [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST_F(WindowTest, WithNoFileOnlyTheFileIndependentCommandsAreEnabled)
{
    EXPECT_EQ("Tokenar", Frame()->GetTitle());
    // The window opens 800 pixels wide.
    EXPECT_EQ(800, Frame()->GetSize().GetWidth());
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(Frame(), App().GetTopWindow());
    ASSERT_EQ(1u, Frame()->GetIcons().GetIconCount());
    EXPECT_EQ(wxSize(64, 64), Frame()->GetIcons().GetIconByIndex(0).GetSize());
    // The casts give the initializer list one type, since TokenarFrame's ids and wxID_EXIT are
    // enumerators of different enums.
    for (int id : {static_cast<int>(TokenarFrame::IDM_OPEN), static_cast<int>(wxID_EXIT),
                   static_cast<int>(TokenarFrame::IDM_CONFIGURE), static_cast<int>(TokenarFrame::IDM_ABOUT),
                   static_cast<int>(TokenarFrame::IDM_BYTES_VIEW), static_cast<int>(TokenarFrame::IDM_ZOOM_IN)})
        EXPECT_TRUE(MenuEnabled(id)) << id;
    for (int id : {TokenarFrame::IDM_CLOSE, TokenarFrame::IDM_EXPORT, TokenarFrame::IDM_EXPORT_BASIC,
                   TokenarFrame::IDM_EXPORT_ASCII, TokenarFrame::IDM_EXPORT_UTF8, TokenarFrame::IDM_EXPORT_DISK,
                   TokenarFrame::IDM_FIND, TokenarFrame::IDM_FIND_NEXT, TokenarFrame::IDM_GOTO_LINE})
        EXPECT_FALSE(MenuEnabled(id)) << id;

    wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_EQ(5u, bar->GetMenuCount());
    EXPECT_EQ("&File", bar->GetMenuLabel(0));
    EXPECT_EQ("&Edit", bar->GetMenuLabel(1));
    EXPECT_EQ("&View", bar->GetMenuLabel(2));
    EXPECT_EQ("&Other", bar->GetMenuLabel(3));
    EXPECT_EQ("&Help", bar->GetMenuLabel(4));
    const wxMenuItemList& fileItems = bar->GetMenu(0)->GetMenuItems();
    std::vector<int> ids;
    for (const wxMenuItem* item : fileItems)
        ids.push_back(item->GetId());
    // The File menu in order, separators included as wxID_SEPARATOR.
    EXPECT_EQ((std::vector<int>{TokenarFrame::IDM_OPEN, TokenarFrame::IDM_RECENT, TokenarFrame::IDM_RELOAD,
                                TokenarFrame::IDM_CLOSE, wxID_SEPARATOR, TokenarFrame::IDM_EXPORT,
                                TokenarFrame::IDM_EXPORT_DISK, wxID_SEPARATOR, wxID_EXIT}),
              ids);
    // Read again needs a file read before, so it starts disabled.
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_RELOAD));

    // Plain items but the bytes view's check item; only Open, Read again, Close, Exit and the commands of
    // the Edit and View menus have shortcuts (their keys are tested with the other shortcuts), and only the
    // toolkit's Exit has a help text.
    const std::vector<int> withShortcut = {TokenarFrame::IDM_OPEN, TokenarFrame::IDM_RELOAD, TokenarFrame::IDM_CLOSE,
                                           wxID_EXIT, TokenarFrame::IDM_FIND, TokenarFrame::IDM_FIND_NEXT,
                                           TokenarFrame::IDM_FIND_PREVIOUS, TokenarFrame::IDM_GOTO_LINE,
                                           TokenarFrame::IDM_ZOOM_IN, TokenarFrame::IDM_ZOOM_OUT,
                                           TokenarFrame::IDM_ZOOM_RESET};
    for (size_t menu = 0; menu < bar->GetMenuCount(); ++menu) {
        for (const wxMenuItem* item : bar->GetMenu(menu)->GetMenuItems()) {
            // Of all items, separators included, only Exit has a help text.
            EXPECT_EQ(item->GetId() == wxID_EXIT, !item->GetHelp().empty()) << item->GetItemLabel();
            if (!item->IsSeparator()) {
                // Separators have a kind of their own, so they are left out of the kind check.
                EXPECT_EQ(item->GetId() == TokenarFrame::IDM_BYTES_VIEW ? wxITEM_CHECK : wxITEM_NORMAL, item->GetKind())
                    << item->GetItemLabel();
            }
            const bool shortcut = std::find(withShortcut.begin(), withShortcut.end(), item->GetId()) !=
                                  withShortcut.end();
            // wxMenuItem::GetAccel returns a new entry the caller must delete, or null where there
            // is no shortcut. The unique_ptr frees it.
            EXPECT_EQ(shortcut, std::unique_ptr<wxAcceleratorEntry>(item->GetAccel()) != nullptr)
                << item->GetItemLabel();
        }
    }
}

TEST_F(WindowTest, OpeningTheFileMenuRefreshesOnlyItsItems)
{
    wxMenuBar* bar = Frame()->GetMenuBar();
    // Close is enabled by hand, against the no-file state.
    bar->Enable(TokenarFrame::IDM_CLOSE, true);
    wxMenuEvent otherMenu(wxEVT_MENU_OPEN, 0, bar->GetMenu(1));
    // Opening the Edit menu must not recompute the File menu, so the hand-set state stays.
    Frame()->ProcessWindowEvent(otherMenu);
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_CLOSE));

    wxMenuEvent fileMenu(wxEVT_MENU_OPEN, 0, bar->GetMenu(0));
    Frame()->ProcessWindowEvent(fileMenu);
    // Opening the File menu recomputes its items from the no-file state, which disables Close
    // again.
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_CLOSE));
}

// A keyword that takes line numbers, read from the table; the dialog's fields are start, step and from.
TEST_F(WindowTest, RenumberShowsTheRenumberedProgramAsAReloadShowsIt)
{
    CloseWindow();
    // The window is restarted with tables of its own, in which GOTO takes line numbers.
    appDir.WriteTables("[]\n81,GOTO,lineref\n87,PRINT\n", "[Screen A]\n80,'\xE2\x96\x88'\n");
    ASSERT_TRUE(StartWindow());
    // Renumbering needs an open program.
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_RENUMBER));
    OpenByDialog(files.Write("loop.txt", "10 PRINT\n20 GOTO 10\n"));
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_RENUMBER));
    // The dialog is found only by type. Its spin controls are collected in child order, and the
    // first two get start 100 and step 5.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_RENUMBER), (Answer<wxDialog>([](wxDialog* dialog) {
                      std::vector<wxSpinCtrl*> fields;
                      for (wxWindow* child : dialog->GetChildren())
                          if (auto* field = dynamic_cast<wxSpinCtrl*>(child))
                              fields.push_back(field);
                      EXPECT_EQ(fields.size(), 3u);
                      fields.at(0)->SetValue(100);
                      fields.at(1)->SetValue(5);
                      return wxID_OK;
                  })));
    EXPECT_NE(Text().Find("100 PRINT\n105 GOTO 100"), wxNOT_FOUND) << Text();
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(WindowTest, CancellingTheOpenDialogChangesNothing)
{
    // The empty last field answers Cancel. The other fields are what the Open dialog must show:
    // title, folder, name, wildcard and style.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_OPEN), AnswerFileDialog({"Open file", "", "", openWildcard, wxFD_OPEN, ""}));
    EXPECT_EQ("Tokenar", Frame()->GetTitle());
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_CLOSE));
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    // When set, the file is removed after it is picked and before it is read.
    bool missing;   // the file is gone by the time it is opened
    const char* message;
};

// Each row's bytes must bring up the message in its last field. The missing case writes an empty
// file and removes it later.
const RefusedCase refusedCases[] = {
    {"Empty", "", false, "File is empty."},
    {"Protected", testutil::Bytes({0xFE, 0x00, 0x10}), false, "File is probably encrypted."},
    {"ControlCode", testutil::Bytes({0x01, 0x41, 0x42}), false, "File is probably no BASIC data."},
    {"Missing", "", true, "File not found."},
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFile : public WindowTest, public testing::WithParamInterface<RefusedCase> {
protected:
    // The refused file lies in the subfolder "other", so the folder remembered after the refusal
    // differs from that of the first file.
    std::string RefusedPath()
    {
        wxMkdir(PathName(files.File("other")));
        return files.Write("other/refused.bas", GetParam().bytes);
    }
    // The file that was picked is gone when the program opens it.
    void RemoveIfMissing(const std::string& path) const
    {
        // wxRemoveFile takes the file away when the case asks for a missing file.
        if (GetParam().missing)
            wxRemoveFile(PathName(path));
    }
};

TEST_P(RefusedFile, TheOpenCommandKeepsThePreviousFileButRemembersTheFolder)
{
    const std::string first = files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(first);
    const std::string refused = RefusedPath();
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_OPEN),
                  (Answer<wxFileDialog>([this, &refused](wxFileDialog* dialog) {
                      const int answer = Choose(dialog, PathName(refused));
                      // The file is removed after it is picked but before the dialog returns. It
                      // exists when chosen and is gone when the program reads it.
                      RemoveIfMissing(refused);
                      return answer;
                  })));

    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ("Error", Messages()[0].caption);
    // The engine's message is followed by the refused path in parentheses.
    EXPECT_EQ(std::string(GetParam().message) + " (" + refused + ")", Messages()[0].message);
    EXPECT_EQ(TitleOf(PathName(first)), Frame()->GetTitle());
    EXPECT_EQ(PathName(first), TextField(TokenarPanel::ID_FILE_NAME)->GetValue());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_CLOSE));
    // The file left open is not written by the refusal.
    EXPECT_EQ(testutil::ReadFile(first), TokenisedProgram());

    // The refused file's folder is where the next dialogs start.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII),
                  AnswerFileDialog({"Export file", files.File("other/"), "prog.bas", asciiWildcard, saveStyle, ""}));
}

TEST_P(RefusedFile, ADropKeepsTheOpenFile)
{
    const std::string first = files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(first);
    const std::string refused = RefusedPath();
    // A drop has no dialog, so the file is removed before the drop.
    RemoveIfMissing(refused);
    Drop(TokenarPanel::ID_TEXT_INFO, {refused});

    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ(std::string(GetParam().message) + " (" + refused + ")", Messages()[0].message);
    EXPECT_EQ(TitleOf(PathName(first)), Frame()->GetTitle());
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_CLOSE));
    EXPECT_TRUE(Radio(TokenarPanel::ID_BINARY)->GetValue());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile, testing::ValuesIn(refusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(WindowTest, ADroppedFolderOrUnreadableFileKeepsTheOpenFile)
{
    const std::string program = files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(program);
    wxMkdir(PathName(files.File("folder")));
    // A dropped folder is reported in the status bar only, with no message box.
    Drop(TokenarPanel::ID_FILE_NAME, {files.File("folder")});
    EXPECT_TRUE(Messages().empty()) << MessageList();
    EXPECT_EQ(TitleOf(PathName(program)), Frame()->GetTitle());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    EXPECT_EQ(PathName(files.File("folder")) + " is a folder, not a file.",
              Frame()->GetStatusBar()->GetStatusText(TokenarFrame::StatusMessage));

    // This Linux path exists but cannot be read as a program file. It gives one message box, and
    // the open program stays.
    Drop(TokenarPanel::ID_FILE_NAME, {"/proc/self/mem"});
    EXPECT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ(TitleOf(PathName(program)), Frame()->GetTitle());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
}

TEST_F(WindowTest, AFileWhoseReadingStopsShowsWhatWasReadAndTheReportAfterTheMessage)
{
    const std::string first = files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(first);
    // Line 10 holds more invalid codes than any BASIC type lets pass: the reading stops there.
    const std::string damaged = files.Write(
        "damaged.bin", testutil::Bytes({0xFF, 0x00, 0x26, 0x26, 0x07, 0x00, 0x05, 0x87, 0x00, 0x26, 0x25, 0x00, 0x0A}) +
                           std::string(25, '\x01') + testutil::Bytes({0x00, 0x00, 0x00}));
    // Unlike a refused file, this one is opened as far as it can be read, and it replaces the
    // program opened before.
    OpenByDialog(damaged);

    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ("Parse stopped. Too many invalid BASIC codes exist. (" + damaged + ")", Messages()[0].message);
    EXPECT_EQ(TitleOf(PathName(damaged)), Frame()->GetTitle());
    EXPECT_TRUE(Radio(TokenarPanel::ID_BINARY)->GetValue());
    const wxString text = Text();
    // The report comes first, then a blank line, then the lines read before the reading stopped.
    EXPECT_TRUE(text.StartsWith("----- Result Report -----\n")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("Aborted converting because too many invalid BASIC code exists.")) << text;
    EXPECT_TRUE(text.EndsWith("\n\n5 PRINT\n")) << text;
    // A partly read file still goes into the recent list.
    EXPECT_EQ(PathName(damaged), Frame()->RecentFiles().front());
}

TEST_F(WindowTest, DroppingFilesOpensTheFirstOnly)
{
    const std::string first = files.Write("first.txt", "10 PRINT\n");
    const std::vector<std::string> dropped = {first, files.Write("second.bin", TokenisedProgram()),
                                              files.Write("third.bas", "\x80\n")};
    // Both the text area and the file name field take the drop. The same three files are dropped
    // onto each.
    for (int control : {TokenarPanel::ID_TEXT_INFO, TokenarPanel::ID_FILE_NAME}) {
        Drop(control, dropped);
        // Only the first file is opened. The second or third would change the title and the text.
        EXPECT_EQ(TitleOf(PathName(first)), Frame()->GetTitle()) << control;
        EXPECT_EQ("10 PRINT\n", Text()) << control;
    }
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

// Every window inside the main window takes drops: the panel, each control and label, and the status bar.
void ExpectDropTargets(wxWindow* window)
{
    EXPECT_NE(nullptr, dynamic_cast<TokenarFileDropTarget*>(window->GetDropTarget()))
        << window->GetClassInfo()->GetClassName() << " " << window->GetLabel();
    for (wxWindow* child : window->GetChildren())
        ExpectDropTargets(child);
}

TEST_F(WindowTest, AnEmptyDropChangesNothingAndTheWholeWindowTakesDrops)
{
    const std::string path = files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(path);
    // An empty list of files changes nothing.
    Drop(TokenarPanel::ID_TEXT_INFO, {});
    EXPECT_EQ(TitleOf(PathName(path)), Frame()->GetTitle());

    ExpectDropTargets(Panel());
    ExpectDropTargets(Frame()->GetStatusBar());
    const std::string other = files.Write("other.txt", "10 PRINT\n");
    // A drop on the BASIC type list opens the file, as on any other control.
    Drop(TokenarPanel::ID_BASIC_TYPE, {other});
    EXPECT_EQ(TitleOf(PathName(other)), Frame()->GetTitle());
}

// Exports of the two-line program: 10 PRINT "HI" and 20 DEL.
class Export : public WindowTest {
protected:
    std::string Open(const char* name, const std::string& bytes)
    {
        const std::string path = files.Write(name, bytes);
        OpenByDialog(path);
        return path;
    }
    // Sends the export command. `answer` gives what the save dialog must show and the file it
    // returns.
    void ExportTo(int kind, const FileDialogAnswer& answer)
    {
        wxTEST_DIALOG(SendMenu(kind), AnswerFileDialog(answer));
    }
    // Reads an export back from the test's folder.
    std::string Output(const char* name) const { return testutil::ReadFile(files.File(name)); }

    // What the display shows after an export without a report.
    const wxString complete = "----- Complete. -----\n\n";
};

TEST_F(Export, AsciiTextOfAnIntermediateFileUsesTheConfiguredNewLine)
{
    Open("prog.bin", TokenisedProgram());
    ExportTo(TokenarFrame::IDM_EXPORT_ASCII,
             {"Export file", files.Path(), "prog.bas", asciiWildcard, saveStyle, files.File("out.bas")});
    // Each line ends in CR, and the output also begins with one. CR is the Ascii line end when
    // nothing is configured.
    EXPECT_EQ("\r10 PRINT \"HI\"\r20 DEL\r", Output("out.bas"));
    EXPECT_EQ(complete, Text());
    EXPECT_TRUE(Messages().empty()) << MessageList();

    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_CONFIGURE), (Answer<ConfigBox>([](ConfigBox* box) {
                      // Radio 3 is Ascii CR+LF. The setting applies to the next export.
                      wxDynamicCast(box->FindWindow(3), wxRadioButton)->SetValue(true);   // Ascii: CR+LF
                      return static_cast<int>(wxID_OK);
                  })));
    ExportTo(TokenarFrame::IDM_EXPORT_ASCII,
             {"Export file", files.Path(), "prog.bas", asciiWildcard, saveStyle, files.File("crlf.bas")});
    EXPECT_EQ("\r\n10 PRINT \"HI\"\r\n20 DEL\r\n", Output("crlf.bas"));
}

TEST_F(Export, Utf8TextAsksForTheCharacterTypeFirstAndRemembersIt)
{
    Open("block.bin", TokenisedBlockProgram());
    // wxTEST_DIALOG expects the character type box first and then the save dialog. The type is
    // asked before the file.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_UTF8),
                  (Answer<CharTypeBox>([](CharTypeBox* box) {
                      auto* types = wxDynamicCast(box->FindWindow(1), wxComboBox);
                      EXPECT_EQ("Screen A", types->GetStringSelection());
                      types->SetSelection(1);
                      return static_cast<int>(wxID_OK);
                  })),
                  AnswerFileDialog({"Export file", files.Path(), "block.txt", utf8Wildcard, saveStyle,
                                    files.File("block.txt")}));
    EXPECT_EQ(("10 PRINT \"" + blockB + "\"\n").utf8_str().data(), Output("block.txt"));
    EXPECT_EQ(complete, Text());

    // The second export opens with the type chosen last. The empty last field cancels the save
    // dialog, so nothing is written again.
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_UTF8),
                  (Answer<CharTypeBox>([](CharTypeBox* box) {
                      EXPECT_EQ("Screen B", wxDynamicCast(box->FindWindow(1), wxComboBox)->GetStringSelection());
                      return static_cast<int>(wxID_OK);
                  })),
                  AnswerFileDialog({"Export file", files.Path(), "block.txt", utf8Wildcard, saveStyle, ""}));
}

TEST_F(Export, IntermediateCodeOfATextFileUsesTheSelectedBasicTypeAndStartAddress)
{
    Open("prog.txt", "10 PRINT \"HI\"\n20 DEL\n");
    // The listing holds DEL, which only "Extended" knows: that type is chosen for it.
    EXPECT_EQ("Extended", List(TokenarPanel::ID_BASIC_TYPE)->GetStringSelection());
    // Index 0 is the type in which DEL is no keyword.
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 0);
    ExportTo(TokenarFrame::IDM_EXPORT_BASIC,
             {"Export file", files.Path(), "prog.bin", basicWildcard, saveStyle, files.File("rom.bin")});
    // ROM BASIC knows no DEL: its letters stay characters, and the report says so. The first line lies at
    // &H2601; the header holds the length of the two lines and the end marker.
    EXPECT_EQ(testutil::Bytes({0xFF, 0x00, 0x15, 0x26, 0x0C, 0x00, 0x0A, 0x87, 0x20, 0x22, 0x48, 0x49, 0x22, 0x00,
                               0x26, 0x14, 0x00, 0x14, 0x44, 0x45, 0x4C, 0x00, 0x00, 0x00}),
              Output("rom.bin"));
    EXPECT_EQ("----- Result Report -----\nLinenumber:20 (Row:2 Col:3) [Ascii->Binary] Keyword of another BASIC "
              "type is stored as letters. (DEL: Extended)\n-------------------------\n\n",
              Text());

    // Index 1 is Extended, where DEL is a keyword. With it, this export has no report.
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 1);
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_CONFIGURE), (Answer<ConfigBox>([](ConfigBox* box) {
                      wxDynamicCast(box->FindWindow(8), wxComboBox)->SetSelection(0);   // &H0601
                      return static_cast<int>(wxID_OK);
                  })));
    ExportTo(TokenarFrame::IDM_EXPORT_BASIC,
             {"Export file", files.Path(), "prog.bin", basicWildcard, saveStyle, files.File("ext.bin")});
    EXPECT_EQ(testutil::Bytes({0xFF, 0x00, 0x13, 0x06, 0x0C, 0x00, 0x0A, 0x87, 0x20, 0x22, 0x48, 0x49, 0x22, 0x00,
                               0x06, 0x12, 0x00, 0x14, 0xB5, 0x00, 0x00, 0x00}),
              Output("ext.bin"));
    EXPECT_EQ(complete, Text());
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(Export, IntermediateCodeCannotBeExportedToItsOwnForm)
{
    Open("prog.bin", TokenisedProgram());
    // The call goes to ExportFile directly, since the menu item is disabled for a binary file.
    Frame()->ExportFile(TokenarFrame::IDM_EXPORT_BASIC);   // no dialog may appear
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
}

TEST_F(Export, WithNoFileOpenNothingIsAsked)
{
    // Each export kind is tried with no file open, and none may bring up a dialog or message.
    for (int kind : {TokenarFrame::IDM_EXPORT_BASIC, TokenarFrame::IDM_EXPORT_ASCII, TokenarFrame::IDM_EXPORT_UTF8})
        Frame()->ExportFile(kind);
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(Export, RefusedTargetsShowTheirMessageAndLeaveInputAndDisplayAlone)
{
    const std::string input = Open("prog.bin", TokenisedProgram());
    wxMkdir(PathName(files.File("sub")));
    wxMkdir(PathName(files.File("gone")));
    // The links are made by the shell's ln, run synchronously. A non-zero exit code stops the
    // test, since later rows need both links.
    ASSERT_EQ(0, wxExecute(PathName("ln -s '" + input + "' '" + files.File("symlink.bin") + "'"), wxEXEC_SYNC));
    ASSERT_EQ(0, wxExecute(PathName("ln '" + input + "' '" + files.File("hardlink.bin") + "'"), wxEXEC_SYNC));
    const struct {
        std::string target;
        bool removeFolderAfterChoosing;
        const char* message;
    } targets[] = {
        {input, false, "Cannot specify the same file."},
        {files.File("symlink.bin"), false, "Cannot specify the same file."},
        {files.File("hardlink.bin"), false, "Cannot specify the same file."},
        {files.File("sub"), false, "Not a regular file."},
        {files.File("gone/out.bas"), true, "The folder does not exist."},
    };
    for (const auto& t : targets) {
        // The count before each row lets the check below require exactly one new message for it.
        const size_t before = Messages().size();
        auto chooseTarget = Answer<wxFileDialog>([&](wxFileDialog* dialog) {
            const int answer = Choose(dialog, PathName(t.target));
            // The folder is removed after the target is chosen and before the export writes. The
            // write then finds no folder.
            if (t.removeFolderAfterChoosing)
                wxRmdir(PathName(files.File("gone")));
            return answer;
        });
        // The user agrees to replace an existing file; the engine then refuses it.
        if (wxFileName::FileExists(PathName(t.target))) {
            // wxFileName::FileExists is false for a folder. The "sub" row therefore goes without
            // the replace question, as does the name in the removed folder.
            wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII), chooseTarget,
                          wxExpectModal<wxMessageDialog>(wxID_YES));
        } else {
            wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII), chooseTarget);
        }
        ASSERT_EQ(before + 1, Messages().size()) << t.target << "\n" << MessageList();
        EXPECT_EQ(std::string(t.message) + " (" + t.target + ")", Messages().back().message) << t.target;
        // The display keeps the program's text after each refusal.
        EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text()) << t.target;
    }
    // None of the refusals, same-file ones included, changed the input.
    EXPECT_EQ(TokenisedProgram(), testutil::ReadFile(input));
    EXPECT_TRUE(Frame()->GetSession()->IsOpen());
}

TEST_F(Export, CancellingTheExportDialogWritesNothing)
{
    Open("prog.bin", TokenisedProgram());
    ExportTo(TokenarFrame::IDM_EXPORT_ASCII, {"Export file", files.Path(), "prog.bas", asciiWildcard, saveStyle, ""});
    // No file was written under the proposed name.
    EXPECT_FALSE(wxFileName::FileExists(PathName(files.File("prog.bas"))));
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
}

TEST_F(Export, AFileReplacedOnDiskWhileOpenIsStillReadFromTheOpenedOne)
{
    const std::string input = Open("block.txt", "10 PRINT \"\xE2\x96\x88\"\n");
    const std::string replacement = files.Write("new.txt", "99 REM REPLACED\n");
    // The rename replaces the opened file on disk under the same path.
    ASSERT_TRUE(wxRenameFile(PathName(replacement), PathName(input)));

    // Changing the display type redraws the text from the opened bytes, not from the file now on
    // disk.
    ChooseListItem(TokenarPanel::ID_DISP_CHAR_TYPE, 1);
    EXPECT_EQ("10 PRINT \"" + blockB + "\"\n", Text());
    ExportTo(TokenarFrame::IDM_EXPORT_ASCII,
             {"Export file", files.Path(), "block.bas", asciiWildcard, saveStyle, files.File("out.bas")});
    // The export is made from the bytes read at opening, so the replacement on disk plays no part.
    EXPECT_EQ(testutil::Bytes({0x0D}) + "10 PRINT \"" + testutil::Bytes({0x80, 0x22, 0x0D}), Output("out.bas"));
    // The export reads the input and never writes it: the replacement is still there.
    EXPECT_EQ("99 REM REPLACED\n", testutil::ReadFile(input));
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(WindowTest, ConfigureShowsTheParserSettingsAndCancelKeepsThem)
{
    // This is a reference into the session's settings, so it shows what each dialog's answer left
    // there.
    const OutputSettings& settings = Frame()->GetSession()->Settings();
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_CONFIGURE), (Answer<ConfigBox>([](ConfigBox* box) {
                      EXPECT_EQ("Configure", box->GetTitle());
                      for (int id = 1; id <= 6; ++id)   // CR of Ascii text and LF of UTF-8 text
                          EXPECT_EQ(id == 1 || id == 5, wxDynamicCast(box->FindWindow(id), wxRadioButton)->GetValue())
                              << id;
                      EXPECT_FALSE(wxDynamicCast(box->FindWindow(7), wxCheckBox)->GetValue());
                      auto* addresses = wxDynamicCast(box->FindWindow(8), wxComboBox);
                      EXPECT_EQ(Strings({"&H0601 - Color BASIC", "&H1E01 - Extended BASIC without disk; Dragon", "&H2601 - Disk BASIC",
                       "&H3E01 - Disk BASIC after PCLEAR 8"}), addresses->GetStrings());
                      // Index 2 is the start address with no configuration.
                      EXPECT_EQ(2, addresses->GetSelection());
                      wxDynamicCast(box->FindWindow(2), wxRadioButton)->SetValue(true);
                      wxDynamicCast(box->FindWindow(7), wxCheckBox)->SetValue(true);
                      addresses->SetSelection(0);
                      // All three controls are changed before Cancel, so a stored change would
                      // show below.
                      return static_cast<int>(wxID_CANCEL);
                  })));
    EXPECT_EQ(0, settings.NewLineAscii);
    EXPECT_FALSE(settings.IncludeBOM);
    EXPECT_EQ(2, settings.StartAddr);

    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_CONFIGURE), (Answer<ConfigBox>([](ConfigBox* box) {
                      EXPECT_TRUE(wxDynamicCast(box->FindWindow(1), wxRadioButton)->GetValue());
                      EXPECT_FALSE(wxDynamicCast(box->FindWindow(7), wxCheckBox)->GetValue());
                      EXPECT_EQ(2, wxDynamicCast(box->FindWindow(8), wxComboBox)->GetSelection());
                      // Reopening the dialog must not add the four addresses a second time.
                      EXPECT_EQ(4u, wxDynamicCast(box->FindWindow(8), wxComboBox)->GetCount());
                      wxDynamicCast(box->FindWindow(6), wxRadioButton)->SetValue(true);
                      wxDynamicCast(box->FindWindow(7), wxCheckBox)->SetValue(true);
                      wxDynamicCast(box->FindWindow(8), wxComboBox)->SetSelection(3);
                      return static_cast<int>(wxID_OK);
                  })));
    // Radio 1 was kept, so the Ascii line end stays 0. Radio 6 stored 2 for UTF-8.
    EXPECT_EQ(0, settings.NewLineAscii);
    EXPECT_EQ(2, settings.NewLineUtf8);
    EXPECT_TRUE(settings.IncludeBOM);
    EXPECT_EQ(3, settings.StartAddr);
}

TEST_F(WindowTest, AboutShowsTheIconBesideTheVersionAndTheLinkedToolkit)
{
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_ABOUT), (Answer<TokenarAbout>([](TokenarAbout* about) {
                      EXPECT_EQ("About Tokenar", about->GetTitle());
                      wxStaticBitmap* icon = nullptr;
                      wxStaticText* text = nullptr;
                      for (wxWindow* child : about->GetChildren()) {
                          // Keeps the first bitmap and the first text found among the dialog's
                          // children.
                          icon = icon ? icon : dynamic_cast<wxStaticBitmap*>(child);
                          text = text ? text : dynamic_cast<wxStaticText*>(child);
                      }
                      EXPECT_TRUE(icon && text);
                      // Returns early so that null pointers are not used after the failed
                      // expectation.
                      if (!icon || !text)
                          return static_cast<int>(wxID_OK);
                      EXPECT_EQ(wxSize(64, 64), icon->GetSize());
                      EXPECT_EQ(wxSize(64, 64), icon->GetBitmap().GetSize());
                      // The text starts to the right of the 64-pixel icon, with a gap.
                      EXPECT_LT(icon->GetPosition().x + 64, text->GetPosition().x);
                      // The version is built from the toolkit's own macros, so the check follows
                      // the linked wxWidgets.
                      const wxString linked = wxString::Format("wxWidgets %d.%d.", wxMAJOR_VERSION, wxMINOR_VERSION);
                      EXPECT_TRUE(text->GetLabel().StartsWith("Tokenar, Version 0.5.1 \"Linux 64bit\"\n\nusing " +
                                                              linked))
                          << text->GetLabel();
                      EXPECT_TRUE(text->GetLabel().EndsWith(
                          "\n\nCopyright 2026 The Tokenar developers. MIT licence.\n"))
                          << text->GetLabel();
                      return static_cast<int>(wxID_OK);
                  })));
}

TEST_F(WindowTest, ExitClosesTheFileAndHandsTheSettingsBack)
{
    wxMkdir(PathName(files.File("progs")));
    OpenByDialog(files.Write("progs/prog.bin", TokenisedProgram()));
    // The settings are changed on the session, without the Configure dialog, to see that Exit
    // passes them on.
    Frame()->GetSession()->Settings().NewLineUtf8 = 2;
    Frame()->GetSession()->Settings().IncludeBOM = true;
    SendMenu(wxID_EXIT);
    EXPECT_EQ("Tokenar", Frame()->GetTitle());
    // Exit closes the file, and the frame is only queued for deletion.
    EXPECT_TRUE(wxPendingDelete.Member(Frame()));
    App().DeletePending();
    // The frame is gone after DeletePending, so the fixture no longer holds a pointer to it.
    frame = nullptr;

    const Config* config = App().GetConfig();
    // The folder of the last file opened is stored with its trailing separator.
    EXPECT_EQ(PathName(files.File("progs/")), config->Path);
    EXPECT_EQ(0, config->Output.NewLineAscii);
    EXPECT_EQ(2, config->Output.NewLineUtf8);
    EXPECT_TRUE(config->Output.IncludeBOM);
    // The start address was not changed and keeps its default of 2.
    EXPECT_EQ(2, config->Output.StartAddr);
}

// The window's presenter shows each engine message in a message box of its own kind.
TEST_F(WindowTest, EngineMessagesAppearInMessageBoxes)
{
    struct {
        const char* caption;
        enumPsErrType type;
        long icon;
    } const kinds[] = {{"Error", psErrTypeError, wxICON_ERROR}, {"Warning", psErrTypeWarning, wxICON_WARNING}};
    for (const auto& kind : kinds) {
        wxTEST_DIALOG(ShowPsErrMessageBox(nullptr, kind.type, kind.caption, "File not found."),
                      (Answer<wxMessageDialog>([&kind](wxMessageDialog* box) {
                          EXPECT_EQ(kind.caption, box->GetCaption());
                          EXPECT_EQ("File not found.", box->GetMessage());
                          // The style is masked to the button and icon bits. The box must have
                          // only OK and the icon of its kind.
                          EXPECT_EQ(wxOK | kind.icon, box->GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO |
                                                                                     wxICON_MASK));
                          return static_cast<int>(wxID_OK);
                      })));
    }

    // The same box through the engine, as the program installs it.
    const PsErrPresenter capture = SetPsErrPresenter(PresentPsErr);
    const std::string missing = files.File("missing.bas");
    // Opening a missing file goes through the engine's error report and must end in a real message
    // box.
    wxTEST_DIALOG(Frame()->OpenDataFile(PathName(missing)),
                  (Answer<wxMessageDialog>([&missing](wxMessageDialog* box) {
                      EXPECT_EQ("Error", box->GetCaption());
                      // The box shows the engine's message with the path in parentheses, as the
                      // collected messages do.
                      EXPECT_EQ(PathName("File not found. (" + missing + ")"), box->GetMessage());
                      return static_cast<int>(wxID_OK);
                  })));
    SetPsErrPresenter(capture);
}

}  // namespace
