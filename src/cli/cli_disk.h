// Containers on tokenar-cli's command line: the commands ls, format and rewrite, an input container's BASIC programs
// as a batch, and warnings of the damage read around.
#pragma once

#include "cli_args.h"
#include "container.h"
#include "session.h"

#include <optional>
#include <string>
#include <vector>

// The inputs of an export with every container (a FILE recognised as one by its content) replaced by its
// BASIC programs as CONTAINER,REFERENCE.
struct ExpandedInputs {
    std::vector<std::string> files;
    bool fromContainer = false;      // some container was expanded: the output must be a folder
    std::optional<std::string> onlyFileBytes;   // a single input that is no container, as read to tell so
};
ExpandedInputs ExpandContainers(Session& session, const std::vector<std::string>& files);

// Writes each problem to standard error as a warning about `where`.
void WarnOfDamage(const std::string& where, const std::vector<ContainerProblem>& problems);

// tokenar-cli ls CONTAINER: one line per entry on standard output, damage on standard error; with `asJson`,
// one JSON document on standard output that holds the damage too.
CliStatus ListContainer(Session& session, const std::string& path, bool asJson);

// tokenar-cli format FILE: a blank container of the kind FILE's suffix names; an existing file only with
// --replace. Throws UsageError when no kind claims the suffix, or for recording options of another kind.
CliStatus FormatContainer(const CliRequest& request);

// tokenar-cli rewrite TAPE -o CLEAN.cas: the files of a tape or recording written again as a clean cassette
// image, the output replaced only when complete; the damage read around goes to standard error as warnings
// (exit status 1). Throws UsageError for an output whose suffix names another kind of container.
CliStatus RewriteTape(const CliRequest& request);
