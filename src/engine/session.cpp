// One opened program as the user works on it: the panel's selections and the reload rules of its controls.
#include "session.h"

#include <algorithm>
#include <cctype>
#include <new>

Session::Session(Parse& p) : parser(p)
{
    // Both lists are filled before anything is selected; with an empty name, ListItemFor picks
    // each list's first item, or an empty string when the table lists none.
    parser.GetBasicTypes(basicTypes);
    parser.GetCharTypes(charTypes);
    basicSelection = ListItemFor(basicTypes, std::string());
    charSelection = ListItemFor(charTypes, std::string());
}

std::string Session::ListItemFor(const std::vector<std::string>& items, const std::string& name)
{
    // The match is exact and case-sensitive. With items {"A", "B"}, the name "B" gives "B", the
    // name "C" gives "A", and an empty list gives an empty string.
    if (std::find(items.begin(), items.end(), name) != items.end())
        return name;
    return items.empty() ? std::string() : items.front();
}

template <typename Operation>
bool Session::WithinMemory(const std::string& name, Operation operation)
{
    // Only std::bad_alloc is caught; any other exception passes through. memoryError is cleared
    // only by the exports before they run, so Finished reads a message from that export's own run.
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        PsErrInfo error;
        error.SetInfo(psLocNotEnoughMemory, psErrTypeError, psErrNotEnoughMemory, name);
        error.ShowMsgBox();
        memoryError = error.message;
        return false;
    }
}

const std::string& Session::OpenedName() const
{
    // The parser's accessor is not const, hence the cast; the returned name lives in the parser's
    // file info.
    return const_cast<Parse&>(parser).GetOpenedDataInfoPtr()->name;
}

bool Session::Open(const std::string& path)
{
    // AsContainerPath only matches when no file of the whole name exists, so an ordinary file
    // whose name holds a comma still opens directly.
    if (const std::optional<ContainerPath> inside = AsContainerPath(path))
        return OpenFromContainer(path, *inside);
    return WithinMemory(path, [&] {
        if (!parser.OpenDataFile(path))
            return false;
        // Damage is cleared only after a successful open, so a refused open leaves the earlier
        // program and its damage together.
        openedDamage.clear();
        return SelectForOpenedFile();
    });
}

bool Session::OpenData(const std::string& name, std::string bytes)
{
    return OpenReadAround(name, std::move(bytes), {});
}

bool Session::OpenReadAround(const std::string& name, std::string bytes, std::vector<ContainerProblem> damage)
{
    const bool opened = WithinMemory(name, [&] {
        // The damage is turned into problems before the lambda runs, so the report of the reading
        // is headed by it; the bytes are moved into the parser.
        return parser.OpenData(name, std::move(bytes), DamageProblems(damage)) && SelectForOpenedFile();
    });
    if (opened)
        openedDamage = std::move(damage);
    return opened;
}

ParseResult DamageProblems(const std::vector<ContainerProblem>& damage)
{
    ParseResult problems;
    for (const ContainerProblem& problem : damage)
        problems.Add(0, 0, 0, problem.code, prErrContainerDamage, problem.message);
    return problems;
}

bool Session::OpenShowingStop(const std::string& path)
{
    if (Open(path))
        return true;
    // This is reached after Open fails for any reason, once Open has shown its message; whether
    // anything opens then rests on what OpenStoppedData returns.
    return WithinMemory(path, [&] {
        if (!parser.OpenStoppedData())
            return false;
        openedDamage.clear();
        return SelectForOpenedFile();
    });
}

bool Session::SelectForOpenedFile()
{
    const PsFileType& type = OpenedType();
    // The input character type follows the file only for UTF-8 text; Ascii text and intermediate
    // code keep the earlier choice.
    if (type.GetFlag(psFlagText) && type.GetFlag(psFlagUtf8))
        charSelection = ListItemFor(charTypes, type.GetCharType());
    basicSelection = ListItemFor(basicTypes, parser.GetOpenedBasicType());
    // Resetting here makes every open start exporting in the BASIC type list's selection. The
    // function always returns true, so it can be chained with && after an open.
    exportBasicType.reset();
    return true;
}

void Session::Close()
{
    parser.CloseDataFile();
    // A closed session holds no listing: the display of a large program would otherwise outlive it.
    parser.ClearDisplay();
    openedDamage.clear();
}

const PsFileType& Session::OpenedType() const
{
    return *const_cast<Parse&>(parser).GetOpenedDataTypePtr();
}

const PsFileInfo& Session::OpenedInfo() const
{
    return *const_cast<Parse&>(parser).GetOpenedDataInfoPtr();
}

bool Session::SelectAscii()
{
    if (!IsOpen() || !OpenedType().GetFlag(psFlagText))
        return false;
    // This passes psFlagText with psFlagUtf8 as the second argument and no character type, where
    // SelectUtf8 passes both flags, 0 and the input selection.
    return FollowListing(WithinMemory(
        OpenedName(), [&] { return parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()); }));
}

bool Session::SelectUtf8()
{
    if (!IsOpen() || !OpenedType().GetFlag(psFlagText))
        return false;
    return FollowListing(WithinMemory(
        OpenedName(), [&] { return parser.ReloadOpendAsciiData(psFlagText | psFlagUtf8, 0, charSelection); }));
}

bool Session::FollowListing(bool reloaded)
{
    if (reloaded)
        basicSelection = ListItemFor(basicTypes, parser.GetOpenedBasicType());
    return reloaded;
}

bool Session::SelectInputCharType(const std::string& name)
{
    if (!IsOpen() || !OpenedType().GetFlag(psFlagText))
        return false;
    // The choice is stored before the reload and stays even if the reload fails.
    charSelection = name;
    return SelectUtf8();
}

bool Session::SelectBasicType(const std::string& name)
{
    // The selection is kept whatever the reload returns.
    basicSelection = name;
    return WithinMemory(OpenedName(), [&] { return parser.ReloadOpenedBinaryData(0, psFlagText, basicSelection); });
}

void Session::SelectExportBasicType(const std::string& name)
{
    // A listing's BASIC type is the one it is tokenised with; choosing it reads nothing again.
    if (IsOpen() && OpenedType().GetFlag(psFlagText))
        basicSelection = name;
    else
        exportBasicType = name;
}

bool Session::SelectDisplayType(const std::string& name)
{
    // The display type is not stored in the session; DisplayTypeSelection reads it back from the
    // parser.
    return WithinMemory(OpenedName(), [&] { return parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, name); });
}

const std::string& Session::DisplayTypeSelection() const
{
    return const_cast<Parse&>(parser).GetParsedDataTypePtr()->GetCharType();
}

TextLines Session::DisplayLines() const
{
    TextLines lines;
    parser.GetParsedData(lines);
    return lines;
}

TextLines Session::ProgramLines() const
{
    TextLines lines;
    parser.GetParsedProgram(lines);
    return lines;
}

bool Session::CanExport(ExportForm form) const
{
    if (!IsOpen())
        return false;
    // A listing can be exported to every form, and intermediate code to both text forms.
    // Intermediate code goes to intermediate code only when ReCodesForOtherMachine holds.
    return form != ExportForm::Intermediate || OpenedType().GetFlag(psFlagText) || ReCodesForOtherMachine();
}

bool Session::ReCodesForOtherMachine() const
{
    // With no export type chosen since the last open, nothing is re-coded.
    if (!IsOpen() || OpenedType().GetFlag(psFlagText) || !exportBasicType)
        return false;
    PsFileType target;
    target.SetBasicType(*exportBasicType);
    // This is true when exactly one of the chosen type and the opened type is a Dragon type by
    // IsDragonBasicType.
    return parser.IsDragonBasicType(target) != parser.IsDragonBasicType(OpenedType());
}

PsFileType Session::ExportType(ExportForm form, const std::string& charType) const
{
    PsFileType type;
    // Both text forms set psFlagText, but only UTF-8 carries a character type.
    if (form != ExportForm::Intermediate)
        type.SetFlag(psFlagText, true);
    if (form == ExportForm::Utf8)
        type.SetCharType(charType);
    // The export's own BASIC type is used only for intermediate output and only once chosen;
    // otherwise the list's selection is used.
    type.SetBasicType(form == ExportForm::Intermediate && exportBasicType ? *exportBasicType : basicSelection);
    return type;
}

const char* Session::ExtensionOf(ExportForm form)
{
    switch (form) {
    case ExportForm::Intermediate: return ".bin";
    case ExportForm::Ascii: return ".bas";
    case ExportForm::Utf8: return ".txt";
    }
    // This is reached only for a value outside the enumerators.
    return "";
}

namespace {

// Names in which only the case of ASCII letters differs stand for the same file to the user.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    // The four-iterator form makes names of different lengths unequal, so "Prog.BAS" and
    // "prog.bas" match but "prog" and "prog.bas" do not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The folder part of `path` with its separator, and the name after it.
std::string FolderOf(const std::string& path)
{
    // Only '/' counts as a separator: "d/x.bas" gives "d/", and "x.bas" gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(FolderOf(path).size());
}

// Told apart from the input of the same name and extension by the form it holds.
const char* FormSuffix(ExportForm form)
{
    switch (form) {
    case ExportForm::Intermediate: return "-tokens";
    case ExportForm::Ascii: return "-ascii";
    case ExportForm::Utf8: return "-utf8";
    }
    return "";
}

}  // namespace

std::string Session::ProposedExportName(ExportForm form) const
{
    if (const std::optional<ContainerPath> inside = AsContainerPath(OpenedName()))
        return inside->reference.substr(0, inside->reference.find('.')) + ExtensionOf(form);
    return parser.GetFileNameBase() + ExtensionOf(form);
}

std::string Session::ProposedExportNameIn(ExportForm form, const std::string& folder) const
{
    const std::string name = ProposedExportName(form);
    const std::string& input = const_cast<Parse&>(parser).GetOpenedDataInfoPtr()->name;
    // The folder is compared as a string. For example, with input "d/prog.bas", folder "d/" and
    // Ascii, the proposal "prog.bas" matches, so "prog-ascii.bas" is returned.
    if (FolderOf(input) != folder || !SameNameIgnoringCase(name, FileNameOf(input)))
        return name;
    return parser.GetFileNameBase() + FormSuffix(form) + ExtensionOf(form);
}

ExportResult Session::Refusal(enumPsErrLocation location, enumPsErrCode code, const std::string& extra,
                              const std::string& path) const
{
    PsErrInfo error;
    // The message is shown, and the same message becomes the result's reason.
    error.SetInfo(location, psErrTypeError, code, extra);
    error.ShowMsgBox();
    return {ExportOutcome::Refused, error.message, path};
}

ExportResult Session::Finished(bool clean, const std::string& path) const
{
    // A memory failure outranks an abort, and an abort outranks a failed write. A conversion that
    // returned false but hit none of these ends as Problems.
    if (!memoryError.empty())
        return {ExportOutcome::Refused, memoryError, path};
    if (parser.ExportAborted())
        return {ExportOutcome::Aborted, parser.GetErrInfo().message, path};
    if (parser.ExportWriteFailed())
        return {ExportOutcome::Refused, parser.GetErrInfo().message, path};
    return {clean ? ExportOutcome::Complete : ExportOutcome::Problems, std::string(), path};
}

ExportResult Session::Export(ExportForm form, const std::string& charType, const std::string& path)
{
    if (!CanExport(form))
        return {ExportOutcome::Refused, std::string(), path};
    return ExportAs(ExportType(form, charType), path);
}

ExportResult Session::ExportToMemory(ExportForm form, const std::string& charType, std::string& bytes)
{
    if (!CanExport(form))
        return {ExportOutcome::Refused, std::string(), std::string()};
    return ExportAsToMemory(ExportType(form, charType), bytes);
}

ExportResult Session::ExportAs(PsFileType type, const std::string& path)
{
    // A refused output file returns the parser's message before memoryError is cleared.
    if (!parser.OpenOutFile(path, type))
        return {ExportOutcome::Refused, parser.GetErrInfo().message, path};
    memoryError.clear();
    const bool clean = WithinMemory(OpenedName(), [&] { return parser.ExportData(); });
    // The output file is closed even after running out of memory, since WithinMemory catches the
    // exception.
    parser.CloseOutFile();
    return Finished(clean, path);
}

ExportResult Session::ExportAsToMemory(PsFileType type, std::string& bytes)
{
    memoryError.clear();
    // No file is opened; the parser fills `bytes`, and the result's path stays empty.
    const bool clean = WithinMemory(OpenedName(), [&] { return parser.ExportToMemory(type, bytes); });
    return Finished(clean, std::string());
}
