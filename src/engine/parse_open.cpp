// Opening an input file and the reload pipeline that rebuilds the display lines whenever the user changes
// how the opened file is read or shown.
#include "parse.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {

enum {
    locFileNotFound = 69,
};

// Flags are changed before names, so that the name setters have the last word on their flags.
void ChangeFlags(PsFileType& type, int setFlags, int clearFlags)
{
    type.SetFlag(clearFlags, false);
    type.SetFlag(setFlags, true);
}

}  // namespace

bool Parse::OpenDataFile(const wxString& path)
{
    PsFileInfo fresh;
    fresh.name.Assign(path);
    bool opened;
    {
        wxLogNull quiet;
        // Only regular files: a folder cannot be read, and opening a pipe or a device could block forever.
        opened = wxFileName::FileExists(path) && fresh.file.Open(path, wxFile::read);
    }
    if (!opened)
        return ShowError(locFileNotFound, psErrFileNotFound);
    if (!CheckDataFormat(fresh))
        return false;

    CloseDataFile();
    openedData = fresh;
    // The handle moves over instead of reopening the file by name, so the file read is the one detected.
    openedData.file.Attach(fresh.file.Detach());
    return true;
}

bool Parse::ReloadOpendAsciiData(int setFlags, int clearFlags, const wxString& charType)
{
    if (!IsOpenedDataFile())
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(openedData.type, setFlags, clearFlags);
    openedData.type.SetCharType(charType);
    return ReloadAsciiData(openedData, displayType);
}

bool Parse::ReloadOpenedBinaryData(int setFlags, int clearFlags, const wxString& basicType)
{
    if (!IsOpenedDataFile() || openedData.type.GetFlag(psFlagText))
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(openedData.type, setFlags, clearFlags);
    openedData.type.SetBasicType(basicType);
    displayType.SetBasicType(basicType);
    return ReloadBinaryData(openedData, displayType);
}

bool Parse::ReloadParsedData(int setFlags, int clearFlags, const wxString& charType)
{
    if (!IsOpenedDataFile())
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(displayType, setFlags, clearFlags);
    displayType.SetCharType(charType);
    if (openedData.type.GetFlag(psFlagText))
        return ReloadAsciiData(openedData, displayType);
    return ReloadBinaryData(openedData, displayType);
}

bool Parse::ReloadBinaryData(PsFileInfo& info, PsFileType& displayType)
{
    wxArrayString asciiLines;
    ParseResult result;
    ClearDisplay();
    SeekToDataStart(info);
    ReadBinaryToAscii(info, displayType, asciiLines, &result);
    ReportToDisplay(result);
    parsedType = displayType;
    ConvAsciiToUTF8(asciiLines, parsedType, &parsedData, nullptr);
    return true;
}

bool Parse::ReloadAsciiData(PsFileInfo& info, PsFileType& displayType)
{
    wxArrayString textLines;
    wxArrayString asciiLines;
    ParseResult result;
    ClearDisplay();
    SeekToDataStart(info);
    if (info.type.GetFlag(psFlagUtf8)) {
        ReadAsciiText(info, textLines, true);
        ConvUTF8ToAscii(info.type, textLines, &asciiLines, &result);
        ReportToDisplay(result);
    } else {
        ReadAsciiText(info, asciiLines, false);
    }
    parsedType = displayType;
    ConvAsciiToUTF8(asciiLines, parsedType, &parsedData, nullptr);
    return true;
}
