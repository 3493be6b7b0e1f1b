// The parser's error record: a failure code, its message, and the one hook through which messages are shown.
#pragma once

#include <functional>
#include <string>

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
    psErrNotRegularFile = 13,       // a folder, device, FIFO or socket where a file is read
    psErrPermissionDenied = 14,
    psErrFileTooLarge = 15,         // above the largest file that is read whole
    psErrNameTooLong = 16,
    psErrNotEnoughMemory = 17,
    psErrTableFolder = 18,          // second line of a table error when the table folder was chosen
    psErrOutputOfAnotherInput = 19, // a batch would replace the output of one of its earlier inputs
    psErrKeywordNotAscii = 20,      // an export stopped: a keyword's text has no Ascii text form
    psErrDiskFull = 21,             // no space left on the device, or the disk quota is used up
    psErrFolderNotFound = 22,       // the folder an output is to be written into does not exist
    psErrReadOnlyFileSystem = 23,
    psErrDanglingLink = 24,         // an output named by a symbolic link that points to no file
    psErrFileBusy = 25,             // another run is updating the file
    psErrMachineCode = 26,          // a DragonDOS machine-code file, which holds no BASIC program
};

// Where in the engine an error is raised: kept with the message, never shown.
enum enumPsErrLocation : int {
    psLocFileNotFound = 69,
    psLocFileEmpty = 95,
    psLocEncrypted = 110,
    psLocNoBasicData = 124,
    psLocTooManyInvalidBasicCodes = 170,
    psLocTooManyInvalidChars = 222,
    psLocSameFile = 393,
    psLocCannotOpenOut = 402,
    psLocWriteFailed = 410,
    psLocReadFailed = 751,
    psLocLoadCharCodeTable = 1173,
    psLocNoCharType = 1180,
    psLocLoadBasicCodeTable = 1236,
    psLocStandardOutput = 2001,     // the command line: standard output cannot be written
    psLocOutputIsAnInput = 2002,    // the command line: an export would overwrite one of the input files
    psLocOutputTaken = 2003,        // the command line: two inputs of a batch map to one output
    psLocNotEnoughMemory = 2004,    // an operation ran out of memory
    psLocExportAborted = 411,       // the export's conversion stopped; nothing was written
    psLocDiskImage = 2005,          // the front ends: a disk image cannot be read or written
    psLocMachineCode = 125,         // detection: a DragonDOS machine-code file
};

// Shows one message. The window installs a message box, the command line writes to standard error and
// tests capture what would have been shown. `caption` and `message` are already translated, UTF-8; `code`
// tells which message it is.
using PsErrPresenter = std::function<void(enumPsErrType type, enumPsErrCode code, const std::string& caption,
                                          const std::string& message)>;

// Installs `presenter` for every later ShowMsgBox and returns the one it replaces. An empty function
// restores the default, which writes "Caption: message" to standard error.
PsErrPresenter SetPsErrPresenter(PsErrPresenter presenter);

class PsErrInfo {
public:
    PsErrInfo();

    std::string ErrMsg(enumPsErrCode code) const;
    void SetInfo(int location, enumPsErrType type, enumPsErrCode code, const std::string& extra);
    void SetInfo(int location, enumPsErrType type, enumPsErrCode code, enumPsErrCode code2,
                 const std::string& extra);
    void ShowMsgBox();

    enumPsErrType type;
    enumPsErrCode code;
    std::string message;
    int location;
};
