// The in-memory code table: named sections of items that pair a machine code with a text,
// searched by code, by UTF-8 bytes or by Ascii text, the longest match first. Texts and names are UTF-8.
#pragma once

#include "code_trie.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CodeMapItem {
public:
    enum { MaxCodeLength = 4 };

    CodeMapItem(const unsigned char* code, size_t len, std::string_view text, std::string_view attr);

    // Code length when the first code-length bytes of `data` equal the code; 0 otherwise.
    size_t CmpCode(const unsigned char* data) const;
    // Largest n such that the first n bytes of the code equal those of `data`; 0 when the first differs.
    size_t FindCode(const unsigned char* data) const;
    // UTF-8 length when the zero-terminated `data` begins with the item's UTF-8 bytes; 0 otherwise.
    size_t FindBytes(const unsigned char* data) const;
    // The same for `len` bytes of `data`, which need not be terminated.
    size_t FindBytes(const unsigned char* data, size_t len) const;
    // Text length when the Ascii text `s` (one byte per character) begins with the item's text (upper-case,
    // if ignoreCase); 0 otherwise, and always 0 for a text with a character that Ascii text cannot hold.
    size_t FindStr(const std::string& s, bool ignoreCase) const;
    // The same for the part of `s` that starts at `pos`.
    size_t FindStrAt(const std::string& s, size_t pos, bool ignoreCase) const;
    bool CmpStr(const std::string& s) const;
    // Whether Ascii text can hold the text: every character is below U+0100.
    bool HasAsciiForm() const { return text.empty() || !ascii.empty(); }
    // Plain substring test on the attribute text.
    bool FindAttr(std::string_view word) const;

    std::array<unsigned char, MaxCodeLength> code;
    size_t codeLen;
    std::string text;        // UTF-8
    std::string attr;
    std::string ascii;       // the text one byte per character (ISO-8859-1); empty when it has no such form
    std::string upperAscii;  // the same with ASCII letters in upper case
};

class CodeMapSection {
public:
    explicit CodeMapSection(const std::string& name);
    ~CodeMapSection();

    bool CmpSection(const std::string& name) const;
    void AddItem(const CodeMapItem* item);   // takes ownership
    void AddItem(const unsigned char* code, size_t len, std::string_view text, std::string_view attr);

    // Best item by CmpCode; `data` must hold at least four readable bytes.
    CodeMapItem* FindByCode(const unsigned char* data, const std::string& attr, bool flag) const;
    // Best item by FindBytes on zero-terminated `data`.
    CodeMapItem* FindByBytes(const unsigned char* data, const std::string& attr, bool flag) const;
    CodeMapItem* FindByBytes(const unsigned char* data, size_t len, const std::string& attr, bool flag) const;
    // Best item by FindStr; with ignoreCase the caller has upper-cased `s`.
    CodeMapItem* FindByStr(const std::string& s, bool ignoreCase, const std::string& attr, bool flag) const;
    CodeMapItem* FindByStrAt(const std::string& s, size_t pos, bool ignoreCase, const std::string& attr,
                             bool flag) const;

    // False when no code of the section begins with `first`, so that a code look-up there finds nothing.
    bool MayStartCode(unsigned char first) const;
    // False when every code that begins with `first` is one byte long.
    bool MayStartLongerCode(unsigned char first) const;

    size_t GetCount() const { return items.size(); }
    CodeMapItem* Item(size_t index) const { return items[index]; }
    const std::string& GetName() const { return name; }

    // What a lookup matches its text against: the code, the UTF-8 bytes, the Ascii text or its upper-case form.
    enum class Key { Code, Utf8, Ascii, UpperAscii };
    // The trie of the items that pass the attribute filter (as in the Find functions), keyed by `key`; made at
    // its first use and kept while no item is added. Callers that look up every character keep it.
    const CodeTrie& TrieFor(Key key, const std::string& attr, bool flag) const;

private:
    struct Index;
    // The index, made now when items were added since it was last made.
    const Index& Indexed() const;

    std::string name;
    // Every item in section order. Those that the section makes are kept in blocks that never move once
    // made, so that loading a table makes a few allocations rather than one per item; those handed over
    // are kept apart.
    std::vector<CodeMapItem*> items;
    std::vector<std::vector<CodeMapItem>> madeItems;
    std::vector<std::unique_ptr<CodeMapItem>> handedItems;
    // Tries of the items by what a match must begin with, so that a lookup takes one step per byte of its
    // match. They are made at the first lookup after items were added, so that loading a table costs one
    // pass over its items, and their size follows the number of items, so that a table of many small
    // sections stays small.
    mutable std::unique_ptr<Index> index;
};

class CodeMapTable {
public:
    CodeMapTable();

    void AddSection(const std::string& name);
    void AddItem(const unsigned char* code, size_t len, std::string_view text, std::string_view attr);
    // Makes the named section current; when there is none, returns false and keeps the current one.
    bool FindSection(const std::string& name);
    // Makes the named section current, or no section at all when there is none of that name.
    bool SelectSection(const std::string& name);
    // The named section, or null; the current section does not change.
    CodeMapSection* GetSection(const std::string& name) const;
    CodeMapSection* GetCurrentSection() const { return current; }
    size_t GetSectionCount() const { return sections.size(); }
    const std::string& GetSectionName(size_t index) const;
    void GetAllSectionNames(std::vector<std::string>& names) const;

    CodeMapItem* FindByCode(const unsigned char* data, const std::string& attr, bool flag) const;
    CodeMapItem* FindByBytes(const unsigned char* data, const std::string& attr, bool flag) const;
    CodeMapItem* FindByStr(const std::string& s, bool ignoreCase, const std::string& attr, bool flag) const;
    CodeMapItem* FindByCodeInAllSections(const unsigned char* data, const std::string& attr, bool flag) const;
    CodeMapItem* FindByStrInAllSections(const std::string& s, bool ignoreCase, const std::string& attr,
                                        bool flag) const;

private:
    std::vector<std::unique_ptr<CodeMapSection>> sections;
    std::unordered_map<std::string, CodeMapSection*> byName;
    CodeMapSection* current;
};
