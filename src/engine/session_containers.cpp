// The session's door to containers: programs read from them by CONTAINER,REFERENCE, their listing, and
// exports stored into them.
#include "session.h"

#include "ascii_text.h"
#include "fileio.h"
#include "registry.h"
#include "translate.h"

namespace {

// `path` split at its last comma, when something precedes it and no file of the whole name exists.
std::optional<ContainerPath> SplitAtLastComma(const std::string& path)
{
    const std::size_t comma = path.rfind(',');
    if (comma == std::string::npos || comma == 0 || PathExists(path))
        return std::nullopt;
    return ContainerPath{path.substr(0, comma), path.substr(comma + 1)};
}

std::string AsString(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Shows a container's error as the front ends have always shown it: the file, then the reason.
void ShowContainerError(enumPsErrCode code, const std::string& file, const std::string& reason)
{
    PsErrInfo error;
    error.SetInfo(psLocDiskImage, psErrTypeError, code, file + ": " + reason);
    error.ShowMsgBox();
}

// While it lives, the messages shown go nowhere.
class SilencedMessages {
public:
    SilencedMessages() : previous(SetPsErrPresenter([](enumPsErrType, enumPsErrCode, const std::string&,
                                                       const std::string&) {})) {}
    ~SilencedMessages() { SetPsErrPresenter(previous); }
    SilencedMessages(const SilencedMessages&) = delete;
    SilencedMessages& operator=(const SilencedMessages&) = delete;

private:
    PsErrPresenter previous;
};

}  // namespace

std::optional<ContainerPath> Session::AsContainerPath(const std::string& path)
{
    std::optional<ContainerPath> inside = SplitAtLastComma(path);
    if (!inside || !IsRegularFile(inside->container))
        return std::nullopt;
    return inside;
}

std::optional<ContainerPath> Session::AsContainerTarget(const std::string& path)
{
    std::optional<ContainerPath> inside = SplitAtLastComma(path);
    if (!inside)
        return std::nullopt;
    const std::string& file = inside->container;
    if (IsRegularFile(file) || (!PathExists(file) && ContainerKindForNewFile(file)))
        return inside;
    return std::nullopt;
}

bool Session::SameEntry(const ContainerPath& a, const ContainerPath& b)
{
    return IsSameFile(a.container, b.container) && AsciiUpperCase(a.reference) == AsciiUpperCase(b.reference);
}

std::string Session::HoldingFile(const std::string& path)
{
    const std::optional<ContainerPath> inside = AsContainerPath(path);
    return inside ? inside->container : path;
}

bool Session::OpenFromContainer(const std::string& path, const ContainerPath& inside)
{
    const ContainerResult<std::unique_ptr<Container>> container = OpenContainerFile(inside.container);
    if (!container) {
        ShowContainerError(psErrCannotOpen, inside.container, container.error);
        return false;
    }
    ContainerResult<ContainerFile> file = (*container.value)->Read(inside.reference);
    if (!file) {
        ShowContainerError(psErrFileNotFound, inside.container, file.error);
        return false;
    }
    if (!OpenData(path, AsString(file.value->bytes)))
        return false;
    openedDamage = std::move(file.value->problems);
    return true;
}

ContainerResult<ContainerListing> Session::List(const std::string& path, bool detect)
{
    const ContainerResult<std::unique_ptr<Container>> container = OpenContainerFile(path);
    if (!container)
        return ContainerResult<ContainerListing>::Failure(container.error);
    ContainerListing listing;
    listing.problems = (*container.value)->Problems();
    // Detection's refusals belong in the listing, not among the errors.
    const SilencedMessages silenced;
    for (ContainerEntry& entry : (*container.value)->Entries()) {
        ListedEntry listed{std::move(entry), std::nullopt};
        if (detect && listed.entry.type == EntryType::BasicProgram) {
            const ContainerResult<ContainerFile> file = (*container.value)->Read(listed.entry.reference);
            if (file && OpenData(ContainerPath{path, listed.entry.reference}.Joined(), AsString(file.value->bytes)))
                listed.detected = OpenedType();
        }
        listing.entries.push_back(std::move(listed));
    }
    return {std::move(listing), ""};
}

std::string Session::ProposedEntryName() const
{
    if (const std::optional<ContainerPath> inside = AsContainerPath(OpenedInfo().name))
        return AsciiUpperCase(inside->reference);
    std::string name;
    for (const char c : parser.GetFileNameBase().substr(0, 8))
        if (c != ',' && c != ':')
            name += c;
    return AsciiUpperCase(name) + ".BAS";
}

namespace {

// The message of a name that `container` does not take.
std::string InvalidName(const Container& container, const std::string& name)
{
    // TRANSLATORS: the values are the name, then the rule for names in the container.
    return FillIn(_("\"%s\" is no valid name: a name takes %s"), {name, container.NameRule()});
}

}  // namespace

std::optional<std::string> Session::NameRefusal(const ContainerPath& target)
{
    const ContainerResult<std::unique_ptr<Container>> container = OpenContainerFile(target.container);
    if (!container || (*container.value)->IsValidName(target.reference))
        return std::nullopt;
    return InvalidName(**container.value, target.reference);
}

bool Session::HasEntry(const ContainerPath& target)
{
    const ContainerResult<std::unique_ptr<Container>> container = OpenContainerFile(target.container);
    return container && (*container.value)->Read(target.reference);
}

std::optional<std::string> Session::ContainerFormRefusal(ExportForm form)
{
    if (form == ExportForm::Utf8)
        return _("a disk or tape holds programs as bin or ascii");
    return std::nullopt;
}

ContainerResult<std::unique_ptr<Container>> Session::ContainerToWrite(const std::string& path,
                                                                      const BlankOptions& blank)
{
    return PathExists(path) ? OpenContainerFile(path) : MakeBlankContainer(path, blank);
}

ExportResult Session::ExportInto(ExportForm form, const std::string& charType, const ContainerPath& target,
                                 bool replace, const BlankOptions& blank)
{
    const std::string joined = target.Joined();
    if (!CanExport(form))
        return {ExportOutcome::Refused, std::string(), joined};
    if (const std::optional<std::string> refusal = ContainerFormRefusal(form))
        return Refusal(psLocDiskImage, psErrCannotWrite, target.container + ": " + *refusal, joined);
    const std::optional<ContainerPath> source = AsContainerPath(OpenedInfo().name);
    if (source && SameEntry(*source, target))
        return Refusal(psLocOutputIsAnInput, psErrSameFile, target.container, joined);
    const ContainerResult<std::unique_ptr<Container>> container = ContainerToWrite(target.container, blank);
    if (!container)
        return Refusal(psLocDiskImage, psErrCannotWrite,
                       // TRANSLATORS: the value is why the file is no container.
                       target.container + ": " + FillIn(_("%s; it was left unchanged"), {container.error}), joined);
    const Container& into = **container.value;
    if (!into.IsValidName(target.reference))
        return Refusal(psLocDiskImage, psErrCannotWrite, target.container + ": " + InvalidName(into, target.reference),
                       joined);

    // The machines read the lines of Ascii text ended by CR only.
    const OutputSettings saved = Settings();
    Settings().NewLineAscii = 0;
    std::string bytes;
    ExportResult made = ExportToMemory(form, charType, bytes);
    Settings() = saved;
    made.path = joined;
    if (!made.Written())
        return made;
    // The container is read again while it is locked, so that another run writing into it meanwhile loses
    // nothing: one writer at a time, each on the other's result.
    ExportResult stored = made;
    const enumPsErrCode locked = UpdateFileExclusively(target.container, [&] {
        const ContainerResult<std::unique_ptr<Container>> current = ContainerToWrite(target.container, blank);
        if (!current) {
            stored = Refusal(psLocDiskImage, psErrCannotWrite, target.container + ": " + current.error, joined);
            return;
        }
        const ContainerResult<std::vector<unsigned char>> written = (*current.value)->Write(
            target.reference,
            StoredProgram{std::vector<unsigned char>(bytes.begin(), bytes.end()), form == ExportForm::Ascii},
            replace);
        if (!written) {
            stored = Refusal(psLocDiskImage, psErrCannotWrite, target.container + ": " + written.error, joined);
            return;
        }
        enumPsErrCode why = psErrUnknown;
        if (!WriteWholeFile(target.container, AsString(*written.value), &why))
            stored = Refusal(psLocDiskImage, why, target.container, joined);
    });
    if (locked != psErrUnknown)
        return Refusal(psLocDiskImage, locked, target.container, joined);
    return stored;
}
