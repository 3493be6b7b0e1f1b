// The bytes of each program line as intermediate code holds them: link field, line number, tokens and
// terminator; for the bytes view beside a listing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits the program lines that follow the header of intermediate code, as the decoder reads them: a link
// field of 0 ends the program; a line runs from its link field to its terminator, and a last line without
// a terminator runs to the end of the bytes.
std::vector<std::string> SplitProgramLines(std::string_view program);
