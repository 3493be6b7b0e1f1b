// The in-memory code table and its lookups. Each section indexes its items by what a match must begin
// with (first code byte, first UTF-8 byte, first character), so a lookup only examines items that can
// match, while the selection rule still sees them in section order.
#include "maptable.h"

#include <algorithm>
#include <cstring>

namespace {

std::string EncodeUtf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

}  // namespace

// --- CodeMapItem ---

CodeMapItem::CodeMapItem(const unsigned char* bytes, size_t len, const wxString& t, const wxString& a)
    : code{}, codeLen(std::min<size_t>(len, MaxCodeLength)), text(t), upperText(t.Upper()), attr(a),
      utf8(EncodeUtf8(t)), utf8Len(utf8.size())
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

size_t CodeMapItem::FindStr(const wxString& s, bool ignoreCase) const
{
    return FindStrAt(s, 0, ignoreCase);
}

size_t CodeMapItem::FindStrAt(const wxString& s, size_t pos, bool ignoreCase) const
{
    const wxString& wanted = ignoreCase ? upperText : text;
    const size_t len = wanted.length();
    if (len == 0 || pos > s.length() || s.length() - pos < len)
        return 0;
    return s.compare(pos, len, wanted) == 0 ? len : 0;
}

bool CodeMapItem::CmpStr(const wxString& s) const
{
    return s == text;
}

bool CodeMapItem::FindAttr(const wxString& word) const
{
    return attr.find(word) != wxString::npos;
}

// --- CodeMapSection ---

CodeMapSection::CodeMapSection(const wxString& n) : name(n) {}

bool CodeMapSection::CmpSection(const wxString& n) const
{
    return n == name;
}

void CodeMapSection::AddItem(const CodeMapItem* item)
{
    items.emplace_back(const_cast<CodeMapItem*>(item));
    CodeMapItem* added = items.back().get();
    // An item without a code (a bad code field in the table file) is unreachable: found by its text it
    // would turn a character or keyword into nothing.
    if (added->codeLen == 0)
        return;
    IndexByCode(added);
    if (added->utf8Len > 0)
        byFirstUtf8Byte[static_cast<unsigned char>(added->utf8[0])].push_back(added);
    if (!added->text.empty()) {
        byFirstChar[added->text[0].GetValue()].push_back(added);
        byFirstUpperChar[added->upperText[0].GetValue()].push_back(added);
    }
}

void CodeMapSection::AddItem(const unsigned char* code, size_t len, const wxString& text, const wxString& attr)
{
    AddItem(new CodeMapItem(code, len, text, attr));
}

void CodeMapSection::IndexByCode(CodeMapItem* item)
{
    const unsigned char first = item->code[0];
    auto& bySecond = byFirstTwoCodeBytes[first];
    if (item->codeLen > 1 && !bySecond) {
        // The first longer code of this first byte: every second byte starts with the one-byte items so far.
        bySecond = std::make_unique<std::array<Candidates, 256>>();
        for (Candidates& candidates : *bySecond)
            candidates = byFirstCodeByte[first];
    }
    byFirstCodeByte[first].push_back(item);
    if (!bySecond)
        return;
    if (item->codeLen == 1) {
        for (Candidates& candidates : *bySecond)
            candidates.push_back(item);
    } else {
        (*bySecond)[item->code[1]].push_back(item);
    }
}

const CodeMapSection::Candidates& CodeMapSection::CandidatesForCode(const unsigned char* data) const
{
    const auto& bySecond = byFirstTwoCodeBytes[data[0]];
    return bySecond ? (*bySecond)[data[1]] : byFirstCodeByte[data[0]];
}

template <typename MatchLength>
CodeMapItem* CodeMapSection::SelectBest(const Candidates& candidates, const wxString& attr, bool flag,
                                        MatchLength matchLength) const
{
    CodeMapItem* best = nullptr;
    size_t bestLength = 0;
    for (CodeMapItem* item : candidates) {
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

const CodeMapSection::Candidates& CodeMapSection::CandidatesForChar(
    const std::unordered_map<wxUniChar::value_type, Candidates>& index, wxUniChar::value_type c) const
{
    static const Candidates none;
    const auto found = index.find(c);
    return found == index.end() ? none : found->second;
}

CodeMapItem* CodeMapSection::FindByCode(const unsigned char* data, const wxString& attr, bool flag) const
{
    return SelectBest(CandidatesForCode(data), attr, flag,
                      [data](const CodeMapItem& item) { return item.CmpCode(data); });
}

CodeMapItem* CodeMapSection::FindByBytes(const unsigned char* data, const wxString& attr, bool flag) const
{
    return FindByBytes(data, std::strlen(reinterpret_cast<const char*>(data)), attr, flag);
}

CodeMapItem* CodeMapSection::FindByBytes(const unsigned char* data, size_t len, const wxString& attr,
                                         bool flag) const
{
    if (len == 0)
        return nullptr;
    return SelectBest(byFirstUtf8Byte[data[0]], attr, flag,
                      [data, len](const CodeMapItem& item) { return item.FindBytes(data, len); });
}

CodeMapItem* CodeMapSection::FindByStr(const wxString& s, bool ignoreCase, const wxString& attr, bool flag) const
{
    return FindByStrAt(s, 0, ignoreCase, attr, flag);
}

CodeMapItem* CodeMapSection::FindByStrAt(const wxString& s, size_t pos, bool ignoreCase, const wxString& attr,
                                         bool flag) const
{
    if (pos >= s.length())
        return nullptr;
    const auto& index = ignoreCase ? byFirstUpperChar : byFirstChar;
    return SelectBest(CandidatesForChar(index, s[pos].GetValue()), attr, flag,
                      [&s, pos, ignoreCase](const CodeMapItem& item) { return item.FindStrAt(s, pos, ignoreCase); });
}

// --- CodeMapTable ---

CodeMapTable::CodeMapTable() : current(nullptr) {}

void CodeMapTable::AddSection(const wxString& name)
{
    if (FindSection(name))
        return;
    sections.push_back(std::make_unique<CodeMapSection>(name));
    current = sections.back().get();
}

void CodeMapTable::AddItem(const unsigned char* code, size_t len, const wxString& text, const wxString& attr)
{
    if (current)
        current->AddItem(code, len, text, attr);
}

bool CodeMapTable::FindSection(const wxString& name)
{
    CodeMapSection* section = GetSection(name);
    if (!section)
        return false;
    current = section;
    return true;
}

bool CodeMapTable::SelectSection(const wxString& name)
{
    current = GetSection(name);
    return current != nullptr;
}

CodeMapSection* CodeMapTable::GetSection(const wxString& name) const
{
    for (const auto& section : sections)
        if (section->CmpSection(name))
            return section.get();
    return nullptr;
}

const wxString& CodeMapTable::GetSectionName(size_t index) const
{
    return sections[index]->GetName();
}

void CodeMapTable::GetAllSectionNames(wxArrayString& names) const
{
    for (const auto& section : sections)
        names.Add(section->GetName());
}

CodeMapItem* CodeMapTable::FindByCode(const unsigned char* data, const wxString& attr, bool flag) const
{
    return current ? current->FindByCode(data, attr, flag) : nullptr;
}

CodeMapItem* CodeMapTable::FindByBytes(const unsigned char* data, const wxString& attr, bool flag) const
{
    return current ? current->FindByBytes(data, attr, flag) : nullptr;
}

CodeMapItem* CodeMapTable::FindByStr(const wxString& s, bool ignoreCase, const wxString& attr, bool flag) const
{
    if (!current)
        return nullptr;
    return current->FindByStr(ignoreCase ? s.Upper() : s, ignoreCase, attr, flag);
}

CodeMapItem* CodeMapTable::FindByCodeInAllSections(const unsigned char* data, const wxString& attr, bool flag) const
{
    for (const auto& section : sections)
        if (CodeMapItem* item = section->FindByCode(data, attr, flag))
            return item;
    return nullptr;
}

CodeMapItem* CodeMapTable::FindByStrInAllSections(const wxString& s, bool ignoreCase, const wxString& attr,
                                                  bool flag) const
{
    const wxString wanted = ignoreCase ? s.Upper() : s;
    for (const auto& section : sections)
        if (CodeMapItem* item = section->FindByStr(wanted, ignoreCase, attr, flag))
            return item;
    return nullptr;
}
