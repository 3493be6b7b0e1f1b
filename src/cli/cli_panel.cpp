// The command line's stand-in for the window's main panel: its type lists and what its controls ask of the
// parser (the same flags and names as the panel's handlers).
#include "cli_panel.h"

namespace {

// The item that a list selects for `name`: the first equal name, otherwise item 0; empty for an empty list.
wxString ListItemFor(const wxArrayString& items, const wxString& name)
{
    // A name found in the list is returned as given; any other name, an empty one included, falls
    // back to the list's first item.
    if (items.Index(name) != wxNOT_FOUND)
        return name;
    return items.empty() ? wxString() : items[0];
}

// Builds the list of known names for an error message, each quoted and separated by commas, for
// example "A", "B"; an empty table gives the word none, so the message still reads as a sentence.
std::string QuotedList(const wxArrayString& names)
{
    std::string list;
    for (const wxString& name : names) {
        if (!list.empty())
            list += ", ";
        list += "\"" + std::string(name.utf8_str()) + "\"";
    }
    return list.empty() ? "none" : list;
}

// Compares each known name as UTF-8 bytes, so the match is exact and case-sensitive, and returns
// the first equal entry; a name the table lacks is reported with the option that carried it and
// every name the table holds.
wxString FindName(const wxArrayString& known, const std::string& name, const std::string& option,
                  const std::string& kind)
{
    for (const wxString& candidate : known) {
        if (std::string(candidate.utf8_str()) == name)
            return candidate;
    }
    throw UsageError(option + ": unknown " + kind + " \"" + name + "\"; the tables know: " + QuotedList(known));
}

}  // namespace

TypeNames::TypeNames(const Parse& parser)
{
    parser.GetBasicTypes(basicTypes);
    parser.GetCharTypes(charTypes);
}

wxString TypeNames::BasicType(const std::string& name, const std::string& option) const
{
    return FindName(basicTypes, name, option, "BASIC type");
}

wxString TypeNames::CharType(const std::string& name, const std::string& option) const
{
    return FindName(charTypes, name, option, "character type");
}

std::vector<PanelChoice> ResolveReadActions(const TypeNames& names, const std::vector<ReadAction>& actions)
{
    const std::string utf8Prefix = "utf8:";
    std::vector<PanelChoice> choices;
    for (const ReadAction& action : actions) {
        switch (action.option) {
        case ReadOption::Source:
            // Besides "ascii" and "utf8", any value is taken to be "utf8:" followed by a character
            // type name; the first five characters are cut off, so "utf8:X" looks up "X".
            if (action.value == "ascii")
                choices.push_back({PanelChoice::AsciiButton, std::nullopt});
            else if (action.value == "utf8")
                choices.push_back({PanelChoice::Utf8Button, std::nullopt});
            else
                choices.push_back({PanelChoice::Utf8Button,
                                   names.CharType(action.value.substr(utf8Prefix.size()), "--source")});
            break;
        // Both list choices always carry a checked name, which Apply dereferences without testing.
        case ReadOption::BasicType:
            choices.push_back({PanelChoice::BasicTypeList, names.BasicType(action.value, "--basic-type")});
            break;
        case ReadOption::DisplayType:
            choices.push_back({PanelChoice::DisplayTypeList, names.CharType(action.value, "--display-type")});
            break;
        }
    }
    return choices;
}

// Starts each selection at the list's first item, or empty for an empty list, until OpenFile sets
// it from an opened file.
PanelMirror::PanelMirror(Parse& parser, const TypeNames& names)
    : parser(parser),
      names(names),
      basicSelection(ListItemFor(names.BasicTypes(), wxString())),
      charSelection(ListItemFor(names.CharTypes(), wxString()))
{
}

bool PanelMirror::OpenFile(const wxString& path)
{
    if (!parser.OpenDataFile(path))
        return false;
    const PsFileType& type = *parser.GetOpenedDataTypePtr();
    // Only UTF-8 text input names a character type, so any other input keeps the earlier character
    // selection.
    if (type.GetFlag(psFlagText) && type.GetFlag(psFlagUtf8))
        charSelection = ListItemFor(names.CharTypes(), type.GetCharType());
    basicSelection = ListItemFor(names.BasicTypes(), parser.GetOpenedBasicType());
    return true;
}

void PanelMirror::Apply(const PanelChoice& choice)
{
    switch (choice.control) {
    case PanelChoice::AsciiButton:
        RequireTextInput();
        // ASCII text sets the text flag and clears the UTF-8 flag, with no character type.
        parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, wxString());
        break;
    case PanelChoice::Utf8Button:
        // Checks the input before reloading, so binary input throws before the parser is touched.
        RequireTextInput();
        // Without a name, the current character selection is used, so a plain "utf8" reuses the
        // type set by OpenFile or by an earlier choice.
        if (choice.name)
            charSelection = *choice.name;
        parser.ReloadOpendAsciiData(psFlagText | psFlagUtf8, 0, charSelection);
        break;
    case PanelChoice::BasicTypeList:
        basicSelection = *choice.name;
        // Clears the text flag and reloads the input as binary with the new BASIC type, which
        // stays selected for a later export.
        parser.ReloadOpenedBinaryData(0, psFlagText, basicSelection);
        break;
    case PanelChoice::DisplayTypeList:
        // Only the parsed data is redone with this character type, and charSelection stays
        // unchanged, so a later Utf8Button without a name reads with the earlier selection.
        parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, *choice.name);
        break;
    }
}

void PanelMirror::RequireTextInput() const
{
    // Dereferences the opened type, so it may only be called after OpenFile has succeeded.
    if (!parser.GetOpenedDataTypePtr()->GetFlag(psFlagText))
        throw UsageError("--source: the input is BASIC intermediate code; only text input can be read as "
                         "another form");
}
