// The commands types, info and show, the loading of the code tables (from the program's folder or --data),
// and the message presenter of the command line.
#include "cli_commands.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include <iostream>
#include <memory>


namespace {

// The tables come from the folder "data" beside the program, or from the folder of --data.
std::unique_ptr<Parse> LoadTables(const std::optional<std::string>& dataDir)
{
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    auto parser = std::make_unique<Parse>(program.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    if (dataDir)
        parser->SetTableFolder(PathArgument(*dataDir));
    if (!parser->Init())
        return nullptr;
    return parser;
}

CliStatus ListTypes(const TypeNames& names)
{
    for (const wxString& name : names.BasicTypes())
        std::cout << "basic\t" << name.utf8_str() << "\n";
    for (const wxString& name : names.CharTypes())
        std::cout << "char\t" << name.utf8_str() << "\n";
    return cliDone;
}

// Done, or done with problems when a report of conversion problems heads the display lines.
CliStatus DisplayStatus(const Parse& parser)
{
    return parser.GetParsedProblemCount() > 0 ? cliProblems : cliDone;
}

// Opens the file named in the request and applies its read options; false when the parser refused the file.
bool OpenInput(Parse& parser, const TypeNames& names, const CliRequest& request)
{
    const std::vector<PanelChoice> choices = ResolveReadActions(names, request.readActions);
    PanelMirror panel(parser, names);
    if (!panel.OpenFile(PathArgument(request.files.front())))
        return false;
    for (const PanelChoice& choice : choices)
        panel.Apply(choice);
    return true;
}

const char* FormName(const PsFileType& type)
{
    if (!type.GetFlag(psFlagText))
        return "intermediate";
    return type.GetFlag(psFlagUtf8) ? "utf8" : "ascii";
}

CliStatus DescribeInput(Parse& parser, const TypeNames& names, const CliRequest& request)
{
    if (!OpenInput(parser, names, request))
        return cliRefused;
    const PsFileInfo& input = *parser.GetOpenedDataInfoPtr();
    std::cout << "form: " << FormName(input.type) << "\n"
              << "basic-type: " << input.type.GetBasicType().utf8_str() << "\n"
              << "char-type: " << input.type.GetCharType().utf8_str() << "\n"
              << "bom: " << (input.type.GetFlag(psFlagBom) ? 1 : 0) << "\n"
              << "data-offset: " << input.dataOffset << "\n";
    return DisplayStatus(parser);
}

CliStatus ShowInput(Parse& parser, const TypeNames& names, const CliRequest& request)
{
    if (!OpenInput(parser, names, request))
        return cliRefused;
    wxArrayString lines;
    parser.GetParsedData(lines);
    WriteLines(std::cout, lines);
    return DisplayStatus(parser);
}

CliStatus RunCommand(Parse& parser, const TypeNames& names, const CliRequest& request, const ErrorWatch& errors)
{
    if (request.command == "types")
        return ListTypes(names);
    if (request.command == "info")
        return DescribeInput(parser, names, request);
    if (request.command == "show")
        return ShowInput(parser, names, request);
    return ExportFiles(parser, names, request, errors);
}

// Standard output that could not be written: the same message as an output file that cannot be written.
CliStatus CheckStandardOutput()
{
    std::cout.flush();
    if (std::cout)
        return cliDone;
    ShowError(locStandardOutput, psErrCannotWrite);
    return cliRefused;
}

}  // namespace

ErrorWatch::ErrorWatch() : count(0)
{
    previous = SetPsErrPresenter([this](wxWindow*, enumPsErrType, const wxString&, const wxString& message) {
        std::cerr << "Error: " << message.utf8_str() << "\n";
        ++count;
    });
}

ErrorWatch::~ErrorWatch()
{
    SetPsErrPresenter(previous);
}

void ShowError(int location, enumPsErrCode code, const wxString& extra)
{
    PsErrInfo error;
    error.SetInfo(location, psErrTypeError, code, extra);
    error.ShowMsgBox(nullptr);
}

wxString PathArgument(const std::string& arg)
{
    return wxString(arg.c_str(), *wxConvFileName);
}

void WriteLines(std::ostream& out, const wxArrayString& lines)
{
    for (const wxString& line : lines) {
        const wxScopedCharBuffer bytes = line.utf8_str();
        out.write(bytes.data(), bytes.length());
        out.put('\n');
    }
}

CliStatus RunRequest(const CliRequest& request)
{
    ErrorWatch errors;
    const std::unique_ptr<Parse> parser = LoadTables(request.dataDir);
    if (!parser)
        return cliRefused;
    const TypeNames names(*parser);
    CliStatus status;
    try {
        status = RunCommand(*parser, names, request, errors);
    } catch (const UsageError& error) {
        PrintUsageError(std::cerr, error.what());
        status = cliUsage;
    }
    return WorseStatus(status, CheckStandardOutput());
}
