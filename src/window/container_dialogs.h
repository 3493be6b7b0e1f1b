// The window's dialogs on containers: the table from which a program of a disk image or tape is opened, and
// the one dialog in which an export is stored into a disk image or tape, made on the spot when need be.
#pragma once

#include "session.h"

#include <wx/dialog.h>

#include <optional>
#include <vector>

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The files of a container in a table (name, type, form, size) that sorts by the column clicked, with the
// BASIC programs first and the other files shown on request; typing a name's first letters selects it.
class ContainerChooser : public wxDialog {
public:
    enum Column { ColumnName, ColumnType, ColumnForm, ColumnSize, Columns };
    enum { ID_TABLE = 1, ID_ALL_FILES = 2 };

    ContainerChooser(wxWindow* parent, const wxString& containerPath, std::vector<ContainerEntry> entries);

    // The reference of the entry chosen; empty while none is.
    std::string ChosenReference() const;
    // The rows as they show, each as its cells.
    std::vector<std::vector<wxString>> Rows() const;
    // The user's actions: the "all files" box, a click on a column's header, the choice of a row.
    void ShowAllFiles(bool all);
    void SortBy(int column);
    void SelectRow(long row);

private:
    void Fill();
    wxString Cell(const ContainerEntry& entry, int column) const;
    bool RowBefore(const ContainerEntry& a, const ContainerEntry& b) const;
    void OnColumnClick(wxListEvent& event);
    void OnSelectionChange(wxListEvent& event);
    void OnActivated(wxListEvent& event);

    std::vector<ContainerEntry> entries;   // BASIC programs first, each group in container order
    std::vector<size_t> shown;             // the entries of the rows, in row order
    int sortColumn = -1;                   // none: the order of `entries`
    bool ascending = true;
    wxListCtrl* table;
    wxCheckBox* allFiles;
    wxButton* okButton;
};

// Where and how File > Export into a disk image or tape stores the opened program: the container (an existing
// one or a new blank one, made at once), the name in it, checked as it is typed against the container's rule,
// and the form stored, tokenised or Ascii text. An existing name is replaced only when the user agrees.
class ContainerExportDialog : public wxDialog {
public:
    enum { ID_CONTAINER = 1, ID_CHOOSE = 2, ID_NEW = 3, ID_NAME = 4, ID_TOKENISED = 5, ID_ASCII = 6, ID_VERDICT = 7 };

    // `container` is the one used last (or empty); `folder` where the file dialogs start.
    ContainerExportDialog(wxWindow* parent, const Session& session, const wxString& folder, const wxString& container);

    ContainerPath Target() const;
    ExportForm Form() const;
    // Whether the user agreed to replace an entry of the name.
    bool Replaces() const { return replaces; }
    // The line under the name: the container's rule, or why the name or the container is refused.
    wxString Verdict() const;
    bool CanAccept() const;

    // The user's actions: a container chosen in the Choose dialog, a new one named in the New dialog (made at
    // once; false after the session's message on why it could not be), a name typed.
    void UseContainer(const wxString& path);
    bool MakeContainer(const wxString& path);
    void TypeName(const wxString& name);
    // What OK does before the dialog ends: false while the name is refused, or when an entry of that name
    // exists and the user keeps it.
    bool ConfirmTarget();

private:
    void OnChoose(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnNameChange(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    // Checks the name against the container and shows the verdict; OK follows it.
    void CheckName();
    wxString ContainerWildcard() const;

    const Session& session;
    wxString folder;
    std::optional<ContainerNames> names;
    wxString containerError;
    bool replaces = false;
    wxTextCtrl* containerText;
    wxTextCtrl* nameText;
    wxRadioButton* tokenised;
    wxRadioButton* ascii;
    wxStaticText* verdictText;
    wxButton* okButton;
};
