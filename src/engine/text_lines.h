// The lines of a listing, held in one buffer: Ascii text lines are byte strings in the machine's character
// set, UTF-8 lines are UTF-8. One buffer and one end offset a line take about a third of the memory of a
// string per line, which matters for listings of many short lines.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class TextLines {
public:
    // Walks the lines in order; each line is a view into the buffer, valid until the next line is added.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TextLines* lines, size_t index) : lines(lines), index(index) {}

        std::string_view operator*() const { return (*lines)[index]; }
        std::string_view operator[](difference_type n) const { return (*lines)[index + static_cast<size_t>(n)]; }
        const_iterator& operator++() { ++index; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++index; return was; }
        const_iterator& operator--() { --index; return *this; }
        const_iterator& operator+=(difference_type n) { index += static_cast<size_t>(n); return *this; }
        const_iterator& operator-=(difference_type n) { index -= static_cast<size_t>(n); return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(*this) += n; }
        const_iterator operator-(difference_type n) const { return const_iterator(*this) -= n; }
        difference_type operator-(const const_iterator& other) const
        {
            return static_cast<difference_type>(index) - static_cast<difference_type>(other.index);
        }
        bool operator==(const const_iterator& other) const { return index == other.index; }
        bool operator!=(const const_iterator& other) const { return index != other.index; }
        bool operator<(const const_iterator& other) const { return index < other.index; }

    private:
        const TextLines* lines = nullptr;
        size_t index = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;

    TextLines() = default;
    TextLines(std::initializer_list<std::string_view> lines);
    TextLines(size_t count, std::string_view line);
    // Takes over lines already laid out in one buffer: `ends` ascends, and its last entry is `text`'s size.
    TextLines(std::string text, std::vector<size_t> ends) : text(std::move(text)), ends(std::move(ends)) {}
    template <typename Iterator>
    TextLines(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            push_back(*first);
    }

    size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    // The bytes of all lines together.
    size_t TextSize() const { return text.size(); }

    std::string_view operator[](size_t index) const
    {
        const size_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(text.data() + begin, ends[index] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void push_back(std::string_view line)
    {
        text.append(line.data(), line.size());
        ends.push_back(text.size());
    }
    // Adds the line that `build` appends to the string it is given, and returns what `build` returns. The
    // line is made in place, without a copy.
    template <typename Build>
    auto AddLine(Build&& build)
    {
        auto made = build(text);
        ends.push_back(text.size());
        return made;
    }
    void append(const TextLines& other);
    // Room for `lines` more lines of `bytes` more bytes, made at once.
    void reserve(size_t lines, size_t bytes);
    void clear();

    bool operator==(const TextLines& other) const { return ends == other.ends && text == other.text; }
    bool operator!=(const TextLines& other) const { return !(*this == other); }

private:
    std::string text;            // every line's bytes, one after another
    std::vector<size_t> ends;    // where each line ends in `text`; a line begins where the one before ends
};

// Writes the lines quoted, one to a line: for test failure messages.
std::ostream& operator<<(std::ostream& out, const TextLines& lines);
