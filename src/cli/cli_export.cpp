// The export command: one input into a file or onto standard output, or several inputs into a folder under
// the names the window's export dialog proposes, each converted as the window's export converts it.
#include "cli_commands.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

// One run of the export command: what every file shares.
struct ExportJob {
    Parse& parser;
    const TypeNames& names;
    const CliRequest& request;
    const ErrorWatch& errors;
    std::vector<PanelChoice> choices;
    wxString charType;      // of a UTF-8 export: the character type dialog's choice
    bool toStandardOutput;
    bool intoFolder;
};

// A temporary file that takes an export meant for standard output; removed when done.
class TemporaryOutput {
public:
    TemporaryOutput()
    {
        wxLogNull quiet;
        path = wxFileName::CreateTempFileName("tokenar-cli-");
    }

    ~TemporaryOutput()
    {
        wxLogNull quiet;
        if (!path.empty())
            wxRemoveFile(path);
    }

    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    const wxString& Path() const { return path; }

private:
    wxString path;
};

// The same test as the parser's own: another spelling, a hard link or a symbolic link is the same file.
bool OverwritesAnInput(const wxString& target, const std::vector<std::string>& inputs)
{
    wxLogNull quiet;
    const wxFileName targetName(target, wxPATH_NATIVE);
    return std::any_of(inputs.begin(), inputs.end(), [&targetName](const std::string& input) {
        return targetName.SameAs(wxFileName(PathArgument(input), wxPATH_NATIVE), wxPATH_NATIVE);
    });
}

bool CopyToStandardOutput(const wxString& path)
{
    wxLogNull quiet;
    wxFile file(path);
    const wxFileOffset length = file.IsOpened() ? file.Length() : wxInvalidOffset;
    if (length == wxInvalidOffset)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!bytes.empty() && file.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;
    std::cout.write(bytes.data(), bytes.size());
    return true;   // a failed write to standard output is reported once, when the run ends
}

// The output type that the window's export hands to the parser.
PsFileType OutputType(const ExportJob& job, const PanelMirror& panel)
{
    PsFileType type;
    const std::string& form = job.request.exportTo;
    if (form == "bin") {
        if (!job.parser.GetOpenedDataTypePtr()->GetFlag(psFlagText))
            throw UsageError("--to bin: the input is BASIC intermediate code already; export it as ascii or utf8");
    } else {
        type.SetFlag(psFlagText, true);
        if (form == "utf8")
            type.SetCharType(job.charType);
    }
    type.SetBasicType(panel.SelectedBasicType());
    return type;
}

// The name that the export dialog proposes: the input's name without extension, and the form's extension.
wxString ProposedFileName(Parse& parser, const std::string& form)
{
    const wxString extension = form == "bin" ? ".bin" : form == "ascii" ? ".bas" : ".txt";
    return parser.GetFileNameBase() + extension;
}

// Exports into `path`, refusing a target that stands for one of the inputs (`shownTarget` names what the
// user asked for: the file itself, or standard output).
CliStatus ExportInto(const ExportJob& job, const wxString& path, const wxString& shownTarget, PsFileType& type)
{
    if (OverwritesAnInput(shownTarget, job.request.files)) {
        ShowError(locOutputIsAnInput, psErrSameFile);
        return cliRefused;
    }
    const unsigned errorsBefore = job.errors.Count();
    if (!job.parser.OpenOutFile(path, type))
        return cliRefused;
    const bool clean = job.parser.ExportData();
    job.parser.CloseOutFile();
    wxArrayString report;
    job.parser.GetParsedData(report);
    WriteLines(std::cerr, report);
    if (job.errors.Count() != errorsBefore)
        return cliRefused;
    return clean ? cliDone : cliProblems;
}

CliStatus ExportToStandardOutput(const ExportJob& job, PsFileType& type)
{
    const TemporaryOutput temporary;
    const CliStatus status = ExportInto(job, temporary.Path(), "/dev/stdout", type);
    if (status == cliRefused)
        return status;
    if (!CopyToStandardOutput(temporary.Path())) {
        ShowError(locStandardOutput, psErrCannotWrite);
        return cliRefused;
    }
    return status;
}

CliStatus ExportOne(const ExportJob& job, const std::string& file)
{
    PanelMirror panel(job.parser, job.names);
    if (!panel.OpenFile(PathArgument(file)))
        return cliRefused;
    for (const PanelChoice& choice : job.choices)
        panel.Apply(choice);
    PsFileType type = OutputType(job, panel);
    if (job.toStandardOutput)
        return ExportToStandardOutput(job, type);
    wxString target = PathArgument(job.request.output);
    if (job.intoFolder)
        target = wxFileName(target, ProposedFileName(job.parser, job.request.exportTo)).GetFullPath();
    return ExportInto(job, target, target, type);
}

void ApplyOutputOptions(Parse& parser, const OutputOptions& options)
{
    parser.NewLineAscii = options.newLineAscii.value_or(parser.NewLineAscii);
    parser.NewLineUtf8 = options.newLineUtf8.value_or(parser.NewLineUtf8);
    parser.IncludeBOM = options.includeBom || parser.IncludeBOM;
    parser.StartAddr = options.startAddr.value_or(parser.StartAddr);
}

}  // namespace

CliStatus ExportFiles(Parse& parser, const TypeNames& names, const CliRequest& request, const ErrorWatch& errors)
{
    const OutputOptions& options = request.outputOptions;
    const bool toStandardOutput = request.output == "-";
    ExportJob job{parser,
                  names,
                  request,
                  errors,
                  ResolveReadActions(names, request.readActions),
                  options.charType ? names.CharType(*options.charType, "--char-type") : names.CharTypes()[0],
                  toStandardOutput,
                  !toStandardOutput && wxDirExists(PathArgument(request.output))};
    if (request.files.size() > 1 && !job.intoFolder)
        throw UsageError("-o: several FILEs need -o to name an existing folder");
    ApplyOutputOptions(parser, options);

    const bool batch = request.files.size() > 1;
    CliStatus worst = cliDone;
    for (const std::string& file : request.files) {
        if (batch)
            std::cerr << "==> " << file << " <==\n";
        CliStatus status;
        try {
            status = ExportOne(job, file);
        } catch (const UsageError& error) {
            PrintUsageError(std::cerr, error.what());
            status = cliUsage;
        }
        worst = WorseStatus(worst, status);
    }
    return worst;
}
