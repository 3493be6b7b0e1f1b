// Reading a code table file into classified lines: the decoding of its bytes, the split into trimmed
// lines and what each line is (blank, comment, section header, entry, or a line without a comma).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names of the two code table files in the data folder.
inline constexpr char CharTableFileName[] = "char_code.dat";
inline constexpr char BasicTableFileName[] = "basic_code.dat";

// Longest code an entry keeps, in bytes.
constexpr size_t TableCodeMaxLength = 4;

enum class TableEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian, Iso8859_1 };

// How the bytes of a table file were read.
struct TableDecoding {
    std::optional<TableEncoding> byteOrderMark;   // the encoding a byte order mark named, if the file has one
    TableEncoding usedEncoding = TableEncoding::Utf8;
    // When the bytes were taken for UTF-8 and were not: the line (from 1) of the first byte that is not.
    unsigned long firstInvalidUtf8Line = 0;
};

// The two table syntaxes differ in two points.
struct TableSyntax {
    bool allowEmptySectionName;   // "[]" names a section (the common section of the BASIC table)
    bool quotedText;              // the text is written in single quotes (the character table)
};
constexpr TableSyntax BasicTableSyntax{true, false};
constexpr TableSyntax CharTableSyntax{false, true};

enum class TableLineKind { Blank, Comment, SectionHeader, Entry, NoComma };

// The fields of an entry line: code, text, attributes.
struct TableEntry {
    std::string codeField;    // the text before the first comma, trimmed
    std::array<unsigned char, TableCodeMaxLength> code{};
    size_t codeLength = 0;    // bytes of `code` in use; 0 when the code field is not hexadecimal
    int hexByteCount = 0;     // what HexStrToBytes returned for the code field
    bool validCode = false;
    std::string text;
    std::string attributes;   // the text after the second comma, trimmed; empty without one
};

struct TableLine {
    unsigned long number = 0;   // from 1
    TableLineKind kind = TableLineKind::Blank;
    std::string text;           // the line, trimmed
    std::string sectionName;    // of a section header
    TableEntry entry;           // of an entry
};

// An entry line's fields as views into the line, for a loader that keeps none of the file's text.
struct TableEntryView {
    std::string_view codeField;
    std::array<unsigned char, TableCodeMaxLength> code{};
    size_t codeLength = 0;
    int hexByteCount = 0;
    std::string_view text;
    std::string_view attributes;
};

// A line as views into the decoded text: what TableLine holds, without copies.
struct TableLineView {
    TableLineKind kind = TableLineKind::Blank;
    std::string_view text;
    std::string_view sectionName;
    TableEntryView entry;
};

struct TableFile {
    TableDecoding decoding;
    std::vector<TableLine> lines;   // every line of the file, blank ones included
};

// Decodes a whole table file into UTF-8 text. A byte order mark selects UTF-8, UTF-32 or UTF-16 in either
// byte order; a marked text that does not decode is read as ISO-8859-1 after the mark. Without a mark the
// file is UTF-8 when it all is well-formed UTF-8, else ISO-8859-1.
std::string DecodeTableFile(std::string_view bytes, TableDecoding& decoding);
std::string DecodeTableFile(const std::vector<unsigned char>& bytes, TableDecoding& decoding);

// Decodes and splits a table file and calls `visit` with each of its lines, numbered from 1, classified; the
// views last until `visit` returns.
void ForEachTableLine(std::string_view bytes, const TableSyntax& syntax, TableDecoding& decoding,
                      const std::function<void(unsigned long number, const TableLineView& line)>& visit);

// Decodes and splits a table file and calls `visit` with the name of each of its section headers, in order: the
// sections that ForEachTableLine finds, without reading the entries.
void ForEachSectionName(std::string_view bytes, const TableSyntax& syntax, TableDecoding& decoding,
                        const std::function<void(std::string_view name)>& visit);

// Decodes and splits a table file and classifies each of its lines.
TableFile ReadTableFile(const std::vector<unsigned char>& bytes, const TableSyntax& syntax);

// Reads a hexadecimal code as strtoul does in base 16 (leading white space, a sign and a 0x prefix pass).
// Returns 0 when the text is empty or not all of it is read; else the code length 1 to 4 that the value
// needs, after setting `buf` to zeros and writing the big-endian bytes of the value, at most `len` of them.
int HexStrToBytes(std::string_view text, unsigned char* buf, unsigned long len);
