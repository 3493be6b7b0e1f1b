// UTF-8 helpers of the engine: the strict validator and the encoder and decoder of one code point.
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// The well-formed UTF-8 sequences that begin with a byte from 0x80 up, by their lead byte: how many
// continuation bytes follow and the range of the first of them (this rules out overlong forms, surrogates
// and values above U+10FFFF); further continuation bytes are 0x80 to 0xBF.
struct Utf8Lead {
    unsigned char first;
    unsigned char last;
    size_t following;
    unsigned char secondMin;
    unsigned char secondMax;
};
const Utf8Lead utf8Leads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

}  // namespace

const unsigned char* SkipSevenBit(const unsigned char* p, const unsigned char* end)
{
    const std::uint64_t highBits = 0x8080808080808080ULL;
    for (std::uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, sizeof word);
        if (word & highBits)
            break;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    for (const Utf8Lead& lead : utf8Leads) {
        if (*p < lead.first || *p > lead.last)
            continue;
        if (static_cast<size_t>(end - p) <= lead.following || p[1] < lead.secondMin || p[1] > lead.secondMax)
            return 0;
        for (size_t i = 2; i <= lead.following; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        return lead.following + 1;
    }
    return 0;
}

size_t FirstInvalidUtf8(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* const begin = p;
    while ((p = SkipSevenBit(p, end)) < end) {
        const size_t length = Utf8SequenceLength(p, end);
        if (length == 0)
            break;
        p += length;
    }
    return static_cast<size_t>(p - begin);
}

bool IsValidUtf8(const unsigned char* p, const unsigned char* end)
{
    return FirstInvalidUtf8(p, end) == static_cast<size_t>(end - p);
}

bool AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        return false;
    }
    return true;
}

char32_t DecodeUtf8(const unsigned char* p, size_t length)
{
    if (length <= 1)
        return length == 1 ? p[0] : 0;
    // The lead byte keeps 7 - length bits of the value; each continuation byte adds six.
    char32_t value = p[0] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (p[i] & 0x3F);
    return value;
}
