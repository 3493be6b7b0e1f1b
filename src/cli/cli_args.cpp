// The grammar of tokenar-cli's command line: its commands with their options, defined with CLI11, and
// the checks of option values that need no code table.
#include "cli_args.h"

#include "cli_commands.h"
#include "cli_text.h"
#include "diskimage.h"
#include "parse.h"
#include "recording.h"
#include "translate.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The commands with their arguments, written to standard error with each usage error.
std::string ShortUsage()
{
    // TRANSLATORS: the command lines stay as they are, lined up under the first one behind "Usage: ".
    return _("Usage: tokenar-cli [--data DIR] types\n"
             "       tokenar-cli [--data DIR] info   FILE [READ OPTIONS]\n"
             "       tokenar-cli [--data DIR] show   FILE [READ OPTIONS] [--display-type NAME]\n"
             "       tokenar-cli [--data DIR] export FILE... --to bin|ascii|utf8 -o OUT [READ OPTIONS] "
             "[OUTPUT OPTIONS]\n"
             "       tokenar-cli [--data DIR] check  FILE... [READ OPTIONS]\n"
             "       tokenar-cli [--data DIR] renumber FILE [--start N] [--step M] [--from L] [-o OUT] "
             "[--to bin|ascii|utf8]\n"
             "       tokenar-cli [--data DIR] xref   FILE [READ OPTIONS] [--report json]\n"
             "       tokenar-cli [--data DIR] tables check\n"
             "       tokenar-cli [--data DIR] ls     IMAGE [--report json]\n"
             "       tokenar-cli format IMAGE [--tracks 35|40|80] [--rate HZ] [--bits 8|16|24|32] [--replace]\n"
             "       tokenar-cli rewrite TAPE -o CLEAN.cas\n"
             "       (a FILE may be IMAGE,NAME.EXT: a file of a disk image; export's -o too, with --replace)\n"
             "       (info, show and export take --report json for a report in JSON)\n"
             "       tokenar-cli --help | --version\n"
             "Run 'tokenar-cli COMMAND --help' for the options of a command.\n");
}

// The new-line names in the order of nl_chr.
const std::map<std::string, int> newLineNames = {{"cr", 0}, {"lf", 1}, {"crlf", 2}};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// An index into iStartAddr ("0" to "3"), or one of its addresses written &H2601 or 0x2601 (either case).
std::optional<int> StartAddrIndex(const std::string& text)
{
    const int addressCount = static_cast<int>(std::size(iStartAddr));
    if (text.size() == 1 && text[0] >= '0' && text[0] - '0' < addressCount)
        return text[0] - '0';
    std::string digits;
    for (const char* prefix : {"&H", "&h", "0x", "0X"}) {
        if (StartsWith(text, prefix))
            digits = text.substr(2);
    }
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const long address = std::stol(digits, nullptr, 16);
    const int* found = std::find(std::begin(iStartAddr), std::end(iStartAddr), address);
    if (found == std::end(iStartAddr))
        return std::nullopt;
    return static_cast<int>(found - std::begin(iStartAddr));
}

std::string StartAddrChoices()
{
    std::string choices = FillIn(_("0 to %s"), {std::to_string(std::size(iStartAddr) - 1)});
    for (int address : iStartAddr) {
        char text[16];
        std::snprintf(text, sizeof text, ", &H%04X", static_cast<unsigned>(address));
        choices += text;
    }
    return choices;
}

std::string CheckSourceForm(const std::string& value)
{
    if (value == "ascii" || value == "utf8" || StartsWith(value, "utf8:"))
        return std::string();
    return FillIn(_("takes ascii, utf8 or utf8:NAME, not '%s'"), {value});
}

// An empty value would name no file, no folder and no number.
std::string CheckNotEmpty(const std::string& value)
{
    return value.empty() ? _("takes a value that is not empty") : std::string();
}

// The read options of one command, remembered so that their occurrences can be put back in order.
class ReadOptions {
public:
    // Export's --basic-type names the BASIC type of the output; elsewhere it reads, as --read-type does.
    ReadOptions(CLI::App& command, bool withDisplayType, bool exporting = false)
    {
        Add(command, "--source", "FORM",
            _("Read text input as ascii, or as utf8 in the character type NAME (utf8:NAME) or, without NAME, "
              "in the one detected or chosen last"),
            ReadOption::Source)
            ->check(CLI::Validator(CheckSourceForm, ""));
        if (exporting)
            Add(command, "--basic-type", "NAME",
                _("The BASIC type of the output (empty: the common section); intermediate code of the other "
                  "machine is re-coded into it"),
                ReadOption::ExportBasicType);
        else
            Add(command, "--basic-type", "NAME", _("Read with the BASIC type NAME (empty: the common section)"),
                ReadOption::BasicType);
        Add(command, "--read-type", "NAME",
            _("Read intermediate code with the BASIC type NAME instead of the one detected"), ReadOption::BasicType);
        if (withDisplayType)
            Add(command, "--display-type", "NAME", _("Show the lines in this character type"),
                ReadOption::DisplayType);
    }

    // Every read option occurrence, in command-line order.
    std::vector<ReadAction> InOrder(const CLI::App& command) const
    {
        std::vector<ReadAction> actions;
        std::map<const CLI::Option*, size_t> used;
        for (const CLI::Option* option : command.parse_order()) {
            const auto kind = kinds.find(option);
            if (kind != kinds.end())
                actions.push_back({kind->second, option->results()[used[option]++], option->get_name()});
        }
        return actions;
    }

private:
    CLI::Option* Add(CLI::App& command, const std::string& name, const std::string& valueName,
                     const std::string& description, ReadOption kind)
    {
        CLI::Option* option = command.add_option(name, description)
                                  ->type_name(valueName)
                                  ->expected(1)
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        kinds[option] = kind;
        return option;
    }

    std::map<const CLI::Option*, ReadOption> kinds;
};

// The output options of export; the values left out keep the parser's defaults.
class OutputOptionValues {
public:
    explicit OutputOptionValues(CLI::App& command)
    {
        charType = command.add_option("--char-type", charTypeName,
                                      _("Character type of a UTF-8 export (default: the first)"))
                       ->type_name("NAME");
        newLineAscii = AddNewLine(command, "--newline-ascii", newLineAsciiIndex,
                                  _("New line of Ascii text output (default: cr)"));
        newLineUtf8 = AddNewLine(command, "--newline-utf8", newLineUtf8Index,
                                 _("New line of UTF-8 text output (default: lf)"));
        bom = command.add_flag("--bom")->description(_("Begin UTF-8 text output with a byte order mark"));
        startAddr = command.add_option("--start-addr", startAddrText,
                                       FillIn(_("Address of the first line of intermediate code: %s (default: 2)"),
                                              {StartAddrChoices()}))
                        ->type_name("N")
                        ->check(CLI::Validator(
                            [](const std::string& text) {
                                return StartAddrIndex(text) ? std::string()
                                                            : FillIn(_("takes %s"), {StartAddrChoices()});
                            },
                            ""));
    }

    OutputOptions Values() const
    {
        OutputOptions values;
        if (charType->count() > 0)
            values.charType = charTypeName;
        if (newLineAscii->count() > 0)
            values.newLineAscii = newLineAsciiIndex;
        if (newLineUtf8->count() > 0)
            values.newLineUtf8 = newLineUtf8Index;
        values.includeBom = bom->count() > 0;
        if (startAddr->count() > 0)
            values.startAddr = StartAddrIndex(startAddrText);
        return values;
    }

private:
    static CLI::Option* AddNewLine(CLI::App& command, const std::string& name, int& index,
                                   const std::string& description)
    {
        return command.add_option_function<std::string>(
                          name, [&index](const std::string& value) { index = newLineNames.at(value); }, description)
            ->type_name("cr|lf|crlf")
            ->check(CLI::IsMember({"cr", "lf", "crlf"}).description(""));
    }

    std::string charTypeName;
    int newLineAsciiIndex = 0;
    int newLineUtf8Index = 0;
    std::string startAddrText;
    CLI::Option* charType;
    CLI::Option* newLineAscii;
    CLI::Option* newLineUtf8;
    CLI::Option* bom;
    CLI::Option* startAddr;
};

// --report on info, show and export: "text" (the default) or "json".
void AddReportOption(CLI::App& command, bool& json)
{
    command
        .add_option_function<std::string>(
            "--report", [&json](const std::string& value) { json = value == "json"; },
            _("Write the report as text, or to standard error as one JSON document (json)"))
        ->type_name("text|json")
        ->check(CLI::IsMember({"text", "json"}).description(""));
}

// CLI11 wants the arguments last first. An empty value written as "--name=" becomes "--name" and an empty
// argument, since CLI11 would otherwise take the next argument as the value.
std::vector<std::string> ArgumentsForParser(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = argc - 1; i > 0; --i) {
        const std::string arg = argv[i];
        if (StartsWith(arg, "--") && arg.size() > 3 && arg.back() == '=' && arg.find('=') == arg.size() - 1) {
            args.push_back(std::string());
            args.push_back(arg.substr(0, arg.size() - 1));
        } else {
            args.push_back(arg);
        }
    }
    return args;
}

// What was wrong with a command line that CLI11 refused, said in the user's terms where it can be told: an
// unknown command is named, and so is an option that the command does not take. Otherwise CLI11's own text.
std::string ExplainRefusal(const CLI::App& app, int argc, char** argv, const std::string& refusal)
{
    const CLI::App* command = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        const bool option = arg.size() > 1 && arg[0] == '-';
        const std::string name = option ? arg.substr(0, arg.find('=')) : arg;
        if (!command && !option) {
            const auto named = app.get_subcommands([&arg](const CLI::App* sub) { return sub->get_name() == arg; });
            command = named.empty() ? nullptr : named.front();
            if (!command)
                return FillIn(_("unknown command \"%s\""), {arg});
        } else if (!command && name == "--data" && name == arg) {
            ++i;   // its value
        } else if (command && option && !command->get_option_no_throw(name) && !app.get_option_no_throw(name)) {
            return FillIn(_("%s takes no option %s"), {command->get_name(), name});
        }
    }
    return refusal;
}

// CLI11's help with the column of option names filled to the width a terminal shows rather than to a count of
// bytes, so that translated labels in wide characters keep the descriptions in line.
class AlignedHelp : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool positional) const override
    {
        const std::string name = "  " + make_option_name(option, positional) + make_option_opts(option);
        const size_t shown = DisplayWidth(name);
        const std::string column(get_column_width(), ' ');
        std::string line = name + std::string(shown < column.size() ? column.size() - shown : 0, ' ');
        const std::string description = make_option_desc(option);
        if (!description.empty() && shown >= column.size())
            line += "\n" + column;
        for (char c : description)
            line += c == '\n' ? "\n" + column : std::string(1, c);
        return line + "\n";
    }
};

// What CLI11 composes in English: the labels of its help and the shapes of its refusals.
const char* const helpLabels[] = {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("Positionals"), N_("REQUIRED")};
const char* const refusalShapes[] = {
    N_("A subcommand is required"),
    N_("%s is required"),
    N_("%s: At Most %s required but received %s"),
    N_("%s: %s required %s missing"),
    N_("%s: %s not in {%s}"),
    N_("The following argument was not expected: %s"),
    N_("The following arguments were not expected: %s"),
};

// A refusal of CLI11 in the user's language when it has one of the shapes that the catalogs hold; any other
// stays as CLI11 wrote it.
std::string TranslatedRefusal(const std::string& refusal)
{
    for (const char* shape : refusalShapes) {
        if (const auto values = ValuesOf(shape, refusal))
            return FillIn(_(shape), *values);
    }
    return refusal;
}

// The help texts that CLI11 supplies, in the user's language: the labels, the group names and the
// descriptions of --help and --version. Commands made later take them over.
void TranslateHelp(CLI::App& app)
{
    const auto help = std::make_shared<AlignedHelp>();
    for (const char* label : helpLabels)
        help->label(label, _(label));
    app.formatter(help);
    app.group(_("Subcommands"));
    app.option_defaults()->group(_("Options"));
    app.set_help_flag("-h,--help", _("Print this help message and exit"));
    app.set_version_flag("--version", VersionText(),
                         _("Display program version information and exit"));
}

// A command of `parent`. Its --help, made before it took over the group names, is put in the translated
// group of options.
CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& description)
{
    CLI::App* command = parent.add_subcommand(name, description);
    command->get_help_ptr()->group(_("Options"));
    return command;
}

// The options of the renumber command: the new numbers, the output and its form.
void AddRenumberOptions(CLI::App* renumber, CliRequest& request)
{
    renumber->add_option("FILE", request.files, _("The input file"))->required()->expected(1)->type_name("");
    renumber->add_option("--start", request.renumberStart, _("The first new line number (default: 10)"))
        ->type_name("N")
        ->check(CLI::Range(0L, 63999L).description(""));
    renumber->add_option("--step", request.renumberStep, _("Between new line numbers (default: 10)"))
        ->type_name("M")
        ->check(CLI::Range(1L, 63999L).description(""));
    renumber->add_option("--from", request.renumberFrom,
                         _("Renumber the lines from this line on; those before keep their numbers (default: all)"))
        ->type_name("L")
        ->check(CLI::Range(0L, 65535L).description(""));
    renumber->add_option("-o", request.output, _("The output file, or - for standard output (default: -)"))
        ->type_name("OUT");
    renumber->add_option("--to", request.exportTo, _("The form to write (default: the input's)"))
        ->type_name("bin|ascii|utf8")
        ->check(CLI::IsMember({"bin", "ascii", "utf8"}).description(""));
    renumber->add_option("--char-type", request.outputOptions.charType,
                         _("Character type of a UTF-8 output (default: the input's, else the first)"))
        ->type_name("NAME");
}

// The options of a command that reads one FILE and may report in JSON (info, show and xref); `withDisplayType`:
// whether it takes --display-type.
void AddOneFileOptions(CLI::App& command, CliRequest& request, std::optional<ReadOptions>& reading,
                       bool withDisplayType)
{
    command.add_option("FILE", request.files, _("The input file"))->required()->expected(1)->type_name("");
    reading.emplace(command, withDisplayType);
    AddReportOption(command, request.jsonReport);
}

// --rate and --bits of a recording that a command makes.
void AddRecordingOptions(CLI::App& command, CliRequest& request)
{
    // TRANSLATORS: the values are the lowest and the highest sample rate.
    command.add_option("--rate", request.sampleRate,
                       FillIn(_("The sample rate of a new recording (.wav), %s to %s Hz (default: 22050)"),
                              {std::to_string(MinSampleRate), std::to_string(MaxSampleRate)}))
        ->type_name("HZ")
        ->check(CLI::Range(MinSampleRate, MaxSampleRate).description(""));
    command.add_option("--bits", request.bitsPerSample, _("The bits of a sample of a new recording (default: 16)"))
        ->type_name("8|16|24|32")
        ->check(CLI::IsMember({8, 16, 24, 32}).description(""));
}

// The options of the rewrite command: the tape or recording and the clean cassette image.
void AddRewriteOptions(CLI::App* rewrite, CliRequest& request)
{
    rewrite->add_option("TAPE", request.files, _("The cassette image or recording"))
        ->required()
        ->expected(1)
        ->type_name("");
    rewrite->add_option("-o", request.output, _("The cassette image to write"))
        ->required()
        ->type_name("CLEAN.cas")
        ->check(CLI::Validator(CheckNotEmpty, ""));
}

// True when `name` stands among the arguments. A command is chosen only by its name, so the options of a
// command whose name is not there are never read: they are made only for the commands named (making them
// is most of the cost of setting up the parser). The help lists the commands by name and description alone.
bool Named(int argc, char** argv, std::string_view name)
{
    return std::any_of(argv + 1, argv + argc, [name](const char* arg) { return name == arg; });
}

const char* const commandNames[] = {"types", "info", "show", "export", "renumber", "xref", "check", "tables", "ls",
                                    "format", "rewrite"};

// Whether the help may be asked for: --help, or -h alone or among other one-letter flags.
bool MayAskForHelp(int argc, char** argv)
{
    return std::any_of(argv + 1, argv + argc, [](const char* arg) {
        const std::string_view word(arg);
        return word.rfind("--help", 0) == 0 ||
               (word.size() > 1 && word[0] == '-' && word[1] != '-' && word.find('h') != std::string_view::npos);
    });
}

// The commands are made, like their options, only when named: a word that names no command cannot choose one.
// The help lists them all, so all are made when it may be asked for, and when no command is named, for the
// refusal.
bool MakesEveryCommand(int argc, char** argv)
{
    return MayAskForHelp(argc, argv) ||
           std::none_of(std::begin(commandNames), std::end(commandNames),
                        [argc, argv](const char* name) { return Named(argc, argv, name); });
}

}  // namespace

std::string VersionText()
{
    return std::string("tokenar-cli ") + TOKENAR_VERSION;
}

bool AsksOnlyForVersion(int argc, char** argv)
{
    return argc == 2 && std::string(argv[1]) == "--version";
}

void PrintUsageError(std::ostream& out, const std::string& message)
{
    out << "tokenar-cli: " << ForStream(out, message) << "\n" << ShortUsage();
}

bool ParseCommandLine(int argc, char** argv, CliRequest& request, CliStatus& status)
{
    CLI::App app(_("Converts BASIC programs between intermediate code, Ascii text and UTF-8 text."), "tokenar-cli");
    TranslateHelp(app);
    app.require_subcommand(1);
    app.fallthrough();
    std::string dataDir;
    CLI::Option* data = app.add_option("--data", dataDir, _("Folder of basic_code.dat and char_code.dat "
                                                            "(default: the folder data beside the program)"))
                            ->type_name("DIR")
                            ->check(CLI::Validator(CheckNotEmpty, ""));

    const auto named = [argc, argv](std::string_view name) { return Named(argc, argv, name); };
    const bool everyCommand = MakesEveryCommand(argc, argv);
    // The command `name`, made when it is named or every command is; null otherwise.
    const auto command = [&app, &named, everyCommand](const char* name, const std::string& description) {
        return everyCommand || named(name) ? AddCommand(app, name, description) : nullptr;
    };
    command("types", _("List the BASIC types and character types of the tables"));
    CLI::App* info = command("info", _("Describe the form of FILE as detected"));
    std::optional<ReadOptions> infoReading;
    if (named("info"))
        AddOneFileOptions(*info, request, infoReading, false);
    CLI::App* show = command("show", _("Print FILE's display lines as UTF-8 text"));
    std::optional<ReadOptions> showReading;
    if (named("show"))
        AddOneFileOptions(*show, request, showReading, true);
    CLI::App* exportCommand = command("export", _("Convert FILE (several FILEs into the folder OUT)"));
    std::optional<ReadOptions> exportReading;
    std::optional<OutputOptionValues> output;
    if (named("export")) {
        exportCommand->add_option("FILE", request.files, _("The input files"))->required()->type_name("");
        exportCommand->add_option("--to", request.exportTo, _("The form to write"))
            ->required()
            ->type_name("bin|ascii|utf8")
            ->check(CLI::IsMember({"bin", "ascii", "utf8"}).description(""));
        exportCommand->add_option("-o", request.output, _("The output file, a folder, or - for standard output"))
            ->required()
            ->type_name("OUT")
            ->check(CLI::Validator(CheckNotEmpty, ""));
        exportReading.emplace(*exportCommand, false, true);
        output.emplace(*exportCommand);
        AddReportOption(*exportCommand, request.jsonReport);
        exportCommand->add_flag("--replace", request.replace,
                                _("With -o IMAGE,NAME.EXT: replace the file NAME.EXT when the disk image holds it"));
        exportCommand->add_option("--keep-tail", request.keepTail,
                                  _("Write the bytes that follow the end of the program into this file"))
            ->type_name("FILE");
        exportCommand->add_option("--append-tail", request.appendTail,
                                  _("With --to bin: write this file's bytes after the end of the program"))
            ->type_name("FILE");
        AddRecordingOptions(*exportCommand, request);
    }
    CLI::App* renumber = command("renumber", _("Give the lines of FILE new numbers; references follow them"));
    std::optional<ReadOptions> renumberReading;
    if (named("renumber")) {
        AddRenumberOptions(renumber, request);
        renumberReading.emplace(*renumber, false);
    }
    CLI::App* xref = command("xref", _("List which lines and variables each line of FILE refers to"));
    std::optional<ReadOptions> xrefReading;
    if (named("xref"))
        AddOneFileOptions(*xref, request, xrefReading, false);
    CLI::App* check = command("check", _("Prove that each FILE survives conversion to another form and back"));
    std::optional<ReadOptions> checkReading;
    if (named("check")) {
        check->add_option("FILE", request.files, _("The input files"))->required()->type_name("");
        checkReading.emplace(*check, false);
    }
    CLI::App* tables = command("tables", _("Work on the code tables"));
    if (tables) {
        tables->require_subcommand(1);
        AddCommand(*tables, "check", _("List what the code tables hold that the program ignores or cannot use"));
    }
    CLI::App* ls = command("ls", _("List the files of the disk image IMAGE"));
    if (named("ls")) {
        ls->add_option("IMAGE", request.files, _("The disk image"))->required()->expected(1)->type_name("");
        AddReportOption(*ls, request.jsonReport);
    }
    CLI::App* format = command("format", _("Make IMAGE a blank disk image"));
    if (named("format")) {
        format->add_option("IMAGE", request.files, _("The disk image to make"))
            ->required()
            ->expected(1)
            ->type_name("");
        const std::vector<int> trackCounts(std::begin(DiskTrackCounts), std::end(DiskTrackCounts));
        std::string trackChoices;
        for (const int tracks : trackCounts)
            trackChoices += (trackChoices.empty() ? "" : "|") + std::to_string(tracks);
        // TRANSLATORS: the value is the number of tracks a disk image has when none is chosen.
        format->add_option("--tracks", request.tracks, FillIn(_("The number of tracks (default: %s)"),
                                                              {std::to_string(DefaultDiskTracks)}))
            ->type_name(trackChoices)
            ->check(CLI::Validator(CheckNotEmpty, ""))
            ->check(CLI::IsMember(trackCounts).description(""));
        format->add_flag("--replace", request.replace, _("Format IMAGE anew when the file exists"));
        AddRecordingOptions(*format, request);
    }
    CLI::App* rewrite =
        command("rewrite", _("Write the tape or recording TAPE again as a clean cassette image (.cas)"));
    if (named("rewrite"))
        AddRewriteOptions(rewrite, request);

    try {
        std::vector<std::string> args = ArgumentsForParser(argc, argv);
        app.parse(args);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            app.exit(error);
            status = cliDone;
        } else {
            PrintUsageError(std::cerr, ExplainRefusal(app, argc, argv, TranslatedRefusal(error.what())));
            status = cliUsage;
        }
        return false;
    }

    const CLI::App* chosen = app.get_subcommands().front();
    request.command = chosen->get_name();
    if (data->count() > 0)
        request.dataDir = dataDir;
    if (chosen == info)
        request.readActions = infoReading->InOrder(*info);
    else if (chosen == show)
        request.readActions = showReading->InOrder(*show);
    else if (chosen == exportCommand) {
        request.readActions = exportReading->InOrder(*exportCommand);
        request.outputOptions = output->Values();
    } else if (chosen == renumber) {
        request.readActions = renumberReading->InOrder(*renumber);
    } else if (chosen == xref) {
        request.readActions = xrefReading->InOrder(*xref);
    } else if (chosen == check) {
        request.readActions = checkReading->InOrder(*check);
    } else if (chosen == tables) {
        request.command = "tables check";
    }
    return true;
}
