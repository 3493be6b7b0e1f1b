// Small text helpers on bytes that every layer shares: ASCII case and two-digit hex.
#pragma once

#include <string>

// `text` with the ASCII letters in upper (lower) case; every other byte as it is.
inline std::string AsciiUpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

inline std::string AsciiLowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A byte as two upper-case hex digits ("0A").
inline std::string HexByte(unsigned char value)
{
    const char* const digits = "0123456789ABCDEF";
    return std::string{digits[value >> 4], digits[value & 0x0F]};
}
