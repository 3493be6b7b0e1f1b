// The in-memory code table and its lookups. Each section files its items in tries by what a match is made
// of (code bytes, UTF-8 bytes, Ascii text), so a lookup takes one step per byte of its longest match, and the
// first item in section order still wins among matches of equal length.
#include "maptable.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

// The text one byte per character when every character is below U+0100; empty otherwise.
std::string AsciiFormOf(std::string_view utf8)
{
    // Most texts are plain ASCII, which is its own form.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    std::string ascii;
    ascii.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            ascii += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
            ascii += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            return std::string();
        }
    }
    return ascii;
}

std::string AsciiUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// --- CodeMapItem ---

CodeMapItem::CodeMapItem(const unsigned char* bytes, size_t len, std::string_view t, std::string_view a)
    : code{}, codeLen(std::min<size_t>(len, MaxCodeLength)), text(t), attr(a), ascii(AsciiFormOf(t)),
      upperAscii(AsciiUpper(ascii))
{
    if (codeLen > 0)
        std::memcpy(code.data(), bytes, codeLen);
}

size_t CodeMapItem::CmpCode(const unsigned char* data) const
{
    if (codeLen == 0 || std::memcmp(code.data(), data, codeLen) != 0)
        return 0;
    return codeLen;
}

size_t CodeMapItem::FindCode(const unsigned char* data) const
{
    size_t n = 0;
    while (n < codeLen && code[n] == data[n])
        ++n;
    return n;
}

size_t CodeMapItem::FindBytes(const unsigned char* data) const
{
    return FindBytes(data, std::strlen(reinterpret_cast<const char*>(data)));
}

size_t CodeMapItem::FindBytes(const unsigned char* data, size_t len) const
{
    if (text.empty() || text.size() > len || std::memcmp(text.data(), data, text.size()) != 0)
        return 0;
    return text.size();
}

size_t CodeMapItem::FindStr(const std::string& s, bool ignoreCase) const
{
    return FindStrAt(s, 0, ignoreCase);
}

size_t CodeMapItem::FindStrAt(const std::string& s, size_t pos, bool ignoreCase) const
{
    const std::string& wanted = ignoreCase ? upperAscii : ascii;
    const size_t len = wanted.length();
    if (len == 0 || pos > s.length() || s.length() - pos < len)
        return 0;
    return s.compare(pos, len, wanted) == 0 ? len : 0;
}

bool CodeMapItem::CmpStr(const std::string& s) const
{
    return s == text;
}

bool CodeMapItem::FindAttr(std::string_view word) const
{
    return attr.find(word) != std::string::npos;
}

// --- CodeMapSection ---

struct CodeMapSection::Index {
    std::bitset<256> codeStarts;     // first bytes of any code
    std::bitset<256> longerStarts;   // first bytes of the codes longer than one byte
    // The tries made so far, one per key and attribute filter; a program's lookups use three or four.
    struct Filtered {
        Key key;
        std::string attr;
        bool flag;
        std::unique_ptr<CodeTrie> trie;
    };
    std::vector<Filtered> tries;
};

CodeMapSection::CodeMapSection(const std::string& n) : name(n) {}

CodeMapSection::~CodeMapSection() = default;

bool CodeMapSection::CmpSection(const std::string& n) const
{
    return n == name;
}

void CodeMapSection::AddItem(const CodeMapItem* item)
{
    handedItems.emplace_back(const_cast<CodeMapItem*>(item));
    items.push_back(handedItems.back().get());
    index.reset();
}

void CodeMapSection::AddItem(const unsigned char* code, size_t len, std::string_view text, std::string_view attr)
{
    // A full block is never grown, which would move its items: the next one, twice as large, takes over.
    if (madeItems.empty() || madeItems.back().size() == madeItems.back().capacity()) {
        const size_t blockSize = madeItems.empty() ? 1 : 2 * madeItems.back().capacity();
        madeItems.emplace_back().reserve(blockSize);
    }
    items.push_back(&madeItems.back().emplace_back(code, len, text, attr));
    index.reset();
}

const CodeMapSection::Index& CodeMapSection::Indexed() const
{
    if (index)
        return *index;
    index = std::make_unique<Index>();
    for (const CodeMapItem* item : items) {
        if (item->codeLen == 0)
            continue;
        index->codeStarts.set(item->code[0]);
        if (item->codeLen > 1)
            index->longerStarts.set(item->code[0]);
    }
    return *index;
}

namespace {

// The bytes an item is filed under for a kind of lookup; empty when that lookup cannot find it. An item
// without a code (a bad code field in the table file) is unreachable: found by its text it would turn a
// character or keyword into nothing.
std::string_view KeyOf(const CodeMapItem& item, CodeMapSection::Key key)
{
    using Key = CodeMapSection::Key;
    if (item.codeLen == 0)
        return std::string_view();
    switch (key) {
    case Key::Code:
        return std::string_view(reinterpret_cast<const char*>(item.code.data()), item.codeLen);
    case Key::Utf8:
        return item.text;
    case Key::Ascii:
        return item.ascii;
    case Key::UpperAscii:
        return item.upperAscii;
    }
    return std::string_view();
}

}  // namespace

const CodeTrie& CodeMapSection::TrieFor(Key key, const std::string& attr, bool flag) const
{
    Indexed();
    Index& filed = *index;
    // Without a filter every item passes, whatever the flag says.
    flag = flag || attr.empty();
    for (const Index::Filtered& made : filed.tries)
        if (made.key == key && made.flag == flag && made.attr == attr)
            return *made.trie;
    auto trie = std::make_unique<CodeTrie>();
    for (CodeMapItem* item : items) {
        if (!attr.empty() && item->FindAttr(attr) != flag)
            continue;
        const std::string_view bytes = KeyOf(*item, key);
        if (!bytes.empty())
            trie->Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), item);
    }
    filed.tries.push_back({key, attr, flag, std::move(trie)});
    return *filed.tries.back().trie;
}

bool CodeMapSection::MayStartCode(unsigned char first) const
{
    return !items.empty() && Indexed().codeStarts[first];
}

bool CodeMapSection::MayStartLongerCode(unsigned char first) const
{
    return !items.empty() && Indexed().longerStarts[first];
}

// Each lookup takes the longest match; of matches of equal length, the first in section order that passes
// the attribute filter (the trie keeps the first item filed under a key).
CodeMapItem* CodeMapSection::FindByCode(const unsigned char* data, const std::string& attr, bool flag) const
{
    if (!MayStartCode(data[0]))
        return nullptr;
    return TrieFor(Key::Code, attr, flag).Longest(data, CodeMapItem::MaxCodeLength);
}

CodeMapItem* CodeMapSection::FindByBytes(const unsigned char* data, const std::string& attr, bool flag) const
{
    return FindByBytes(data, std::strlen(reinterpret_cast<const char*>(data)), attr, flag);
}

CodeMapItem* CodeMapSection::FindByBytes(const unsigned char* data, size_t len, const std::string& attr,
                                         bool flag) const
{
    if (len == 0 || items.empty())
        return nullptr;
    return TrieFor(Key::Utf8, attr, flag).Longest(data, len);
}

CodeMapItem* CodeMapSection::FindByStr(const std::string& s, bool ignoreCase, const std::string& attr,
                                       bool flag) const
{
    return FindByStrAt(s, 0, ignoreCase, attr, flag);
}

CodeMapItem* CodeMapSection::FindByStrAt(const std::string& s, size_t pos, bool ignoreCase,
                                         const std::string& attr, bool flag) const
{
    if (pos >= s.length() || items.empty())
        return nullptr;
    return TrieFor(ignoreCase ? Key::UpperAscii : Key::Ascii, attr, flag)
        .Longest(reinterpret_cast<const unsigned char*>(s.data()) + pos, s.length() - pos);
}

// --- CodeMapTable ---

CodeMapTable::CodeMapTable() : current(nullptr) {}

void CodeMapTable::AddSection(const std::string& name)
{
    if (FindSection(name))
        return;
    sections.push_back(std::make_unique<CodeMapSection>(name));
    current = sections.back().get();
    byName.emplace(name, current);
}

void CodeMapTable::AddItem(const unsigned char* code, size_t len, std::string_view text, std::string_view attr)
{
    if (current)
        current->AddItem(code, len, text, attr);
}

bool CodeMapTable::FindSection(const std::string& name)
{
    CodeMapSection* section = GetSection(name);
    if (!section)
        return false;
    current = section;
    return true;
}

bool CodeMapTable::SelectSection(const std::string& name)
{
    current = GetSection(name);
    return current != nullptr;
}

CodeMapSection* CodeMapTable::GetSection(const std::string& name) const
{
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

const std::string& CodeMapTable::GetSectionName(size_t index) const
{
    return sections[index]->GetName();
}

void CodeMapTable::GetAllSectionNames(std::vector<std::string>& names) const
{
    for (const auto& section : sections)
        names.push_back(section->GetName());
}

CodeMapItem* CodeMapTable::FindByCode(const unsigned char* data, const std::string& attr, bool flag) const
{
    return current ? current->FindByCode(data, attr, flag) : nullptr;
}

CodeMapItem* CodeMapTable::FindByBytes(const unsigned char* data, const std::string& attr, bool flag) const
{
    return current ? current->FindByBytes(data, attr, flag) : nullptr;
}

CodeMapItem* CodeMapTable::FindByStr(const std::string& s, bool ignoreCase, const std::string& attr,
                                     bool flag) const
{
    if (!current)
        return nullptr;
    return current->FindByStr(ignoreCase ? AsciiUpper(s) : s, ignoreCase, attr, flag);
}

CodeMapItem* CodeMapTable::FindByCodeInAllSections(const unsigned char* data, const std::string& attr,
                                                   bool flag) const
{
    for (const auto& section : sections)
        if (CodeMapItem* item = section->FindByCode(data, attr, flag))
            return item;
    return nullptr;
}

CodeMapItem* CodeMapTable::FindByStrInAllSections(const std::string& s, bool ignoreCase, const std::string& attr,
                                                  bool flag) const
{
    const std::string wanted = ignoreCase ? AsciiUpper(s) : s;
    for (const auto& section : sections)
        if (CodeMapItem* item = section->FindByStr(wanted, ignoreCase, attr, flag))
            return item;
    return nullptr;
}
