// Renumbering a tokenised program: its lines from a given line on get new numbers, and every keyword that
// refers to one of them follows it.
#pragma once

#include "maptable.h"
#include "parseresult.h"

#include <string>
#include <string_view>

// The last line number the machines take when a line is typed in.
const long MaxEnteredLineNumber = 63999;

struct RenumberOptions {
    long start = 10;   // the first new number
    long step = 10;    // between new numbers
    long from = 0;     // the lines numbered from this one on are renumbered; those before keep their numbers
};

struct RenumberOutcome {
    bool done = false;     // false: refused, `bytes` is empty and `problems` say why
    std::string bytes;     // the renumbered program: the same file layout, links moved with the lines
    ParseResult problems;  // missing lines kept, line numbers inside expressions left as they are
};

// Renumbers the intermediate code in `bytes`, whose first line begins at `dataStart`, reading the keywords of
// `basicType` in `basicTable`. References to lines the program does not hold are kept. The header's length
// and every link field move by the bytes the lines gained or lost, so that renumbering back to the old
// numbers gives the old bytes; what follows the end-of-program marker is kept byte for byte.
RenumberOutcome RenumberProgram(const CodeMapTable& basicTable, const std::string& basicType, std::string_view bytes,
                                size_t dataStart, const RenumberOptions& options);
