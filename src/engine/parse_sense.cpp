// Which machine's reading of program lines makes sense as BASIC: the Dragon and the Color Computer decode
// each other's programs without an invalid code, so a program without a file header that tells them apart
// is read in the machine under which its statements begin as statements do.
#include "parse.h"
#include "parse_intermediate.h"

#include <algorithm>
#include <limits>

namespace {

// Keywords of both machines that only continue a statement, never begin one.
bool ContinuesStatement(const std::string& word)
{
    static const char* const words[] = {"TO", "SUB", "THEN", "NOT", "STEP", "OFF", "AND", "OR",
                                        "FN", "USING", "TAB(", "FROM", "AS"};
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool IsNameCharacter(unsigned char b)
{
    return intermediate::IsAsciiLetter(b) || (b >= '0' && b <= '9') || b == '$';
}

// Reads one program line's text with a type's keywords and scores its statements: +1 for a statement that
// begins with a statement keyword, or with a name followed by "=" (an assignment, also after FOR or LET); -1
// for one that begins with a function, an operator, a keyword that only continues a statement (TO, THEN,
// AND, ...) or anything else, or with a name followed by something else. A line number after
// THEN or ELSE is a statement too.
class StatementReader {
public:
    StatementReader(const KeywordSections& sections, const unsigned char* text, size_t size)
        : sections(sections), text(text), size(size)
    {
    }

    long Score()
    {
        while (pos < size) {
            Statement();
            if (!SkipToNextStatement())
                break;
        }
        return score;
    }

private:
    const CodeMapItem* KeywordAt(size_t at) const
    {
        unsigned char window[CodeMapItem::MaxCodeLength] = {};
        std::copy(text + at, text + std::min(size, at + CodeMapItem::MaxCodeLength), window);
        return text[at] >= 0x80 ? sections.FindCode(window) : nullptr;
    }

    void SkipBlanks()
    {
        while (pos < size && text[pos] == ' ')
            ++pos;
    }

    void Statement()
    {
        SkipBlanks();
        if (pos >= size || text[pos] == intermediate::ColonByte)
            return;   // an empty statement says nothing
        const CodeMapItem* keyword = KeywordAt(pos);
        // FOR and LET begin an assignment, which must read as one.
        if (keyword && (keyword->upperAscii == "FOR" || keyword->upperAscii == "LET")) {
            pos += keyword->codeLen;
            SkipBlanks();
        }
        const unsigned char b = pos < size ? text[pos] : 0;
        if (intermediate::IsAsciiLetter(b)) {
            while (pos < size && IsNameCharacter(text[pos]))
                ++pos;
            SkipBlanks();
            if (pos < size && text[pos] == '(')
                SkipParentheses();
            SkipBlanks();
            const CodeMapItem* next = pos < size ? KeywordAt(pos) : nullptr;
            score += next && next->upperAscii == "=" ? 1 : -1;
            return;
        }
        if (b >= '0' && b <= '9' && afterThenOrElse) {
            ++score;
            return;
        }
        keyword = pos < size ? KeywordAt(pos) : nullptr;
        const bool statementKeyword = keyword && keyword->codeLen == 1 && !keyword->upperAscii.empty() &&
                                      intermediate::IsAsciiLetter(static_cast<unsigned char>(keyword->upperAscii[0])) &&
                                      !ContinuesStatement(keyword->upperAscii);
        score += statementKeyword ? 1 : -1;
    }

    void SkipParentheses()
    {
        int depth = 0;
        for (; pos < size; ++pos) {
            depth += text[pos] == '(' ? 1 : text[pos] == ')' ? -1 : 0;
            if (depth == 0) {
                ++pos;
                return;
            }
        }
    }

    // Moves past the rest of the statement; false at the end of the line.
    bool SkipToNextStatement()
    {
        bool quote = false;
        afterThenOrElse = false;
        while (pos < size) {
            const unsigned char b = text[pos];
            if (b == intermediate::QuoteByte) {
                quote = !quote;
                ++pos;
                continue;
            }
            if (quote) {
                ++pos;
                continue;
            }
            if (b == intermediate::ColonByte) {
                ++pos;
                return true;
            }
            const CodeMapItem* keyword = KeywordAt(pos);
            if (!keyword) {
                ++pos;
                continue;
            }
            pos += keyword->codeLen;
            const KeywordTraits& traits = sections.TraitsOf(keyword);
            if (traits.comment || traits.data)
                return false;   // the rest of the line is text
            if (traits.verbatim)
                SkipVerbatim();
            if (keyword->upperAscii == "THEN" || keyword->upperAscii == "ELSE") {
                afterThenOrElse = true;
                return true;
            }
        }
        return false;
    }

    void SkipVerbatim()
    {
        bool quote = false;
        while (pos < size && (quote || text[pos] != intermediate::ColonByte)) {
            quote = quote != (text[pos] == intermediate::QuoteByte);
            ++pos;
        }
    }

    const KeywordSections& sections;
    const unsigned char* text;
    size_t size;
    size_t pos = 0;
    long score = 0;
    bool afterThenOrElse = false;
};

}  // namespace

long Parse::StatementSense(const PsFileInfo& info, const PsFileType& type) const
{
    const KeywordSections& sections = KeywordSectionsFor(type);
    const size_t start = std::min(static_cast<size_t>(info.dataOffset), info.bytes.size());
    const unsigned char* data = reinterpret_cast<const unsigned char*>(info.bytes.data()) + start;
    const size_t size = info.bytes.size() - start;
    long score = 0;
    for (size_t pos = 0; pos + intermediate::LinkSize <= size;) {
        if (data[pos] == 0 && data[pos + 1] == 0)
            break;
        const size_t textStart = std::min(pos + intermediate::LinkSize + intermediate::LineNumberSize, size);
        const size_t end = static_cast<size_t>(std::find(data + textStart, data + size, intermediate::LineEnd) - data);
        score += StatementReader(sections, data + textStart, end - textStart).Score();
        pos = end + 1;
    }
    return score;
}

bool Parse::SenseChoosesDragon(const PsFileInfo& info) const
{
    // The best score of each machine's types; the Color Computer keeps a tie.
    long coco = std::numeric_limits<long>::min(), dragon = std::numeric_limits<long>::min();
    PsFileType trial;
    std::vector<std::string> types;
    basicTable.GetAllSectionNames(types);
    for (const std::string& name : types) {
        trial.SetBasicType(name);
        long& best = IsDragonBasicType(trial) ? dragon : coco;
        best = std::max(best, StatementSense(info, trial));
    }
    return dragon > coco;
}
