// tokenar-cli's texts with values in them: reading the values back out of a text filled into a pattern (the
// engine's FillIn puts them in), and the width of a text on a terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The values that `text` holds where `pattern` has "%s", when `text` is `pattern` filled in; each value runs
// to the first place where the rest of the pattern's words follow, the last to the pattern's end. Nothing when
// `text` has another shape.
std::optional<std::vector<std::string>> ValuesOf(const std::string& pattern, const std::string& text);

// The columns that `text` (UTF-8) takes on a terminal: two for each wide character of the East Asian scripts,
// one for any other character.
size_t DisplayWidth(const std::string& text);
