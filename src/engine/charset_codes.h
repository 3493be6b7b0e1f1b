// The codes of one character type as the character set conversion looks them up: a table by byte for the
// codes of one byte, and the tries of the section for the rest. Made once per character type and kept by the
// parser (Parse::CharacterCodesFor).
#pragma once

#include "maptable.h"

#include <array>
#include <bitset>
#include <string>

class CharacterCodes {
public:
    // An empty `charType` switches the table off: everything passes unchanged and nothing is counted. A name
    // that no section bears keeps the table in use, but nothing is found in it.
    CharacterCodes(const CodeMapTable& table, const std::string& charType)
        : inUse(!charType.empty()), section(inUse ? table.GetSection(charType) : nullptr)
    {
        static const std::string readOnlyItems("<");
        static const std::string writeOnlyItems(">");
        if (!section)
            return;
        fromCode = &section->TrieFor(CodeMapSection::Key::Code, readOnlyItems, false);
        fromUtf8 = &section->TrieFor(CodeMapSection::Key::Utf8, writeOnlyItems, false);
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned char code = static_cast<unsigned char>(b);
            startsCode[b] = section->MayStartCode(code);
            oneByteOnly[b] = !section->MayStartLongerCode(code);
            if (startsCode[b] && oneByteOnly[b])
                oneByteItems[b] = fromCode->Longest(&code, 1);
        }
    }

    // True when the byte begins a code of the section, so that it needs a look-up.
    bool StartsCode(unsigned char b) const { return startsCode[b]; }
    // The item that the code at `window` (four readable bytes) converts to, or null; items marked "<" are
    // only read, never written.
    const CodeMapItem* ItemOfCode(const unsigned char* window) const
    {
        if (!startsCode[window[0]])
            return nullptr;
        if (oneByteOnly[window[0]])
            return oneByteItems[window[0]];
        return fromCode->Longest(window, CodeMapItem::MaxCodeLength);
    }
    // The item whose UTF-8 text is the longest that the `length` bytes at `text` begin with, or null; items
    // marked ">" are only written, never read.
    const CodeMapItem* ItemOfText(const unsigned char* text, size_t length) const
    {
        return fromUtf8 ? fromUtf8->Longest(text, length) : nullptr;
    }

    const bool inUse;

private:
    const CodeMapSection* const section;
    const CodeTrie* fromCode = nullptr;
    const CodeTrie* fromUtf8 = nullptr;
    std::bitset<256> startsCode;
    std::bitset<256> oneByteOnly;
    std::array<const CodeMapItem*, 256> oneByteItems{};
};
