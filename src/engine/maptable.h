// The in-memory code table: named sections of items that pair a machine code with a text,
// searched by code, by UTF-8 bytes or by text, the longest match first.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CodeMapItem {
public:
    enum { MaxCodeLength = 4 };

    CodeMapItem(const unsigned char* code, size_t len, const wxString& text, const wxString& attr);

    // Code length when the first code-length bytes of `data` equal the code; 0 otherwise.
    size_t CmpCode(const unsigned char* data) const;
    // Largest n such that the first n bytes of the code equal those of `data`; 0 when the first differs.
    size_t FindCode(const unsigned char* data) const;
    // UTF-8 length when the zero-terminated `data` begins with the item's UTF-8 bytes; 0 otherwise.
    size_t FindBytes(const unsigned char* data) const;
    // The same for `len` bytes of `data`, which need not be terminated.
    size_t FindBytes(const unsigned char* data, size_t len) const;
    // Text length when `s` begins with the (upper-case, if ignoreCase) text; 0 otherwise.
    size_t FindStr(const wxString& s, bool ignoreCase) const;
    // The same for the part of `s` that starts at `pos`.
    size_t FindStrAt(const wxString& s, size_t pos, bool ignoreCase) const;
    bool CmpStr(const wxString& s) const;
    // Plain substring test on the attribute text.
    bool FindAttr(const wxString& word) const;

    std::array<unsigned char, MaxCodeLength> code;
    size_t codeLen;
    wxString text;
    wxString upperText;
    wxString attr;
    std::string utf8;   // the text as UTF-8; empty when it cannot be encoded
    size_t utf8Len;
};

class CodeMapSection {
public:
    explicit CodeMapSection(const wxString& name);

    bool CmpSection(const wxString& name) const;
    void AddItem(const CodeMapItem* item);   // takes ownership
    void AddItem(const unsigned char* code, size_t len, const wxString& text, const wxString& attr);

    // Best item by CmpCode; `data` must hold at least four readable bytes.
    CodeMapItem* FindByCode(const unsigned char* data, const wxString& attr, bool flag) const;
    // Best item by FindBytes on zero-terminated `data`.
    CodeMapItem* FindByBytes(const unsigned char* data, const wxString& attr, bool flag) const;
    CodeMapItem* FindByBytes(const unsigned char* data, size_t len, const wxString& attr, bool flag) const;
    // Best item by FindStr; with ignoreCase the caller has upper-cased `s`.
    CodeMapItem* FindByStr(const wxString& s, bool ignoreCase, const wxString& attr, bool flag) const;
    CodeMapItem* FindByStrAt(const wxString& s, size_t pos, bool ignoreCase, const wxString& attr,
                             bool flag) const;

    size_t GetCount() const { return items.size(); }
    CodeMapItem* Item(size_t index) const { return items[index].get(); }
    const wxString& GetName() const { return name; }

private:
    using Candidates = std::vector<CodeMapItem*>;

    // Longest match wins, the first of equal length; the attribute filter applies when attr is not empty.
    template <typename MatchLength>
    CodeMapItem* SelectBest(const Candidates& candidates, const wxString& attr, bool flag,
                            MatchLength matchLength) const;
    void IndexByCode(CodeMapItem* item);
    const Candidates& CandidatesForCode(const unsigned char* data) const;
    const Candidates& CandidatesForChar(const std::unordered_map<wxUniChar::value_type, Candidates>& index,
                                        wxUniChar::value_type c) const;

    wxString name;
    std::vector<std::unique_ptr<CodeMapItem>> items;
    // Items in section order, indexed by what a match must begin with, so that a lookup only looks at
    // items that can match.
    std::array<Candidates, 256> byFirstCodeByte;
    // For a first byte that also begins longer codes (the 0xFF of two-byte function tokens), the candidates
    // by the first two bytes: its one-byte items and the longer items with that second byte, in section order.
    std::array<std::unique_ptr<std::array<Candidates, 256>>, 256> byFirstTwoCodeBytes;
    std::array<Candidates, 256> byFirstUtf8Byte;
    std::unordered_map<wxUniChar::value_type, Candidates> byFirstChar;
    std::unordered_map<wxUniChar::value_type, Candidates> byFirstUpperChar;
};

class CodeMapTable {
public:
    CodeMapTable();

    void AddSection(const wxString& name);
    void AddItem(const unsigned char* code, size_t len, const wxString& text, const wxString& attr);
    // Makes the named section current; when there is none, returns false and keeps the current one.
    bool FindSection(const wxString& name);
    // Makes the named section current, or no section at all when there is none of that name.
    bool SelectSection(const wxString& name);
    // The named section, or null; the current section does not change.
    CodeMapSection* GetSection(const wxString& name) const;
    CodeMapSection* GetCurrentSection() const { return current; }
    size_t GetSectionCount() const { return sections.size(); }
    const wxString& GetSectionName(size_t index) const;
    void GetAllSectionNames(wxArrayString& names) const;

    CodeMapItem* FindByCode(const unsigned char* data, const wxString& attr, bool flag) const;
    CodeMapItem* FindByBytes(const unsigned char* data, const wxString& attr, bool flag) const;
    CodeMapItem* FindByStr(const wxString& s, bool ignoreCase, const wxString& attr, bool flag) const;
    CodeMapItem* FindByCodeInAllSections(const unsigned char* data, const wxString& attr, bool flag) const;
    CodeMapItem* FindByStrInAllSections(const wxString& s, bool ignoreCase, const wxString& attr,
                                        bool flag) const;

private:
    std::vector<std::unique_ptr<CodeMapSection>> sections;
    CodeMapSection* current;
};
