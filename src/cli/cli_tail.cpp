// The bytes that follow the end-of-program marker: described by info, kept apart or appended by export.
#include "cli_tools.h"

#include "fileio.h"
#include "program_tools.h"

#include <ostream>

bool KeepTail(Session& session, const std::string& path)
{
    // Refuses a tail file that is the opened input itself, so the input is never overwritten.
    if (IsSameFile(path, session.OpenedInfo().name)) {
        ShowError(psLocOutputIsAnInput, psErrSameFile, path);
        return false;
    }
    if (!WriteWholeFile(path, OpenedProgramTail(session).bytes)) {
        ShowError(psLocWriteFailed, psErrCannotWrite, path);
        return false;
    }
    // Set only after a complete write, so the flag never claims a tail that was not saved.
    session.Settings().tailKeptApart = true;
    return true;
}

bool AppendTail(Session& session, const std::string& path)
{
    const enumPsErrCode read = ReadWholeFile(path, session.Settings().appendAfterEnd);
    // psErrUnknown from ReadWholeFile means the read succeeded; the bytes are now in the settings
    // for the export.
    if (read == psErrUnknown)
        return true;
    ShowError(psLocReadFailed, read, path);
    return false;
}

void DescribeTail(Session& session, std::ostream& out)
{
    const ProgramTail tail = OpenedProgramTail(session);
    if (!tail.bytes.empty())
        out << "after-end: " << tail.bytes.size() << "\n"
            << "after-end-offset: " << tail.offset << "\n";
}
