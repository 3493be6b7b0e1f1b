// The commands types, info and show, the loading of the code tables (from the program's folder or --data),
// and the message presenter of the command line.
#include "cli_commands.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace {

// The application folder handed to the parser, which loads its tables from the folder "data" inside it:
// the program's own folder, or for --data DIR a temporary folder whose "data" is a link to DIR.
class AppFolder {
public:
    explicit AppFolder(const std::optional<std::string>& dataDir)
    {
        if (!dataDir) {
            const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
            path = program.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
            return;
        }
        std::string folder = std::string(wxFileName::GetTempDir().fn_str()) + "/tokenar-cli-XXXXXX";
        if (mkdtemp(&folder[0]) == nullptr)
            return;
        linkFolder = folder;
        if (symlink(AbsolutePath(*dataDir).c_str(), (linkFolder + "/data").c_str()) == 0)
            path = PathArgument(linkFolder + "/");
    }

    ~AppFolder()
    {
        if (linkFolder.empty())
            return;
        unlink((linkFolder + "/data").c_str());
        rmdir(linkFolder.c_str());
    }

    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    // Empty when the link to the tables could not be made.
    const wxString& Path() const { return path; }

private:
    static std::string AbsolutePath(const std::string& dir)
    {
        if (!dir.empty() && dir[0] == '/')
            return dir;
        std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
        return std::string(cwd ? cwd.get() : ".") + "/" + dir;
    }

    wxString path;
    std::string linkFolder;
};

std::unique_ptr<Parse> LoadTables(const std::optional<std::string>& dataDir)
{
    const AppFolder folder(dataDir);
    if (folder.Path().empty()) {
        ShowError(locTableFolder, psErrCannotOpen, PathArgument(dataDir.value_or(std::string())));
        return nullptr;
    }
    auto parser = std::make_unique<Parse>(folder.Path());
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

// Whether the display lines begin with a report of conversion problems. Ascii text is never reported on;
// the listing of intermediate code begins with a line number, never with the report's heading.
bool DisplayHasReport(Parse& parser)
{
    const PsFileType& type = *parser.GetOpenedDataTypePtr();
    if (type.GetFlag(psFlagText) && !type.GetFlag(psFlagUtf8))
        return false;
    wxArrayString lines;
    parser.GetParsedData(lines);
    return !lines.empty() && lines[0] == _("----- Result Report -----");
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
    return DisplayHasReport(parser) ? cliProblems : cliDone;
}

CliStatus ShowInput(Parse& parser, const TypeNames& names, const CliRequest& request)
{
    if (!OpenInput(parser, names, request))
        return cliRefused;
    wxArrayString lines;
    parser.GetParsedData(lines);
    WriteLines(std::cout, lines);
    return DisplayHasReport(parser) ? cliProblems : cliDone;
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
