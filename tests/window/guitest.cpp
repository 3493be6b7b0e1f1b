// Helpers of the window tests (see guitest.h).
#include "guitest.h"

#include "parse.h"

#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace guitest {

// "[]" opens the common section and "[Extended]" a named one; each entry is a hex byte, then the
// keyword, with an optional third field on REM.
const char* const fixtureBasicTable =
    "[]\n"
    "82,REM,comment\n"
    "87,PRINT\n"
    "[Extended]\n"
    "B5,DEL\n";

// Byte 80 differs between the two screens, so a listing containing it shows which character type
// was chosen.
const char* const fixtureCharTable =
    "[Screen A]\n"
    "5E,'\xE2\x86\x91'\n"        // the up arrow
    "80,'\xE2\x96\x88'\n"        // a full block
    "[Screen B]\n"
    "80,'\xE2\x96\x92'\n";       // a shaded block

// Each line starts with the address of the next, low byte first (0x2601 + 11 = 0x260C), then the
// line number high byte first (0x000A = 10), the tokens, and 00. The header's 0x0013 = 19 matches
// the 11 + 6 + 2 bytes after it.
std::string TokenisedProgram()
{
    // Starts at 0x2601: 10 PRINT "HI" (11 bytes), 20 DEL (6 bytes), then the end marker.
    return testutil::Bytes({0xFF, 0x00, 0x13,
                            0x26, 0x0C, 0x00, 0x0A, 0x87, 0x20, 0x22, 0x48, 0x49, 0x22, 0x00,
                            0x26, 0x12, 0x00, 0x14, 0xB5, 0x00,
                            0x00, 0x00});
}

// The header's 0x000C = 12 matches the 10 line bytes plus the two-byte end marker; the next-line
// address is 0x2601 + 10 = 0x260B.
std::string TokenisedBlockProgram()
{
    // 10 PRINT "<80>" (10 bytes), then the end marker.
    return testutil::Bytes({0xFF, 0x00, 0x0C,
                            0x26, 0x0B, 0x00, 0x0A, 0x87, 0x20, 0x22, 0x80, 0x22, 0x00,
                            0x00, 0x00});
}

bool TestApp::OnInit()
{
    SetAppName("tokenar");
    ConnectEngineMessages();
    // Each test destroys its frames itself; there is no main loop to end.
    SetExitOnFrameDelete(false);
    return true;
}

TestApp& App()
{
    // The cast is valid because main installs a TestApp as the application instance.
    return static_cast<TestApp&>(wxGetApp());
}

bool WaitFor(const std::function<bool()>& done, int seconds)
{
    const wxLongLong deadline = wxGetLocalTimeMillis() + 1000 * seconds;
    // wxYield lets pending events run between checks, and the short sleep avoids a busy loop.
    while (!done() && wxGetLocalTimeMillis() < deadline) {
        wxYield();
        wxMilliSleep(10);
    }
    // Checking once more returns true when the last yield made `done` hold just as the deadline
    // passed.
    return done();
}

wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString strings;
    for (const char* text : texts)
        strings.push_back(text);
    return strings;
}

Answer<wxFileDialog> AnswerFileDialog(const FileDialogAnswer& expected)
{
    // The lambda captures `expected` by value because the Answer is used after this function
    // returns.
    return Answer<wxFileDialog>([expected](wxFileDialog* dialog) {
        EXPECT_EQ(expected.title, dialog->GetMessage());
        EXPECT_EQ(PathName(expected.directory), dialog->GetDirectory());
        EXPECT_EQ(PathName(expected.fileName), dialog->GetFilename());
        EXPECT_EQ(expected.wildcard, dialog->GetWildcard());
        // Only these flags are compared, so any other window style bits the dialog carries do not
        // matter.
        EXPECT_EQ(expected.style, dialog->GetWindowStyle() & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT |
                                                              wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE));
        if (expected.chosenPath.empty())
            return static_cast<int>(wxID_CANCEL);
        return Choose(dialog, PathName(expected.chosenPath));
    });
}

wxString TitleOf(const wxString& path)
{
    // AfterLast returns the whole string when there is no '/'.
    return path.AfterLast('/') + " - Tokenar";
}

int Choose(wxFileDialog* dialog, const wxString& path)
{
    dialog->SetPath(path);
    // The native chooser takes the path over while its event loop runs.
    EXPECT_TRUE(WaitFor([&] { return dialog->GetPath() == path; })) << path << " became " << dialog->GetPath();
    // OK is returned even when the wait fails; the failure is already recorded with the expected
    // and actual paths.
    return wxID_OK;
}

void WindowTest::SetUp()
{
    // The tables must exist before StartWindow, which loads from the application folder.
    appDir.WriteTables(fixtureBasicTable, fixtureCharTable);
    *App().GetConfig() = Config();
    // The capture is created before the window starts, so messages shown during start-up are
    // recorded too.
    messages = std::make_unique<testutil::MessageCapture>();
    ASSERT_TRUE(StartWindow());
}

void WindowTest::TearDown()
{
    // The window closes before the capture is dropped, so messages shown while closing are still
    // captured.
    CloseWindow();
    messages.reset();
}

bool WindowTest::StartWindow()
{
    // AppFolder ends with a separator, so the path names a file "tokenar" inside that folder.
    App().SetAppPath(PathName(AppFolder() + "tokenar"));
    App().LoadSettings();
    const bool started = App().CreateMainWindow();
    // If the top window is not a TokenarFrame, frame stays null and CloseWindow does nothing.
    frame = dynamic_cast<TokenarFrame*>(App().GetTopWindow());
    return started;
}

void WindowTest::CloseWindow()
{
    // A test may close the window itself before TearDown, so a second call must be harmless.
    if (!frame)
        return;
    frame->Destroy();
    // Destroy only schedules deletion, and no main loop runs, so pending objects are deleted here.
    // Clearing the top window keeps App from handing out the deleted frame.
    App().DeletePending();
    App().SetTopWindow(nullptr);
    frame = nullptr;
}

std::string WindowTest::MessageList() const
{
    std::string list;
    for (const auto& shown : Messages())
        list += shown.caption + ": " + shown.message + "\n";
    return list;
}

wxRadioButton* WindowTest::Radio(int id) const
{
    // Null when no window has this id or it is not a radio button.
    return wxDynamicCast(Panel()->FindWindow(id), wxRadioButton);
}

wxComboBox* WindowTest::List(int id) const
{
    return wxDynamicCast(Panel()->FindWindow(id), wxComboBox);
}

wxTextCtrl* WindowTest::TextField(int id) const
{
    return wxDynamicCast(Panel()->FindWindow(id), wxTextCtrl);
}

wxString WindowTest::Text() const
{
    return TextField(TokenarPanel::ID_TEXT_INFO)->GetValue();
}

bool WindowTest::MenuEnabled(int id) const
{
    return frame->GetMenuBar()->IsEnabled(id);
}

void WindowTest::OpenByDialog(const std::string& path)
{
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_OPEN),
                  (Answer<wxFileDialog>([path](wxFileDialog* dialog) { return Choose(dialog, PathName(path)); })));
}

void WindowTest::SendMenu(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

void WindowTest::ChooseListItem(int id, int index)
{
    wxComboBox* list = List(id);
    // SetSelection sends no event, so the event a user's choice would send is built by hand with
    // the same index.
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, id);
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

void WindowTest::ClickRadio(int id)
{
    wxRadioButton* radio = Radio(id);
    // SetValue sends no event either, so the click event is sent explicitly.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
}

void WindowTest::ClickButton(int id)
{
    wxWindow* button = Panel()->FindWindow(id);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

void WindowTest::Drop(int controlId, const std::vector<std::string>& paths)
{
    // Null when the control has no drop target or has one that does not accept files; the ASSERT
    // then ends the helper.
    auto* target = dynamic_cast<wxFileDropTarget*>(Panel()->FindWindow(controlId)->GetDropTarget());
    ASSERT_NE(nullptr, target);
    wxArrayString names;
    for (const std::string& path : paths)
        names.push_back(PathName(path));
    // Calls the handler directly at point (0, 0), bypassing the drag machinery, and expects it to
    // report that the drop was taken.
    EXPECT_TRUE(target->OnDropFiles(0, 0, names));
}

}  // namespace guitest
