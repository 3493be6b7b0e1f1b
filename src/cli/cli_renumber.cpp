// The renumber command: the program renumbered in memory, then written as an export writes: never over the
// input, and to a file only once complete.
#include "cli_tools.h"

#include "program_tools.h"
#include "translate.h"

#include <iostream>

namespace {

// The form to write: --to's, or the input's.
PsFileType OutputType(const Session& session, const CliRequest& request)
{
    const PsFileType& input = session.OpenedType();
    PsFileType type;
    const bool utf8 = request.exportTo.empty() ? input.GetFlag(psFlagUtf8) : request.exportTo == "utf8";
    type.SetFlag(psFlagText, request.exportTo.empty() ? input.GetFlag(psFlagText) : request.exportTo != "bin");
    const std::string& fallback = input.GetFlag(psFlagUtf8) ? input.GetCharType() : session.CharTypes().front();
    const std::optional<std::string>& chosen = request.outputOptions.charType;
    // A character type makes the type UTF-8 text.
    if (utf8)
        type.SetCharType(chosen ? KnownCharType(session, *chosen, "--char-type") : fallback);
    type.SetBasicType(session.BasicTypeSelection());
    return type;
}

// Writes the opened (renumbered) program in `type`'s form to `output`; false when the parser refused or
// failed, after showing why.
bool WriteRenumbered(Session& session, PsFileType type, const std::string& output)
{
    if (output.empty() || output == "-") {
        std::string bytes;
        if (!session.ExportAsToMemory(type, bytes).Written())
            return false;
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;
    }
    return session.ExportAs(type, output).Written();
}

void ReportProblems(const ParseResult& problems)
{
    if (problems.GetCount() == 0)
        return;
    TextLines lines;
    problems.Report(lines);
    WriteLines(std::cerr, lines);
}

}  // namespace

CliStatus RenumberFile(Session& session, const CliRequest& request, const ErrorWatch& errors)
{
    if (!OpenWithReadOptions(session, request.files.front(), request.readActions))
        return cliRefused;
    const PsFileType type = OutputType(session, request);
    RenumberOptions options;
    options.start = request.renumberStart;
    options.step = request.renumberStep;
    options.from = request.renumberFrom;
    const unsigned errorsBefore = errors.Count();
    const RenumberOutcome outcome = RenumberOpenedProgram(session, options);
    ReportProblems(outcome.problems);
    if (!outcome.done || errors.Count() != errorsBefore || !WriteRenumbered(session, type, request.output) ||
        errors.Count() != errorsBefore)
        return cliRefused;
    return outcome.problems.GetCount() > 0 || session.ProblemCount() > 0 ? cliProblems : cliDone;
}
