// One opened program as the user works on it: what the main panel keeps (the source form, the BASIC type,
// the input and display character types) and what each of its controls asks of the parser, once, for the
// window and the command line alike; with the export's output type and proposed file name. Every operation
// that runs out of memory shows a message and fails instead of ending the program.
#pragma once

#include "parse.h"

#include <string>
#include <vector>

enum class ExportForm { Intermediate, Ascii, Utf8 };

class Session {
public:
    // The parser must have loaded its tables.
    explicit Session(Parse& parser);

    Parse& Parser() { return parser; }
    const Parse& Parser() const { return parser; }
    OutputSettings& Settings() { return parser.settings; }

    // The BASIC types and character types of the tables, in table order, as the lists hold them.
    const std::vector<std::string>& BasicTypes() const { return basicTypes; }
    const std::vector<std::string>& CharTypes() const { return charTypes; }

    // The item a list selects for `name`: the first equal name, otherwise item 0; empty for an empty list.
    static std::string ListItemFor(const std::vector<std::string>& items, const std::string& name);

    // Opens a file (or bytes named `name`) and sets the lists as the panel sets them for it. False when the
    // parser refused it (it has shown its message); the program opened before then stays open.
    bool Open(const std::string& path);
    bool OpenData(const std::string& name, std::string bytes);
    void Close();
    bool IsOpen() const { return parser.IsOpenedDataFile(); }
    // The form of the opened file (psFlagText, psFlagUtf8, its BASIC and character type).
    const PsFileType& OpenedType() const;

    // The panel's controls. Each reloads the display as its handler does; false when the control does not
    // apply to the opened file (nothing opened, or a text form chosen for intermediate code).
    // The text forms read the listing again, and the BASIC type list follows the type chosen for it.
    bool SelectAscii();                                   // the "Ascii text" button
    bool SelectUtf8();                                    // the "UTF-8 text" button, in the list's type
    bool SelectInputCharType(const std::string& name);    // the character type list of the input
    bool SelectBasicType(const std::string& name);        // the BASIC type list
    bool SelectDisplayType(const std::string& name);      // the character type list of the display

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
    // The number of lines of the opened program as last read; 0 with nothing open.
    size_t LineCount() const { return IsOpen() ? parser.GetOpenedLineCount() : 0; }

    // Whether the opened program can be exported to `form` (intermediate code never to its own form).
    bool CanExport(ExportForm form) const;
    // The type that an export to `form` hands to the parser: the BASIC type list's selection and, for UTF-8
    // text, `charType`.
    PsFileType ExportType(ExportForm form, const std::string& charType) const;
    // The name an export proposes: the opened file's name without extension, and the form's extension.
    std::string ProposedExportName(ExportForm form) const;
    // The same for an export into `folder` (ending with a separator), never the opened file itself: when the
    // opened file lies there under that name (in any case), a suffix naming the form comes before the extension.
    std::string ProposedExportNameIn(ExportForm form, const std::string& folder) const;
    static const char* ExtensionOf(ExportForm form);
    // Exports the opened program to `path`. False when the target was refused (the display is unchanged)
    // or the export failed or reported problems (the display holds the export's report); the parser has
    // shown any error.
    bool Export(ExportForm form, const std::string& charType, const std::string& path);

private:
    // Sets the lists as the panel sets them for a file just opened; true.
    bool SelectForOpenedFile();
    // After text input was read again: the BASIC type list takes the type the parser chose for the listing.
    bool FollowListing(bool reloaded);
    // Runs `operation` on the file `name`; when the memory runs out, shows "Not enough memory." naming the
    // file and returns false instead of letting the program end.
    template <typename Operation>
    bool WithinMemory(const std::string& name, Operation operation);
    // The name of the opened file, for messages.
    const std::string& OpenedName() const;

    Parse& parser;
    std::vector<std::string> basicTypes;
    std::vector<std::string> charTypes;
    std::string basicSelection;
    std::string charSelection;
};
