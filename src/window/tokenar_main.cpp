// Entry point of the window program: --help is answered before the toolkit starts, so that it works without a
// display; otherwise the toolkit's main creates TokenarApp and runs it.
#include "tokenar.h"

#include <cstdio>
#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(TokenarApp);

namespace {

bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return wxEntry(argc, argv);
}
