// tokenar-cli's texts with values in them: a pattern from the catalogs (through _()) with "%s" where each
// value goes, so that a translation keeps the values and words around them in its own order of sentence.
#pragma once

#include <optional>
#include <string>
#include <vector>

// `pattern` with its "%s" replaced by `values`, in order.
std::string FillIn(const std::string& pattern, const std::vector<std::string>& values);

// The values that `text` holds where `pattern` has "%s", when `text` is `pattern` filled in; each value runs
// to the first place where the rest of the pattern's words follow, the last to the pattern's end. Nothing when
// `text` has another shape.
std::optional<std::vector<std::string>> ValuesOf(const std::string& pattern, const std::string& text);

// The columns that `text` (UTF-8) takes on a terminal: two for each wide character of the East Asian scripts,
// one for any other character.
size_t DisplayWidth(const std::string& text);
