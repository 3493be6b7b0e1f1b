// The session's door to containers: programs read from them by CONTAINER,REFERENCE, their listing, and
// exports stored into them.
#include "session.h"

#include "ascii_text.h"
#include "fileio.h"
#include "registry.h"
#include "translate.h"

#include <cctype>
#include <utility>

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
    // Damage of the whole container (a cut image, a broken directory) puts every program read from it in doubt.
    std::vector<ContainerProblem> damage = (*container.value)->Problems();
    damage.insert(damage.end(), file.value->problems.begin(), file.value->problems.end());
    return OpenReadAround(path, AsString(file.value->bytes), std::move(damage));
}

Session::FileOpening Session::OpenUnlessContainer(const std::string& path)
{
    std::string bytes;
    if (AsContainerPath(path) || ReadWholeFile(path, bytes) != psErrUnknown) {
        // Open says why the file cannot be read; a recording too large to be read whole is told by its head.
        if (!AsContainerPath(path) && IsRegularFile(path) && List(path, false))
            return FileOpening::Container;
        return Open(path) ? FileOpening::Opened : FileOpening::Refused;
    }
    if (ListRead(path, bytes))
        return FileOpening::Container;
    return OpenData(path, std::move(bytes)) ? FileOpening::Opened : FileOpening::Refused;
}

ContainerResult<ContainerListing> Session::List(const std::string& path, bool detect)
{
    return ListOpened(path, OpenContainerFile(path), detect);
}

ContainerResult<ContainerListing> Session::ListRead(const std::string& path, const std::string& whole)
{
    return ListOpened(path, OpenContainerFileRead(path, whole), false);
}

ContainerResult<ContainerListing> Session::ListOpened(const std::string& path,
                                                      const ContainerResult<std::unique_ptr<Container>>& container,
                                                      bool detect)
{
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

namespace {

// The upper-case letters and digits of `name`: the characters every container takes in a name.
std::string LettersAndDigits(const std::string& name)
{
    std::string kept;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            kept += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kept;
}

// A name without its extension, and the extension (without its dot; empty when there is none).
std::pair<std::string, std::string> SplitAtExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Stands for a file whose name holds no letter or digit.
const char* const UnnamedProgram = "PROGRAM";

}  // namespace

std::optional<std::string> Session::OpenedEntryName() const
{
    if (const std::optional<ContainerPath> inside = AsContainerPath(OpenedInfo().name))
        return AsciiUpperCase(inside->reference);
    return std::nullopt;
}

std::string Session::ProposedEntryName() const
{
    if (const std::optional<std::string> entry = OpenedEntryName())
        return *entry;
    std::string stem = LettersAndDigits(parser.GetFileNameBase()).substr(0, 8);
    return (stem.empty() ? UnnamedProgram : stem) + ".BAS";
}

std::string Session::ProposedEntryName(const ContainerNames& names) const
{
    const std::optional<std::string> entry = OpenedEntryName();
    const auto [base, ownExtension] =
        entry ? SplitAtExtension(*entry) : std::pair<std::string, std::string>(parser.GetFileNameBase(), "");
    // An entry keeps its own name where the container takes it (without extension on a tape).
    const std::string ownName = entry && !names.HaveExtension() ? base : entry.value_or("");
    if (entry && !names.Refusal(ownName))
        return ownName;
    std::string stem = LettersAndDigits(base);
    if (stem.empty())
        stem = UnnamedProgram;
    std::string extension = entry ? LettersAndDigits(ownExtension) : std::string();
    if (extension.empty())
        extension = "BAS";
    const std::string suffix = names.HaveExtension() && !extension.empty() ? "." + extension : "";
    // The longest start of the stem the container takes.
    for (std::size_t length = stem.size(); length > 0; --length) {
        const std::string name = stem.substr(0, length) + suffix;
        if (!names.Refusal(name))
            return name;
    }
    return ProposedEntryName();
}

namespace {

// Why `container` must not be written into: its damage, which a write would build on (a damaged directory or
// allocation can give the new file granules that another file holds); nothing for a sound container.
std::optional<std::string> DamageRefusal(const Container& container)
{
    std::vector<ContainerProblem> damage = container.Problems();
    for (const ContainerEntry& entry : container.Entries())
        for (const ContainerProblem& problem : entry.problems)
            damage.push_back({problem.code, entry.name + ": " + problem.message});
    if (damage.empty())
        return std::nullopt;
    // TRANSLATORS: the values are the damage's code, then its description.
    return FillIn(_("it is damaged (%s: %s); nothing is written into a damaged container"),
                  {damage.front().code, damage.front().message});
}

// The message of a name that `container` does not take.
std::string InvalidName(const Container& container, const std::string& name)
{
    // TRANSLATORS: the values are the name, then the rule for names in the container.
    return FillIn(_("\"%s\" is no valid name: a name takes %s"), {name, container.NameRule()});
}

}  // namespace

std::string ContainerNames::Rule() const
{
    return container->NameRule();
}

std::optional<std::string> ContainerNames::Refusal(const std::string& name) const
{
    if (container->IsValidName(name))
        return std::nullopt;
    return InvalidName(*container, name);
}

bool ContainerNames::HaveExtension() const
{
    return container->NamesHaveExtension();
}

ContainerResult<ContainerNames> Session::NamesOf(const std::string& path)
{
    ContainerResult<std::unique_ptr<Container>> container = OpenContainerFile(path);
    if (!container)
        return ContainerResult<ContainerNames>::Failure(container.error);
    return {ContainerNames(std::shared_ptr<const Container>(std::move(*container.value))), ""};
}

bool Session::MakeBlankContainer(const std::string& path)
{
    const std::optional<ContainerKind> kind = ContainerKindForNewFile(path);
    const ContainerFormat* format = kind ? FormatOf(*kind) : nullptr;
    if (!format) {
        ShowContainerError(psErrCannotWrite, path, _("its suffix names no kind of disk image or tape"));
        return false;
    }
    const ContainerResult<std::vector<unsigned char>> blank = format->makeBlank(BlankOptions());
    if (!blank) {
        ShowContainerError(psErrCannotWrite, path, blank.error);
        return false;
    }
    enumPsErrCode why = psErrUnknown;
    const enumPsErrCode locked =
        UpdateFileExclusively(path, [&] { WriteWholeFile(path, AsString(*blank.value), &why); });
    if (locked == psErrUnknown && why == psErrUnknown)
        return true;
    PsErrInfo error;
    error.SetInfo(psLocDiskImage, psErrTypeError, locked != psErrUnknown ? locked : why, path);
    error.ShowMsgBox();
    return false;
}

bool Session::CanStore(ExportForm form) const
{
    return IsOpen() && !ContainerFormRefusal(form);
}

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
    return PathExists(path) ? OpenContainerFile(path) : ::MakeBlankContainer(path, blank);
}

ExportResult Session::ExportInto(ExportForm form, const std::string& charType, const ContainerPath& target,
                                 bool replace, const BlankOptions& blank)
{
    const std::string joined = target.Joined();
    if (!IsOpen())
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
    ExportResult made = ExportAsToMemory(ExportType(form, charType), bytes);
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
        if (const std::optional<std::string> refusal = DamageRefusal(**current.value)) {
            stored = Refusal(psLocDiskImage, psErrCannotWrite, target.container + ": " + *refusal, joined);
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
