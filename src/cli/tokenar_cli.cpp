// The command-line companion tokenar-cli: a front end that drives the parser as the window does, for
// scripts and for converting many programs in one run.
#include "cli_args.h"
#include "cli_commands.h"
#include "install_paths.h"
#include "translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

const char textDomain[] = "tokenar";

// The program's and the parser's messages in the user's language, from the catalogs; English where none has
// them.
void InstallTranslator()
{
    // Only the categories that finding and converting the messages needs: loading the others would cost a
    // file each at every start, and the numbers the program prints stay in the C form.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(textDomain, FindLocaleFolder(ExecutableFolder(nullptr)).c_str());
    // The engine's texts are UTF-8 whatever the locale's character set.
    bind_textdomain_codeset(textDomain, "UTF-8");
    // An empty key would fetch the catalog's header.
    SetTextTranslator([](const char* english) {
        return std::string(*english == '\0' ? english : dgettext(textDomain, english));
    });
}

// Whether the messages stay in English whatever catalogs there are: the locale of messages is the C one (C,
// POSIX, C.UTF-8 and the like, or none set) and no LANGUAGE asks for another language. Then the locale and
// the catalogs are not loaded at all, which would cost a good part of a short run.
bool MessagesStayEnglish()
{
    const char* language = std::getenv("LANGUAGE");
    if (language && *language)
        return false;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            const std::string_view locale(value);
            return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered as the command grammar answers it, without first loading the locale and building the grammar,
    // which would take longer than the rest of the run.
    if (AsksOnlyForVersion(argc, argv)) {
        std::cout << VersionText() << std::endl;
        return cliDone;
    }
    // First, as the help and the usage errors are translated too.
    if (!MessagesStayEnglish())
        InstallTranslator();
    CliRequest request;
    CliStatus status = cliDone;
    if (!ParseCommandLine(argc, argv, request, status))
        return status;
    return RunRequest(request);
}
