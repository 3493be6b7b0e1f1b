// Shared by the intermediate-code decoder and encoder: the layout of the tokenised program file, the
// keyword sections searched for a BASIC type and what a keyword's attribute words change in its line.
#pragma once

#include "fileinfo.h"
#include "maptable.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

/*
 * The BASIC Intermediate language file. Every number is unsigned, most significant byte first.
 *
 *   offset  size  content
 *   0       1     0xFF: marks intermediate code
 *   1       2     program length: every byte after the header up to and including the end-of-program
 *                 marker, as the machine's SAVE writes it. Written, never read: real files carry lengths
 *                 that point into padding or past their last byte. A program longer than 0xFFFF bytes
 *                 cannot lie in the machine's memory (its link fields have passed 0xFFFF before); its
 *                 length is written as 0xFFFF, the most the field holds, so that a reader trusting the
 *                 field never takes it for a short program.
 *   3       n     the program lines, back to back, each:
 *                   link field   2  address of the next line: this line's address + 5 + token count; never 0
 *                   line number  2  0 to 65535
 *                   tokens       n  keyword codes and character bytes; never 0x00
 *                   terminator   1  0x00
 *   then    2     0x00 0x00: the end-of-program marker, a link field of value 0
 */
namespace intermediate {

const unsigned char HeaderByte = 0xFF;      // the first byte of the header
const size_t HeaderSize = 3;
const size_t LengthOffset = 1;
const unsigned long LengthSize = 2;
const unsigned long MaxProgramLength = 0xFFFF;
const unsigned long LinkSize = 2;
const unsigned long LineNumberSize = 2;
const unsigned char LineEnd = 0x00;
const size_t LineOverhead = LinkSize + LineNumberSize + 1;
const size_t MaxLineTokens = 512;           // token bytes of one line; the encoder cuts off the rest
const long MaxLineNumber = 65535;
const int MaxAddress = 0xFFFF;              // the last address a link field can hold

const unsigned char QuoteByte = 0x22;
const unsigned char ColonByte = 0x3A;

// Field lengths of BytesToLong and LongToBytes: anything outside 1 to 4 counts as 4.
inline unsigned long FieldLength(unsigned long len)
{
    return len >= 1 && len <= 4 ? len : 4;
}

// Keywords are matched without regard to the case of ASCII letters; the machine's keywords are all ASCII.
inline unsigned char AsciiUpper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The terminator of the line whose text begins at `text`, or `end` when the data ends first; a block search
// (memchr) instead of a loop over each byte.
inline const unsigned char* LineEndOf(const unsigned char* text, const unsigned char* end)
{
    const void* found = std::memchr(text, LineEnd, static_cast<size_t>(end - text));
    return found ? static_cast<const unsigned char*>(found) : end;
}

// Program lines without a header, as a tape holds them: every link field is the one before it plus the length
// of its line, up to the end-of-program marker; at least one line.
inline bool IsBareProgram(const unsigned char* data, size_t size)
{
    size_t pos = 0;
    unsigned long previousLink = 0;
    int lines = 0;
    while (pos + LinkSize <= size) {
        const unsigned long link = static_cast<unsigned long>(data[pos] << 8 | data[pos + 1]);
        if (link == 0)
            return lines > 0;
        const size_t textStart = pos + LinkSize + LineNumberSize;
        if (textStart > size)
            return false;
        const unsigned char* end = LineEndOf(data + textStart, data + size);
        if (end == data + size)
            return false;
        const unsigned long length = static_cast<unsigned long>(end - data) + 1 - pos;
        if (lines > 0 && link != previousLink + length)
            return false;
        if (lines == 0 && link < length)
            return false;
        previousLink = link;
        ++lines;
        pos = static_cast<size_t>(end - data) + 1;
    }
    return false;
}

}  // namespace intermediate

// What a keyword's attribute words change in the rest of its line.
struct KeywordTraits {
    KeywordTraits() = default;
    explicit KeywordTraits(const CodeMapItem& item)
        : colon(item.FindAttr("colon")),
          data(item.FindAttr("data")),
          comment(item.FindAttr("comment")),
          verbatim(item.FindAttr("verbatim"))
    {
    }

    bool colon = false;     // stored with a ':' in front of its code, which the listing does not show
    bool data = false;      // the rest of the line is plain characters
    bool comment = false;   // the same, for remarks
    bool verbatim = false;  // plain characters up to the next ':' outside a string constant
};

// What keywords' upper-case texts begin with: their first byte and their first two bytes, so that most
// places where no keyword begins are passed over without a look-up. Letters are compared in upper case. The
// pairs are kept by the low six bits of each byte (512 bytes instead of 8 KB for every byte pair, as each
// BASIC type's sections hold one): pairs that share those bits pass together, and the look-up after the
// filter tells them apart.
class WordBeginnings {
public:
    void Add(const std::string& upperText)
    {
        if (upperText.empty())
            return;
        const unsigned char b0 = static_cast<unsigned char>(upperText[0]);
        first.set(b0);
        if (upperText.size() == 1)
            whole.set(b0);
        else
            pairs.set(PairKey(b0, static_cast<unsigned char>(upperText[1])));
    }

    bool MayBegin(unsigned char c) const { return first[intermediate::AsciiUpper(c)]; }
    // False when no keyword begins the `length` bytes at `text`.
    bool MayBeginAt(const unsigned char* text, size_t length) const
    {
        const unsigned char b0 = intermediate::AsciiUpper(text[0]);
        if (!first[b0])
            return false;
        return whole[b0] || (length > 1 && pairs[PairKey(b0, intermediate::AsciiUpper(text[1]))]);
    }

private:
    static unsigned PairKey(unsigned char b0, unsigned char b1) { return (b0 & 0x3Fu) << 6 | (b1 & 0x3Fu); }

    std::bitset<256> first;
    std::bitset<256> whole;   // the texts of one character
    std::bitset<64 * 64> pairs;
};

// The per-line modes in which bytes or characters are taken as they are instead of being looked up.
struct LineModes {
    // Not looked up, whatever else happens in the line.
    bool Plain() const { return quote || data || comment; }
    void AfterKeyword(const KeywordTraits& traits)
    {
        data = traits.data;
        comment = traits.comment;
        verbatim = traits.verbatim;
    }

    bool quote = false;
    bool data = false;
    bool comment = false;
    bool verbatim = false;
};

// The sections that keywords are looked up in for one BASIC type: the common section (the empty name),
// then the type's own section when the type names one. A section that does not exist finds nothing. The own
// section may re-code keywords of the common one: a common keyword that it gives another code is left out,
// in both directions (the Dragon gives most of Color BASIC's keywords other codes). Made once per BASIC type
// and kept by the parser (Parse::KeywordSectionsFor).
class KeywordSections {
public:
    KeywordSections(const CodeMapTable& table, const std::string& basicType)
        : table(table), common(table.GetSection(std::string())),
          dialect(basicType.empty() ? nullptr : table.GetSection(basicType)),
          commonCodes(TrieOf(common, CodeMapSection::Key::Code)), dialectCodes(TrieOf(dialect, CodeMapSection::Key::Code))
    {
        LeaveOutOverriddenCommonKeywords();
        NoteBeginnings(common);
        NoteBeginnings(dialect);
        IndexOneByteCodes();
    }

    // The keyword whose code begins `window` (four readable bytes), or null: the common section's longest
    // match, else the type's own section's.
    const CodeMapItem* FindCode(const unsigned char* window) const
    {
        const CodeMapItem* item = commonCodes ? commonCodes->Longest(window, CodeMapItem::MaxCodeLength) : nullptr;
        if (!item && dialectCodes)
            item = dialectCodes->Longest(window, CodeMapItem::MaxCodeLength);
        return item;
    }

    // The keyword whose text begins at `pos` of `line` in any case of its ASCII letters, or null: the common
    // section's longest match, else the type's own section's.
    const CodeMapItem* FindWord(std::string_view line, size_t pos) const
    {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(line.data()) + pos;
        const size_t length = line.length() - pos;
        if (!ownWords.MayBeginAt(text, length))
            return nullptr;
        const WordTries& words = Words();
        const CodeMapItem* item = words.common ? words.common->Longest(text, length, intermediate::AsciiUpper) : nullptr;
        if (!item && words.dialect)
            item = words.dialect->Longest(text, length, intermediate::AsciiUpper);
        return item;
    }

    // A section of another BASIC type and the keyword that it knows at the same place, or null.
    struct OtherTypeWord {
        const CodeMapSection* section;
        const CodeMapItem* item;
    };
    // The first other BASIC type, in table order, that knows a keyword at `pos` of `line`.
    OtherTypeWord FindOtherTypeWord(std::string_view line, size_t pos) const
    {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(line.data()) + pos;
        const size_t length = line.length() - pos;
        const OtherTypeWords& words = OtherWords();
        if (!words.beginnings.MayBeginAt(text, length) || !words.any.Longest(text, length, intermediate::AsciiUpper))
            return {nullptr, nullptr};
        // The types' own tries are made (once) only here, where a keyword of some other type begins.
        for (const CodeMapSection* section : words.sections)
            if (const CodeMapItem* item =
                    TrieOf(section, CodeMapSection::Key::UpperAscii)->Longest(text, length, intermediate::AsciiUpper))
                return {section, item};
        return {nullptr, nullptr};
    }

    // True when a keyword of another BASIC type appears anywhere in `line`, in any case, in strings and
    // remarks too. A line without one cannot store such a keyword as letters.
    bool MentionsOtherTypeWord(std::string_view line) const
    {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(line.data());
        const OtherTypeWords& words = OtherWords();
        for (size_t pos = 0; pos < line.length(); ++pos)
            if (words.beginnings.MayBeginAt(text + pos, line.length() - pos) &&
                words.any.Longest(text + pos, line.length() - pos, intermediate::AsciiUpper))
                return true;
        return false;
    }

    // Traits of an item that FindCode or FindWord returned: those of the one-byte codes are read when the
    // sections are made, the others at their first use (a program uses few of them, and detection makes the
    // sections of every type).
    const KeywordTraits& TraitsOf(const CodeMapItem* item) const
    {
        if (item->codeLen == 1 && oneByteItems[item->code[0]] == item)
            return oneByteTraits[item->code[0]];
        const auto found = traits.find(item);
        return found != traits.end() ? found->second : traits.emplace(item, KeywordTraits(*item)).first->second;
    }

    // True when the type's own section overrides some keyword of the common section: the type belongs to
    // a machine that re-codes the common keywords (the Dragon), not to one that only adds to them.
    bool OverridesCommon() const { return overridesCommon; }
    // OverridesCommon of the sections of `basicType`, told without making them: detection asks it of every
    // type to learn which belong to the program's machine, and makes the sections only of those it tries.
    static bool TypeOverridesCommon(const CodeMapTable& table, const std::string& basicType)
    {
        const CodeMapSection* common = table.GetSection(std::string());
        const CodeMapSection* dialect = basicType.empty() ? nullptr : table.GetSection(basicType);
        if (!common || !dialect)
            return false;
        const std::vector<bool> recoded = RecodedCommonKeywords(*common, *dialect);
        return std::find(recoded.begin(), recoded.end(), true) != recoded.end();
    }

    // False when no keyword's text begins with `c` in either case, so that a text look-up there finds nothing.
    bool MayStartKeyword(unsigned char c) const { return ownWords.MayBegin(c); }
    // A character that the encoder stores as it stands without a look-up: printable, no quote, no letter,
    // no keyword begins with it.
    bool IsPlainText(unsigned char c) const { return plainText[c]; }
    // A byte that stands for itself outside strings and remarks: printable, no quote, no keyword code.
    bool IsPlainCharacter(unsigned char b) const { return plainCharacters[b]; }

    // What FindCode returns for a code look-up at a byte `b` that begins no longer code, whatever follows it;
    // `known` is false for a byte that does begin a longer code, which needs the look-up itself.
    const CodeMapItem* OneByteCodeItem(unsigned char b, bool& known) const
    {
        known = oneByteOnly[b];
        return oneByteItems[b];
    }

private:
    // The trie of all of a section's keywords by `key`.
    static const CodeTrie* TrieOf(const CodeMapSection* section, CodeMapSection::Key key)
    {
        static const std::string noAttrFilter;
        return section ? &section->TrieFor(key, noAttrFilter, true) : nullptr;
    }

    // For each keyword of the common section, whether the own section has its text with another code. Of
    // the own keywords with that text, the first in section order counts, as a look-up by text finds it;
    // a keyword without a code is found by nothing. Answered without making the section's trie by text,
    // which only tokenising needs.
    static std::vector<bool> RecodedCommonKeywords(const CodeMapSection& common, const CodeMapSection& dialect)
    {
        // The own keywords by text in an open-addressed table of at least twice their number: made with one
        // allocation, searched with a hash and a probe or two.
        size_t slots = 16;
        while (slots < 2 * dialect.GetCount())
            slots *= 2;
        std::vector<const CodeMapItem*> firstOfText(slots);
        const auto slotOf = [&firstOfText, slots](std::string_view text) {
            size_t slot = std::hash<std::string_view>()(text) & (slots - 1);
            while (firstOfText[slot] && firstOfText[slot]->upperAscii != text)
                slot = (slot + 1) & (slots - 1);
            return slot;
        };
        for (size_t i = 0; i < dialect.GetCount(); ++i) {
            const CodeMapItem* item = dialect.Item(i);
            if (item->codeLen > 0 && !item->upperAscii.empty()) {
                const size_t slot = slotOf(item->upperAscii);
                if (!firstOfText[slot])
                    firstOfText[slot] = item;
            }
        }
        std::vector<bool> recoded(common.GetCount());
        for (size_t i = 0; i < common.GetCount(); ++i) {
            const CodeMapItem& item = *common.Item(i);
            const CodeMapItem* same = item.upperAscii.empty() ? nullptr : firstOfText[slotOf(item.upperAscii)];
            recoded[i] = same && same->CmpCode(item.code.data()) != item.codeLen;
        }
        return recoded;
    }

    // Rebuilds the common section's look-up by code without the keywords that the own section gives another
    // code, and keeps the others for the look-up by text; nothing changes for a type that only adds keywords.
    void LeaveOutOverriddenCommonKeywords()
    {
        if (!common || !dialect)
            return;
        const std::vector<bool> recoded = RecodedCommonKeywords(*common, *dialect);
        for (size_t i = 0; i < common->GetCount(); ++i)
            if (!recoded[i])
                keptCommon.push_back(common->Item(i));
        overridesCommon = keptCommon.size() < common->GetCount();
        if (!overridesCommon) {
            keptCommon.clear();
            return;
        }
        keptCommonCodes = std::make_unique<CodeTrie>();
        for (CodeMapItem* item : keptCommon)
            if (item->codeLen > 0)
                keptCommonCodes->Add(item->code.data(), item->codeLen, item);
        commonCodes = keptCommonCodes.get();
    }

    // The keywords by their text, in the common section (without what the own one overrides) and in the own
    // one: only tokenising looks them up, so they are made at its first look-up rather than for every type
    // that a program's detection tries.
    struct WordTries {
        const CodeTrie* common = nullptr;
        const CodeTrie* dialect = nullptr;
        std::unique_ptr<CodeTrie> keptCommon;
    };
    const WordTries& Words() const
    {
        if (words)
            return *words;
        words = std::make_unique<WordTries>();
        words->dialect = TrieOf(dialect, CodeMapSection::Key::UpperAscii);
        if (!overridesCommon) {
            words->common = TrieOf(common, CodeMapSection::Key::UpperAscii);
            return *words;
        }
        words->keptCommon = std::make_unique<CodeTrie>();
        for (CodeMapItem* item : keptCommon) {
            const std::string& word = item->upperAscii;
            if (!word.empty())
                words->keptCommon->Add(reinterpret_cast<const unsigned char*>(word.data()), word.size(), item);
        }
        words->common = words->keptCommon.get();
        return *words;
    }

    // The sections of the other BASIC types, in table order.
    std::vector<const CodeMapSection*> OtherSections() const
    {
        std::vector<const CodeMapSection*> others;
        for (size_t i = 0; i < table.GetSectionCount(); ++i) {
            const CodeMapSection* section = table.GetSection(table.GetSectionName(i));
            if (section != common && section != dialect)
                others.push_back(section);
        }
        return others;
    }

    // The other BASIC types' keywords by their text: only tokenising looks for them, so they are gathered at
    // its first look-up rather than for every type that a program's detection tries.
    struct OtherTypeWords {
        std::vector<const CodeMapSection*> sections;   // in table order
        CodeTrie any;                   // the keywords of all of them
        WordBeginnings beginnings;
    };
    const OtherTypeWords& OtherWords() const
    {
        if (otherTypeWords)
            return *otherTypeWords;
        otherTypeWords = std::make_unique<OtherTypeWords>();
        for (const CodeMapSection* section : OtherSections()) {
            otherTypeWords->sections.push_back(section);
            for (size_t i = 0; i < section->GetCount(); ++i) {
                CodeMapItem* item = section->Item(i);
                const std::string& word = item->upperAscii;
                if (item->codeLen == 0 || word.empty())
                    continue;
                otherTypeWords->any.Add(reinterpret_cast<const unsigned char*>(word.data()), word.size(), item);
                otherTypeWords->beginnings.Add(word);
            }
        }
        return *otherTypeWords;
    }

    // Notes the first bytes of the section's codes and the beginnings of its keywords.
    void NoteBeginnings(const CodeMapSection* section)
    {
        for (size_t i = 0; section && i < section->GetCount(); ++i) {
            const CodeMapItem* item = section->Item(i);
            if (item->codeLen > 0)
                codeStarts.set(item->code[0]);
            ownWords.Add(item->upperAscii);
        }
    }

    // The items of the bytes that begin only one-byte codes, found once per run instead of once per code.
    void IndexOneByteCodes()
    {
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned char window[CodeMapItem::MaxCodeLength] = {static_cast<unsigned char>(b)};
            plainCharacters[b] = b >= 0x20 && b <= 0x7F && b != intermediate::QuoteByte && !codeStarts[b];
            plainText[b] = plainCharacters[b] && !MayStartKeyword(window[0]) && !intermediate::IsAsciiLetter(window[0]);
            oneByteOnly[b] = !(common && common->MayStartLongerCode(window[0])) &&
                             !(dialect && dialect->MayStartLongerCode(window[0]));
            if (!oneByteOnly[b] || !codeStarts[b])   // a byte that begins no code has no item
                continue;
            oneByteItems[b] = FindCode(window);
            if (oneByteItems[b])
                oneByteTraits[b] = KeywordTraits(*oneByteItems[b]);
        }
    }

    const CodeMapTable& table;
    const CodeMapSection* common;
    const CodeMapSection* dialect;
    const CodeTrie* commonCodes;
    const CodeTrie* dialectCodes;
    std::vector<CodeMapItem*> keptCommon;         // the common section without what the own one overrides
    std::unique_ptr<CodeTrie> keptCommonCodes;    // their codes
    bool overridesCommon = false;
    mutable std::unique_ptr<WordTries> words;     // made at the first look-up by text
    mutable std::unique_ptr<OtherTypeWords> otherTypeWords;   // made at the first look-up of their words
    mutable std::unordered_map<const CodeMapItem*, KeywordTraits> traits;   // of the longer codes' items used so far
    WordBeginnings ownWords;            // of the common section and the type's own
    std::bitset<256> codeStarts;        // first bytes of the codes
    std::bitset<256> oneByteOnly;       // bytes that begin no longer code
    std::array<bool, 256> plainCharacters{};
    std::array<bool, 256> plainText{};
    std::array<const CodeMapItem*, 256> oneByteItems{};
    std::array<KeywordTraits, 256> oneByteTraits{};
};
