// The one spelling of entry names by which every kind of container reaches its entries.
#include "container.h"

std::string EscapedEntryName(const std::string& raw)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string spelt;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        const bool blankAtEnd = c == ' ' && (i == 0 || i + 1 == raw.size());
        if (c < 0x20 || c > 0x7E || c == '\\' || c == ',' || c == '#' || blankAtEnd)
            spelt += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else
            spelt += static_cast<char>(c);
    }
    return spelt;
}
