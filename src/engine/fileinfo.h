// The form of a program file (PsFileType) and one file held in memory with its name, read position and data
// offset (PsFileInfo).
#pragma once

#include <string>

enum {
    psFlagText = 0x01,      // text (Ascii or UTF-8); clear: intermediate code
    psFlagUtf8 = 0x02,      // UTF-8 text mapped through a character type
    psFlagBom = 0x04,       // a UTF-8 byte order mark is present / to be written
    psFlagBasicType = 0x08, // a BASIC type is set
    psFlagEncrypted = 0x10, // a protected intermediate-code file (first byte 0xFE)
};

// Type names are UTF-8.
class PsFileType {
public:
    PsFileType();
    PsFileType(const PsFileType& other);
    explicit PsFileType(const PsFileType* other);
    PsFileType& operator=(const PsFileType& other);

    void SetFlag(int mask, bool on);
    bool GetFlag(int mask) const;
    void SetBasicType(const std::string& name);
    void SetCharType(const std::string& name);
    void SetInternalName(const std::string& name);

    const std::string& GetBasicType() const { return basicType; }
    const std::string& GetCharType() const { return charType; }
    const std::string& GetInternalName() const { return internalName; }
    int GetFlags() const { return flags; }

private:
    int flags;
    std::string basicType;
    std::string charType;
    std::string internalName;
};

// An input or output file. An input holds all its bytes and a read position, as an open handle would; an
// output collects the bytes written to it until they go to the file in one piece.
class PsFileInfo {
public:
    PsFileInfo();

    // Makes this an open file holding `data`, read from the start.
    void Open(std::string data);
    void Close();
    bool IsOpened() const { return opened; }

    // The bytes from the read position to the end; the position moves to the end.
    std::string ReadRemaining();
    // Appends to the bytes of an open output; an output that is not open takes nothing.
    void Write(std::string data)
    {
        if (opened && bytes.empty())
            bytes = std::move(data);
        else if (opened)
            bytes += data;
    }

    std::string name;   // the path exactly as given (its bytes, not necessarily UTF-8)
    PsFileType type;
    int dataOffset;     // where the program data begins and every re-read starts: 0, 3, or 9 (DragonDOS)
    std::string bytes;  // the whole input, or the output written so far
    size_t position;    // read position in `bytes`
    bool opened;
};
