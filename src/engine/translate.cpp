// Filling values into the translated patterns of _(), for the engine and both front ends.
#include "translate.h"

std::string FillIn(const std::string& pattern, const std::vector<std::string>& values)
{
    static const std::string placeholder = "%s";
    std::string text;
    size_t start = 0;
    size_t filled = 0;
    for (size_t at = pattern.find(placeholder); at != std::string::npos; at = pattern.find(placeholder, start)) {
        text.append(pattern, start, at - start);
        if (filled < values.size())
            text += values[filled];
        ++filled;
        start = at + placeholder.size();
    }
    return text.append(pattern, start, std::string::npos);
}
