// Reading a tokenised program's line layout and, line by line, its line number references, names and the
// statements that end its run, with the keyword codes and attribute words of the BASIC code table.
#include "program_refs.h"

#include "parse.h"
#include "parse_intermediate.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

const char afterPrefix[] = "-after-";
const size_t MaxNumberDigits = 9;   // longer digit runs are no line number of any machine

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsUpperLetter(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

// The keyword named after "WORD-after-" in an attribute word, or empty when `word` is not of that shape.
std::string KeywordAfter(const std::string& word, const std::string& stem)
{
    const std::string prefix = stem + afterPrefix;
    return word.compare(0, prefix.size(), prefix) == 0 ? word.substr(prefix.size()) : std::string();
}

// The attribute traits of each keyword met, read from its words once.
class TraitsCache {
public:
    const LineRefTraits& Of(const CodeMapItem* item)
    {
        auto found = traits.find(item);
        if (found == traits.end())
            found = traits.emplace(item, LineRefTraits(*item)).first;
        return found->second;
    }

private:
    std::unordered_map<const CodeMapItem*, LineRefTraits> traits;
};

// Reads one program line token by token.
class LineScanner {
public:
    LineScanner(std::string_view bytes, const KeywordSections& sections, TraitsCache& traits,
                const ProgramLine& line, LineFacts& facts)
        : data(reinterpret_cast<const unsigned char*>(bytes.data())), sections(sections), traits(traits),
          pos(line.textStart), end(line.end), facts(facts)
    {
        facts.number = line.number;
    }

    void Run()
    {
        BeginStatement();
        while (pos < end)
            Next();
        EndStatement();
    }

private:
    void Next()
    {
        const unsigned char b = data[pos];
        if (b == intermediate::QuoteByte && !modes.data && !modes.comment) {
            modes.quote = !modes.quote;
            ++pos;
        } else if (modes.Plain()) {
            ++pos;
        } else if (modes.verbatim) {
            if (b == intermediate::ColonByte)
                modes.verbatim = false;
            ++pos;
        } else if (const CodeMapItem* item = KeywordAt(pos)) {
            Keyword(item);
        } else {
            Character(b);
        }
    }

    void Character(unsigned char b)
    {
        if (b == intermediate::ColonByte) {
            EndStatement();
            BeginStatement();
            ++pos;
        } else if (IsUpperLetter(b)) {
            Name();
        } else if (IsDigit(b) || b == '.' || b == '&') {
            // A number, with its exponent letter or its &H or &O prefix: no name begins inside it.
            ++pos;
            while (pos < end && (IsDigit(data[pos]) || IsUpperLetter(data[pos]) || data[pos] == '.'))
                ++pos;
        } else {
            if (b == '(')
                ++depth;
            else if (b == ')' && depth > 0)
                --depth;
            ++pos;
        }
    }

    void BeginStatement()
    {
        assigning = true;
        statementEnds = false;
    }

    void EndStatement()
    {
        if (statementEnds && !conditional)
            facts.endsRun = true;
        depth = 0;
    }

    // The keyword whose code begins at `at`, or null.
    const CodeMapItem* KeywordAt(size_t at) const
    {
        unsigned char window[CodeMapItem::MaxCodeLength] = {};
        std::memcpy(window, data + at, std::min<size_t>(sizeof window, end - at));
        return sections.FindCode(window);
    }

    static const std::string& Listed(const CodeMapItem* item) { return item->ascii.empty() ? item->text : item->ascii; }

    // Whether the keyword now read follows `previous`, with nothing but spaces between.
    bool Follows(const std::string& previous, size_t keywordStart) const
    {
        if (previous.empty() || previous != lastKeyword)
            return false;
        return std::all_of(data + lastKeywordEnd, data + keywordStart, [](unsigned char c) { return c == ' '; });
    }

    void Keyword(const CodeMapItem* item)
    {
        const size_t start = pos;
        const LineRefTraits& found = traits.Of(item);
        pos += item->codeLen;
        modes.AfterKeyword(sections.TraitsOf(item));
        conditional |= found.conditional;
        statementEnds |= found.ends || (!found.endsAfter.empty() && Follows(found.endsAfter, start));
        assigning = found.assigns;
        functionNameNext = found.functionName;
        const bool refers = found.lineref || found.secondOnly || Follows(found.linerefAfter, start);
        std::string listed = Listed(item);
        // GO TO is named as written, with its spaces.
        if (!found.linerefAfter.empty() && refers)
            listed = lastListed + std::string(start - lastKeywordEnd, ' ') + listed;
        lastKeyword = item->upperAscii;
        lastListed = Listed(item);
        lastKeywordEnd = pos;
        if (refers && !ReadReferences(listed, found.secondOnly))
            assigning = true;   // THEN or ELSE followed by a statement
        if (found.lineexpr)
            ReadComparedNumber(listed);
    }

    void SkipSpaces()
    {
        while (pos < end && data[pos] == ' ')
            ++pos;
    }

    // Whether the keyword at `pos` is listed as one of `texts`; it is then passed.
    bool PassOperator(std::initializer_list<const char*> texts)
    {
        if (pos >= end)
            return false;
        const CodeMapItem* item = KeywordAt(pos);
        if (!item || std::none_of(texts.begin(), texts.end(), [item](const char* t) { return item->ascii == t; }))
            return false;
        pos += item->codeLen;
        return true;
    }

    // The digits at `pos` as a reference by `keyword`; false, passing nothing, when no digit is there.
    bool ReadNumber(const std::string& keyword, LineReference& reference)
    {
        const size_t start = pos;
        while (pos < end && IsDigit(data[pos]))
            ++pos;
        if (pos == start)
            return false;
        reference.offset = start;
        reference.length = pos - start;
        reference.keyword = keyword;
        reference.target = reference.length > MaxNumberDigits
                               ? -1
                               : std::stol(std::string(reinterpret_cast<const char*>(data + start), reference.length));
        return true;
    }

    // The list after a keyword that takes line numbers: items separated by commas, each a line, a range
    // "A-B", "-B" or "A-". False when not even one number follows.
    bool ReadReferences(const std::string& keyword, bool secondOnly)
    {
        bool any = false;
        for (size_t item = 0;; ++item) {
            LineReference reference;
            SkipSpaces();
            const bool first = ReadNumber(keyword, reference);
            if (first && (!secondOnly || item == 1))
                facts.references.push_back(reference);
            SkipSpaces();
            bool last = false;
            if (PassOperator({"-"})) {
                SkipSpaces();
                last = ReadNumber(keyword, reference);
                if (last && !secondOnly)
                    facts.references.push_back(reference);
            }
            any |= first || last;
            SkipSpaces();
            if (pos >= end || data[pos] != ',')
                return any;
            ++pos;
        }
    }

    // A line number compared with a function that returns one (ERLIN=100), behind its comparison.
    void ReadComparedNumber(const std::string& keyword)
    {
        const size_t start = pos;
        SkipSpaces();
        bool compared = false;
        while (PassOperator({"=", "<", ">"})) {
            compared = true;
            SkipSpaces();
        }
        LineReference reference;
        if (compared && ReadNumber(keyword, reference))
            facts.inExpressions.push_back(reference);
        else
            pos = start;
    }

    void Name()
    {
        const size_t start = pos;
        while (pos < end && (IsUpperLetter(data[pos]) || IsDigit(data[pos])))
            ++pos;
        NameUse use;
        use.spelling.assign(reinterpret_cast<const char*>(data + start), pos - start);
        if (pos < end && data[pos] == '$') {
            use.kind = NameKind::String;
            ++pos;
        }
        size_t after = pos;
        while (after < end && data[after] == ' ')
            ++after;
        use.array = after < end && data[after] == '(';
        use.sets = assigning && depth == 0;
        if (!std::exchange(functionNameNext, false))
            facts.names.push_back(std::move(use));
    }

    const unsigned char* data;
    const KeywordSections& sections;
    TraitsCache& traits;
    size_t pos;
    const size_t end;
    LineFacts& facts;
    LineModes modes;
    int depth = 0;                  // of parentheses
    bool assigning = true;          // a name read now is given a value
    bool functionNameNext = false;  // the next name is a function's
    bool conditional = false;       // a keyword that may skip the rest of the line was read
    bool statementEnds = false;
    std::string lastKeyword;        // upper case
    std::string lastListed;
    size_t lastKeywordEnd = 0;
};

}  // namespace

LineRefTraits::LineRefTraits(const CodeMapItem& item)
{
    std::istringstream words(item.attr);
    std::string word;
    while (words >> word) {
        lineref |= word == "lineref";
        secondOnly |= word == "lineref-second";
        lineexpr |= word == "lineexpr";
        ends |= word == "ends";
        conditional |= word == "conditional";
        assigns |= word == "assigns";
        functionName |= word == "function-name";
        if (!KeywordAfter(word, "lineref").empty())
            linerefAfter = KeywordAfter(word, "lineref");
        if (!KeywordAfter(word, "ends").empty())
            endsAfter = KeywordAfter(word, "ends");
    }
}

bool IsLineRefWord(const std::string& word)
{
    static const char* const plain[] = {"lineref", "lineref-second", "lineexpr", "ends", "conditional", "assigns",
                                        "function-name"};
    return std::find(std::begin(plain), std::end(plain), word) != std::end(plain) ||
           !KeywordAfter(word, "lineref").empty() || !KeywordAfter(word, "ends").empty();
}

size_t ProgramLayout::TailOffset() const
{
    return endMarker ? *endMarker + intermediate::LinkSize : 0;
}

size_t ProgramLayout::TailSize(size_t fileSize) const
{
    return endMarker && fileSize > TailOffset() ? fileSize - TailOffset() : 0;
}

// As the decoder reads the lines: a link field (zeros past the end) of 0 ends the program; a line whose number
// the file cuts off is no line; a line runs up to its terminator or the end of the file.
ProgramLayout ReadProgramLayout(std::string_view bytes, size_t dataStart, ProgramLines lines)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    ProgramLayout layout;
    for (size_t pos = dataStart; pos < size;) {
        const unsigned link = data[pos] << 8 | (pos + 1 < size ? data[pos + 1] : 0);
        if (link == 0) {
            layout.endMarker = pos;
            break;
        }
        const size_t textStart = pos + intermediate::LinkSize + intermediate::LineNumberSize;
        if (textStart > size)
            break;
        ProgramLine line;
        line.start = pos;
        line.textStart = textStart;
        line.number = data[pos + 2] << 8 | data[pos + 3];
        line.end = static_cast<size_t>(intermediate::LineEndOf(data + textStart, data + size) - data);
        ++layout.lineCount;
        if (lines == ProgramLines::Kept)
            layout.lines.push_back(line);
        pos = line.end + 1;
    }
    return layout;
}

std::vector<LineFacts> ReadLineFacts(std::string_view bytes, const ProgramLayout& layout,
                                     const KeywordSections& sections)
{
    TraitsCache traits;
    std::vector<LineFacts> facts(layout.lines.size());
    for (size_t i = 0; i < layout.lines.size(); ++i)
        LineScanner(bytes, sections, traits, layout.lines[i], facts[i]).Run();
    return facts;
}
