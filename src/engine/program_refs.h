// What the lines of a tokenised program say about each other: where each line lies, the line numbers its
// keywords refer to, the line numbers compared inside expressions, the names it sets and uses, whether its
// run ends at its end, and the bytes that follow the end-of-program marker. Which keywords take line numbers
// is read from the attribute words of the BASIC code table.
#pragma once

#include "maptable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KeywordSections;

// One program line of intermediate code, by offsets into the whole file.
struct ProgramLine {
    size_t start = 0;       // its link field
    size_t textStart = 0;   // its first token, after the line number
    size_t end = 0;         // its terminator, or the end of the file for a line that the file cuts off
    long number = 0;
};

// The lines of a tokenised program and what follows them.
struct ProgramLayout {
    std::vector<ProgramLine> lines;   // empty when only counted
    size_t lineCount = 0;
    // Where the end-of-program marker lies; absent when the file ends without one.
    std::optional<size_t> endMarker;
    // The bytes after the marker: machine code, data or padding that the listing does not show.
    size_t TailOffset() const;
    size_t TailSize(size_t fileSize) const;
};

// Whether ReadProgramLayout keeps each line or only counts them (for what follows the program).
enum class ProgramLines { Kept, Counted };

// Reads the line layout of the intermediate code in `bytes` whose first line begins at `dataStart`.
ProgramLayout ReadProgramLayout(std::string_view bytes, size_t dataStart, ProgramLines lines = ProgramLines::Kept);

// What a keyword's attribute words say about line numbers and names (the words are documented in the
// header of basic_code.dat).
struct LineRefTraits {
    explicit LineRefTraits(const CodeMapItem& item);

    bool lineref = false;         // line numbers follow
    std::string linerefAfter;     // ... only after this keyword (upper case); empty: always
    bool secondOnly = false;      // only the second number of the list is a line
    bool lineexpr = false;        // a number compared with it is a line number in an expression
    bool ends = false;            // the statement ends the run of the line
    std::string endsAfter;        // ... only after this keyword
    bool conditional = false;     // what follows in the line may not run
    bool assigns = false;         // the names after it up to an '=' are set
    bool functionName = false;    // the name after it is a function's
};

// The attribute words the program tools read, as the table writes them; "lineref-after-" and "ends-after-" are
// followed by a keyword.
bool IsLineRefWord(const std::string& word);

// A line number that a keyword refers to, where its digits stand in the file.
struct LineReference {
    size_t offset = 0;      // of the first digit in the file
    size_t length = 0;      // of the digits
    long target = 0;        // the number they spell; -1 when it is too long to be a line number
    std::string keyword;    // as listed: "GOTO", "GO TO", "THEN", "LIST"
};

enum class NameKind { Number, String };

// A variable name met in a line.
struct NameUse {
    std::string spelling;   // as stored, letters and digits, without '$'
    NameKind kind = NameKind::Number;
    bool array = false;
    bool sets = false;      // the statement gives it a value; otherwise it reads it
};

// What one program line says.
struct LineFacts {
    long number = 0;
    std::vector<LineReference> references;
    std::vector<LineReference> inExpressions;   // line numbers compared with a "lineexpr" function
    std::vector<NameUse> names;
    bool endsRun = false;    // its last statement ends the run unconditionally (GOTO, END, STOP, RETURN)
};

// Reads the facts of every line of `layout` in `bytes` with the keywords of `sections`.
std::vector<LineFacts> ReadLineFacts(std::string_view bytes, const ProgramLayout& layout,
                                     const KeywordSections& sections);
