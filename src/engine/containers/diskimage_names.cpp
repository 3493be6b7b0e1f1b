// Disk file names: which names Disk BASIC accepts, how lookups compare them, and the "IMAGE,NAME.EXT" form.
#include "diskimage_layout.h"

#include "ascii_text.h"
#include "translate.h"

#include <algorithm>
#include <cstring>

namespace disklayout {

namespace {

// Printable ASCII, without the characters that separate a name's parts, a drive number, a string or the
// image in "IMAGE,NAME.EXT".
bool IsNameCharacter(unsigned char c)
{
    // The range check runs first because std::strchr also finds the terminating NUL, so c == 0
    // would otherwise count as a separator.
    return c >= 0x20 && c <= 0x7E && std::strchr("./:\",", c) == nullptr;
}

bool IsValidPart(const std::string& part, std::size_t minLength, std::size_t maxLength)
{
    if (part.size() < minLength || part.size() > maxLength)
        return false;
    // An empty part, allowed only for the extension, skips the blank-at-either-end test.
    if (!part.empty() && (part.front() == ' ' || part.back() == ' '))
        return false;
    return std::all_of(part.begin(), part.end(), [](unsigned char c) { return IsNameCharacter(c); });
}

}  // namespace

// Splits at the first dot, so "A.B.C" gives name "A" and extension "B.C"; ParseDiskFileName then
// rejects that, since a dot is not a name character.
DiskName LookupKey(const std::string& fileName)
{
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos)
        return {AsciiUpperCase(fileName), ""};
    return {AsciiUpperCase(fileName.substr(0, dot)), AsciiUpperCase(fileName.substr(dot + 1))};
}

std::optional<DiskName> ParseDiskFileName(const std::string& fileName)
{
    DiskName parts = LookupKey(fileName);
    // "PROG." passes with an empty extension, and JoinName then gives "PROG", so it names the same
    // file as "PROG".
    if (!IsValidPart(parts.name, 1, NameLength) || !IsValidPart(parts.extension, 0, ExtensionLength))
        return std::nullopt;
    return parts;
}

std::string JoinName(const std::string& name, const std::string& extension)
{
    return extension.empty() ? name : name + "." + extension;
}

}  // namespace disklayout

bool IsValidDiskFileName(const std::string& name)
{
    return disklayout::ParseDiskFileName(name).has_value();
}

std::string DiskFileNameRule()
{
    return _("1 to 8 characters, then optionally a dot and 0 to 3 more, without . / : \" , or blanks at either end");
}

std::optional<std::pair<std::string, std::string>> SplitImagePath(const std::string& path)
{
    // A name can hold no comma, so only the last comma can start it: "A,B,GAME.BAS" gives "A,B"
    // and "GAME.BAS"; a leading comma leaves no image path.
    const std::size_t comma = path.rfind(',');
    if (comma == std::string::npos || comma == 0)
        return std::nullopt;
    std::string fileName = path.substr(comma + 1);
    if (!IsValidDiskFileName(fileName))
        return std::nullopt;
    return std::make_pair(path.substr(0, comma), std::move(fileName));
}

std::string DiskDirEntry::FullName() const
{
    return disklayout::JoinName(name, extension);
}
