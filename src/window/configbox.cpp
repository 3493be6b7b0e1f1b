// The Configure dialog: builds its controls and moves the four output settings into and out of them.
#include "configbox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

// The Defaults button, made with id wxID_DEFAULT, reaches OnDefaults through this static table.
wxBEGIN_EVENT_TABLE(ConfigBox, wxDialog)
    EVT_BUTTON(wxID_DEFAULT, ConfigBox::OnDefaults)
wxEND_EVENT_TABLE()

namespace {

// A radio button's id is ID_ASCII_CR plus row * NewLineChoices + choice. With three choices, LF in
// the UTF-8 row is 1 + 3 + 1 = 5.
enum {
    ID_ASCII_CR = 1,   // ids 1 to 3: the Ascii text row, 4 to 6: the UTF-8 text row
    ID_INCLUDE_BOM = 7,
    ID_START_ADDR = 8,
};

const int cellBorder = 4;

// What a start address is: where the machine keeps the first program line.
wxString StartAddressMeaning(int address)
{
    // An address not listed here gets an empty meaning, so its item shows only the address and the
    // dash.
    switch (address) {
    case 0x0601:
        return _("Color BASIC");
    case 0x1E01:
        return _("Extended BASIC without disk; Dragon");
    case 0x2601:
        return _("Disk BASIC");
    case 0x3E01:
        return _("Disk BASIC after PCLEAR 8");
    default:
        return wxString();
    }
}

}  // namespace

ConfigBox::ConfigBox(wxWindow* parent, int id)
    : wxDialog(parent, id, _("Configure"))
{
    const wxSizerFlags cell = wxSizerFlags(0).Expand().Border(wxALL, cellBorder);
    // A label stands on the middle line of the controls it names.
    const wxSizerFlags label = wxSizerFlags(0).CentreVertical().Border(wxALL, cellBorder);
    auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Output file"));
    wxStaticBox* box = boxSizer->GetStaticBox();
    // Four rows of two cells: the two new-line rows, the byte-order-mark row and the start-address
    // row.
    auto* grid = new wxFlexGridSizer(4, 2, 0, 0);

    const wxString rowLabels[2] = {_("Ascii text"), _("UTF-8 text")};
    const wxString choiceLabels[NewLineChoices] = {_("CR"), _("LF"), _("CR+LF")};
    for (int row = 0; row < 2; ++row) {
        grid->Add(new wxStaticText(box, wxID_ANY, rowLabels[row]), label);
        auto* choices = new wxBoxSizer(wxHORIZONTAL);
        for (int choice = 0; choice < NewLineChoices; ++choice) {
            const int index = row * NewLineChoices + choice;
            // wxRB_GROUP on each row's first button starts a new group, so each row keeps its own
            // single choice. Row 1, choice 2 is radioButtons[5].
            radioButtons[index] = new wxRadioButton(box, ID_ASCII_CR + index, choiceLabels[choice],
                                                    wxDefaultPosition, wxDefaultSize, choice == 0 ? wxRB_GROUP : 0);
            choices->Add(radioButtons[index], cell);
        }
        grid->Add(choices, cell);
    }

    // An empty label fills the first cell so the check box lines up under the radio buttons.
    grid->Add(new wxStaticText(box, wxID_ANY, wxEmptyString), cell);
    bomCheck = new wxCheckBox(box, ID_INCLUDE_BOM, _("Include BOM"));
    grid->Add(bomCheck, cell);

    grid->Add(new wxStaticText(box, wxID_ANY, _("Start address")), label);
    startAddrCombo = new wxComboBox(box, ID_START_ADDR, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    grid->Add(startAddrCombo, cell);

    boxSizer->Add(grid, cell);

    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(boxSizer, wxSizerFlags(0));
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // The stretch spacer keeps Defaults on the left and pushes OK and Cancel to the right.
    buttonRow->Add(new wxButton(this, wxID_DEFAULT, _("&Defaults")), label);
    buttonRow->AddStretchSpacer();
    buttonRow->Add(CreateButtonSizer(wxOK | wxCANCEL), label);
    topSizer->Add(buttonRow, cell);
    SetSizerAndFit(topSizer);
}

// The controls are loaded from Output before the dialog shows. They are copied back only on OK, so
// Cancel leaves Output untouched even after Defaults was pressed.
int ConfigBox::ShowModal()
{
    init_dialog();
    const int result = wxDialog::ShowModal();
    if (result == wxID_OK)
        term_dialog();
    return result;
}

// A count of 0 keeps the current items. Output.StartAddr is an index into `addrs`, not an address;
// an index outside the list selects the first item.
void ConfigBox::AddStartAddrItems(const int* addrs, unsigned long count)
{
    if (count == 0)
        return;
    startAddrCombo->Clear();
    for (unsigned long i = 0; i < count; ++i)
        startAddrCombo->Insert(wxString::Format("&H%04X", addrs[i]) + " - " + StartAddressMeaning(addrs[i]), i);
    const int selected = Output.StartAddr;
    startAddrCombo->SetSelection(selected >= 0 && static_cast<unsigned long>(selected) < count ? selected : 0);
}

void ConfigBox::OnDefaults(wxCommandEvent&)
{
    // Only the controls change. Output takes the default-constructed settings only if the user
    // then presses OK.
    ShowSettings(OutputSettings());
}

void ConfigBox::init_dialog()
{
    ShowSettings(Output);
}

void ConfigBox::ShowSettings(const OutputSettings& shown)
{
    SelectNewLine(0, shown.NewLineAscii);
    SelectNewLine(NewLineChoices, shown.NewLineUtf8);
    bomCheck->SetValue(shown.IncludeBOM);
    // An index outside the combo box's items leaves the current selection as it is.
    if (shown.StartAddr >= 0 && static_cast<unsigned int>(shown.StartAddr) < startAddrCombo->GetCount())
        startAddrCombo->SetSelection(shown.StartAddr);
}

void ConfigBox::term_dialog()
{
    // Each row falls back to the value it already had when none of its buttons is selected.
    Output.NewLineAscii = SelectedNewLine(0, Output.NewLineAscii);
    Output.NewLineUtf8 = SelectedNewLine(NewLineChoices, Output.NewLineUtf8);
    Output.IncludeBOM = bomCheck->GetValue();
    // The setting keeps the item's index, matching the index that AddStartAddrItems and
    // ShowSettings select by.
    Output.StartAddr = startAddrCombo->GetSelection();
}

void ConfigBox::SelectNewLine(int first, int index)
{
    if (index >= 0 && index < NewLineChoices)
        radioButtons[first + index]->SetValue(true);
}

int ConfigBox::SelectedNewLine(int first, int current) const
{
    for (int choice = 0; choice < NewLineChoices; ++choice) {
        if (radioButtons[first + choice]->GetValue())
            return choice;
    }
    return current;
}
