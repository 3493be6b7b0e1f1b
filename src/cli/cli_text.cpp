// Filling values into tokenar-cli's translated patterns, and reading them back out of an English text of the
// same shape.
#include "cli_text.h"

namespace {

const std::string placeholder = "%s";

// The words of `pattern` between its placeholders: one more piece than placeholders.
std::vector<std::string> Pieces(const std::string& pattern)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = pattern.find(placeholder); at != std::string::npos; at = pattern.find(placeholder, start)) {
        pieces.push_back(pattern.substr(start, at - start));
        start = at + placeholder.size();
    }
    pieces.push_back(pattern.substr(start));
    return pieces;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string FillIn(const std::string& pattern, const std::vector<std::string>& values)
{
    const std::vector<std::string> pieces = Pieces(pattern);
    std::string text = pieces.front();
    for (size_t i = 1; i < pieces.size(); ++i)
        text += (i - 1 < values.size() ? values[i - 1] : std::string()) + pieces[i];
    return text;
}

std::optional<std::vector<std::string>> ValuesOf(const std::string& pattern, const std::string& text)
{
    const std::vector<std::string> pieces = Pieces(pattern);
    if (text.compare(0, pieces.front().size(), pieces.front()) != 0)
        return std::nullopt;
    std::vector<std::string> values;
    size_t at = pieces.front().size();
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& words = pieces[i];
        const bool last = i + 1 == pieces.size();
        if (last && (!EndsWith(text, words) || text.size() - words.size() < at))
            return std::nullopt;
        const size_t end = last ? text.size() - words.size() : text.find(words, at);
        if (end == std::string::npos)
            return std::nullopt;
        values.push_back(text.substr(at, end - at));
        at = end + words.size();
    }
    if (at != text.size())
        return std::nullopt;
    return values;
}
