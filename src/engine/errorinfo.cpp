// The parser's error record, the presenter hook that shows its messages and the translator hook of _().
#include "errorinfo.h"

#include "translate.h"

#include <cstdio>

namespace {

// The default presenter ignores the type and code and prints one "caption: message" line.
void PresentOnStandardError(enumPsErrType, enumPsErrCode, const std::string& caption, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
}

PsErrPresenter& CurrentPresenter()
{
    // As a function-local static, it is set up on first use, whatever order the files' globals are
    // initialised in.
    static PsErrPresenter presenter = PresentOnStandardError;
    return presenter;
}

TextTranslator& CurrentTranslator()
{
    // It starts out empty, so TranslateText returns the English text unchanged until a translator
    // is set.
    static TextTranslator translator;
    return translator;
}

}  // namespace

TextTranslator SetTextTranslator(TextTranslator translator)
{
    // Returning the previous translator lets a caller put it back; an empty translator is stored
    // as is, unlike an empty presenter.
    TextTranslator previous = CurrentTranslator();
    CurrentTranslator() = std::move(translator);
    return previous;
}

std::string TranslateText(const char* english)
{
    const TextTranslator& translator = CurrentTranslator();
    return translator ? translator(english) : std::string(english);
}

PsErrPresenter SetPsErrPresenter(PsErrPresenter presenter)
{
    PsErrPresenter previous = CurrentPresenter();
    // An empty function is replaced by the default, so CurrentPresenter() is always callable in
    // ShowMsgBox.
    CurrentPresenter() = presenter ? std::move(presenter) : PsErrPresenter(PresentOnStandardError);
    return previous;
}

// A fresh record has no type and an empty message, so ShowMsgBox shows nothing for it.
PsErrInfo::PsErrInfo() : type(psErrTypeNone), code(psErrUnknown), location(0) {}

std::string PsErrInfo::ErrMsg(enumPsErrCode errCode) const
{
    // Every text goes through _() at the time of the call, so it follows whatever translator is
    // current then.
    switch (errCode) {
    case psErrFileNotFound: return _("File not found.");
    case psErrCannotOpen: return _("Cannot open file.");
    case psErrCannotWrite: return _("Cannot write file.");
    case psErrFileEmpty: return _("File is empty.");
    case psErrSameFile: return _("Cannot specify the same file.");
    case psErrEncrypted: return _("File is probably encrypted.");
    case psErrNoBasicData: return _("File is probably no BASIC data.");
    case psErrTooManyInvalidBasicCodes: return _("Parse stopped. Too many invalid BASIC codes exist.");
    case psErrTooManyInvalidChars: return _("Parse stopped. Too many invalid characters exist.");
    case psErrFilePlacement: return _("Please put on the file as same place as this application.");
    case psErrContinue: return _("Continue this process.");
    case psErrNoCharType: return _("The file defines no character type.");
    case psErrNotRegularFile: return _("Not a regular file.");
    case psErrPermissionDenied: return _("Permission denied.");
    case psErrFileTooLarge: return _("File is too large.");
    case psErrNameTooLong: return _("File name is too long.");
    case psErrNotEnoughMemory: return _("Not enough memory.");
    case psErrTableFolder: return _("The code tables are read from the chosen folder.");
    case psErrOutputOfAnotherInput: return _("Another input of this run has been written to this file.");
    case psErrKeywordNotAscii: return _("Export stopped. A keyword cannot be written as Ascii text.");
    case psErrDiskFull: return _("No space left on the disk.");
    case psErrFolderNotFound: return _("The folder does not exist.");
    case psErrReadOnlyFileSystem: return _("The file system is read-only.");
    case psErrDanglingLink: return _("The symbolic link points to no file.");
    case psErrFileBusy: return _("Another program is changing the file; try again later.");
    case psErrMachineCode: return _("File is a DragonDOS machine-code file; only BASIC programs are converted.");
    case psErrUnknown: break;
    }
    // psErrUnknown, and any value outside the listed codes, both end here.
    return _("Unknown error.");
}

void PsErrInfo::SetInfo(int loc, enumPsErrType errType, enumPsErrCode errCode, const std::string& extra)
{
    type = errType;
    code = errCode;
    // The message is translated and fixed now; setting another translator later does not change a
    // stored message. For example, psErrCannotOpen with the extra "out.txt" gives "Cannot open
    // file. (out.txt)".
    message = ErrMsg(errCode);
    if (!extra.empty())
        message += " (" + extra + ")";
    location = loc;
}

void PsErrInfo::SetInfo(int loc, enumPsErrType errType, enumPsErrCode errCode, enumPsErrCode code2,
                        const std::string& extra)
{
    SetInfo(loc, errType, errCode, extra);
    // The second message goes on its own line after any extra, for example "... (x)\nThe code
    // tables are read from the chosen folder.".
    message += "\n" + ErrMsg(code2);
}

void PsErrInfo::ShowMsgBox()
{
    // The captions are translated at each call; a record of type psErrTypeNone reaches no
    // presenter.
    switch (type) {
    case psErrTypeError:
        CurrentPresenter()(type, code, _("Error"), message);
        break;
    case psErrTypeWarning:
        CurrentPresenter()(type, code, _("Warning"), message);
        break;
    case psErrTypeNone:
        break;
    }
}
