// The command-line companion tokenar-cli: a front end that drives the parser as the window does, for
// scripts and for converting many programs in one run.
#include "cli_args.h"
#include "cli_commands.h"

#include <wx/init.h>

#include <iostream>

int main(int argc, char** argv)
{
    CliRequest request;
    CliStatus status = cliDone;
    if (!ParseCommandLine(argc, argv, request, status))
        return status;
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::cerr << "tokenar-cli: wxWidgets cannot start\n";
        return cliRefused;
    }
    return RunRequest(request);
}
