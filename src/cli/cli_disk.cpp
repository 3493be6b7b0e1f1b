// Containers on tokenar-cli's command line: ls, format, rewrite, and the BASIC programs of an input container.
#include "cli_disk.h"

#include "cassette.h"
#include "cli_output.h"
#include "fileio.h"
#include "registry.h"
#include "translate.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace {

// Puts the path in front of the reason, so that each container failure names its file; all of them
// are shown under the disk image's location.
void ShowContainerError(enumPsErrCode code, const std::string& path, const std::string& reason)
{
    ShowError(psLocDiskImage, code, path + ": " + reason);
}

using json = nlohmann::ordered_json;

// The version of the layout of ls --report json: raised only when a member is removed, renamed or changes its
// meaning.
constexpr int ListingLayoutVersion = 1;

// Gives one object with "code" and "message" per problem, in the order given; with no problems it
// gives an empty array, not null, so a reader can always iterate it.
json ProblemsOf(const std::vector<ContainerProblem>& problems)
{
    json list = json::array();
    for (const ContainerProblem& problem : problems)
        list.push_back({{"code", problem.code}, {"message", problem.message}});
    return list;
}

// An absent value becomes JSON null rather than a missing member, so every entry of the listing
// has the same set of keys.
template <typename T>
json OrNull(const std::optional<T>& value)
{
    return value ? json(*value) : json(nullptr);
}

// "form" is null for an entry that is no BASIC program and "none" for a program whose form was not
// detected; "basic_type" is null whenever nothing was detected. For example, a program with no
// detected form gives form "none" and basic_type null.
json ListedEntryOf(const ListedEntry& listed)
{
    const ContainerEntry& entry = listed.entry;
    const bool program = entry.type == EntryType::BasicProgram;
    const std::optional<PsFileType>& detected = listed.detected;
    return json{
        {"name", entry.name},
        {"reference", entry.reference},
        {"type", entry.rawType},
        {"ascii", entry.ascii},
        {"gapped", entry.gapped},
        {"protected", entry.isProtected},
        {"size", entry.size},
        {"blocks", OrNull(entry.blocks)},
        {"load_address", OrNull(entry.loadAddress)},
        {"exec_address", OrNull(entry.execAddress)},
        {"form", program ? json(detected ? FormName(*detected) : "none") : json(nullptr)},
        {"basic_type", detected ? json(detected->GetBasicType()) : json(nullptr)},
        {"problems", ProblemsOf(entry.problems)},
    };
}

// The listing as the JSON document of ls --report json, on standard output.
void WriteListingDocument(const std::string& path, const ContainerListing& listing)
{
    json entries = json::array();
    for (const ListedEntry& listed : listing.entries)
        entries.push_back(ListedEntryOf(listed));
    const json document{{"version", ListingLayoutVersion},
                        {"path", path},
                        {"problems", ProblemsOf(listing.problems)},
                        {"entries", std::move(entries)}};
    // Indents by two spaces and keeps non-ASCII text as UTF-8; invalid UTF-8 in a name is replaced
    // with U+FFFD instead of making dump throw.
    std::cout << document.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

}  // namespace

void WarnOfDamage(const std::string& where, const std::vector<ContainerProblem>& problems)
{
    // Each warning is built as one string before it is written, so that it reaches standard error
    // as a single write; ForStream makes its control codes visible on a terminal.
    for (const ContainerProblem& problem : problems)
        std::cerr << _("Warning") + ": " + ForStream(std::cerr, where + ": " + problem.message) + "\n";
}

ExpandedInputs ExpandContainers(Session& session, const std::vector<std::string>& files)
{
    ExpandedInputs expanded;
    for (const std::string& file : files) {
        // A single input is read once: the bytes that tell it is no container are the ones opened.
        std::string bytes;
        // Only a lone input that is not already a CONTAINER,REFERENCE path is read whole here; a
        // result of psErrUnknown means the read succeeded, as elsewhere in this file.
        const bool readWhole = files.size() == 1 && !Session::AsContainerPath(file) &&
                               ReadWholeFile(file, bytes) == psErrUnknown;
        // There are three cases: read bytes are listed from memory, another regular file is listed
        // from disk, and anything else (a folder, an entry path, a missing file) gets a failure
        // with an empty reason.
        const ContainerResult<ContainerListing> listing =
            readWhole            ? session.ListRead(file, bytes)
            : IsRegularFile(file) ? session.List(file, false)
                                  : ContainerResult<ContainerListing>::Failure("");
        // A failed listing is not an error here: the input goes on as an ordinary file. For a
        // single read input its bytes are kept, so it is not read twice; for example, one
        // non-container "prog.bas" gives files {"prog.bas"} and onlyFileBytes set to its content.
        if (!listing) {
            expanded.files.push_back(file);
            if (readWhole)
                expanded.onlyFileBytes = std::move(bytes);
            continue;
        }
        // This is set even when the container holds no BASIC program, so the list may be empty
        // while the caller must still demand a folder.
        expanded.fromContainer = true;
        for (const ListedEntry& listed : listing.value->entries)
            if (listed.entry.type == EntryType::BasicProgram)
                expanded.files.push_back(ContainerPath{file, listed.entry.reference}.Joined());
    }
    return expanded;
}

CliStatus ListContainer(Session& session, const std::string& path, bool asJson)
{
    const ContainerResult<ContainerListing> listing = session.List(path, true);
    if (!listing) {
        ShowContainerError(psErrCannotOpen, path, listing.error);
        return cliRefused;
    }
    // Damage to the container or to any single entry makes the status cliProblems, but every entry
    // is still listed.
    CliStatus status = listing.value->problems.empty() ? cliDone : cliProblems;
    for (const ListedEntry& listed : listing.value->entries)
        if (!listed.entry.problems.empty())
            status = cliProblems;
    // The JSON form returns before any warning is written, so its damage appears only inside the
    // document.
    if (asJson) {
        WriteListingDocument(path, *listing.value);
        return status;
    }
    WarnOfDamage(path, listing.value->problems);
    for (const ListedEntry& listed : listing.value->entries) {
        const ContainerEntry& entry = listed.entry;
        // The columns are tab-separated: name, raw type, ascii or binary, size, blocks when known,
        // then for a program its form and BASIC type ("none" and "-" when undetected).
        std::cout << ForStream(std::cout, entry.name) << "\t" << entry.rawType << "\t" << (entry.ascii ? "ascii" : "binary") << "\t"
                  << entry.size;
        if (entry.blocks)
            std::cout << "\t" << *entry.blocks;
        if (entry.type == EntryType::BasicProgram) {
            if (listed.detected)
                std::cout << "\t" << FormName(*listed.detected) << "\t" << listed.detected->GetBasicType();
            else
                std::cout << "\tnone\t-";
        }
        std::cout << "\n";
        // An entry's damage is warned of right after its line, named by its CONTAINER,REFERENCE
        // path.
        WarnOfDamage(ContainerPath{path, entry.reference}.Joined(), entry.problems);
    }
    return status;
}

CliStatus FormatContainer(const CliRequest& request)
{
    const std::string& path = request.files.front();
    // An unknown suffix and a kind with no format both end in the usage error below.
    const std::optional<ContainerKind> kind = ContainerKindForNewFile(path);
    const ContainerFormat* format = kind ? FormatOf(*kind) : nullptr;
    if (!format)
        throw UsageError(FillIn(_("format: %s: its suffix names no kind of container (a disk image ends in .dsk)"),
                                {path}));
    // The existence check comes before the recording options are checked, so an existing file
    // without --replace is refused first.
    if (PathExists(path) && !request.replace) {
        ShowContainerError(psErrCannotWrite, path, _("the file exists; --replace formats it anew"));
        return cliRefused;
    }
    if ((request.sampleRate != 0 || request.bitsPerSample != 0) && kind != ContainerKind::Recording)
        throw UsageError(FillIn(_("format: %s: --rate and --bits are for a recording (.wav)"), {path}));
    BlankOptions options;
    options.tracks = request.tracks;
    options.sampleRate = request.sampleRate;
    options.bitsPerSample = request.bitsPerSample;
    const ContainerResult<std::vector<unsigned char>> blank = format->makeBlank(options);
    if (!blank) {
        ShowContainerError(psErrCannotWrite, path, blank.error);
        return cliRefused;
    }
    // A run that writes into the container meanwhile has its file formatted away, but never half of its write.
    enumPsErrCode why = psErrUnknown;
    // UpdateFileExclusively reports a lock failure in its result, while the write's own failure
    // arrives through `why`; either one refuses the run, and the lock's code is preferred when
    // both are set.
    const enumPsErrCode locked = UpdateFileExclusively(
        path, [&] { WriteWholeFile(path, std::string(blank.value->begin(), blank.value->end()), &why); });
    if (locked != psErrUnknown || why != psErrUnknown) {
        ShowError(psLocDiskImage, locked != psErrUnknown ? locked : why, path);
        return cliRefused;
    }
    return cliDone;
}

CliStatus RewriteTape(const CliRequest& request)
{
    const std::string& path = request.files.front();
    const std::string& output = request.output;
    const std::optional<ContainerKind> kind = ContainerKindForNewFile(output);
    // An output whose suffix names no kind passes; only a suffix that names another kind is
    // refused.
    if (kind && *kind != ContainerKind::Cassette)
        throw UsageError(FillIn(_("-o: %s: a tape is rewritten as a cassette image (.cas)"), {output}));
    // The output is checked against the tape before anything is opened, so the tape is never
    // replaced while it is read.
    if (IsSameFile(path, output)) {
        ShowError(psLocOutputIsAnInput, psErrSameFile, output);
        return cliRefused;
    }
    const ContainerResult<std::unique_ptr<Container>> tape = OpenContainerFile(path);
    if (!tape) {
        ShowContainerError(psErrCannotOpen, path, tape.error);
        return cliRefused;
    }
    const ContainerResult<CassetteRewrite> rewrite = RewriteCassette(**tape.value);
    if (!rewrite) {
        ShowContainerError(psErrCannotOpen, path, rewrite.error);
        return cliRefused;
    }
    // The damage read around is only warned of; the rewritten image is still written, and the run
    // ends with cliProblems.
    WarnOfDamage(path, rewrite.value->problems);
    // As format does: a run that writes into the output meanwhile loses it whole, never half of its write.
    const std::vector<unsigned char>& bytes = rewrite.value->bytes;
    enumPsErrCode why = psErrUnknown;
    const enumPsErrCode locked = UpdateFileExclusively(
        output, [&] { WriteWholeFile(output, std::string(bytes.begin(), bytes.end()), &why); });
    if (locked != psErrUnknown || why != psErrUnknown) {
        ShowError(psLocWriteFailed, locked != psErrUnknown ? locked : why, output);
        return cliRefused;
    }
    return rewrite.value->problems.empty() ? cliDone : cliProblems;
}
