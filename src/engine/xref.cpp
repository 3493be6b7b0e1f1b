// Gathering the cross-reference of a program from the facts of its lines.
#include "xref.h"

#include "parse_intermediate.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

void AddOnce(std::vector<long>& lines, long line)
{
    if (lines.empty() || lines.back() != line)
        lines.push_back(line);
}

// The name the machine keeps: the first two characters.
std::string MachineName(const NameUse& use)
{
    // A name shorter than two characters is kept whole. A string name also gets the '$', so the
    // string spelling "TOTAL" becomes "TO$".
    return use.spelling.substr(0, 2) + (use.kind == NameKind::String ? "$" : "");
}

// Groups every name use by the key the machine tells variables apart by. Because std::map orders
// its tuple keys, the result comes out sorted by name, then kind, then array.
std::vector<XrefVariable> Variables(const std::vector<LineFacts>& facts)
{
    // Kind and array are part of the key, so A, A$ and A() are three separate variables even
    // though they share "A".
    std::map<std::tuple<std::string, NameKind, bool>, XrefVariable> byName;
    std::map<std::tuple<std::string, NameKind, bool>, std::set<std::string>> spellings;
    for (const LineFacts& line : facts) {
        for (const NameUse& use : line.names) {
            const auto key = std::make_tuple(MachineName(use), use.kind, use.array);
            // operator[] makes the entry on its first use. The fields written next get the same
            // values on every later use of that key.
            XrefVariable& variable = byName[key];
            variable.name = MachineName(use);
            variable.kind = use.kind;
            variable.array = use.array;
            AddOnce(use.sets ? variable.sets : variable.uses, line.number);
            // The std::set drops repeated spellings and sorts them. "TOTAL" and "TOP" both land
            // under "TO", and the two spellings show the collision.
            spellings[key].insert(use.spelling);
        }
    }
    std::vector<XrefVariable> variables;
    for (auto& [key, variable] : byName) {
        // This entry always exists, because each key is added to both maps together.
        const std::set<std::string>& spelt = spellings[key];
        variable.spellings.assign(spelt.begin(), spelt.end());
        variables.push_back(std::move(variable));
    }
    return variables;
}

}  // namespace

CrossReference BuildCrossReference(const CodeMapTable& basicTable, const std::string& basicType,
                                   std::string_view bytes, size_t dataStart)
{
    const ProgramLayout layout = ReadProgramLayout(bytes, dataStart);
    const std::vector<LineFacts> facts = ReadLineFacts(bytes, layout, KeywordSections(basicTable, basicType));
    CrossReference xref;
    // Maps a line number to its row in xref.lines. emplace keeps the first row if a number occurs
    // twice.
    std::map<long, size_t> rowOf;
    for (const LineFacts& line : facts) {
        rowOf.emplace(line.number, xref.lines.size());
        xref.lines.push_back({line.number, {}});
    }
    // One flag per row. It is set only by a reference from a different line, so a line that refers
    // only to itself still counts as unreached.
    std::vector<bool> referredFromElsewhere(facts.size(), false);
    for (const LineFacts& line : facts) {
        for (const LineReference& reference : line.references) {
            const XrefReference entry{line.number, reference.target, reference.keyword};
            const auto row = rowOf.find(reference.target);
            // A target absent from the program goes to `missing` and does not count as a reference
            // to any row.
            if (row == rowOf.end()) {
                xref.missing.push_back(entry);
                continue;
            }
            xref.lines[row->second].referredBy.push_back(entry);
            // A self-reference such as 30 GOTO 30 leaves the flag as it was.
            referredFromElsewhere[row->second] = referredFromElsewhere[row->second] || line.number != reference.target;
        }
        // Line numbers inside expressions are only listed. They are not resolved against the rows
        // and mark nothing as reached.
        for (const LineReference& reference : line.inExpressions)
            xref.inExpressions.push_back({line.number, reference.target, reference.keyword});
    }
    for (size_t row = 1; row < facts.size(); ++row)
        if (!referredFromElsewhere[row] && facts[row - 1].endsRun)
            xref.neverRun.push_back(facts[row].number);
    xref.variables = Variables(facts);
    return xref;
}
