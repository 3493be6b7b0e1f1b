// The opened input file as the window's main panel holds it: the type names of its lists, the lists'
// selections, and the parser calls that the panel's controls make for each read option.
#pragma once

#include "cli_args.h"
#include "parse.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

// The BASIC types and character types of the loaded tables, in table order, as the panel's lists hold them.
class TypeNames {
public:
    explicit TypeNames(const Parse& parser);

    const wxArrayString& BasicTypes() const { return basicTypes; }
    const wxArrayString& CharTypes() const { return charTypes; }

    // The known name spelt `name` (UTF-8); throws UsageError naming `option` and listing the known names.
    wxString BasicType(const std::string& name, const std::string& option) const;
    wxString CharType(const std::string& name, const std::string& option) const;

private:
    wxArrayString basicTypes;
    wxArrayString charTypes;
};

// A read option with its type name checked against the tables.
struct PanelChoice {
    enum Control {
        AsciiButton,        // "Ascii text"
        Utf8Button,         // "UTF-8 text", or a name chosen in the character type list
        BasicTypeList,
        DisplayTypeList,
    };
    Control control;
    std::optional<wxString> name;   // Utf8Button without a name reads the character type list's selection
};

// Checks the type names of `actions`; throws UsageError for a name the tables do not hold.
std::vector<PanelChoice> ResolveReadActions(const TypeNames& names, const std::vector<ReadAction>& actions);

class PanelMirror {
public:
    PanelMirror(Parse& parser, const TypeNames& names);

    // Opens `path` as the window does and sets the lists as the window sets them for the opened file. False
    // when the parser refused the file (it has shown its message).
    bool OpenFile(const wxString& path);
    // What the panel's control does; throws UsageError when the window offers that control not for this input.
    void Apply(const PanelChoice& choice);
    // The name behind the BASIC type list's selection: the BASIC type of an export.
    const wxString& SelectedBasicType() const { return basicSelection; }

private:
    void RequireTextInput() const;

    Parse& parser;
    const TypeNames& names;
    wxString basicSelection;
    wxString charSelection;
};
