// Renumbering a tokenised program in place: new line number fields, new digits after the keywords that take
// line numbers, and link fields and the header's length moved by what the lines gained or lost.
#include "renumber.h"

#include "parse.h"
#include "parse_intermediate.h"
#include "program_refs.h"
#include "translate.h"

#include <algorithm>
#include <map>

namespace {

// The new number of every line: renumbered from `options.from` on, the same before.
std::map<long, long> NewNumbers(const ProgramLayout& layout, const RenumberOptions& options, long& highest)
{
    std::map<long, long> numbers;
    long next = options.start;
    highest = -1;
    for (const ProgramLine& line : layout.lines) {
        const long number = line.number >= options.from ? next : line.number;
        if (line.number >= options.from) {
            highest = next;
            next += options.step;
        }
        numbers.emplace(line.number, number);
    }
    return numbers;
}

// Whether a line kept outside the range holds a number that the renumbered lines reach.
bool RangeMeetsKeptLines(const ProgramLayout& layout, const RenumberOptions& options, long highest)
{
    return highest >= 0 && std::any_of(layout.lines.begin(), layout.lines.end(), [&](const ProgramLine& line) {
               return line.number < options.from && line.number >= options.start;
           });
}

void Record(ParseResult& problems, size_t row, const ProgramLine& line, const LineReference& reference,
            enumPrErrCode code)
{
    // Row counts from 1 and the column is the reference's offset within the line's text; a
    // negative target is shown as "?".
    problems.Add(static_cast<long>(row + 1), static_cast<long>(reference.offset - line.textStart), line.number,
                 _("Renumber"), code,
                 "(" + reference.keyword + " " + (reference.target < 0 ? "?" : std::to_string(reference.target)) + ")");
}

// A two-byte field at `offset` of `out` moved by `delta`; false when the result leaves 1 to &HFFFF.
bool MoveField(std::string& out, size_t offset, long delta)
{
    // The stored field is clamped to 0 to MaxAddress even when the return value reports the move
    // as out of range.
    const long value = Parse::BytesToLong(reinterpret_cast<const unsigned char*>(out.data()) + offset, 2) + delta;
    unsigned char field[2];
    Parse::LongToBytes(std::clamp(value, 0L, static_cast<long>(intermediate::MaxAddress)), field, 2);
    out.replace(offset, 2, reinterpret_cast<const char*>(field), 2);
    return value > 0 && value <= intermediate::MaxAddress;
}

class Renumbering {
public:
    Renumbering(std::string_view bytes, const ProgramLayout& layout, const std::vector<LineFacts>& facts,
                const std::map<long, long>& numbers, ParseResult& problems)
        : bytes(bytes), layout(layout), facts(facts), numbers(numbers), problems(problems)
    {
    }

    std::string Run(size_t dataStart)
    {
        // Everything before the first line, the header, is copied unchanged; with no lines the
        // whole input is copied.
        std::string out(bytes.substr(0, layout.lines.empty() ? bytes.size() : layout.lines.front().start));
        long moved = 0;
        bool linksOverflowed = false;
        for (size_t row = 0; row < layout.lines.size(); ++row) {
            const ProgramLine& line = layout.lines[row];
            const size_t lineStart = out.size();
            out += bytes.substr(line.start, line.textStart - line.start);
            unsigned char number[intermediate::LineNumberSize];
            Parse::LongToBytes(numbers.at(line.number), number, sizeof number);
            // The number field sits right after the link field in the copied line prefix.
            out.replace(lineStart + intermediate::LinkSize, sizeof number, reinterpret_cast<const char*>(number),
                        sizeof number);
            AppendText(row, out);
            // The terminator counts only when the bytes hold it, so a last line cut off by the end
            // of the file is not overcounted.
            const size_t oldSize = std::min(line.end + 1, bytes.size()) - line.start;
            // `moved` is the total growth of every line so far, this one included. Each link field
            // points past its own line, so it moves by that total. Example: renumbering 10 to 100
            // adds one byte, and this and every later link gains 1.
            moved += static_cast<long>(out.size() - lineStart) - static_cast<long>(oldSize);
            // Only the first overflowing link is reported; later ones are still clamped.
            if (!MoveField(out, lineStart, moved) && !linksOverflowed) {
                linksOverflowed = true;
                problems.Add(static_cast<long>(row + 1), 0, line.number, _("Renumber"), prErrLinkOverflow);
            }
        }
        if (!layout.lines.empty())
            out += bytes.substr(std::min(layout.lines.back().end + 1, bytes.size()));
        // The length field is moved only when the data follows a header that starts with
        // HeaderByte.
        if (dataStart == intermediate::HeaderSize && !out.empty() &&
            static_cast<unsigned char>(out[0]) == intermediate::HeaderByte)
            MoveField(out, intermediate::LengthOffset, moved);
        return out;
    }

private:
    // The line's text with the digits of each reference to a line of the program replaced.
    void AppendText(size_t row, std::string& out)
    {
        const ProgramLine& line = layout.lines[row];
        size_t copied = line.textStart;
        for (const LineReference& reference : facts[row].references) {
            // An unknown target is recorded and skipped, so its digits are copied unchanged with
            // the next chunk of text.
            const auto found = numbers.find(reference.target);
            if (found == numbers.end()) {
                Record(problems, row, line, reference, prErrMissingLine);
                continue;
            }
            out += bytes.substr(copied, reference.offset - copied);
            out += std::to_string(found->second);
            copied = reference.offset + reference.length;
        }
        out += bytes.substr(copied, line.end + 1 - copied);   // with the terminator, when the file holds it
        // References inside expressions are reported only; their digits stay as they were.
        for (const LineReference& reference : facts[row].inExpressions)
            Record(problems, row, line, reference, prErrLineInExpression);
    }

    std::string_view bytes;
    const ProgramLayout& layout;
    const std::vector<LineFacts>& facts;
    const std::map<long, long>& numbers;
    ParseResult& problems;
};

}  // namespace

RenumberOutcome RenumberProgram(const CodeMapTable& basicTable, const std::string& basicType, std::string_view bytes,
                                size_t dataStart, const RenumberOptions& options)
{
    RenumberOutcome outcome;
    const ProgramLayout layout = ReadProgramLayout(bytes, dataStart);
    long highest = -1;
    const std::map<long, long> numbers = NewNumbers(layout, options, highest);
    // Both refusals return before any bytes are built, leaving `done` false and `bytes` empty.
    if (highest > MaxEnteredLineNumber) {
        outcome.problems.Add(0, 0, highest, _("Renumber"), prErrLineNumberPastLimit);
        return outcome;
    }
    if (RangeMeetsKeptLines(layout, options, highest)) {
        outcome.problems.Add(0, 0, options.start, _("Renumber"), prErrRenumberOverlap);
        return outcome;
    }
    const KeywordSections sections(basicTable, basicType);
    // One LineFacts per row, indexed alongside layout.lines by Renumbering.
    const std::vector<LineFacts> facts = ReadLineFacts(bytes, layout, sections);
    outcome.bytes = Renumbering(bytes, layout, facts, numbers, outcome.problems).Run(dataStart);
    outcome.done = true;
    return outcome;
}
