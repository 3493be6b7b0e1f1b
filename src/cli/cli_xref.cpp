// The xref command: the cross-reference of one program as text, or as one JSON document in the layout that
// the manual page documents (XREF JSON), on standard output.
#include "cli_tools.h"

#include "cli_report.h"
#include "program_tools.h"
#include "translate.h"

#include <nlohmann/json.hpp>

#include <iostream>

using json = nlohmann::ordered_json;

namespace {

// The layout's version, raised by any change that a reader could trip over.
const int XrefLayoutVersion = 1;

const char* KindName(const XrefVariable& variable)
{
    // Only the string kind reads "string"; every other kind is written as "number".
    return variable.kind == NameKind::String ? "string" : "number";
}

// A target is added only where asked: a referring line's entries leave it out, because the line
// that holds them is the target.
json ReferenceEntry(const XrefReference& reference, bool withTarget)
{
    json entry{{"line", reference.line}, {"keyword", reference.keyword}};
    if (withTarget)
        entry["target"] = reference.target;
    return entry;
}

json References(const std::vector<XrefReference>& references, bool withTargets)
{
    json list = json::array();
    for (const XrefReference& reference : references)
        list.push_back(ReferenceEntry(reference, withTargets));
    return list;
}

// Builds the whole document in memory; "collide" is true when two or more spellings name one
// variable for the machine.
json XrefDocument(const std::string& path, const Session& session, const CrossReference& xref)
{
    json lines = json::array();
    for (const XrefLine& line : xref.lines)
        lines.push_back({{"line", line.number}, {"referred_by", References(line.referredBy, false)}});
    json variables = json::array();
    for (const XrefVariable& variable : xref.variables)
        variables.push_back({{"name", variable.name},
                             {"type", KindName(variable)},
                             {"array", variable.array},
                             {"spellings", variable.spellings},
                             {"collide", variable.spellings.size() > 1},
                             {"sets", variable.sets},
                             {"uses", variable.uses}});
    return json{{"version", XrefLayoutVersion},
                {"path", path},
                {"basic_type", session.BasicTypeSelection()},
                {"lines", std::move(lines)},
                {"missing", References(xref.missing, true)},
                {"in_expressions", References(xref.inExpressions, true)},
                {"never_run", xref.neverRun},
                {"variables", std::move(variables)}};
}

// Joins line numbers with commas, for example 10 and 20 give "10, 20"; an empty list gives "-", so
// a text line is never left blank.
std::string LineList(const std::vector<long>& lines)
{
    std::string text;
    for (long line : lines)
        text += (text.empty() ? "" : ", ") + std::to_string(line);
    return text.empty() ? "-" : text;
}

std::string ReferenceList(const std::vector<XrefReference>& references)
{
    std::string text;
    for (const XrefReference& reference : references)
        text += (text.empty() ? "" : ", ") + std::to_string(reference.line) + " " + reference.keyword;
    return text;
}

// A string variable's spellings each get "$" appended, so they read as written in the program.
std::string SpellingList(const XrefVariable& variable)
{
    std::string text;
    for (const std::string& spelling : variable.spellings)
        text += (text.empty() ? "" : ", ") + spelling + (variable.kind == NameKind::String ? "$" : "");
    return text;
}

// The heading and its lines are left out entirely when there are no references.
void WriteReferencesTo(std::ostream& out, const std::vector<XrefReference>& references, const std::string& heading)
{
    if (references.empty())
        return;
    out << heading << "\n";
    for (const XrefReference& reference : references)
        out << "  " << reference.line << " " << reference.keyword << " " << reference.target << "\n";
}

void WriteText(std::ostream& out, const CrossReference& xref)
{
    out << _("Lines and the lines that refer to them:") << "\n";
    // Only lines that something refers to are listed.
    for (const XrefLine& line : xref.lines)
        if (!line.referredBy.empty())
            out << "  " << line.number << " <- " << ReferenceList(line.referredBy) << "\n";
    WriteReferencesTo(out, xref.missing, _("References to lines that do not exist:"));
    WriteReferencesTo(out, xref.inExpressions, _("Line numbers inside expressions:"));
    if (!xref.neverRun.empty())
        out << _("Lines that can never run:") << " " << LineList(xref.neverRun) << "\n";
    out << _("Variables:") << "\n";
    for (const XrefVariable& variable : xref.variables) {
        out << "  " << variable.name << (variable.array ? "()" : "") << " " << (variable.kind == NameKind::String ? _("string") : _("number"));
        // The note on spellings appears only when a variable has more than one.
        if (variable.spellings.size() > 1)
            out << " " << FillIn(_("(one variable for the machine: %s)"), {SpellingList(variable)});
        out << "\n    " << FillIn(_("set in: %s"), {LineList(variable.sets)}) << "\n    "
            << FillIn(_("used in: %s"), {LineList(variable.uses)}) << "\n";
    }
}

}  // namespace

CliStatus CrossReferenceFile(Session& session, const CliRequest& request, JsonReport* report)
{
    // The entry is begun before opening, so a file that fails to open still gets its own report
    // entry.
    const JsonReport::Entry entry(report, session, request.files.front());
    if (!OpenWithReadOptions(session, request.files.front(), request.readActions))
        return entry.Done(cliRefused);
    CrossReference xref;
    ParseResult problems;
    const bool made = CrossReferenceOfOpened(session, xref, problems);
    // With a report, these problems are not written to standard error.
    if (!report && problems.GetCount() > 0) {
        TextLines lines;
        problems.Report(lines);
        WriteLines(std::cerr, lines);
    }
    // Problems are written out first, so a failed cross-reference still shows why it failed.
    if (!made)
        return entry.Done(cliRefused);
    if (report)
        std::cout << XrefDocument(request.files.front(), session, xref).dump(2, ' ', false,
                                                                            json::error_handler_t::replace)
                  << "\n";
    else
        WriteText(std::cout, xref);
    // Problems make the status cliProblems even though the cross-reference was written in full.
    return entry.Done(problems.GetCount() > 0 ? cliProblems : cliDone);
}
