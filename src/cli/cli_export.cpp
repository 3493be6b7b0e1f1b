// The export command: one input into a file or onto standard output, or several inputs into a folder under
// the names the window's export dialog proposes, each converted as the window's export converts it.
#include "cli_commands.h"

#include "cli_disk.h"
#include "cli_report.h"
#include "cli_tools.h"
#include "fileio.h"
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
            if (stat(HoldingFile(path).c_str(), &status) == 0)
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
    const std::vector<std::string>& files;   // the inputs, disk images expanded
    const ErrorWatch& errors;
    const InputFiles inputs;
    ExportForm form;
    std::string charType;   // of a UTF-8 export: the character type dialog's choice
    bool toStandardOutput;
    bool intoFolder;
    std::optional<DiskPath> intoImage;
    JsonReport* report;     // null: the report text goes to standard error
    WrittenOutputs written;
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

// The status of an export that has run: refused when it showed an error (a refused target leaves the
// display without an export report), otherwise its report goes to standard error (unless the JSON report
// takes it) and it is done, or done with problems.
CliStatus Outcome(const ExportJob& job, bool clean, unsigned errorsBefore)
{
    // A conversion that stopped wrote nothing; its report tells where it stopped.
    if (job.session.Parser().ExportAborted() && !job.report)
        WriteLines(std::cerr, job.session.DisplayLines());
    if (job.errors.Count() != errorsBefore)
        return cliRefused;
    if (!job.report)
        WriteLines(std::cerr, job.session.DisplayLines());
    return clean ? cliDone : cliProblems;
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
    const unsigned errorsBefore = job.errors.Count();
    const bool clean = job.session.Export(job.form, job.charType, path);
    const CliStatus status = Outcome(job, clean, errorsBefore);
    if (status != cliRefused)
        job.written.Add(path, input);
    return status;
}

// The export's bytes in memory, and whether it was made without problems.
bool ExportInMemory(const ExportJob& job, std::string& bytes)
{
    PsFileType type = job.session.ExportType(job.form, job.charType);
    return job.session.Parser().ExportToMemory(type, bytes);
}

// The bytes of the export go straight to standard output; a failed write there is reported once, when the
// run ends.
CliStatus ExportToStandardOutput(const ExportJob& job)
{
    if (job.inputs.HoldStandardOutput()) {
        ShowOutputIsAnInput(_("standard output"));
        return cliRefused;
    }
    const unsigned errorsBefore = job.errors.Count();
    std::string bytes;
    const bool clean = ExportInMemory(job, bytes);
    const CliStatus status = Outcome(job, clean, errorsBefore);
    if (status != cliRefused)
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return status;
}

// The export stored as a file of a disk image, which is replaced once the new image is complete.
CliStatus ExportToDiskImage(const ExportJob& job, const DiskPath& target)
{
    if (WritesIntoInputImage(target, job.files, job.request.replace)) {
        ShowOutputIsAnInput(target.image);
        return cliRefused;
    }
    const unsigned errorsBefore = job.errors.Count();
    std::string bytes;
    const bool clean = ExportInMemory(job, bytes);
    if (job.errors.Count() == errorsBefore &&
        !WriteIntoDiskImage(target, bytes, job.form == ExportForm::Ascii, job.request.replace))
        return cliRefused;
    return Outcome(job, clean, errorsBefore);
}

CliStatus ExportOne(ExportJob& job, const std::string& file)
{
    if (!OpenWithReadOptions(job.session, file, job.request.readActions))
        return cliRefused;
    if (!job.session.CanExport(job.form))
        throw UsageError(_("--to bin: the input is BASIC intermediate code already; export it as ascii or utf8"));
    if (!job.request.keepTail.empty() && !KeepTail(job.session, job.request.keepTail))
        return cliRefused;
    if (job.toStandardOutput)
        return ExportToStandardOutput(job);
    if (job.intoImage)
        return ExportToDiskImage(job, *job.intoImage);
    const std::string& output = job.request.output;
    return ExportToFile(job, file,
                        job.intoFolder ? InFolder(output, ProposedNameFor(job.session, file, job.form)) : output);
}

void ApplyOutputOptions(OutputSettings& settings, const OutputOptions& options)
{
    settings.NewLineAscii = options.newLineAscii.value_or(settings.NewLineAscii);
    settings.NewLineUtf8 = options.newLineUtf8.value_or(settings.NewLineUtf8);
    settings.IncludeBOM = options.includeBom || settings.IncludeBOM;
    settings.StartAddr = options.startAddr.value_or(settings.StartAddr);
}

}  // namespace

CliStatus ExportFiles(Session& session, const CliRequest& request, const ErrorWatch& errors, JsonReport* report)
{
    const OutputOptions& options = request.outputOptions;
    const std::string charType =
        options.charType ? KnownCharType(session, *options.charType, "--char-type") : session.CharTypes().front();
    const bool toStandardOutput = request.output == "-";
    const bool intoFolder = !toStandardOutput && IsFolder(request.output);
    const ExpandedInputs inputs = ExpandDiskImages(request.files);
    if ((inputs.files.size() > 1 || inputs.fromImage) && !intoFolder)
        throw UsageError(_("-o: several FILEs or a disk image need -o to name an existing folder"));
    const std::optional<DiskPath> intoImage =
        toStandardOutput || intoFolder ? std::nullopt : DiskImageTarget(request);
    ApplyOutputOptions(session.Settings(), options);
    if (!request.appendTail.empty() && !AppendTail(session, request.appendTail))
        return cliRefused;
    ExportJob job{session, request, inputs.files, errors, InputFiles(inputs.files), FormNamed(request.exportTo),
                  charType, toStandardOutput, intoFolder, intoImage, report, WrittenOutputs()};

    const bool batch = inputs.files.size() > 1 || inputs.fromImage;
    // A refusal that every input of a batch may meet (a form the inputs cannot take) shows the usage once.
    std::set<std::string> usageShown;
    GroupedFolderSyncs folderSyncs;
    CliStatus worst = inputs.status;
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
    if (const std::optional<std::string> unsynced = folderSyncs.SyncNow()) {
        ShowError(psLocWriteFailed, psErrCannotWrite, *unsynced);
        worst = WorseStatus(worst, cliRefused);
    }
    return worst;
}
