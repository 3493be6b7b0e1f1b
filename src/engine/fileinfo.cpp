// The form of a program file and one file with its handle: copying re-derives the flags from the names,
// and a copy never shares a handle.
#include "fileinfo.h"

PsFileType::PsFileType() : flags(0) {}

PsFileType::PsFileType(const PsFileType& other) : flags(0)
{
    *this = other;
}

PsFileType::PsFileType(const PsFileType* other) : flags(0)
{
    *this = *other;
}

PsFileType& PsFileType::operator=(const PsFileType& other)
{
    flags = other.flags;
    SetBasicType(other.basicType);
    SetCharType(other.charType);
    SetInternalName(other.internalName);
    return *this;
}

void PsFileType::SetFlag(int mask, bool on)
{
    if (on)
        flags |= mask;
    else
        flags &= ~mask;
}

bool PsFileType::GetFlag(int mask) const
{
    return (flags & mask) != 0;
}

void PsFileType::SetBasicType(const wxString& name)
{
    basicType = name;
    SetFlag(psFlagBasicType, !name.empty());
}

void PsFileType::SetCharType(const wxString& name)
{
    charType = name;
    SetFlag(psFlagUtf8, !name.empty());
}

void PsFileType::SetInternalName(const wxString& name)
{
    internalName = name;
}

PsFileInfo::PsFileInfo() : dataOffset(0) {}

PsFileInfo::PsFileInfo(const PsFileInfo& other) : name(other.name), type(other.type), dataOffset(other.dataOffset) {}

PsFileInfo::PsFileInfo(const PsFileInfo* other) : PsFileInfo(*other) {}

PsFileInfo& PsFileInfo::operator=(const PsFileInfo& other)
{
    if (this != &other)
        name = other.name;
    type = other.type;
    dataOffset = other.dataOffset;
    return *this;
}

PsFileInfo::~PsFileInfo()
{
    if (file.IsOpened())
        file.Close();
}
