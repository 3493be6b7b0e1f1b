// The report in JSON of info, show and export: each input file's form, types, result, error and problems,
// built with nlohmann-json.
#include "cli_report.h"

#include "cli_output.h"
#include "program_tools.h"

#include <nlohmann/json.hpp>

#include <iostream>

using json = nlohmann::ordered_json;

namespace {

const size_t problemPieceSize = 64 * 1024;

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
    const bool damage = item.code == prErrContainerDamage;
    return json{
        {"line_number", item.lineNumber},
        {"row", item.row},
        {"column", item.column},
        {"code", PrErrCodeName(item.code)},
        {"message", ParseResult::ErrMsg(item.code)},
        // The bytes or character that the problem is about: the records name them only as display text (the
        // report line's detail), not as bytes, so the report leaves them out.
        {"offending", nullptr},
        {"detail", OrNull(!item.detail.empty(), item.detail)},
        // Damage keeps the container's own code as its conversion name.
        {"damage", OrNull(damage, item.text)},
    };
}

bool HoldsAbortingCode(const ParseResult& problems)
{
    for (const enumPrErrCode code : AllPrErrCodes())
        if (IsAbortingPrErrCode(code) && problems.Holds(code))
            return true;
    return false;
}

// What became of the file: a conversion stopped (a reading by too many problems, or an export that wrote
// nothing), refused with an error, done with problems or complete.
const char* ResultName(CliStatus status, bool withError, const ParseResult& problems, bool exportAborted)
{
    if (exportAborted || HoldsAbortingCode(problems))
        return "aborted";
    if (withError || status >= cliRefused)
        return "error";
    return problems.GetCount() > 0 || problems.GetDroppedCount() > 0 ? "problems" : "complete";
}

// `text` with each of its lines but the first indented by `indent`.
std::string Indented(const std::string& text, const std::string& indent)
{
    std::string indented;
    for (const char c : text) {
        indented += c;
        if (c == '\n')
            indented += indent;
    }
    return indented;
}

// File names are bytes; one that is not UTF-8 gets U+FFFD for each byte that is not.
std::string Dumped(const json& value)
{
    return value.dump(2, ' ', false, json::error_handler_t::replace);
}

// The members of `object` one to a line, indented by two, without its braces; empty for none.
std::string Members(const json& object)
{
    const std::string dumped = Dumped(object);
    return dumped.size() > 4 ? dumped.substr(2, dumped.size() - 4) : std::string();
}

// The bytes after the end-of-program marker: how many and where they begin; null for none.
json AfterEnd(const ProgramTail& tail)
{
    if (tail.bytes.empty())
        return nullptr;
    return json{{"offset", tail.offset}, {"size", tail.bytes.size()}};
}

}  // namespace

JsonReport::JsonReport(const std::string& commandName, const ErrorWatch& watch, std::ostream& stream)
    : errors(watch),
      out(stream),
      command(commandName),
      messagesTaken(watch.Count()),
      entriesWritten(0),
      opened(false),
      current(nullptr)
{
}

JsonReport::~JsonReport() = default;

void JsonReport::WriteOpening()
{
    if (opened)
        return;
    opened = true;
    out << "{\n  \"version\": " << Version << ",\n  \"command\": " << Dumped(command) << ",\n  \"files\": [";
}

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

    const json head{
        {"path", currentPath},
        {"form", OrNull(opened, opened ? FormName(type) : "")},
        {"basic_type", OrNull(opened, session.BasicTypeSelection())},
        {"char_type", OrNull(utf8, type.GetCharType())},
        {"status", static_cast<int>(status)},
        {"result", ResultName(status, !error.empty(), problems, opened && session.ExportAborted())},
        {"error", OrNull(!error.empty(), error)},
    };
    const json tail{
        {"problems_not_listed", problems.GetDroppedCount()},
        {"after_end", AfterEnd(opened ? OpenedProgramTail(*current) : ProgramTail())},
    };
    WriteOpening();
    out << (entriesWritten++ == 0 ? "\n    {\n    " : ",\n    {\n    ") << Indented(Members(head), "    ")
        << ",\n      \"problems\": [";
    // The problems are written in pieces of about 64 KB as they are made: a flood of them is never held as
    // JSON values at once, and an unbuffered stream is not written a problem at a time.
    std::string piece;
    for (unsigned long i = 0; i < problems.GetCount(); ++i) {
        piece += (i == 0 ? "\n        " : ",\n        ") + Indented(Dumped(ProblemEntry(problems.Item(i))), "        ");
        if (piece.size() >= problemPieceSize) {
            out << piece;
            piece.clear();
        }
    }
    out << piece;
    out << (problems.GetCount() > 0 ? "\n      ],\n    " : "],\n    ") << Indented(Members(tail), "    ") << "\n    }";
    out.flush();
    current = nullptr;
}

bool JsonReport::TakeUsageError(const std::string& message)
{
    if (!current)
        return false;
    End(cliUsage, message);
    return true;
}

void JsonReport::Finish()
{
    AppendLine(outsideFiles, NewMessages());
    WriteOpening();
    out << (entriesWritten > 0 ? "\n  ]" : "]") << ",\n  \"error\": "
        << Dumped(OrNull(!outsideFiles.empty(), outsideFiles)) << "\n}\n";
    out.flush();
}

void ReportUsageError(JsonReport* report, const std::string& message)
{
    if (!report || !report->TakeUsageError(message))
        PrintUsageError(std::cerr, message);
}
