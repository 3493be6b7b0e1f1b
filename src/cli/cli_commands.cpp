// The commands types, info and show, the loading of the code tables (from the program's folder or --data),
// the read options, and the message presenter of the command line.
#include "cli_commands.h"

#include "cli_disk.h"
#include "cli_report.h"
#include "cli_tools.h"
#include "fileio.h"
#include "install_paths.h"
#include "translate.h"

#include <iostream>
#include <memory>
#include <new>

namespace {

std::string WithTrailingSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The tables come from the folder "data" beside the program (or share/tokenar/data of its installation), or
// from the folder of --data.
std::unique_ptr<Parse> LoadTables(const std::optional<std::string>& dataDir)
{
    const std::string programFolder = ExecutableFolder(nullptr);
    auto parser = std::make_unique<Parse>(WithTrailingSeparator(programFolder));
    if (dataDir)
        parser->SetTableFolder(WithTrailingSeparator(*dataDir), true);
    else
        parser->SetTableFolder(FindDataFolder(programFolder));
    if (!parser->Init())
        return nullptr;
    return parser;
}

std::string QuotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty())
            list += ", ";
        list += "\"" + name + "\"";
    }
    return list.empty() ? _("none") : list;
}

// The name among `known`; otherwise throws UsageError with `refusal` filled in with the option, the name and
// the known names.
const std::string& KnownName(const std::vector<std::string>& known, const std::string& name,
                             const std::string& option, const std::string& refusal)
{
    for (const std::string& candidate : known) {
        if (candidate == name)
            return candidate;
    }
    throw UsageError(FillIn(refusal, {option, name, QuotedList(known)}));
}

const std::string utf8Prefix = "utf8:";

// The character type of "--source utf8:NAME".
std::string SourceCharType(const std::string& value)
{
    return value.substr(utf8Prefix.size());
}

// A text form was asked of the input; the panel offers that only for text input.
void RequireTextInput(bool applied, const Session& session)
{
    if (!applied && !session.OpenedType().GetFlag(psFlagText))
        throw UsageError(_("--source: the input is BASIC intermediate code; only text input can be read as "
                           "another form"));
}

void ApplyReadOption(Session& session, const ReadAction& action)
{
    switch (action.option) {
    case ReadOption::Source:
        if (action.value == "ascii")
            RequireTextInput(session.SelectAscii(), session);
        else if (action.value == "utf8")
            RequireTextInput(session.SelectUtf8(), session);
        else
            RequireTextInput(session.SelectInputCharType(SourceCharType(action.value)), session);
        break;
    case ReadOption::BasicType:
        session.SelectBasicType(action.value);
        break;
    case ReadOption::DisplayType:
        session.SelectDisplayType(action.value);
        break;
    case ReadOption::ExportBasicType:
        session.SelectExportBasicType(action.value);
        break;
    }
}

CliStatus ListTypes(const Session& session)
{
    for (const std::string& name : session.BasicTypes())
        std::cout << "basic\t" << name << "\n";
    for (const std::string& name : session.CharTypes())
        std::cout << "char\t" << name << "\n";
    return cliDone;
}

// Done, or done with problems when a report of conversion problems heads the display lines.
CliStatus DisplayStatus(const Session& session)
{
    return session.ProblemCount() > 0 ? cliProblems : cliDone;
}

// Opens the file named in the request with its read options; false when the parser refused the file.
bool OpenInput(Session& session, const CliRequest& request)
{
    return OpenWithReadOptions(session, request.files.front(), request.readActions);
}

CliStatus DescribeInput(Session& session, const CliRequest& request, JsonReport* report)
{
    const JsonReport::Entry entry(report, session, request.files.front());
    if (!OpenInput(session, request))
        return entry.Done(cliRefused);
    const PsFileInfo& input = session.OpenedInfo();
    std::cout << "form: " << FormName(input.type) << "\n"
              << "basic-type: " << input.type.GetBasicType() << "\n"
              << "char-type: " << input.type.GetCharType() << "\n"
              << "bom: " << (input.type.GetFlag(psFlagBom) ? 1 : 0) << "\n"
              << "data-offset: " << input.dataOffset << "\n";
    DescribeTail(session, std::cout);
    // info shows no report of problems; damage read around is still named, as warnings (the JSON report
    // lists it among the problems).
    if (!report)
        WarnOfDamage(request.files.front(), session.OpenedDamage());
    return entry.Done(DisplayStatus(session));
}

// With a report in JSON the report lines that head the display stay off standard output.
CliStatus ShowInput(Session& session, const CliRequest& request, JsonReport* report)
{
    const JsonReport::Entry entry(report, session, request.files.front());
    if (!OpenInput(session, request))
        return entry.Done(cliRefused);
    session.ForEachDisplayLine(!report, [](std::string_view piece, bool endsLine) {
        WriteLinePiece(std::cout, piece, endsLine);
    });
    return entry.Done(DisplayStatus(session));
}

CliStatus RunCommand(Session& session, const CliRequest& request, const ErrorWatch& errors, JsonReport* report)
{
    CheckReadOptions(session, request.readActions);
    if (request.command == "types")
        return ListTypes(session);
    if (request.command == "info")
        return DescribeInput(session, request, report);
    if (request.command == "show")
        return ShowInput(session, request, report);
    if (request.command == "check")
        return CheckFiles(session, request, errors);
    if (request.command == "ls")
        return ListContainer(session, request.files.front(), request.jsonReport);
    if (request.command == "renumber")
        return RenumberFile(session, request, errors);
    if (request.command == "xref")
        return CrossReferenceFile(session, request, report);
    return ExportFiles(session, request, report);
}

// Standard output that could not be written: the same message as an output file that cannot be written.
CliStatus CheckStandardOutput()
{
    std::cout.flush();
    if (std::cout)
        return cliDone;
    ShowError(psLocStandardOutput, psErrCannotWrite, _("standard output"));
    return cliRefused;
}

}  // namespace

std::string TableFolder(const std::optional<std::string>& dataDir)
{
    return dataDir ? WithTrailingSeparator(*dataDir) : FindDataFolder(ExecutableFolder(nullptr));
}

const std::string& KnownCharType(const Session& session, const std::string& name, const std::string& option)
{
    return KnownName(session.CharTypes(), name, option,
                     _("%s: unknown character type \"%s\"; the tables know: %s"));
}

void CheckReadOptions(const Session& session, const std::vector<ReadAction>& actions)
{
    for (const ReadAction& action : actions) {
        switch (action.option) {
        case ReadOption::Source:
            if (action.value.compare(0, utf8Prefix.size(), utf8Prefix) == 0)
                KnownCharType(session, SourceCharType(action.value), "--source");
            break;
        case ReadOption::BasicType:
        case ReadOption::ExportBasicType:
            KnownName(session.BasicTypes(), action.value, action.optionName,
                      _("%s: unknown BASIC type \"%s\"; the tables know: %s"));
            break;
        case ReadOption::DisplayType:
            KnownCharType(session, action.value, "--display-type");
            break;
        }
    }
}

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// Held here to the end of the process, the last session and its tables stay reachable: a leak checker counts
// them as in use.
Session* sessionAtExit = nullptr;
Parse* tablesAtExit = nullptr;
#endif

// The session and its tables end with the process instead of being taken apart: freeing their many small
// blocks one by one would cost a good part of a short run, and nothing of them is left to write (every output
// has been written and synced, and standard output is flushed at exit as before). Under AddressSanitizer they
// are taken apart all the same, so that its checks cover that too.
void LeaveToProcessEnd(std::unique_ptr<Session> session, std::unique_ptr<Parse> tables)
{
#if defined(__SANITIZE_ADDRESS__)
    session.reset();
    tables.reset();
#else
    // An export target left open is closed as the tables' teardown would close it.
    tables->CloseOutFile();
    sessionAtExit = session.release();
    tablesAtExit = tables.release();
#endif
}

// Opens the program `path`. A container given where a program is expected is refused with a message on how
// to name a program in it instead of one that it holds no BASIC.
bool OpenProgram(Session& session, const std::string& path, bool containersExpanded,
                 std::optional<std::string> bytes)
{
    if (containersExpanded)
        return bytes ? session.OpenData(path, std::move(*bytes)) : session.Open(path);
    switch (session.OpenUnlessContainer(path)) {
    case Session::FileOpening::Opened:
        return true;
    case Session::FileOpening::Refused:
        return false;
    case Session::FileOpening::Container:
        break;
    }
    ShowError(psLocDiskImage, psErrNoBasicData,
              FillIn(_("%s is a disk image: name a program in it as %s,NAME.BAS, or list its files with "
                       "tokenar-cli ls %s"),
                     {path, path, path}));
    return false;
}

}  // namespace

bool OpenWithReadOptions(Session& session, const std::string& path, const std::vector<ReadAction>& actions,
                         bool containersExpanded, std::optional<std::string> bytes)
{
    // Damage read around in a container heads the program's report of problems.
    if (!OpenProgram(session, path, containersExpanded, std::move(bytes)))
        return false;
    for (const ReadAction& action : actions)
        ApplyReadOption(session, action);
    return true;
}

CliStatus RunRequest(const CliRequest& request)
{
    ErrorWatch errors;
    if (request.command == "tables check")
        return WorseStatus(CheckTableFiles(TableFolder(request.dataDir)), CheckStandardOutput());
    if (request.command == "format" || request.command == "rewrite") {
        try {
            return request.command == "format" ? FormatContainer(request) : RewriteTape(request);
        } catch (const UsageError& error) {
            ReportUsageError(nullptr, error.what());
            return cliUsage;
        }
    }
    std::unique_ptr<Parse> parser = LoadTables(request.dataDir);
    if (!parser)
        return cliRefused;
    auto owned = std::make_unique<Session>(*parser);
    Session& session = *owned;
    // Once the tables are loaded, a report in JSON holds every message.
    std::optional<JsonReport> report;
    if (request.jsonReport) {
        errors.SetEcho(false);
        report.emplace(request.command, errors, std::cerr);
    }
    JsonReport* const reportTo = report ? &*report : nullptr;
    CliStatus status;
    try {
        status = RunCommand(session, request, errors, reportTo);
    } catch (const UsageError& error) {
        status = cliUsage;
        ReportUsageError(reportTo, error.what());
    } catch (const std::bad_alloc&) {
        // Whatever was being made is dropped unwritten: outputs are only written once complete.
        ShowError(psLocNotEnoughMemory, psErrNotEnoughMemory);
        status = cliRefused;
    }
    status = WorseStatus(status, CheckStandardOutput());
    if (report)
        report->Finish();
    LeaveToProcessEnd(std::move(owned), std::move(parser));
    return status;
}
