// Reading the values back out of an English text filled into a pattern, and the width of a text on a
// terminal.
#include "cli_text.h"

#include "translate.h"
#include "utf8.h"

#include <algorithm>
#include <iterator>

namespace {

// The blocks of characters that a terminal shows two columns wide: Hangul Jamo, the CJK symbols, kana,
// ideographs and Hangul syllables, the compatibility and full-width forms.
const std::pair<char32_t, char32_t> wideBlocks[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool IsWide(char32_t c)
{
    return std::any_of(std::begin(wideBlocks), std::end(wideBlocks),
                       [c](const auto& block) { return c >= block.first && c <= block.second; });
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::optional<std::vector<std::string>> ValuesOf(const std::string& pattern, const std::string& text)
{
    const std::vector<std::string> pieces = PatternPieces(pattern);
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

size_t DisplayWidth(const std::string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    size_t width = 0;
    while (p < end) {
        const size_t length = *p < 0x80 ? 1 : Utf8SequenceLength(p, end);
        // A byte that begins no character takes a column, as a terminal shows it as one replacement sign.
        width += length > 1 && IsWide(DecodeUtf8(p, length)) ? 2 : 1;
        p += length == 0 ? 1 : length;
    }
    return width;
}
