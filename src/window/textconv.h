// Conversions at the window's edge between the toolkit's strings and the engine's: texts and type names are
// UTF-8, file names are the bytes of the name in the file-name encoding.
#pragma once

#include <wx/string.h>

#include <string>

inline wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

inline std::string ToUtf8(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

inline std::string PathBytes(const wxString& path)
{
    return std::string(path.fn_str());
}

inline wxString PathName(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}
