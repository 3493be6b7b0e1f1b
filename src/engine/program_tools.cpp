// The program tools applied to the program a session holds.
#include "program_tools.h"

#include "parse_intermediate.h"
#include "program_refs.h"

namespace {

// The form a session holds as an export type: intermediate code, Ascii text, or UTF-8 text in its type.
PsFileType SameForm(const PsFileType& opened, const std::string& basicType)
{
    PsFileType type;
    type.SetFlag(psFlagText, opened.GetFlag(psFlagText));
    type.SetFlag(psFlagUtf8, opened.GetFlag(psFlagUtf8));
    type.SetCharType(opened.GetCharType());
    type.SetBasicType(basicType);
    return type;
}

// Reads the opened program again in `form` with `basicType`, as the panel's controls do, so that the display
// shows it; false when the reading failed.
bool ShowAgain(Session& session, const PsFileType& form, const std::string& basicType)
{
    bool shown = true;
    if (form.GetFlag(psFlagUtf8))
        shown = session.SelectInputCharType(form.GetCharType());
    else if (form.GetFlag(psFlagText))
        shown = session.SelectAscii();
    // For text this only sets the list, which the reading above has moved to the type it chose.
    const bool reloaded = session.SelectBasicType(basicType);
    return form.GetFlag(psFlagText) ? shown : reloaded;
}

// Opens `bytes` as the session's program named `name` in `form`, read as the lists read it before.
bool Reopen(Session& session, const std::string& name, std::string bytes, const PsFileType& form,
            const std::string& basicType)
{
    return session.OpenData(name, std::move(bytes)) && ShowAgain(session, form, basicType);
}

// Replaces the session's program with the renumbered intermediate code `tokens`, in the form it had.
bool OpenRenumbered(Session& session, std::string tokens)
{
    const std::string name = session.Parser().GetOpenedDataInfoPtr()->name;
    const std::string basicType = session.BasicTypeSelection();
    const PsFileType form = SameForm(session.OpenedType(), basicType);
    if (!form.GetFlag(psFlagText))
        return Reopen(session, name, std::move(tokens), form, basicType);
    PsFileType intermediateForm;
    if (!Reopen(session, name, std::move(tokens), intermediateForm, basicType))
        return false;
    PsFileType textForm = form;
    std::string text;
    session.Parser().ExportToMemory(textForm, text);
    return !session.Parser().ExportAborted() && Reopen(session, name, std::move(text), form, basicType);
}

}  // namespace

ProgramTail OpenedProgramTail(Session& session)
{
    ProgramTail tail;
    const PsFileInfo& info = *session.Parser().GetOpenedDataInfoPtr();
    if (!session.IsOpen() || info.type.GetFlag(psFlagText))
        return tail;
    const ProgramLayout layout =
        ReadProgramLayout(info.bytes, static_cast<size_t>(info.dataOffset), ProgramLines::Counted);
    tail.offset = layout.TailOffset();
    tail.bytes = info.bytes.substr(std::min(tail.offset, info.bytes.size()), layout.TailSize(info.bytes.size()));
    return tail;
}

bool OpenedProgramTokens(Session& session, std::string& bytes, size_t& dataStart, ParseResult& problems)
{
    Parse& parser = session.Parser();
    const PsFileInfo& info = *parser.GetOpenedDataInfoPtr();
    if (!info.type.GetFlag(psFlagText)) {
        bytes = info.bytes;
        dataStart = static_cast<size_t>(info.dataOffset);
        return true;
    }
    const std::string basicType = session.BasicTypeSelection();
    PsFileType intermediateForm;
    intermediateForm.SetBasicType(basicType);
    parser.ExportToMemory(intermediateForm, bytes);
    problems.Append(parser.GetParsedResult());
    dataStart = intermediate::HeaderSize;
    const bool tokenised = !parser.ExportAborted();
    // The export in memory left its report as the display.
    return ShowAgain(session, SameForm(info.type, basicType), basicType) && tokenised;
}

RenumberOutcome RenumberOpenedProgram(Session& session, const RenumberOptions& options)
{
    std::string tokens;
    size_t dataStart = 0;
    ParseResult tokenising;
    if (!session.IsOpen() || !OpenedProgramTokens(session, tokens, dataStart, tokenising)) {
        RenumberOutcome refused;
        refused.problems = tokenising;
        return refused;
    }
    RenumberOutcome outcome = RenumberProgram(session.Parser().GetBasicTable(), session.BasicTypeSelection(),
                                              tokens, dataStart, options);
    outcome.problems.Append(tokenising);
    if (outcome.done)
        outcome.done = OpenRenumbered(session, outcome.bytes);
    return outcome;
}

bool CrossReferenceOfOpened(Session& session, CrossReference& xref, ParseResult& problems)
{
    std::string tokens;
    size_t dataStart = 0;
    if (!session.IsOpen() || !OpenedProgramTokens(session, tokens, dataStart, problems))
        return false;
    xref = BuildCrossReference(session.Parser().GetBasicTable(), session.BasicTypeSelection(), tokens, dataStart);
    return true;
}
