// The export command: one input into a file or onto standard output, or several inputs into a folder under
// the names the window's export dialog proposes, each converted as the window's export converts it.
#include "cli_commands.h"

#include "cli_disk.h"
#include "cli_report.h"
#include "cli_tools.h"
#include "fileio.h"
#include "registry.h"
#include "translate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file by device and inode: the same for every name it has.
using FileId = std::pair<dev_t, ino_t>;

FileId IdOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

// The input files by device and inode, gathered once, so that each output is checked against all of them
// with one look-up: another spelling, a hard link or a symbolic link of an input is that input. A file of a
// disk image counts as its image.
class InputFiles {
public:
    explicit InputFiles(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            struct stat status;
            if (stat(Session::HoldingFile(path).c_str(), &status) == 0)
                ids.insert(IdOf(status));
        }
    }

    // A file that does not exist is no input.
    bool Holds(const std::string& path) const
    {
        struct stat status;
        return stat(path.c_str(), &status) == 0 && ids.count(IdOf(status)) > 0;
    }

    bool HoldStandardOutput() const
    {
        struct stat status;
        return fstat(STDOUT_FILENO, &status) == 0 && ids.count(IdOf(status)) > 0;
    }

private:
    std::set<FileId> ids;
};

// The outputs a batch has written so far, each with the input it came from, so that a later input that maps
// to the same output is refused instead of replacing it. Each output is known by its name and, once written,
// by device and inode, so that a check costs one look-up however long the batch.
class WrittenOutputs {
public:
    // The input whose output `path` is (by name, or as the same file under another name); null for none.
    const std::string* InputOf(const std::string& path) const
    {
        const auto named = byName.find(path);
        if (named != byName.end())
            return &named->second;
        struct stat status;
        if (stat(path.c_str(), &status) != 0)
            return nullptr;
        const auto same = byId.find(IdOf(status));
        return same == byId.end() ? nullptr : &same->second;
    }

    void Add(const std::string& path, const std::string& input)
    {
        byName.emplace(path, input);
        struct stat status;
        if (stat(path.c_str(), &status) == 0)
            byId.emplace(IdOf(status), input);
    }

private:
    std::map<std::string, std::string> byName;   // output path: input path
    std::map<FileId, std::string> byId;
};

// One run of the export command: what every file shares.
struct ExportJob {
    Session& session;
    const CliRequest& request;
    const std::vector<std::string>& files;   // the inputs, containers expanded
    const InputFiles inputs;
    ExportForm form;
    std::string charType;   // of a UTF-8 export: the character type dialog's choice
    bool toStandardOutput;
    bool intoFolder;
    std::optional<ContainerPath> intoContainer;
    JsonReport* report;     // null: the report text goes to standard error
    WrittenOutputs written;
    std::optional<std::string> onlyFileBytes;   // the single input's content, when already read
};

ExportForm FormNamed(const std::string& name)
{
    if (name == "bin")
        return ExportForm::Intermediate;
    return name == "ascii" ? ExportForm::Ascii : ExportForm::Utf8;
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void ShowOutputIsAnInput(const std::string& output)
{
    ShowError(psLocOutputIsAnInput, psErrSameFile, output);
}

// The status of an export that has run: refused when its target was refused or not written; otherwise its
// report goes to standard error (unless the JSON report takes it) and it is done, or done with problems. A
// conversion that stopped wrote nothing; its report tells where it stopped.
CliStatus Outcome(const ExportJob& job, const ExportResult& result)
{
    const bool showReport = !job.report && result.outcome != ExportOutcome::Refused;
    if (showReport)
        WriteLines(std::cerr, job.session.DisplayLines());
    switch (result.outcome) {
    case ExportOutcome::Complete: return cliDone;
    case ExportOutcome::Problems: return cliProblems;
    case ExportOutcome::Aborted:
    case ExportOutcome::Refused: break;
    }
    return cliRefused;
}

CliStatus ExportToFile(ExportJob& job, const std::string& input, const std::string& path)
{
    if (job.inputs.Holds(path)) {
        ShowOutputIsAnInput(path);
        return cliRefused;
    }
    if (const std::string* earlier = job.written.InputOf(path)) {
        ShowError(psLocOutputTaken, psErrOutputOfAnotherInput, path + ": " + *earlier + ", " + input);
        return cliRefused;
    }
    const CliStatus status = Outcome(job, job.session.Export(job.form, job.charType, path));
    if (status != cliRefused)
        job.written.Add(path, input);
    return status;
}

// The bytes of the export go straight to standard output; a failed write there is reported once, when the
// run ends.
CliStatus ExportToStandardOutput(const ExportJob& job)
{
    if (job.inputs.HoldStandardOutput()) {
        ShowOutputIsAnInput(_("standard output"));
        return cliRefused;
    }
    std::string bytes;
    const CliStatus status = Outcome(job, job.session.ExportToMemory(job.form, job.charType, bytes));
    if (status != cliRefused)
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return status;
}

// Whether storing into `target` would write into a container that an input is read from: the container
// itself is an input, or an input is an entry of it and not (--replace and `target` names another entry).
bool WritesIntoInputContainer(const ContainerPath& target, const std::vector<std::string>& inputs, bool replace)
{
    for (const std::string& input : inputs) {
        const std::optional<ContainerPath> inside = Session::AsContainerPath(input);
        if (!inside) {
            if (IsSameFile(input, target.container))
                return true;
        } else if (IsSameFile(inside->container, target.container)) {
            if (!replace || Session::SameEntry(*inside, target))
                return true;
        }
    }
    return false;
}

// The export stored as an entry of a container, which is replaced once the new container is complete.
CliStatus ExportToContainer(const ExportJob& job, const ContainerPath& target)
{
    if (WritesIntoInputContainer(target, job.files, job.request.replace)) {
        ShowOutputIsAnInput(target.container);
        return cliRefused;
    }
    BlankOptions blank;
    blank.sampleRate = job.request.sampleRate;
    blank.bitsPerSample = job.request.bitsPerSample;
    return Outcome(job, job.session.ExportInto(job.form, job.charType, target, job.request.replace, blank));
}

// The container entry that export's -o names, or nothing for an ordinary output file; a container that does
// not exist yet is made. Throws UsageError for a name the container does not take, a form no container
// holds, and recording options for anything but a new recording.
std::optional<ContainerPath> ContainerTarget(const CliRequest& request, ExportForm form)
{
    const std::optional<ContainerPath> target = Session::AsContainerTarget(request.output);
    if (!target)
        return std::nullopt;
    const bool newRecording =
        !PathExists(target->container) && ContainerKindForNewFile(target->container) == ContainerKind::Recording;
    if ((request.sampleRate != 0 || request.bitsPerSample != 0) && !newRecording)
        throw UsageError(FillIn(_("-o: %s: --rate and --bits are for a new recording (.wav)"), {target->container}));
    if (const std::optional<std::string> refusal = Session::NameRefusal(*target))
        throw UsageError("-o: " + *refusal);
    if (const std::optional<std::string> refusal = Session::ContainerFormRefusal(form))
        throw UsageError("--to " + request.exportTo + ": " + *refusal);
    return target;
}

CliStatus ExportOne(ExportJob& job, const std::string& file)
{
    // ExpandContainers has already listed the inputs that are containers in their programs' place.
    if (!OpenWithReadOptions(job.session, file, job.request.readActions, true, std::exchange(job.onlyFileBytes, {})))
        return cliRefused;
    if (!job.session.CanExport(job.form))
        throw UsageError(_("--to bin: the input is BASIC intermediate code already; export it as ascii or utf8, "
                           "or with --basic-type in a BASIC type of the other machine"));
    if (!job.request.keepTail.empty() && !KeepTail(job.session, job.request.keepTail))
        return cliRefused;
    if (job.toStandardOutput)
        return ExportToStandardOutput(job);
    if (job.intoContainer)
        return ExportToContainer(job, *job.intoContainer);
    const std::string& output = job.request.output;
    return ExportToFile(job, file,
                        job.intoFolder ? InFolder(output, job.session.ProposedExportName(job.form)) : output);
}

void ApplyOutputOptions(OutputSettings& settings, const OutputOptions& options)
{
    settings.NewLineAscii = options.newLineAscii.value_or(settings.NewLineAscii);
    settings.NewLineUtf8 = options.newLineUtf8.value_or(settings.NewLineUtf8);
    settings.IncludeBOM = options.includeBom || settings.IncludeBOM;
    settings.StartAddr = options.startAddr.value_or(settings.StartAddr);
}

// The BASIC type a listing is read in: the one the last --read-type names, otherwise the one the last
// --basic-type names, which a listing is tokenised in; none without either.
std::optional<std::string> NamedBasicType(const std::vector<ReadAction>& actions)
{
    std::optional<std::string> readType;
    std::optional<std::string> outputType;
    for (const ReadAction& action : actions) {
        if (action.option == ReadOption::BasicType)
            readType = action.value;
        if (action.option == ReadOption::ExportBasicType)
            outputType = action.value;
    }
    return readType ? readType : outputType;
}

}  // namespace

CliStatus ExportFiles(Session& session, const CliRequest& request, JsonReport* report)
{
    const OutputOptions& options = request.outputOptions;
    const std::string charType =
        options.charType ? KnownCharType(session, *options.charType, "--char-type") : session.CharTypes().front();
    const bool toStandardOutput = request.output == "-";
    const bool intoFolder = !toStandardOutput && IsFolder(request.output);
    // A listing is tokenised in the BASIC type named for it, so its own type need not be found first.
    session.NameListingBasicType(NamedBasicType(request.readActions));
    ExpandedInputs inputs = ExpandContainers(session, request.files);
    if ((inputs.files.size() > 1 || inputs.fromContainer) && !intoFolder)
        throw UsageError(_("-o: several FILEs or a disk image need -o to name an existing folder"));
    const ExportForm form = FormNamed(request.exportTo);
    const std::optional<ContainerPath> intoContainer =
        toStandardOutput || intoFolder ? std::nullopt : ContainerTarget(request, form);
    ApplyOutputOptions(session.Settings(), options);
    if (!request.appendTail.empty() && !AppendTail(session, request.appendTail))
        return cliRefused;
    ExportJob job{session, request, inputs.files, InputFiles(inputs.files), form,
                  charType, toStandardOutput, intoFolder, intoContainer, report, WrittenOutputs(),
                  std::move(inputs.onlyFileBytes)};

    const bool batch = inputs.files.size() > 1 || inputs.fromContainer;
    // A refusal that every input of a batch may meet (a form the inputs cannot take) shows the usage once.
    std::set<std::string> usageShown;
    // The outputs of a batch are synced and renamed in groups; a single output is replaced at once.
    std::optional<GroupedWrites> writes;
    if (batch)
        writes.emplace();
    CliStatus worst = cliDone;
    for (const std::string& file : inputs.files) {
        if (batch && !report)
            std::cerr << FillIn(_("==> %s <=="), {ForStream(std::cerr, file)}) + "\n";
        const JsonReport::Entry entry(report, session, file);
        CliStatus status;
        try {
            status = entry.Done(ExportOne(job, file));
        } catch (const UsageError& error) {
            status = cliUsage;
            if (report || usageShown.insert(error.what()).second)
                ReportUsageError(report, error.what());
            else
                std::cerr << "tokenar-cli: " + ForStream(std::cerr, error.what()) + "\n";
        }
        worst = WorseStatus(worst, status);
    }
    if (const std::optional<GroupedWriteFailure> failure = writes ? writes->Commit() : std::nullopt) {
        ShowError(psLocWriteFailed, failure->why, failure->path);
        worst = WorseStatus(worst, cliRefused);
    }
    return worst;
}
