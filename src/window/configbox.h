// The Configure dialog (ConfigBox): new-line sequences, byte order mark and start address of exports.
#pragma once

#include "parse.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxComboBox;
class wxRadioButton;

class ConfigBox : public wxDialog {
public:
    ConfigBox(wxWindow* parent, int id);

    int ShowModal() override;
    void AddStartAddrItems(const int* addrs, unsigned long count);
    void init_dialog();
    void term_dialog();
    // The Defaults button: the controls show the settings of a first start.
    void OnDefaults(wxCommandEvent& event);

    // The settings shown and chosen; the frame writes them before ShowModal and reads them afterwards.
    OutputSettings Output;

private:
    enum { NewLineChoices = NewLineCount };

    void ShowSettings(const OutputSettings& shown);

    // Selects choice `index` of the row whose first radio button is `first`, when it is a valid choice.
    void SelectNewLine(int first, int index);
    // The first selected choice of the row whose first radio button is `first`, or `current` when none is.
    int SelectedNewLine(int first, int current) const;

    wxRadioButton* radioButtons[2 * NewLineChoices];
    wxCheckBox* bomCheck;
    wxComboBox* startAddrCombo;

    wxDECLARE_EVENT_TABLE();
};
