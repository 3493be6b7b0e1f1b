// The form of a program file (PsFileType) and one file with its handle and data offset (PsFileInfo).
#pragma once

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/string.h>

enum {
    psFlagText = 0x01,      // text (Ascii or UTF-8); clear: intermediate code
    psFlagUtf8 = 0x02,      // UTF-8 text mapped through a character type
    psFlagBom = 0x04,       // a UTF-8 byte order mark is present / to be written
    psFlagBasicType = 0x08, // a BASIC type is set
    psFlagEncrypted = 0x10, // a protected intermediate-code file (first byte 0xFE)
};

class PsFileType {
public:
    PsFileType();
    PsFileType(const PsFileType& other);
    explicit PsFileType(const PsFileType* other);
    PsFileType& operator=(const PsFileType& other);

    void SetFlag(int mask, bool on);
    bool GetFlag(int mask) const;
    void SetBasicType(const wxString& name);
    void SetCharType(const wxString& name);
    void SetInternalName(const wxString& name);

    const wxString& GetBasicType() const { return basicType; }
    const wxString& GetCharType() const { return charType; }
    const wxString& GetInternalName() const { return internalName; }
    int GetFlags() const { return flags; }

private:
    int flags;
    wxString basicType;
    wxString charType;
    wxString internalName;
};

class PsFileInfo {
public:
    PsFileInfo();
    PsFileInfo(const PsFileInfo& other);
    explicit PsFileInfo(const PsFileInfo* other);
    PsFileInfo& operator=(const PsFileInfo& other);
    ~PsFileInfo();

    wxFile file;        // open for reading or writing, or closed; never shared by copies
    wxFileName name;
    PsFileType type;
    int dataOffset;     // where the program data begins and every re-read starts: 0 or 3
};
