// The lines of a listing in one buffer: building, joining and printing them.
#include "text_lines.h"

#include <algorithm>
#include <ostream>

TextLines::TextLines(std::initializer_list<std::string_view> lines)
{
    size_t bytes = 0;
    for (std::string_view line : lines)
        bytes += line.size();
    reserve(lines.size(), bytes);
    for (std::string_view line : lines)
        push_back(line);
}

TextLines::TextLines(size_t count, std::string_view line)
{
    reserve(count, count * line.size());
    for (size_t i = 0; i < count; ++i)
        push_back(line);
}

void TextLines::append(const TextLines& other)
{
    reserve(other.size(), other.TextSize());
    for (std::string_view line : other)
        push_back(line);
}

void TextLines::reserve(size_t lines, size_t bytes)
{
    // Many small reservations one after another still grow the buffers by doubling.
    if (text.size() + bytes > text.capacity())
        text.reserve(std::max(text.size() + bytes, 2 * text.capacity()));
    if (ends.size() + lines > ends.capacity())
        ends.reserve(std::max(ends.size() + lines, 2 * ends.capacity()));
}

void TextLines::clear()
{
    text.clear();
    ends.clear();
}

std::ostream& operator<<(std::ostream& out, const TextLines& lines)
{
    out << lines.size() << " lines:";
    for (std::string_view line : lines)
        out << "\n  \"" << line << '"';
    return out;
}
