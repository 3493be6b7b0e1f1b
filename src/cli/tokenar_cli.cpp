// The command-line companion tokenar-cli: a front end that drives the parser as the window does, for
// scripts and for converting many programs in one run.
#include "cli_args.h"
#include "cli_commands.h"
#include "translate.h"

#include <libintl.h>

#include <clocale>
#include <string>

namespace {

const char textDomain[] = "tokenar";

// The folder of the message catalogs: share/locale of the installation the program lies in, otherwise the
// build's folder "lang" beside the program.
std::string CatalogFolder()
{
    const std::string installed = ProgramFolder() + "../share/locale";
    return IsFolder(installed) ? installed : ProgramFolder() + "lang";
}

// The parser's messages in the user's language, from the catalogs; English where none has them.
void InstallTranslator()
{
    std::setlocale(LC_ALL, "");
    bindtextdomain(textDomain, CatalogFolder().c_str());
    // The engine's texts are UTF-8 whatever the locale's character set.
    bind_textdomain_codeset(textDomain, "UTF-8");
    // An empty key would fetch the catalog's header.
    SetTextTranslator([](const char* english) {
        return std::string(*english == '\0' ? english : dgettext(textDomain, english));
    });
}

}  // namespace

int main(int argc, char** argv)
{
    CliRequest request;
    CliStatus status = cliDone;
    if (!ParseCommandLine(argc, argv, request, status))
        return status;
    InstallTranslator();
    return RunRequest(request);
}
