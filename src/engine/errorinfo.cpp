// The parser's error record and the presenter hook that shows its messages.
#include "errorinfo.h"

#include <wx/intl.h>

#include <cstdio>

namespace {

void PresentOnStandardError(wxWindow*, enumPsErrType, const wxString& caption, const wxString& message)
{
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
}

PsErrPresenter& CurrentPresenter()
{
    static PsErrPresenter presenter = PresentOnStandardError;
    return presenter;
}

}  // namespace

PsErrPresenter SetPsErrPresenter(PsErrPresenter presenter)
{
    PsErrPresenter previous = CurrentPresenter();
    CurrentPresenter() = presenter ? std::move(presenter) : PsErrPresenter(PresentOnStandardError);
    return previous;
}

PsErrInfo::PsErrInfo() : type(psErrTypeNone), code(psErrUnknown), location(0) {}

wxString PsErrInfo::ErrMsg(enumPsErrCode errCode) const
{
    switch (errCode) {
    case psErrFileNotFound: return _("File not found.");
    case psErrCannotOpen: return _("Cannot open file.");
    case psErrCannotWrite: return _("Cannot write file.");
    case psErrFileEmpty: return _("File is empty.");
    case psErrSameFile: return _("Cannot specify the same file.");
    case psErrEncrypted: return _("File is probably encrypted.");
    case psErrNoBasicData: return _("File is probably no BASIC data.");
    case psErrTooManyInvalidBasicCodes: return _("Parse stopped. Too many invalid BASIC codes exist.");
    case psErrTooManyInvalidChars: return _("Parse stopped. Too many invalid charactors exist.");
    case psErrFilePlacement: return _("Please put on the file as same place as this application.");
    case psErrContinue: return _("Continue this process.");
    case psErrNoCharType: return _("The file defines no character type.");
    case psErrUnknown: break;
    }
    return _("Unknown error.");
}

void PsErrInfo::SetInfo(int loc, enumPsErrType errType, enumPsErrCode errCode, const wxString& extra)
{
    type = errType;
    code = errCode;
    message = ErrMsg(errCode);
    if (!extra.empty())
        message << " (" << extra << ")";
    location = loc;
}

void PsErrInfo::SetInfo(int loc, enumPsErrType errType, enumPsErrCode errCode, enumPsErrCode code2,
                        const wxString& extra)
{
    SetInfo(loc, errType, errCode, extra);
    message << "\n" << ErrMsg(code2);
}

void PsErrInfo::ShowMsgBox(wxWindow* parent)
{
    switch (type) {
    case psErrTypeError:
        CurrentPresenter()(parent, type, _("Error"), message);
        break;
    case psErrTypeWarning:
        CurrentPresenter()(parent, type, _("Warning"), message);
        break;
    case psErrTypeNone:
        break;
    }
}
