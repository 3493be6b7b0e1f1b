// The report in JSON of info, show and export: each input file's form, types, result, error and problems,
// built with nlohmann-json.
#include "cli_report.h"

#include "cli_output.h"
#include "program_tools.h"

#include <nlohmann/json.hpp>

#include <iostream>

using json = nlohmann::ordered_json;

namespace {

// Appends `line` to the lines of `text`; an empty one adds nothing.
void AppendLine(std::string& text, const std::string& line)
{
    if (!line.empty())
        text += (text.empty() ? "" : "\n") + line;
}

json OrNull(bool present, const std::string& value)
{
    return present ? json(value) : json(nullptr);
}

json ProblemEntry(const ParseResultItem& item)
{
    return json{
        {"line_number", item.lineNumber},
        {"row", item.row},
        {"column", item.column},
        {"code", PrErrCodeName(item.code)},
        {"message", ParseResult::ErrMsg(item.code)},
        // The bytes or character that the problem is about: the records name them only as display text (the
        // report line's detail), not as bytes, so the report leaves them out.
        {"offending", nullptr},
    };
}

// What became of the file: refused with an error, aborted by too many problems, done with problems or
// complete.
const char* ResultName(CliStatus status, bool withError, const ParseResult& problems)
{
    if (withError || status >= cliRefused)
        return "error";
    bool aborted = false;
    for (unsigned long i = 0; i < problems.GetCount(); ++i)
        aborted = aborted || IsAbortingPrErrCode(problems.Item(i).code);
    if (aborted)
        return "aborted";
    return problems.GetCount() > 0 ? "problems" : "complete";
}

// The bytes after the end-of-program marker: how many and where they begin; null for none.
json AfterEnd(const ProgramTail& tail)
{
    if (tail.bytes.empty())
        return nullptr;
    return json{{"offset", tail.offset}, {"size", tail.bytes.size()}};
}

}  // namespace

JsonReport::JsonReport(const std::string& command, const ErrorWatch& watch)
    : errors(watch),
      messagesTaken(watch.Count()),
      document(std::make_unique<json>(json{{"version", Version}, {"command", command}, {"files", json::array()}})),
      current(nullptr)
{
}

JsonReport::~JsonReport() = default;

JsonReport::Entry::Entry(JsonReport* r, Session& s, const std::string& path) : report(r), session(s)
{
    if (report)
        report->Begin(session, path);
}

CliStatus JsonReport::Entry::Done(CliStatus status) const
{
    if (report)
        report->End(status, std::string());
    return status;
}

std::string JsonReport::NewMessages()
{
    std::string text;
    const std::vector<std::string>& messages = errors.Messages();
    for (; messagesTaken < messages.size(); ++messagesTaken)
        AppendLine(text, messages[messagesTaken]);
    return text;
}

void JsonReport::Begin(Session& session, const std::string& path)
{
    AppendLine(outsideFiles, NewMessages());
    session.Close();
    current = &session;
    currentPath = path;
}

void JsonReport::End(CliStatus status, const std::string& usageError)
{
    if (!current)
        return;
    const Session& session = *current;
    const std::string shown = NewMessages();
    const std::string error = usageError.empty() ? shown : usageError;
    const bool opened = session.IsOpen();
    const PsFileType& type = session.OpenedType();
    const bool utf8 = opened && type.GetFlag(psFlagText) && type.GetFlag(psFlagUtf8);
    const ParseResult noProblems;
    const ParseResult& problems = opened ? session.Problems() : noProblems;

    json entry{
        {"path", currentPath},
        {"form", OrNull(opened, opened ? FormName(type) : "")},
        {"basic_type", OrNull(opened, session.BasicTypeSelection())},
        {"char_type", OrNull(utf8, type.GetCharType())},
        {"status", static_cast<int>(status)},
        {"result", ResultName(status, !error.empty(), problems)},
        {"error", OrNull(!error.empty(), error)},
        {"problems", json::array()},
        {"after_end", AfterEnd(opened ? OpenedProgramTail(*current) : ProgramTail())},
    };
    for (unsigned long i = 0; i < problems.GetCount(); ++i)
        entry["problems"].push_back(ProblemEntry(problems.Item(i)));
    (*document)["files"].push_back(std::move(entry));
    current = nullptr;
}

bool JsonReport::TakeUsageError(const std::string& message)
{
    if (!current)
        return false;
    End(cliUsage, message);
    return true;
}

void JsonReport::Write(std::ostream& out) const
{
    json written = *document;
    std::string outside = outsideFiles;
    for (size_t i = messagesTaken; i < errors.Messages().size(); ++i)
        AppendLine(outside, errors.Messages()[i]);
    written["error"] = OrNull(!outside.empty(), outside);
    // File names are bytes; one that is not UTF-8 gets U+FFFD for each byte that is not.
    out << written.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

void ReportUsageError(JsonReport* report, const std::string& message)
{
    if (!report || !report->TakeUsageError(message))
        PrintUsageError(std::cerr, message);
}
