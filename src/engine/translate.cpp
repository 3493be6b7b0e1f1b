// The translated patterns of _(), for the engine and both front ends: their pieces between placeholders, and
// the values filled into them.
#include "translate.h"

std::vector<std::string> PatternPieces(const std::string& pattern)
{
    static const std::string placeholder = "%s";
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = pattern.find(placeholder); at != std::string::npos; at = pattern.find(placeholder, start)) {
        pieces.push_back(pattern.substr(start, at - start));
        start = at + placeholder.size();
    }
    pieces.push_back(pattern.substr(start));
    return pieces;
}

std::string FillIn(const std::string& pattern, const std::vector<std::string>& values)
{
    const std::vector<std::string> pieces = PatternPieces(pattern);
    std::string text = pieces.front();
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (i - 1 < values.size())
            text += values[i - 1];
        text += pieces[i];
    }
    return text;
}
