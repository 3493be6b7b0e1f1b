// One opened program as the user works on it: what the main panel keeps (the source form, the BASIC type,
// the input and display character types) and what each of its controls asks of the parser, once, for the
// window and the command line alike; with the export's output type and proposed file name. Every operation
// that runs out of memory shows a message and fails instead of ending the program.
#pragma once

#include "container.h"
#include "parse.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class ExportForm { Intermediate, Ascii, Utf8 };

// How an export ended.
enum class ExportOutcome {
    Complete,   // written without problems
    Problems,   // written; the session's Problems() lists what the conversion met
    Aborted,    // the conversion stopped on too many invalid codes or characters; nothing was written
    Refused,    // the target was refused or could not be written; nothing was written (or, for a failed write
                // of a line Ascii text cannot hold, the rest was)
};

// What an export did, as a value; its message has also been shown through the error presenter.
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Refused;
    std::string reason;   // Aborted and Refused: the message shown, naming the target and why
    std::string path;     // the target: a file, "CONTAINER,NAME", or empty for memory

    bool Written() const { return outcome == ExportOutcome::Complete || outcome == ExportOutcome::Problems; }
};

// A program inside a container file: "CONTAINER,REFERENCE".
struct ContainerPath {
    std::string container;   // the container's file
    std::string reference;   // the entry's reference, or the name of an entry to store

    std::string Joined() const { return container + "," + reference; }
};

// An entry of a listed container, with what detection finds in a BASIC program.
struct ListedEntry {
    ContainerEntry entry;
    // For a BASIC program: its form and BASIC type as detection finds them; nothing when it finds none.
    std::optional<PsFileType> detected;
};

struct ContainerListing {
    std::vector<ListedEntry> entries;
    std::vector<ContainerProblem> problems;   // of the container as a whole
};

// The names a container file takes, for checking a name while it is typed.
class ContainerNames {
public:
    explicit ContainerNames(std::shared_ptr<const Container> container) : container(std::move(container)) {}

    // The container's rule for names, in the user's language.
    std::string Rule() const;
    // Why the container does not take `name`, in the user's language; nothing when it does.
    std::optional<std::string> Refusal(const std::string& name) const;
    // Whether a name carries an extension after a dot; a tape's names have none.
    bool HaveExtension() const;

private:
    std::shared_ptr<const Container> container;
};

// Damage read around in a container as problems of the program read from it: one ContainerDamage problem each,
// with the container's own code as its conversion name and its description as the detail.
ParseResult DamageProblems(const std::vector<ContainerProblem>& damage);

class Session {
public:
    // The parser must have loaded its tables.
    explicit Session(Parse& parser);

    // The parser itself, for the engine's own tools (round trips) and tests; the front ends work through the
    // session's calls only.
    Parse& Parser() { return parser; }
    const Parse& Parser() const { return parser; }
    // Whether the last export stopped before writing anything (JSON reports say "aborted").
    bool ExportAborted() const { return parser.ExportAborted(); }
    OutputSettings& Settings() { return parser.settings; }

    // The BASIC types and character types of the tables, in table order, as the lists hold them.
    const std::vector<std::string>& BasicTypes() const { return basicTypes; }
    const std::vector<std::string>& CharTypes() const { return charTypes; }

    // The item a list selects for `name`: the first equal name, otherwise item 0; empty for an empty list.
    static std::string ListItemFor(const std::vector<std::string>& items, const std::string& name);

    // `path` as a program inside a container: no file `path` exists, and it reads CONTAINER,REFERENCE (split at
    // its last comma) where CONTAINER is an existing regular file. Whether that file is a container shows
    // when it is opened.
    static std::optional<ContainerPath> AsContainerPath(const std::string& path);
    // `path` as an export's target inside a container: no file `path` exists, it reads CONTAINER,NAME, and
    // CONTAINER is an existing regular file or does not exist and its suffix names a kind of container.
    // Nothing for an ordinary file.
    static std::optional<ContainerPath> AsContainerTarget(const std::string& path);
    // Whether `a` and `b` reach the same entry of the same container file (names match ignoring case).
    static bool SameEntry(const ContainerPath& a, const ContainerPath& b);
    // The file that holds `path`: its container for a program inside one, otherwise `path` itself.
    static std::string HoldingFile(const std::string& path);

    // Opens a file, a program inside a container (CONTAINER,REFERENCE) or bytes named `name`, and sets the
    // lists as the panel sets them for it. False when it was refused (its message has been shown); the
    // program opened before then stays open.
    bool Open(const std::string& path);
    bool OpenData(const std::string& name, std::string bytes);
    // Opens the file `path` (or CONTAINER,REFERENCE) as Open does, reading the file once, unless it is itself a
    // container: then nothing is opened or shown, and the program opened before stays open.
    enum class FileOpening { Opened, Refused, Container };
    FileOpening OpenUnlessContainer(const std::string& path);
    // Opens `path` as Open does; when reading it stops on too many invalid codes or characters, after that
    // message, opens it all the same with the display showing what was read and the report, as a reload that
    // stops shows them. False when nothing was opened; the program opened before then stays open.
    bool OpenShowingStop(const std::string& path);
    // Listings opened from now on are taken to be in the BASIC type `name` instead of having it chosen by
    // trying each type on their words; nothing to choose it again.
    void NameListingBasicType(std::optional<std::string> name) { parser.SetListingBasicType(std::move(name)); }
    // Closes the opened file and lets its display go.
    void Close();
    bool IsOpen() const { return parser.IsOpenedDataFile(); }
    // The form of the opened file (psFlagText, psFlagUtf8, its BASIC and character type).
    const PsFileType& OpenedType() const;
    // The opened file as read: its name, type and where its program begins.
    const PsFileInfo& OpenedInfo() const;
    // The damage read around when the opened program came from a container; empty otherwise.
    const std::vector<ContainerProblem>& OpenedDamage() const { return openedDamage; }

    // The container file `path` with its entries; with `detect`, each BASIC program is opened to find its
    // form and BASIC type (this replaces the opened program; refusals of detection are not shown). An error
    // (not shown) names why `path` is no container.
    ContainerResult<ContainerListing> List(const std::string& path, bool detect);
    // The same without detection for the file `path` already read whole into `whole`, which is not read again.
    ContainerResult<ContainerListing> ListRead(const std::string& path, const std::string& whole);

    // The panel's controls. Each reloads the display as its handler does; false when the control does not
    // apply to the opened file (nothing opened, or a text form chosen for intermediate code).
    // The text forms read the listing again, and the BASIC type list follows the type chosen for it.
    bool SelectAscii();                                   // the "Ascii text" button
    bool SelectUtf8();                                    // the "UTF-8 text" button, in the list's type
    bool SelectInputCharType(const std::string& name);    // the character type list of the input
    bool SelectBasicType(const std::string& name);        // the BASIC type list
    bool SelectDisplayType(const std::string& name);      // the character type list of the display
    // The BASIC type that an export to intermediate code writes in, without reading the opened program again.
    // A listing is tokenised in it (as with SelectBasicType); intermediate code keeps the type it is read in
    // and is re-coded into this one when it is the other machine's (a Dragon program for the Color Computer
    // and the reverse). Until chosen after each open, exports write in the BASIC type list's selection.
    void SelectExportBasicType(const std::string& name);

    const std::string& BasicTypeSelection() const { return basicSelection; }
    const std::string& InputCharTypeSelection() const { return charSelection; }
    // The character type the display lines are shown in.
    const std::string& DisplayTypeSelection() const;

    // The display: the report of the last conversion and the program, as UTF-8 lines.
    TextLines DisplayLines() const;
    unsigned long ProblemCount() const { return parser.GetParsedProblemCount(); }
    // The problems of the report that heads the display, and the display's program lines without it.
    const ParseResult& Problems() const { return parser.GetParsedResult(); }
    TextLines ProgramLines() const;
    // Passes the display lines one by one, with or without the report, as DisplayLines and ProgramLines hold
    // them, without holding them all: for writing out a large program. A line longer than about 64 KB comes in
    // several pieces, cut between characters; the last piece of each line is marked as its end.
    void ForEachDisplayLine(bool withReport, const LinePieceTaker& take) const
    {
        parser.ForEachParsedLine(withReport, take);
    }
    // The number of lines of the opened program as last read; 0 with nothing open.
    size_t LineCount() const { return IsOpen() ? parser.GetOpenedLineCount() : 0; }

    // Whether the opened program can be exported to `form`: intermediate code into intermediate code only
    // when it is re-coded for the other machine (SelectExportBasicType).
    bool CanExport(ExportForm form) const;
    // Whether an export of the opened intermediate code to intermediate code re-codes it for the other machine.
    bool ReCodesForOtherMachine() const;
    // The type that an export to `form` hands to the parser: the BASIC type the export writes in (the BASIC
    // type list's selection, or the export's own type for intermediate code re-coded) and, for UTF-8 text,
    // `charType`.
    PsFileType ExportType(ExportForm form, const std::string& charType) const;
    // The name an export proposes: the opened file's name (an entry's name for a program inside a container)
    // without extension, and the form's extension.
    std::string ProposedExportName(ExportForm form) const;
    // The name proposed for storing the opened program in a disk image: its own entry name when it came from
    // a container, otherwise the letters and digits of its file's name without extension, cut to 8, in upper
    // case, with ".BAS".
    std::string ProposedEntryName() const;
    // The same for a container that takes `names`, always a name it takes: the program's own entry name
    // (without extension where names have none) when the container takes it; otherwise the letters and digits of that name (or of the file's name) cut to the
    // longest the container takes, with the entry's extension or ".BAS" where names have one (none on a tape).
    std::string ProposedEntryName(const ContainerNames& names) const;
    // The same for an export into `folder` (ending with a separator), never the opened file itself: when the
    // opened file lies there under that name (in any case), a suffix naming the form comes before the extension.
    std::string ProposedExportNameIn(ExportForm form, const std::string& folder) const;
    static const char* ExtensionOf(ExportForm form);
    // Why the container `target.container` does not take the name `target.reference`; nothing when it does,
    // or when that file is no container (storing into it is refused then).
    static std::optional<std::string> NameRefusal(const ContainerPath& target);
    // The names the container file `path` takes; an error (not shown) names why `path` is no container.
    static ContainerResult<ContainerNames> NamesOf(const std::string& path);
    // Makes `path` a blank container of the kind its suffix names, replacing a file there only once the blank
    // one is complete; false after showing why it could not.
    static bool MakeBlankContainer(const std::string& path);
    // Whether the container file `target.container` holds an entry that `target.reference` reaches.
    static bool HasEntry(const ContainerPath& target);
    // Whether the opened program can be stored in a container in `form`: tokenised or as Ascii text, whatever
    // its own form.
    bool CanStore(ExportForm form) const;
    // Why a container cannot hold an export to `form`; nothing when it can (tokenised programs and Ascii text).
    static std::optional<std::string> ContainerFormRefusal(ExportForm form);
    // Exports the opened program to the file `path`. Refused leaves the display unchanged; otherwise it holds
    // the export's report.
    ExportResult Export(ExportForm form, const std::string& charType, const std::string& path);
    // The export's bytes in memory, as Export would write them.
    ExportResult ExportToMemory(ExportForm form, const std::string& charType, std::string& bytes);
    // The same in a type chosen whole, without the check of the form: a tool that changed the opened
    // program (a renumbering) writes it in its own form too.
    ExportResult ExportAs(PsFileType type, const std::string& path);
    ExportResult ExportAsToMemory(PsFileType type, std::string& bytes);
    // The number of report lines that head the display, and each program line's bytes as the file holds
    // them (for a listing: as its export in `basicType` would write them).
    size_t ReportLineCount() const { return parser.GetParsedReportLineCount(); }
    std::vector<std::string> LineBytes(const std::string& basicType) const
    {
        return parser.GetParsedLineBytes(basicType);
    }
    // Stores the export as `target.reference` in the container file `target.container` (an existing entry
    // of that name only with `replace`), replacing the file once the new container is complete and read
    // back. Ascii text is stored with CR line ends, the only ones the machines read, whatever the settings.
    // A tokenised program is stored tokenised again in the BASIC type list's selection when `form` asks for it.
    // Refused, leaving the file unchanged: a file that is no container, a missing container, an invalid
    // name, a form the container cannot hold, the entry the opened program was read from, a full
    // container, an existing entry without `replace`. A container file that does not exist yet is made, blank
    // as `blank` says, of the kind its suffix names.
    ExportResult ExportInto(ExportForm form, const std::string& charType, const ContainerPath& target, bool replace,
                            const BlankOptions& blank = BlankOptions());

private:
    // The upper-case name of the opened program's entry when it came from a container.
    std::optional<std::string> OpenedEntryName() const;
    // Sets the lists as the panel sets them for a file just opened; true.
    bool SelectForOpenedFile();
    // After text input was read again: the BASIC type list takes the type the parser chose for the listing.
    bool FollowListing(bool reloaded);
    // Runs `operation` on the file `name`; when the memory runs out, shows "Not enough memory." naming the
    // file, keeps that message in `memoryError` and returns false instead of letting the program end.
    template <typename Operation>
    bool WithinMemory(const std::string& name, Operation operation);
    // Opens `bytes` named `name`, read around `damage` (none for a whole file); the damage heads its reports.
    ContainerResult<ContainerListing> ListOpened(const std::string& path,
                                                 const ContainerResult<std::unique_ptr<Container>>& container,
                                                 bool detect);
    bool OpenReadAround(const std::string& name, std::string bytes, std::vector<ContainerProblem> damage);
    // The container file `path`, or a blank one made with `blank` when no such file exists.
    static ContainerResult<std::unique_ptr<Container>> ContainerToWrite(const std::string& path,
                                                                        const BlankOptions& blank);
    // Opens the program CONTAINER,REFERENCE from its container; false after showing why it cannot be.
    bool OpenFromContainer(const std::string& path, const ContainerPath& inside);
    // The result of an export that has run: `clean` as the conversion returned.
    ExportResult Finished(bool clean, const std::string& path) const;
    ExportResult Refusal(enumPsErrLocation location, enumPsErrCode code, const std::string& extra,
                         const std::string& path) const;
    // The name of the opened file, for messages.
    const std::string& OpenedName() const;

    Parse& parser;
    std::vector<std::string> basicTypes;
    std::vector<std::string> charTypes;
    std::string basicSelection;
    std::string charSelection;
    std::optional<std::string> exportBasicType;   // of intermediate code exported as intermediate code
    std::vector<ContainerProblem> openedDamage;
    std::string memoryError;   // the message of the last operation that ran out of memory
};
