// The cross-reference of a tokenised program: which lines refer to each line and by which keyword, the
// references to lines that do not exist, the lines that can never run, and each variable with the lines that
// set and use it.
#pragma once

#include "maptable.h"
#include "program_refs.h"

#include <string>
#include <string_view>
#include <vector>

struct XrefReference {
    long line = 0;          // the line that holds the keyword
    long target = 0;        // the line it refers to
    std::string keyword;
};

struct XrefLine {
    long number = 0;
    std::vector<XrefReference> referredBy;   // in program order
};

// A variable as the machine tells it apart: by the first two characters of its name, its kind and whether it
// is an array.
struct XrefVariable {
    std::string name;                     // the two characters the machine keeps, with '$' for a string
    NameKind kind = NameKind::Number;
    bool array = false;
    std::vector<std::string> spellings;   // every spelling met, sorted; more than one collide
    std::vector<long> sets;               // line numbers, in program order, each once
    std::vector<long> uses;
};

struct CrossReference {
    std::vector<XrefLine> lines;                 // every line, in program order
    std::vector<XrefReference> missing;          // references to lines the program does not hold
    std::vector<XrefReference> inExpressions;    // line numbers compared inside expressions
    std::vector<long> neverRun;                  // lines nothing refers to, after a line that ends its run
    std::vector<XrefVariable> variables;         // sorted by name, then kind, then array
};

// The cross-reference of the intermediate code in `bytes`, whose first line begins at `dataStart`, read with
// the keywords of `basicType` in `basicTable`.
CrossReference BuildCrossReference(const CodeMapTable& basicTable, const std::string& basicType,
                                   std::string_view bytes, size_t dataStart);
