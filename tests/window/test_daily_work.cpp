// The window for daily work: Find and Go to line, report lines that lead to their place, the bytes view,
// where an export went, the names an export proposes and the safe answer to replacing, the status bar
// after a type change, drops that fail, the start size and remembered place, the listing font's zoom.
#include "guitest.h"

#include <wx/accel.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/infobar.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

using namespace guitest;

namespace {

// Description and pattern pairs separated by '|', compared with what the export dialogs offer.
const wxString asciiWildcard = "ASCII file (*.bas)|*.bas|All files (*.*)|*.*";
const wxString basicWildcard = "BASIC file (*.bin)|*.bin|All files (*.*)|*.*";

// A listing of `count` lines numbered 10, 20, ...
std::string NumberedListing(int count)
{
    std::string listing;
    for (int i = 1; i <= count; ++i)
        listing += std::to_string(10 * i) + " PRINT \"LINE " + std::to_string(i) + "\"\n";
    return listing;
}

class DailyWork : public WindowTest {
protected:
    wxTextCtrl* Listing() const { return TextField(TokenarPanel::ID_TEXT_INFO); }
    wxTextCtrl* BytesView() const { return TextField(TokenarPanel::ID_BYTES); }
    wxString StatusMessage() const { return Frame()->GetStatusBar()->GetStatusText(TokenarFrame::StatusMessage); }

    // The selection of the text area as (row, column, length).
    std::tuple<long, long, long> Selected() const
    {
        long from = 0;
        long to = 0;
        Listing()->GetSelection(&from, &to);
        long column = 0;
        long row = 0;
        // Row and column come from the selection start and the length from its end. In "10 PRINT
        // \"HELLO\"", H is at column 10.
        Listing()->PositionToXY(from, &column, &row);
        return {row, column, to - from};
    }

    // Answers the Find or Go to line box with `text`.
    void AnswerTextBox(int menuId, const wxString& title, const wxString& text)
    {
        // Capturing by reference works because wxTEST_DIALOG runs the menu command and checks its
        // dialogs before returning. The cast gives the lambda the int return type Answer needs.
        wxTEST_DIALOG(SendMenu(menuId), (Answer<wxTextEntryDialog>([&](wxTextEntryDialog* box) {
                          EXPECT_EQ(title, box->GetTitle());
                          box->SetValue(text);
                          return static_cast<int>(wxID_OK);
                      })));
    }

    void SendChecked(int id, bool checked)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // The checked state travels in the event's integer, as it does when a user toggles a
        // checkable item.
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(event);
    }

    void PressEnterInListing()
    {
        // A key-down event for Enter goes straight to the listing, as pressing the key there
        // would.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(Listing());
        Listing()->ProcessWindowEvent(key);
    }

    // Exports the opened file to `form` as `target`, agreeing to the proposed name `proposed`.
    void ExportAs(int menuId, const std::string& proposed, const wxString& wildcard, const std::string& target)
    {
        // The dialog is expected to start in the test's files folder with `proposed` filled in; an
        // empty `target` cancels it.
        wxTEST_DIALOG(SendMenu(menuId),
                      AnswerFileDialog({"Export file", files.Path(), proposed, wildcard, wxFD_SAVE, target}));
    }
};

TEST_F(DailyWork, TheNewCommandsHaveTheirKeys)
{
    const struct {
        int id;
        int flags;
        int key;
    } keys[] = {
        {TokenarFrame::IDM_FIND, wxACCEL_CTRL, 'F'},
        {TokenarFrame::IDM_FIND_NEXT, wxACCEL_NORMAL, WXK_F3},
        {TokenarFrame::IDM_FIND_PREVIOUS, wxACCEL_SHIFT, WXK_F3},
        {TokenarFrame::IDM_GOTO_LINE, wxACCEL_CTRL, 'L'},
        {TokenarFrame::IDM_ZOOM_IN, wxACCEL_CTRL, '+'},
        {TokenarFrame::IDM_ZOOM_OUT, wxACCEL_CTRL, '-'},
        {TokenarFrame::IDM_ZOOM_RESET, wxACCEL_CTRL, '0'},
    };
    for (const auto& expected : keys) {
        // Each expected id must be present in the menu bar and carry exactly this modifier and
        // key.
        const wxMenuItem* item = Frame()->GetMenuBar()->FindItem(expected.id);
        ASSERT_NE(nullptr, item) << expected.id;
        // GetAccel returns a newly allocated entry owned by the caller, so it is released through
        // the unique_ptr.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_NE(nullptr, accel) << item->GetItemLabel();
        EXPECT_EQ(expected.flags, accel->GetFlags()) << item->GetItemLabel();
        EXPECT_EQ(expected.key, accel->GetKeyCode()) << item->GetItemLabel();
    }
    const wxMenuBar* bar = Frame()->GetMenuBar();
    // Menu positions 1 and 2 must be Edit and View.
    EXPECT_EQ("&Edit", bar->GetMenuLabel(1));
    EXPECT_EQ("&View", bar->GetMenuLabel(2));
}

TEST_F(DailyWork, FindSelectsEachPlaceInTurnIgnoringCaseAndGoesRoundTheEnds)
{
    OpenByDialog(files.Write("find.bas", "10 PRINT \"HELLO\"\n20 REM hello there\n30 PRINT\n"));
    AnswerTextBox(TokenarFrame::IDM_FIND, "Find", "hello");
    EXPECT_EQ(std::make_tuple(0L, 10L, 5L), Selected());
    SendMenu(TokenarFrame::IDM_FIND_NEXT);
    // "20 REM " is 7 characters, so the lower-case match starts at column 7 of row 1.
    EXPECT_EQ(std::make_tuple(1L, 7L, 5L), Selected());
    SendMenu(TokenarFrame::IDM_FIND_NEXT);
    EXPECT_EQ(std::make_tuple(0L, 10L, 5L), Selected()) << "round the end";
    SendMenu(TokenarFrame::IDM_FIND_PREVIOUS);
    EXPECT_EQ(std::make_tuple(1L, 7L, 5L), Selected()) << "round the start";
    // A successful search leaves the status message empty.
    EXPECT_EQ("", StatusMessage());

    AnswerTextBox(TokenarFrame::IDM_FIND, "Find", "GOTO");
    // "GOTO" is not in the text, so the selection stays on the previous match and the miss is
    // reported in the status bar.
    EXPECT_EQ(std::make_tuple(1L, 7L, 5L), Selected()) << "a miss keeps the selection";
    EXPECT_EQ("\"GOTO\" is not in the text.", StatusMessage());
}

TEST_F(DailyWork, GoToLineScrollsTheLineNumberedSoToTheTop)
{
    OpenByDialog(files.Write("long.bas", NumberedListing(200)));
    AnswerTextBox(TokenarFrame::IDM_GOTO_LINE, "Go to line", "1500");
    EXPECT_EQ(std::make_tuple(149L, 0L, 21L), Selected());
    // Scrolling may complete only after later events, so the top row is polled rather than read
    // once.
    EXPECT_TRUE(WaitFor([&] { return Panel()->TopLine() == 149; })) << Panel()->TopLine();

    // A number between two lines goes to the next one.
    AnswerTextBox(TokenarFrame::IDM_GOTO_LINE, "Go to line", "55");
    EXPECT_EQ(5L, std::get<0>(Selected()));
    EXPECT_TRUE(WaitFor([&] { return Panel()->TopLine() == 5; })) << Panel()->TopLine();

    AnswerTextBox(TokenarFrame::IDM_GOTO_LINE, "Go to line", "2001");
    // The last line is 2000, so 2001 finds nothing; the selection stays on row 5 and the status
    // explains why.
    EXPECT_EQ(5L, std::get<0>(Selected()));
    EXPECT_EQ("No line from 2001 on.", StatusMessage());
}

TEST_F(DailyWork, EnterOnAReportLineSelectsThePlaceItNames)
{
    // Line 30 holds a character that no character type has: the report names its line and column.
    OpenByDialog(files.Write("euro.txt", NumberedListing(2) + "30 PRINT \"A\xE2\x82\xAC" "B\"\n"));
    const wxString firstReportLine = Listing()->GetLineText(1);
    // "30 PRINT \"A" is 11 characters, so the unknown character is reported in column 12, counting
    // from 1.
    ASSERT_TRUE(firstReportLine.StartsWith("Linenumber:30 (Row:3 Col:12)")) << firstReportLine;
    // The three program lines follow the report, and the text ends with an empty row.
    const long programStart = Listing()->GetNumberOfLines() - 4;   // three lines and the empty last row
    ASSERT_TRUE(Listing()->GetLineText(programStart + 2).StartsWith("30 PRINT")) << Text();

    // Column 3 of row 1 is inside the first report line.
    Listing()->SetInsertionPoint(Listing()->XYToPosition(3, 1));
    PressEnterInListing();
    // Enter moves to the named place: the program's third row, column 11 (12 counted from 1), one
    // character long.
    EXPECT_EQ(std::make_tuple(programStart + 2, 11L, 1L), Selected());

    // Enter on a line of the program itself moves nothing.
    Listing()->SetInsertionPoint(Listing()->XYToPosition(0, programStart));
    PressEnterInListing();
    // On a program line, the selection stays empty at the insertion point.
    EXPECT_EQ(std::make_tuple(programStart, 0L, 0L), Selected());
}

TEST_F(DailyWork, TheBytesViewShowsEachLinesBytesAndIsRemembered)
{
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    // The bytes view is hidden until it is turned on.
    EXPECT_FALSE(BytesView()->IsShown());
    SendChecked(TokenarFrame::IDM_BYTES_VIEW, true);
    ASSERT_TRUE(BytesView()->IsShown());
    // Each row holds one line's bytes; the three header bytes and the end marker are not shown.
    EXPECT_EQ("26 0C 00 0A 87 20 22 48 49 22 00\n26 12 00 14 B5 00\n", BytesView()->GetValue());

    // A listing shows the bytes its export would write, in the chosen BASIC type and from the start address.
    OpenByDialog(files.Write("prog.bas", "10 PRINT\n20 DEL\n"));
    // Each line is 6 bytes, so the links are 0x2601 + 6 = 0x2607 and 0x2607 + 6 = 0x260D.
    EXPECT_EQ("26 07 00 0A 87 00\n26 0D 00 14 B5 00\n", BytesView()->GetValue());
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 0);   // ROM BASIC: DEL is letters
    EXPECT_EQ("26 07 00 0A 87 00\n26 0F 00 14 44 45 4C 00\n", BytesView()->GetValue());

    CloseWindow();
    // Closing stores the view's state in the Config, and starting again shows the view and checks
    // its menu item.
    EXPECT_TRUE(App().GetConfig()->BytesView);
    ASSERT_TRUE(StartWindow());
    EXPECT_TRUE(BytesView()->IsShown());
    EXPECT_TRUE(Frame()->GetMenuBar()->IsChecked(TokenarFrame::IDM_BYTES_VIEW));
    SendChecked(TokenarFrame::IDM_BYTES_VIEW, false);
    EXPECT_FALSE(BytesView()->IsShown());
}

TEST_F(DailyWork, TheBytesViewKeepsItsRowsBesideTheListingsRows)
{
    // A report of one problem heads the listing: its rows stay empty in the bytes view.
    SendChecked(TokenarFrame::IDM_BYTES_VIEW, true);
    OpenByDialog(files.Write("euro.txt", NumberedListing(150) + "9999 PRINT \"\xE2\x82\xAC\"\n"));
    // The program takes 151 rows plus the empty last row; every other row belongs to the report.
    const long reportRows = Listing()->GetNumberOfLines() - 152;
    ASSERT_GT(reportRows, 0);
    // Report rows stay empty in the bytes view, so its program rows line up with the listing's.
    EXPECT_EQ("", BytesView()->GetLineText(0));
    // The first program row starts with the high byte of its next-line address.
    EXPECT_TRUE(BytesView()->GetLineText(reportRows).StartsWith("26 ")) << BytesView()->GetLineText(reportRows);

    // Scrolling the listing to row 140 should scroll the bytes view too; the rows under point (1,
    // 1) are compared until they match.
    Listing()->ShowPosition(Listing()->XYToPosition(0, 140));
    ASSERT_TRUE(WaitFor([&] { return Panel()->TopLine() > 100; })) << Panel()->TopLine();
    long column = 0;
    long bytesTop = -1;
    EXPECT_TRUE(WaitFor([&] {
        BytesView()->HitTest(wxPoint(1, 1), &column, &bytesTop);
        return bytesTop == Panel()->TopLine();
    })) << bytesTop << " beside " << Panel()->TopLine();
}

TEST_F(DailyWork, AnExportShowsItsWholePathWithItsFolderAndListingAtHand)
{
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    const std::string target = files.File("a folder with a rather long name/and another one/out.bas");
    // wxPATH_MKDIR_FULL also creates the intermediate folder.
    ASSERT_TRUE(wxFileName::Mkdir(PathName(files.File("a folder with a rather long name/and another one")),
                                  wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ExportAs(TokenarFrame::IDM_EXPORT_ASCII, "prog.bas", asciiWildcard, target);
    // The same sentence must appear in the status bar and in the info bar's tooltip.
    const wxString message = "Exported to " + PathName(target) + ".";
    EXPECT_EQ(message, StatusMessage());
    auto* bar = wxDynamicCast(Panel()->FindWindow(TokenarPanel::ID_EXPORT_BAR), wxInfoBar);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(message, bar->GetToolTipText());
    EXPECT_EQ(PathName(target), Frame()->ExportedPath());
    EXPECT_GE(bar->GetButtonCount(), 2u);
    EXPECT_TRUE(bar->HasButtonId(TokenarPanel::ID_OPEN_FOLDER));
    EXPECT_TRUE(bar->HasButtonId(TokenarPanel::ID_SHOW_EXPORT));

    // Pressing the info bar's show button opens the exported file: the title and text become those
    // of out.bas.
    wxCommandEvent show(wxEVT_BUTTON, TokenarPanel::ID_SHOW_EXPORT);
    show.SetEventObject(bar);
    bar->ProcessWindowEvent(show);
    EXPECT_EQ("out.bas - Tokenar", Frame()->GetTitle());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
}

TEST_F(DailyWork, AnExportNeverProposesAFileThatWasOpened)
{
    // prog.bin lies beside the listing but was never opened: it may be proposed, and replacing it is asked.
    files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(files.Write("prog.bas", "10 PRINT\n"));
    // An empty target cancels the dialog, so only the proposed name is checked and nothing is
    // written.
    ExportAs(TokenarFrame::IDM_EXPORT_BASIC, "prog.bin", basicWildcard, "");

    // Once it was opened, the proposal takes the first free number.
    OpenByDialog(files.File("prog.bin"));
    // The empty prog-2.bin is refused when dropped, so it was never opened and stays free to be
    // proposed after prog.bin.
    files.Write("prog-2.bin", "");
    Drop(TokenarPanel::ID_TEXT_INFO, {files.File("prog-2.bin")});   // empty: refused, but named in no list
    OpenByDialog(files.File("prog.bas"));
    ExportAs(TokenarFrame::IDM_EXPORT_BASIC, "prog-2.bin", basicWildcard, "");
}

TEST_F(DailyWork, ReplacingAFileIsAskedWithKeepingAsTheAnswerOfEnter)
{
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    const std::string target = files.Write("old.bas", "old");
    // No is answered first and keeps "old"; Yes then replaces it with the export, whose lines end
    // in "\r".
    for (const int answer : {wxID_NO, wxID_YES}) {
        wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_ASCII),
                      AnswerFileDialog({"Export file", files.Path(), "prog.bas", asciiWildcard, wxFD_SAVE, target}),
                      (Answer<wxMessageDialog>([&](wxMessageDialog* box) {
                          EXPECT_EQ(PathName(target) + " already exists.\nDo you want to replace it?",
                                    box->GetMessage());
                          // wxNO_DEFAULT makes No the button that Enter presses.
                          EXPECT_TRUE(box->GetMessageDialogStyle() & wxNO_DEFAULT);
                          return answer;
                      })));
        EXPECT_EQ(answer == wxID_YES ? "\r10 PRINT \"HI\"\r20 DEL\r" : "old", testutil::ReadFile(target)) << answer;
    }
}

TEST_F(DailyWork, TheStatusBarShowsTheBasicTypeChosenForAListing)
{
    OpenByDialog(files.Write("prog.bas", "10 PRINT\n"));
    // A listing with only PRINT gets the common type; choosing item 1 switches it to Extended.
    EXPECT_EQ("ROM BASIC", Frame()->GetStatusBar()->GetStatusText(TokenarFrame::StatusBasicType));
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 1);
    EXPECT_EQ("Extended", Frame()->GetStatusBar()->GetStatusText(TokenarFrame::StatusBasicType));
}

TEST_F(DailyWork, TheWindowStartsWithAScreenfulOfLinesAndFitsHalfASmallScreen)
{
    EXPECT_LE(Frame()->GetMinSize().GetWidth(), 640);
    OpenByDialog(files.Write("long.bas", NumberedListing(200)));
    const int lineHeight = Listing()->GetCharHeight();
    // The visible height divided by one row's height must leave room for at least 20 rows.
    EXPECT_GE(Listing()->GetClientSize().GetHeight() / lineHeight, 20);
    // The first row stands whole at the top.
    long column = 0;
    long row = -1;
    // HitTest reports wxTE_HT_UNKNOWN until the control is laid out, so the test waits for a real
    // answer.
    ASSERT_TRUE(WaitFor([&] { return Listing()->HitTest(wxPoint(1, 1), &column, &row) != wxTE_HT_UNKNOWN; }));
    EXPECT_EQ(0, row);
    // A non-negative y means the first row is not partly scrolled above the top.
    EXPECT_GE(Listing()->PositionToCoords(0).y, 0);
}

TEST_F(DailyWork, SizeAndPlaceAreRememberedAndAPlaceOffTheScreensIsNot)
{
    const wxRect place(60, 40, 700, 520);
    Frame()->SetSize(place);
    ASSERT_TRUE(WaitFor([&] { return Frame()->GetRect() == place; })) << Frame()->GetRect().GetWidth();
    CloseWindow();
    const Config& config = *App().GetConfig();
    EXPECT_EQ(place, wxRect(config.WindowX, config.WindowY, config.WindowWidth, config.WindowHeight));
    ASSERT_TRUE(StartWindow());
    EXPECT_TRUE(WaitFor([&] { return Frame()->GetRect() == place; })) << Frame()->GetPosition().x;

    CloseWindow();
    // An x of -20000 is off every screen: the window keeps its remembered size but must land on
    // some display, or GetFromWindow would return wxNOT_FOUND.
    App().GetConfig()->WindowX = -20000;
    ASSERT_TRUE(StartWindow());
    EXPECT_EQ(place.GetSize(), Frame()->GetSize());
    EXPECT_NE(wxNOT_FOUND, wxDisplay::GetFromWindow(Frame()));
}

TEST_F(DailyWork, ZoomChangesTheListingFontAndCtrlZeroTakesTheChosenSize)
{
    auto size = [&] { return Listing()->GetFont().GetPointSize(); };
    // The listing font starts at 10 points.
    ASSERT_EQ(10, size());
    SendMenu(TokenarFrame::IDM_ZOOM_IN);
    SendMenu(TokenarFrame::IDM_ZOOM_IN);
    EXPECT_EQ(12, size());
    // The font name field shows the current zoomed size.
    EXPECT_TRUE(TextField(TokenarPanel::ID_FONT_NAME)->GetValue().EndsWith("(12pt)"));
    SendMenu(TokenarFrame::IDM_ZOOM_OUT);
    EXPECT_EQ(11, size());
    SendMenu(TokenarFrame::IDM_ZOOM_RESET);
    EXPECT_EQ(10, size());
    // Twelve steps down from 10 points would reach -2, but the size stops at 1.
    for (int i = 0; i < 12; ++i)
        SendMenu(TokenarFrame::IDM_ZOOM_OUT);
    EXPECT_EQ(1, size()) << "never below 1 point";
}

TEST_F(DailyWork, ExportToIsDisabledWhenAllItsItemsAre)
{
    // With no file open, or after Close, every item of Export to is disabled, and so is the
    // submenu.
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_EXPORT));
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    EXPECT_TRUE(MenuEnabled(TokenarFrame::IDM_EXPORT));
    SendMenu(TokenarFrame::IDM_CLOSE);
    EXPECT_FALSE(MenuEnabled(TokenarFrame::IDM_EXPORT));
}

}  // namespace
