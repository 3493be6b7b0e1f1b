// The command "tables check": reads the two code tables as the program would and lists, one a line with the
// file and the line, what their loader would take without a word.
#include "cli_commands.h"

#include "fileio.h"
#include "table_check.h"
#include "table_file.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using TableChecker = std::vector<TableWarning> (*)(const std::vector<unsigned char>& bytes);

struct TableToCheck {
    const char* fileName;
    TableChecker check;
    enumPsErrLocation location;
};

const TableToCheck tablesToCheck[] = {
    {CharTableFileName, CheckCharTable, psLocLoadCharCodeTable},
    {BasicTableFileName, CheckBasicTable, psLocLoadBasicCodeTable},
};

}  // namespace

CliStatus CheckTableFiles(const std::string& folder)
{
    CliStatus status = cliDone;
    for (const TableToCheck& table : tablesToCheck) {
        const std::string path = folder + table.fileName;
        std::string bytes;
        const enumPsErrCode readError = ReadWholeFile(path, bytes);
        if (readError != psErrUnknown) {
            ShowError(table.location, readError, path);
            status = WorseStatus(status, cliRefused);
            continue;
        }
        for (TableWarning warning : table.check(std::vector<unsigned char>(bytes.begin(), bytes.end()))) {
            warning.file = path;
            std::cout << ForStream(std::cout, FormatTableWarning(warning)) << "\n";
            status = WorseStatus(status, cliProblems);
        }
    }
    return status;
}
