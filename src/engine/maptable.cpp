// The in-memory code table and its lookups. Each section indexes its items by what a match must begin
// with (first code bytes, first UTF-8 byte, first character), so a lookup only examines items that can
// match, while the selection rule still sees them in section order.
#include "maptable.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

// The text one byte per character when every character is below U+0100; empty otherwise.
std::string AsciiFormOf(const std::string& utf8)
{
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

CodeMapItem::CodeMapItem(const unsigned char* bytes, size_t len, const std::string& t, const std::string& a)
    : code{}, codeLen(std::min<size_t>(len, MaxCodeLength)), text(t), upperText(AsciiUpper(t)), attr(a),
      ascii(AsciiFormOf(t)), upperAscii(AsciiUpper(ascii)), utf8(t), utf8Len(utf8.size())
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
    if (utf8Len == 0 || utf8Len > len || std::memcmp(utf8.data(), data, utf8Len) != 0)
        return 0;
    return utf8Len;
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

bool CodeMapItem::FindAttr(const std::string& word) const
{
    return attr.find(word) != std::string::npos;
}

// --- CodeMapSection ---

// One filing per kind of lookup. One-byte codes are filed by their byte, longer codes by their first two
// bytes: a longer match always beats a one-byte one, so a lookup asks the longer codes first and the
// one-byte codes only when none matched.
struct CodeMapSection::Index {
    Filing oneByteCodes;
    Filing longerCodes;
    Filing byFirstUtf8Byte;
    Filing byFirstChar;        // by the first byte of the Ascii text
    Filing byFirstUpperChar;   // by the first byte of the upper-case Ascii text
    std::bitset<256> codeStarts;     // first bytes of any code
    std::bitset<256> longerStarts;   // first bytes of the longer codes
};

CodeMapSection::CodeMapSection(const std::string& n) : name(n) {}

CodeMapSection::~CodeMapSection() = default;

bool CodeMapSection::CmpSection(const std::string& n) const
{
    return n == name;
}

void CodeMapSection::AddItem(const CodeMapItem* item)
{
    items.emplace_back(const_cast<CodeMapItem*>(item));
    index.reset();
}

void CodeMapSection::AddItem(const unsigned char* code, size_t len, const std::string& text,
                             const std::string& attr)
{
    AddItem(new CodeMapItem(code, len, text, attr));
}

const CodeMapSection::Index& CodeMapSection::Indexed() const
{
    if (index)
        return *index;
    index = std::make_unique<Index>();
    for (const auto& owned : items) {
        CodeMapItem* item = owned.get();
        // An item without a code (a bad code field in the table file) is unreachable: found by its text it
        // would turn a character or keyword into nothing.
        if (item->codeLen == 0)
            continue;
        index->codeStarts.set(item->code[0]);
        if (item->codeLen == 1) {
            index->oneByteCodes.push_back({item->code[0], item});
        } else {
            index->longerStarts.set(item->code[0]);
            index->longerCodes.push_back({static_cast<unsigned>(item->code[0] << 8 | item->code[1]), item});
        }
        if (item->utf8Len > 0)
            index->byFirstUtf8Byte.push_back({static_cast<unsigned char>(item->utf8[0]), item});
        if (!item->ascii.empty()) {
            index->byFirstChar.push_back({static_cast<unsigned char>(item->ascii[0]), item});
            index->byFirstUpperChar.push_back({static_cast<unsigned char>(item->upperAscii[0]), item});
        }
    }
    // A stable sort keeps the items of one key in section order, which the selection rule depends on.
    for (Filing* filing : {&index->oneByteCodes, &index->longerCodes, &index->byFirstUtf8Byte, &index->byFirstChar,
                           &index->byFirstUpperChar}) {
        std::stable_sort(filing->begin(), filing->end(),
                         [](const Filed& a, const Filed& b) { return a.key < b.key; });
        filing->shrink_to_fit();
    }
    return *index;
}

bool CodeMapSection::MayStartCode(unsigned char first) const
{
    return !items.empty() && Indexed().codeStarts[first];
}

bool CodeMapSection::MayStartLongerCode(unsigned char first) const
{
    return !items.empty() && Indexed().longerStarts[first];
}

CodeMapSection::Candidates CodeMapSection::FiledUnder(const Filing& filing, unsigned key)
{
    const auto range = std::equal_range(filing.begin(), filing.end(), Filed{key, nullptr},
                                        [](const Filed& a, const Filed& b) { return a.key < b.key; });
    return {filing.data() + (range.first - filing.begin()), filing.data() + (range.second - filing.begin())};
}

template <typename MatchLength>
CodeMapItem* CodeMapSection::SelectBest(Candidates candidates, const std::string& attr, bool flag,
                                        MatchLength matchLength) const
{
    CodeMapItem* best = nullptr;
    size_t bestLength = 0;
    for (const Filed* filed = candidates.first; filed != candidates.last; ++filed) {
        CodeMapItem* item = filed->item;
        const size_t length = matchLength(*item);
        if (length <= bestLength)
            continue;
        if (!attr.empty() && item->FindAttr(attr) != flag)
            continue;
        best = item;
        bestLength = length;
    }
    return best;
}

CodeMapItem* CodeMapSection::FindByCode(const unsigned char* data, const std::string& attr, bool flag) const
{
    if (!MayStartCode(data[0]))
        return nullptr;
    const Index& filed = Indexed();
    const auto matchLength = [data](const CodeMapItem& item) { return item.CmpCode(data); };
    if (filed.longerStarts[data[0]])
        if (CodeMapItem* item =
                SelectBest(FiledUnder(filed.longerCodes, data[0] << 8 | data[1]), attr, flag, matchLength))
            return item;
    return SelectBest(FiledUnder(filed.oneByteCodes, data[0]), attr, flag, matchLength);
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
    return SelectBest(FiledUnder(Indexed().byFirstUtf8Byte, data[0]), attr, flag,
                      [data, len](const CodeMapItem& item) { return item.FindBytes(data, len); });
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
    const Index& filed = Indexed();
    return SelectBest(FiledUnder(ignoreCase ? filed.byFirstUpperChar : filed.byFirstChar,
                                 static_cast<unsigned char>(s[pos])),
                      attr, flag,
                      [&s, pos, ignoreCase](const CodeMapItem& item) { return item.FindStrAt(s, pos, ignoreCase); });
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

void CodeMapTable::AddItem(const unsigned char* code, size_t len, const std::string& text, const std::string& attr)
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
