// Containers on tokenar-cli's command line: ls, format, and the BASIC programs of an input container.
#include "cli_disk.h"

#include "cli_output.h"
#include "fileio.h"
#include "registry.h"
#include "translate.h"

#include <iostream>

namespace {

void ShowContainerError(enumPsErrCode code, const std::string& path, const std::string& reason)
{
    ShowError(psLocDiskImage, code, path + ": " + reason);
}

}  // namespace

void WarnOfDamage(const std::string& where, const std::vector<ContainerProblem>& problems)
{
    for (const ContainerProblem& problem : problems)
        std::cerr << _("Warning") + ": " + ForStream(std::cerr, where + ": " + problem.message) + "\n";
}

ExpandedInputs ExpandContainers(Session& session, const std::vector<std::string>& files)
{
    ExpandedInputs expanded;
    for (const std::string& file : files) {
        const ContainerResult<ContainerListing> listing =
            IsRegularFile(file) ? session.List(file, false) : ContainerResult<ContainerListing>::Failure("");
        if (!listing) {
            expanded.files.push_back(file);
            continue;
        }
        expanded.fromContainer = true;
        for (const ListedEntry& listed : listing.value->entries)
            if (listed.entry.type == EntryType::BasicProgram)
                expanded.files.push_back(ContainerPath{file, listed.entry.reference}.Joined());
    }
    return expanded;
}

CliStatus ListContainer(Session& session, const std::string& path)
{
    const ContainerResult<ContainerListing> listing = session.List(path, true);
    if (!listing) {
        ShowContainerError(psErrCannotOpen, path, listing.error);
        return cliRefused;
    }
    CliStatus status = listing.value->problems.empty() ? cliDone : cliProblems;
    WarnOfDamage(path, listing.value->problems);
    for (const ListedEntry& listed : listing.value->entries) {
        const ContainerEntry& entry = listed.entry;
        std::cout << ForStream(std::cout, entry.name) << "\t" << entry.rawType << "\t" << (entry.ascii ? "ascii" : "binary") << "\t"
                  << entry.size;
        if (entry.type == EntryType::BasicProgram) {
            if (listed.detected)
                std::cout << "\t" << FormName(*listed.detected) << "\t" << listed.detected->GetBasicType();
            else
                std::cout << "\tnone\t-";
        }
        std::cout << "\n";
        WarnOfDamage(ContainerPath{path, entry.reference}.Joined(), entry.problems);
        if (!entry.problems.empty())
            status = WorseStatus(status, cliProblems);
    }
    return status;
}

CliStatus FormatContainer(const CliRequest& request)
{
    const std::string& path = request.files.front();
    const std::optional<ContainerKind> kind = ContainerKindForNewFile(path);
    const ContainerFormat* format = kind ? FormatOf(*kind) : nullptr;
    if (!format)
        throw UsageError(FillIn(_("format: %s: its suffix names no kind of container (a disk image ends in .dsk)"),
                                {path}));
    if (PathExists(path) && !request.replace) {
        ShowContainerError(psErrCannotWrite, path, _("the file exists; --replace formats it anew"));
        return cliRefused;
    }
    BlankOptions options;
    options.tracks = request.tracks;
    const ContainerResult<std::vector<unsigned char>> blank = format->makeBlank(options);
    if (!blank) {
        ShowContainerError(psErrCannotWrite, path, blank.error);
        return cliRefused;
    }
    // A run that writes into the container meanwhile has its file formatted away, but never half of its write.
    enumPsErrCode why = psErrUnknown;
    const enumPsErrCode locked = UpdateFileExclusively(
        path, [&] { WriteWholeFile(path, std::string(blank.value->begin(), blank.value->end()), &why); });
    if (locked != psErrUnknown || why != psErrUnknown) {
        ShowError(psLocDiskImage, locked != psErrUnknown ? locked : why, path);
        return cliRefused;
    }
    return cliDone;
}
