// The form of a program file and one file held in memory: copying a type re-derives the flags from the names.
#include "fileinfo.h"

#include <algorithm>

PsFileType::PsFileType() : flags(0) {}

// The flags are zeroed first; the assignment then copies every field.
PsFileType::PsFileType(const PsFileType& other) : flags(0)
{
    *this = other;
}

// `other` is dereferenced, so it must not be null.
PsFileType::PsFileType(const PsFileType* other) : flags(0)
{
    *this = *other;
}

PsFileType& PsFileType::operator=(const PsFileType& other)
{
    flags = other.flags;
    // The flags are copied first, then these setters overwrite psFlagBasicType and psFlagUtf8 from
    // whether each name is empty; a copied psFlagUtf8 with an empty charType ends up cleared.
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

void PsFileType::SetBasicType(const std::string& name)
{
    basicType = name;
    SetFlag(psFlagBasicType, !name.empty());
}

void PsFileType::SetCharType(const std::string& name)
{
    charType = name;
    SetFlag(psFlagUtf8, !name.empty());
}

void PsFileType::SetInternalName(const std::string& name)
{
    internalName = name;
}

PsFileInfo::PsFileInfo() : dataOffset(0), position(0), opened(false) {}

// The position goes back to 0, but dataOffset is left as it was.
void PsFileInfo::Open(std::string data)
{
    bytes = std::move(data);
    position = 0;
    opened = true;
}

void PsFileInfo::Close()
{
    bytes.clear();
    bytes.shrink_to_fit();
    position = 0;
    opened = false;
}

std::string PsFileInfo::ReadRemaining()
{
    // The std::min keeps substr from throwing when the position lies past the end; the result is
    // then empty.
    const size_t start = std::min(position, bytes.size());
    position = bytes.size();
    return bytes.substr(start);
}
