// Conversion problems of one run (ParseResult) and the report lines made from them.
#pragma once

#include "text_lines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum enumPrErrCode : int {
    prErrUnknown = 0,
    prErrInvalidChar = 1,
    prErrInvalidUtf8 = 2,
    prErrCannotConvUtf8 = 3,
    prErrInvalidBasicCode = 4,
    prErrTooManyInvalidUtf8 = 5,
    prErrTooManyCannotConvUtf8 = 6,
    prErrTooManyInvalidBasicCode = 7,
    prErrLineTooLong = 8,       // the encoder cut a line whose tokens overflow its line buffer
    prErrLineNumberRange = 9,   // the encoder stored a line number outside 0..65535 as its low 16 bits
    prErrLinkOverflow = 10,     // the encoder's line addresses passed &HFFFF: the program is too large
    prErrNoLineNumber = 11,     // the encoder stored a line that begins with no line number as line 0
    prErrCutLine = 12,          // the decoder listed a line that the end of the file cuts off
    prErrKeywordAsLetters = 13, // the encoder stored as letters a word that another BASIC type knows as a keyword
    prErrNoCodeForChar = 14,    // a well-formed UTF-8 character has no code in the character type
    prErrKeywordNotAscii = 15,  // the decoder met a keyword whose text Ascii text cannot hold (above U+00FF)
    prErrMissingLine = 16,      // a keyword refers to a line that the program does not hold; kept as it is
    prErrLineInExpression = 17, // a line number compared inside an expression (ERLIN=100); no tool changes it
    prErrBytesAfterEnd = 18,    // bytes follow the end-of-program marker; the listing does not hold them
    prErrLineNumberPastLimit = 19,  // renumbering would give a line a number above the last one a machine takes
    prErrRenumberOverlap = 20,  // renumbering would give lines numbers that lines outside the range hold
    prErrLengthCountsHeader = 21, // a DragonDOS header's length field counts the 9 header bytes too
    prErrContainerDamage = 22,  // the container the program was read from is damaged; it was read around that
    prErrProgramEndsEarly = 23, // a zero link ends the program before the length its file header gives
};

// The stable name of a problem code for machine-readable reports ("InvalidBasicCode" for
// prErrInvalidBasicCode): a name, once given, never changes; a new code gets a new name. "Unknown" for a code
// that has none.
const char* PrErrCodeName(enumPrErrCode code);
// Every problem code in code order, for those that list or check the names.
std::vector<enumPrErrCode> AllPrErrCodes();
// Whether a problem of `code` ends its conversion before the end of the program (a "too many" code).
bool IsAbortingPrErrCode(enumPrErrCode code);
// Whether a problem of `code` changes what the output means (an aborted conversion, a program cut or ended
// early, a damaged source): such a problem is kept whatever the number of problems before it.
bool IsAlwaysKeptPrErrCode(enumPrErrCode code);

// What a report line appends to say which code or character is at fault: "(&HFF)" for a byte, and the code
// point followed by the character itself, as "(U+00E9 e-acute)", for the UTF-8 character of `length` bytes at `utf8`.
std::string CodeDetail(unsigned char code);
std::string CharacterDetail(const unsigned char* utf8, size_t length);

class ParseResultItem {
public:
    ParseResultItem();
    ParseResultItem(long row, long column, long lineNumber, const std::string& text, enumPrErrCode code);

    long row;
    long column;
    long lineNumber;
    enumPrErrCode code;
    std::string text;
    std::string detail;   // appended to the report line when not empty: the code, character or word at fault
};

// An owning array: every element is a separately allocated copy, deleted when removed.
class ParseResultItems {
public:
    ParseResultItems() = default;
    ParseResultItems(const ParseResultItems& other);
    ParseResultItems& operator=(const ParseResultItems& other);

    void Add(const ParseResultItem& item, size_t copies = 1);
    void Insert(const ParseResultItem& item, size_t index, size_t copies = 1);
    void RemoveAt(size_t index, size_t count = 1);
    int Index(const ParseResultItem& item, bool fromEnd = false) const;   // by identity; -1 when absent
    void Empty() { items.clear(); }
    size_t GetCount() const { return items.size(); }
    ParseResultItem& Item(size_t index) const { return *items[index]; }
    ParseResultItem& operator[](size_t index) const { return *items[index]; }

private:
    std::vector<std::unique_ptr<ParseResultItem>> items;
};

// The problems of one run: the first MaxKept are kept, the others only counted, so that a file full of
// faults neither floods the report nor fills the memory. Problems that change what the output means are kept
// past that number too.
class ParseResult {
public:
    static constexpr unsigned long MaxKept = 10000;

    ParseResult() = default;

    void Add(long row, long column, long lineNumber, const std::string& text, enumPrErrCode code,
             const std::string& detail = std::string());
    void Add(const ParseResultItem& item);
    // Adds the problems of `other`, kept and counted.
    void Append(const ParseResult& other);
    // The problems kept; Item reaches these.
    unsigned long GetCount() const { return items.GetCount(); }
    // The problems beyond the first MaxKept, counted only.
    unsigned long GetDroppedCount() const { return dropped; }
    // Whether a problem of `code` was met, kept or only counted.
    bool Holds(enumPrErrCode code) const { return (metCodes & CodeBit(code)) != 0; }
    void Empty()
    {
        items.Empty();
        dropped = 0;
        metCodes = 0;
    }
    const ParseResultItem& Item(size_t index) const { return items.Item(index); }
    static std::string ErrMsg(enumPrErrCode code);
    void Report(TextLines& lines) const;

private:
    ParseResultItems items;
    unsigned long dropped = 0;
    std::uint32_t metCodes = 0;   // bit n set: a problem of code n was met

    static std::uint32_t CodeBit(enumPrErrCode code) { return code >= 0 && code < 32 ? 1U << code : 0; }
};
