// The parser's error record: a failure code, its message, and the one hook through which messages are shown.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

enum enumPsErrType : int {
    psErrTypeNone = 0,
    psErrTypeError = 1,
    psErrTypeWarning = 2,
};

enum enumPsErrCode : int {
    psErrUnknown = 0,
    psErrFileNotFound = 1,
    psErrCannotOpen = 2,
    psErrCannotWrite = 3,
    psErrFileEmpty = 4,
    psErrSameFile = 5,
    psErrEncrypted = 6,
    psErrNoBasicData = 7,
    psErrTooManyInvalidBasicCodes = 8,
    psErrTooManyInvalidChars = 9,
    psErrFilePlacement = 10,
    psErrContinue = 11,
    psErrNoCharType = 12,   // the character code table defines no character type
};

// Shows one message. The window installs a message box, the command line writes to standard error and
// tests capture what would have been shown. `caption` is already translated ("Error" or "Warning").
using PsErrPresenter = std::function<void(wxWindow* parent, enumPsErrType type, const wxString& caption,
                                          const wxString& message)>;

// Installs `presenter` for every later ShowMsgBox and returns the one it replaces. An empty function
// restores the default, which writes "Caption: message" to standard error.
PsErrPresenter SetPsErrPresenter(PsErrPresenter presenter);

class PsErrInfo {
public:
    PsErrInfo();

    wxString ErrMsg(enumPsErrCode code) const;
    void SetInfo(int location, enumPsErrType type, enumPsErrCode code, const wxString& extra);
    void SetInfo(int location, enumPsErrType type, enumPsErrCode code, enumPsErrCode code2,
                 const wxString& extra);
    void ShowMsgBox(wxWindow* parent);

    enumPsErrType type;
    enumPsErrCode code;
    wxString message;
    int location;
};
