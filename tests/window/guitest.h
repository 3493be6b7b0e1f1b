// Helpers of the window tests: the test application, a window fixture on an application folder of its
// own, answers for modal dialogs, and ways to act on the frame and panel as the user would.
#pragma once

#include "testutil.h"
#include "textconv.h"
#include "tokenar.h"

#include <gtest/gtest.h>
#include <wx/testing.h>

#include <functional>
#include <memory>
#include <string>

class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

namespace guitest {

// The application object of the test program: a TokenarApp whose OnInit opens no window, so that each
// test runs the start-up steps on a folder of its own.
class TestApp : public TokenarApp {
public:
    bool OnInit() override;
    void DeletePending() { DeletePendingObjects(); }
};

TestApp& App();

// Runs the event loop until `done` holds or `seconds` have passed; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int seconds = 5);

wxArrayString Strings(std::initializer_list<const char*> texts);

// Answers a modal dialog of type T: `answer` looks at it, may change its controls, and returns the code
// with which ShowModal returns.
template <class T>
class Answer : public wxExpectModalBase<T, Answer<T>> {
public:
    explicit Answer(std::function<int(T*)> answer) : answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return answer(dialog); }

private:
    std::function<int(T*)> answer;
};

// What a file dialog is expected to offer, and what the user picks in it; folders and files are named by
// their bytes, as the engine and the test's folders name them.
struct FileDialogAnswer {
    wxString title;
    std::string directory;
    std::string fileName;
    wxString wildcard;
    long style;
    std::string chosenPath;   // empty: the user cancels
};
Answer<wxFileDialog> AnswerFileDialog(const FileDialogAnswer& expected);
// The main window's title with `path` open: the file's name, then the program's.
wxString TitleOf(const wxString& path);
// Picks `path` in a file dialog (in an open dialog the file must exist) and returns OK.
int Choose(wxFileDialog* dialog, const wxString& path);

// The code tables of the window tests, small enough to reason about:
//  - BASIC types: the common section (shown "ROM BASIC", PRINT = 87, REM = 82) and "Extended" (DEL = B5);
//  - character types: "Screen A" (80 shows a full block, 5E an arrow) and "Screen B" (80 a shaded block).
extern const char* const fixtureBasicTable;
extern const char* const fixtureCharTable;

// Tokenised program lines: PRINT "HI" and DEL, each in its own line.
std::string TokenisedProgram();
// The same with only the common keyword PRINT and the byte 80 inside a string.
std::string TokenisedBlockProgram();

// A fixture with the main window started on a fresh application folder holding the fixture tables and,
// before the start, whatever settings the test writes. Messages of the engine are captured.
class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the main window on the application folder as the program does; false when its Init failed.
    bool StartWindow();
    // The application folder, ending with a separator.
    virtual std::string AppFolder() const { return appDir.Path(); }
    // Destroys the main window as closing it does; its settings go back into the Config.
    void CloseWindow();

    TokenarFrame* Frame() const { return frame; }
    TokenarPanel* Panel() const { return frame->GetPanel(); }
    wxRadioButton* Radio(int id) const;
    wxComboBox* List(int id) const;
    wxTextCtrl* TextField(int id) const;
    wxString Text() const;
    bool MenuEnabled(int id) const;

    // The user's actions.
    void OpenByDialog(const std::string& path);
    void SendMenu(int id);
    void ChooseListItem(int id, int index);
    void ClickRadio(int id);
    void ClickButton(int id);
    void Drop(int controlId, const std::vector<std::string>& paths);

    const std::vector<testutil::MessageCapture::Shown>& Messages() const { return messages->Messages(); }
    // The messages shown so far, one a line, for failure reports.
    std::string MessageList() const;

    TempFolder appDir;    // the application folder: data/, tokenar.ini
    TempFolder files;     // the user's files
    std::unique_ptr<testutil::MessageCapture> messages;
    TokenarFrame* frame = nullptr;
};

}  // namespace guitest
