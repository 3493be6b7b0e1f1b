// Entry point of the window tests: starts the toolkit with the test application, turns failed toolkit
// assertions, unexpected modal dialogs and toolkit error logs into test failures, then runs GoogleTest.
#include "guitest.h"

#include <wx/log.h>
#include <wx/modalhook.h>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion failed in " << func << ": " << cond << " " << msg;
}

// Comes after the dialog expectations of a test: a dialog that none of them answers fails the test and
// is cancelled instead of waiting for a user.
class UnexpectedDialogGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Errors and warnings of the toolkit would pop up in boxes of their own: none may occur.
class FailingLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            ADD_FAILURE() << "unexpected toolkit log message: " << msg;
    }
};

}  // namespace

// What the program's entry point defines: the application object, here the test application.
TokenarApp& wxGetApp()
{
    return *static_cast<TokenarApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new guitest::TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new FailingLog);
    UnexpectedDialogGuard guard;
    guard.Register();
    const int result = RUN_ALL_TESTS();
    guard.Unregister();
    wxEntryCleanup();
    return result;
}
