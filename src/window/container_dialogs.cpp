// The container chooser and the dialog of an export into a container. What a container holds, the names it
// takes and the making of a blank one are the session's business; these dialogs show them and ask.
#include "container_dialogs.h"

#include "textconv.h"
#include "tokenar.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>

namespace {

// Each listed type has a label of its own. Other, and any value not handled above, falls through
// to the raw type number, for example "type 3".
wxString EntryTypeLabel(const ContainerEntry& entry)
{
    switch (entry.type) {
    case EntryType::BasicProgram: return _("BASIC program");
    case EntryType::BasicData: return _("BASIC data");
    case EntryType::MachineCode: return _("machine code");
    case EntryType::TextSource: return _("text source");
    case EntryType::Other: break;
    }
    return wxString::Format(_("type %d"), entry.rawType);
}

wxString EntryFormLabel(const ContainerEntry& entry)
{
    return entry.ascii ? _("ASCII") : _("binary");
}

// The suffixes of the new containers that can be made, in the order of the New dialog's filters.
const char* const newContainerExtensions[] = {"dsk", "vdk", "cas", "wav"};

// Builds "label|pattern" pairs joined by '|' in the order of newContainerExtensions, so OnNew can
// turn the chosen filter index into a suffix.
wxString NewContainerWildcard()
{
    const wxString labels[] = {_("Color Computer disk image (*.dsk)"), _("Dragon disk image (*.vdk)"),
                               _("Cassette image (*.cas)"), _("Tape recording (*.wav)")};
    wxString wildcard;
    for (size_t i = 0; i < std::size(newContainerExtensions); ++i)
        wildcard << (wildcard.empty() ? "" : "|") << labels[i] << "|" << CaseFreePattern(newContainerExtensions[i]);
    return wildcard;
}

}  // namespace

// One filter covering all four kinds, with the patterns joined by ';'.
wxString ContainerFilesWildcard()
{
    wxString patterns;
    for (const char* extension : newContainerExtensions)
        patterns << (patterns.empty() ? "" : ";") << CaseFreePattern(extension);
    return _("Disk images and tapes (*.dsk;*.vdk;*.cas;*.wav)") + "|" + patterns;
}

ContainerChooser::ContainerChooser(wxWindow* parent, const wxString& containerPath,
                                   std::vector<ContainerEntry> containerEntries)
    : wxDialog(parent, wxID_ANY, wxString::Format(_("Open from %s"), wxFileName(containerPath).GetFullName()),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      entries(std::move(containerEntries))
{
    // Moves the BASIC programs to the front and keeps the container's order within each group.
    // anyProgram below depends on this, since it looks only at the first entry.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const ContainerEntry& entry) { return entry.type == EntryType::BasicProgram; });
    // The label comes first, so that its mnemonic leads to the table after it.
    auto* label = new wxStaticText(this, wxID_ANY, _("&Files:"));
    table = new wxListCtrl(this, ID_TABLE, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    table->AppendColumn(_("Name"));
    table->AppendColumn(_("Type"));
    table->AppendColumn(_("Form"));
    table->AppendColumn(_("Size"), wxLIST_FORMAT_RIGHT);
    allFiles = new wxCheckBox(this, ID_ALL_FILES, _("Show &all files, not only BASIC programs"));
    const bool anyProgram = !entries.empty() && entries.front().type == EntryType::BasicProgram;
    // When the container holds no BASIC program, the check box starts on so the table is not
    // empty.
    allFiles->SetValue(!anyProgram);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    column->Add(table, 1, wxEXPAND | wxALL, 8);
    column->Add(allFiles, 0, wxLEFT | wxRIGHT, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    // The OK button exists only once the button sizer is made. It must be found before Fill,
    // because SelectRow enables or disables it.
    okButton = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    // The table is filled before the columns are auto-sized, so the widths fit both headers and
    // contents.
    Fill();
    for (int c = 0; c < Columns; ++c)
        table->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
    // A screenful of files at a glance.
    table->SetMinSize(wxSize(-1, 16 * table->GetCharHeight()));
    SetSizerAndFit(column);

    table->Bind(wxEVT_LIST_COL_CLICK, &ContainerChooser::OnColumnClick, this);
    table->Bind(wxEVT_LIST_ITEM_SELECTED, &ContainerChooser::OnSelectionChange, this);
    table->Bind(wxEVT_LIST_ITEM_DESELECTED, &ContainerChooser::OnSelectionChange, this);
    table->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ContainerChooser::OnActivated, this);
    allFiles->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { ShowAllFiles(event.IsChecked()); });
    table->SetFocus();
}

// Any column past Form is the size column, shown as a plain byte count.
wxString ContainerChooser::Cell(const ContainerEntry& entry, int column) const
{
    switch (column) {
    case ColumnName: return PathName(entry.name);
    case ColumnType: return EntryTypeLabel(entry);
    case ColumnForm: return EntryFormLabel(entry);
    default: break;
    }
    return wxString::Format("%zu", entry.size);
}

// Sizes compare as numbers, so 900 comes before 1000. Every other column compares its shown text
// without regard to case.
bool ContainerChooser::RowBefore(const ContainerEntry& a, const ContainerEntry& b) const
{
    if (sortColumn == ColumnSize)
        return ascending ? a.size < b.size : b.size < a.size;
    const int order = Cell(a, sortColumn).CmpNoCase(Cell(b, sortColumn));
    return ascending ? order < 0 : order > 0;
}

// The chosen entry is remembered by its reference before the rows are rebuilt. That keeps the same
// file selected across a filter or sort change, or the first row when it is no longer shown.
void ContainerChooser::Fill()
{
    const std::string chosen = ChosenReference();
    shown.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (allFiles->GetValue() || entries[i].type == EntryType::BasicProgram)
            shown.push_back(i);
    // A negative sortColumn means no header was clicked yet, so rows stay in entry order with
    // programs first.
    if (sortColumn >= 0)
        std::stable_sort(shown.begin(), shown.end(),
                         [this](size_t a, size_t b) { return RowBefore(entries[a], entries[b]); });

    table->DeleteAllItems();
    // With nothing shown, -1 selects no row, and SelectRow then only disables OK.
    long selected = shown.empty() ? -1 : 0;
    for (size_t row = 0; row < shown.size(); ++row) {
        const ContainerEntry& entry = entries[shown[row]];
        const long item = table->InsertItem(static_cast<long>(row), Cell(entry, ColumnName));
        for (int c = ColumnType; c < Columns; ++c)
            table->SetItem(item, c, Cell(entry, c));
        if (entry.reference == chosen)
            selected = item;
    }
    SelectRow(selected);
}

// A table row is mapped to its entry through `shown`. The result is empty when no row is selected
// or the row lies outside `shown`.
std::string ContainerChooser::ChosenReference() const
{
    const long row = table->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= shown.size())
        return std::string();
    return entries[shown[static_cast<size_t>(row)]].reference;
}

// The cell texts exactly as the table shows them, row by row in their displayed order.
std::vector<std::vector<wxString>> ContainerChooser::Rows() const
{
    std::vector<std::vector<wxString>> rows;
    for (long row = 0; row < table->GetItemCount(); ++row) {
        std::vector<wxString> cells;
        for (int c = 0; c < Columns; ++c)
            cells.push_back(table->GetItemText(row, c));
        rows.push_back(cells);
    }
    return rows;
}

void ContainerChooser::ShowAllFiles(bool all)
{
    allFiles->SetValue(all);
    Fill();
}

// The first click on a new column sorts ascending. Two clicks on Size sort ascending, then
// descending.
void ContainerChooser::SortBy(int column)
{
    // A second click on the same header turns the order round.
    ascending = column != sortColumn || !ascending;
    sortColumn = column;
    Fill();
}

// A row outside the table selects nothing, but the OK button's state is still brought up to date.
void ContainerChooser::SelectRow(long row)
{
    if (row >= 0 && row < table->GetItemCount()) {
        table->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        table->EnsureVisible(row);
    }
    // OK is enabled only while a row with a non-empty reference is selected.
    okButton->Enable(!ChosenReference().empty());
}

void ContainerChooser::OnColumnClick(wxListEvent& event)
{
    if (event.GetColumn() >= 0)
        SortBy(event.GetColumn());
}

void ContainerChooser::OnSelectionChange(wxListEvent& event)
{
    okButton->Enable(!ChosenReference().empty());
    // Skipping lets the list control's own handling of the selection event go on.
    event.Skip();
}

// Double-click or Enter on a row closes the dialog as OK, but only with a real selection.
void ContainerChooser::OnActivated(wxListEvent&)
{
    if (!ChosenReference().empty())
        EndModal(wxID_OK);
}

ContainerExportDialog::ContainerExportDialog(wxWindow* parent, const Session& opened, const wxString& startFolder,
                                             const wxString& container)
    : wxDialog(parent, wxID_ANY, _("Export into disk image or tape"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session(opened),
      folder(startFolder)
{
    // A two-column grid of labels and fields; the second column takes any extra width when the
    // dialog is resized.
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Disk image or tape:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* containerRow = new wxBoxSizer(wxHORIZONTAL);
    containerText = new wxTextCtrl(this, ID_CONTAINER, wxEmptyString, wxDefaultPosition,
                                   wxSize(40 * GetCharWidth(), -1), wxTE_READONLY);
    containerRow->Add(containerText, 1, wxALIGN_CENTER_VERTICAL);
    containerRow->Add(new wxButton(this, ID_CHOOSE, _("C&hoose...")), 0, wxLEFT, 4);
    containerRow->Add(new wxButton(this, ID_NEW, _("&New...")), 0, wxLEFT, 4);
    grid->Add(containerRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, _("&Name in it:")), 0, wxALIGN_CENTER_VERTICAL);
    nameText = new wxTextCtrl(this, ID_NAME);
    grid->Add(nameText, 1, wxEXPAND);
    grid->AddSpacer(0);
    verdictText = new wxStaticText(this, ID_VERDICT, wxEmptyString);
    grid->Add(verdictText, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Stored as:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* formRow = new wxBoxSizer(wxHORIZONTAL);
    tokenised = new wxRadioButton(this, ID_TOKENISED, _("&Tokenised (BASIC intermediate language)"),
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    ascii = new wxRadioButton(this, ID_ASCII, _("&Ascii text"));
    formRow->Add(tokenised, 0, wxRIGHT, 12);
    formRow->Add(ascii);
    grid->Add(formRow);
    // Exports are stored tokenised unless the user picks Ascii text.
    tokenised->SetValue(true);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    // Found after the button sizer makes it; CheckName enables or disables it.
    okButton = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    // The rule of a tape or disk is one long sentence: it wraps within the dialog's width.
    verdictText->Wrap(60 * GetCharWidth());
    SetSizerAndFit(column);

    Bind(wxEVT_BUTTON, &ContainerExportDialog::OnChoose, this, ID_CHOOSE);
    Bind(wxEVT_BUTTON, &ContainerExportDialog::OnNew, this, ID_NEW);
    Bind(wxEVT_BUTTON, &ContainerExportDialog::OnOk, this, wxID_OK);
    nameText->Bind(wxEVT_TEXT, &ContainerExportDialog::OnNameChange, this);
    // Loads the starting container, which also proposes a name and shows the verdict before the
    // user types.
    UseContainer(container);
    nameText->SetFocus();
}

// The container path and the entry name, both converted with PathBytes.
ContainerPath ContainerExportDialog::Target() const
{
    return ContainerPath{PathBytes(containerText->GetValue()), PathBytes(nameText->GetValue())};
}

ExportForm ContainerExportDialog::Form() const
{
    return ascii->GetValue() ? ExportForm::Ascii : ExportForm::Intermediate;
}

wxString ContainerExportDialog::Verdict() const
{
    return verdictText->GetLabel();
}

// Mirrors the OK button, which CheckName enables only for a name the container accepts.
bool ContainerExportDialog::CanAccept() const
{
    return okButton->IsEnabled();
}

// Each new container drops the previous names and error first, so a failed load leaves no stale
// rules. A failure records the file name and the session's message.
void ContainerExportDialog::UseContainer(const wxString& path)
{
    containerText->ChangeValue(path);
    names.reset();
    containerError.clear();
    if (!path.empty()) {
        ContainerResult<ContainerNames> found = Session::NamesOf(PathBytes(path));
        if (found)
            names = std::move(*found.value);
        else
            containerError = wxFileName(path).GetFullName() + ": " + FromUtf8(found.error);
    }
    // The name proposed follows the container's rule while the user has not typed one of their own.
    if (nameText->IsEmpty() || !nameText->IsModified())
        nameText->ChangeValue(PathName(names ? session.ProposedEntryName(*names) : session.ProposedEntryName()));
    // The verdict and OK state follow every container change, including a failed one.
    CheckName();
}

// When the blank container cannot be made, the dialog keeps its current container and false is
// returned.
bool ContainerExportDialog::MakeContainer(const wxString& path)
{
    if (!Session::MakeBlankContainer(PathBytes(path)))
        return false;
    UseContainer(path);
    return true;
}

// SetValue sends a text event, so CheckName runs. MarkDirty counts the name as typed, so a later
// container change keeps it instead of proposing a new one.
void ContainerExportDialog::TypeName(const wxString& name)
{
    nameText->SetValue(name);
    nameText->MarkDirty();
}

// Checks in priority order: a container that failed to load, no container yet, a name the
// container refuses, and otherwise the container's rule with OK enabled.
void ContainerExportDialog::CheckName()
{
    wxString verdict;
    bool valid = false;
    if (!containerError.empty()) {
        verdict = containerError;
    } else if (!names) {
        verdict = _("Choose a disk image or tape, or make a new one.");
    } else if (const std::optional<std::string> refusal = names->Refusal(PathBytes(nameText->GetValue()))) {
        verdict = FromUtf8(*refusal);
    } else {
        verdict = FromUtf8(names->Rule());
        valid = true;
    }
    verdictText->SetLabel(verdict);
    // The new label is wrapped again to the same width, and Layout makes room when the verdict
    // changes its line count.
    verdictText->Wrap(60 * GetCharWidth());
    okButton->Enable(valid);
    Layout();
}

void ContainerExportDialog::OnNameChange(wxCommandEvent&)
{
    CheckName();
}

// The container filter plus a catch-all filter for files with any suffix.
wxString ContainerExportDialog::ContainerWildcard() const
{
    return ContainerFilesWildcard() + "|" + _("All files (*.*)") + "|*";
}

// The chosen file must already exist; loading it goes through the same path as the starting
// container.
void ContainerExportDialog::OnChoose(wxCommandEvent&)
{
    TokenarFileDialog dialog(_("Choose a disk image or tape"), folder, wxEmptyString, ContainerWildcard(),
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        UseContainer(dialog.GetPath());
}

void ContainerExportDialog::OnNew(wxCommandEvent&)
{
    wxString path;
    int kindIndex = 0;
    {
        TokenarFileDialog dialog(_("New disk image or tape"), folder, wxEmptyString, NewContainerWildcard(), wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
        // A negative filter index counts as the first kind. The modulo below keeps any index
        // within the four suffixes.
        kindIndex = std::max(dialog.GetFilterIndex(), 0);
    }
    // A name typed without a suffix takes that of the kind chosen in the dialog.
    wxFileName name(path);
    if (!name.HasExt())
        name.SetExt(newContainerExtensions[static_cast<size_t>(kindIndex) % std::size(newContainerExtensions)]);
    path = name.GetFullPath();
    // Replacing an existing file with a blank container needs the user's consent; declining leaves
    // everything as it was.
    if (wxFileName::FileExists(path) &&
        !AgreesToReplace(this, wxString::Format(_("%s already exists.\nDo you want to replace it with a blank one?"), path),
                         GetTitle()))
        return;
    MakeContainer(path);
}

// Records in `replaces` whether the target entry already exists. An existing entry is used only
// after the user agrees to replace it.
bool ContainerExportDialog::ConfirmTarget()
{
    if (!CanAccept())
        return false;
    replaces = Session::HasEntry(Target());
    return !replaces ||
           AgreesToReplace(this, wxString::Format(_("%s exists. Replace it?"), PathName(Target().Joined())), GetTitle());
}

// Bound to wxID_OK without Skip, so the dialog's default OK handling does not run; EndModal
// happens only after ConfirmTarget agrees.
void ContainerExportDialog::OnOk(wxCommandEvent&)
{
    // Not confirmed, the dialog stays open for another name or container.
    if (ConfirmTarget())
        EndModal(wxID_OK);
}
