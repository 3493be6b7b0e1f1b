// The small dialogs of the window: the character type of a UTF-8 export, the text area's font, and
// the About box.
#include "textconv.h"
#include "tokenar.h"
#include "tokenar_xpm.h"

#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/valtext.h>
#include <wx/versioninfo.h>

namespace {

// Pixels of space around each item that the dialogs below place through ItemFlags.
const int itemBorder = 4;
const int listWidth = 180;
// The size list offers 4 through 24, which is 21 entries. A typed size is clamped to
// smallestFontSize..largestFontSize, 1..99, instead.
const int smallestListedSize = 4;
const int largestListedSize = 24;
const int smallestFontSize = 1;
const int largestFontSize = 99;
// The size field holds two characters at most, because OnTextSize cuts longer text. "99" is the
// largest size that can be typed, and a typed "-5" is raised to 1.
const size_t sizeTextLength = 2;

wxSizerFlags ItemFlags()
{
    // Keeps the item's natural size along the sizer, stretches it across the sizer, and leaves
    // itemBorder pixels on every side.
    return wxSizerFlags(0).Expand().Border(wxALL, itemBorder);
}

// Selects `index` when the list has such an item; anything else clears the selection.
void SelectOrClear(wxComboBox* list, int index)
{
    // The cast is reached only after index >= 0 has passed, so a negative index never becomes a
    // huge unsigned value.
    list->SetSelection(index >= 0 && static_cast<unsigned int>(index) < list->GetCount() ? index : wxNOT_FOUND);
}

}  // namespace

// There are no handlers. The OK and Cancel buttons end the modal loop through the standard ids
// that wxDialog handles.
wxBEGIN_EVENT_TABLE(CharTypeBox, wxDialog)
wxEND_EVENT_TABLE()

CharTypeBox::CharTypeBox(wxWindow* parent, int id)
    : wxDialog(parent, id, _("Character type"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      selectedIndex(0)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Choose character type.")), ItemFlags());
    // The list is read-only, so only a listed type can be chosen, and GetSelection gives either an
    // item index or wxNOT_FOUND.
    typeBox = new wxComboBox(this, 1, wxEmptyString, wxDefaultPosition, wxSize(listWidth, -1), 0, nullptr,
                             wxCB_DROPDOWN | wxCB_READONLY);
    sizer->Add(typeBox, ItemFlags());
    // Cancel, the close box and Escape end the dialog with wxID_CANCEL: the export is not made.
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), ItemFlags());
    SetSizerAndFit(sizer);
}

// Fills the list in the order of typeNames, so an item index is also an index into typeNames. The
// first item is selected, or nothing when names is empty. selectedIndex is left as it was.
void CharTypeBox::AddCharType(const std::vector<std::string>& names)
{
    typeNames = names;
    typeBox->Clear();
    for (size_t i = 0; i < names.size(); ++i)
        typeBox->Insert(TypeLabel(names[i]), i);
    FitListToItems(typeBox, listWidth);
    GetSizer()->SetSizeHints(this);
    SelectOrClear(typeBox, 0);
}

// The choice reaches selectedIndex only on OK. After Cancel, GetCharType still returns the earlier
// choice, while the list keeps whatever the user had picked.
int CharTypeBox::ShowModal()
{
    const int result = wxDialog::ShowModal();
    if (result == wxID_OK)
        term_dialog();
    return result;
}

// A negative or out-of-range selectedIndex gives an empty string. This happens, for example, after
// an OK with nothing selected.
std::string CharTypeBox::GetCharType() const
{
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= typeNames.size())
        return std::string();
    return typeNames[selectedIndex];
}

void CharTypeBox::SetCharType(int index)
{
    selectedIndex = index;
    SelectOrClear(typeBox, index);
}

void CharTypeBox::SetCharType(const std::string& name)
{
    // Selects the position of the name in typeNames, as ListIndexFor finds it.
    SetCharType(ListIndexFor(typeNames, name));
}

void CharTypeBox::term_dialog()
{
    selectedIndex = typeBox->GetSelection();
}

// Id 2 is sizeBox, so every edit of the size text passes through OnTextSize.
wxBEGIN_EVENT_TABLE(FontMiniBox, wxDialog)
    EVT_TEXT(2, FontMiniBox::OnTextSize)
wxEND_EVENT_TABLE()

FontMiniBox::FontMiniBox(wxWindow* parent, int id)
    : wxDialog(parent, id, _("Font"), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      fontSize(0),
      nameBox(nullptr),
      sizeBox(nullptr)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    nameBox = new wxComboBox(this, 1, wxEmptyString, wxDefaultPosition, wxSize(listWidth, -1), 0, nullptr,
                             wxCB_DROPDOWN | wxCB_READONLY);
    row->Add(nameBox, ItemFlags());
    // Unlike nameBox, this list is editable, so any size can be typed. The numeric filter keeps
    // letters out but not every text that is no number.
    sizeBox = new wxComboBox(this, 2, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN,
                             wxTextValidator(wxFILTER_NUMERIC));
    row->Add(sizeBox, ItemFlags());
    sizer->Add(row, ItemFlags());
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), ItemFlags());
    SetSizerAndFit(sizer);
}

// On each showing, init_dialog rebuilds both lists from the installed fonts and shows the current
// fontName and fontSize. term_dialog copies them back only on OK, so Cancel changes neither.
int FontMiniBox::ShowModal()
{
    init_dialog();
    const int result = wxDialog::ShowModal();
    if (result == wxID_OK)
        term_dialog();
    return result;
}

void FontMiniBox::init_dialog()
{
    // The fixed-width faces first, since they line a listing's columns up; then the others.
    faceNames = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, true);
    faceNames.Sort();
    wxArrayString otherFaces;
    // Faces already in the fixed-width list are skipped, so each face appears once. Passing true
    // to Index makes the comparison case-sensitive.
    for (const wxString& face : wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false)) {
        if (faceNames.Index(face, true) == wxNOT_FOUND)
            otherFaces.push_back(face);
    }
    otherFaces.Sort();
    for (const wxString& face : otherFaces)
        faceNames.push_back(face);
    sizes.clear();
    for (int size = smallestListedSize; size <= largestListedSize; ++size)
        sizes.push_back(wxString::Format("%d", size));

    nameBox->Clear();
    nameBox->Append(faceNames);
    sizeBox->Clear();
    sizeBox->Append(sizes);
    // A fontName that is not among the faces, such as an empty one, gives wxNOT_FOUND, which
    // clears the selection.
    SelectOrClear(nameBox, faceNames.Index(fontName, true));
    // fontSize starts at 0, so the field shows "0" until a size is set. An OK then stores 1.
    sizeBox->SetValue(wxString::Format("%d", fontSize));
}

void FontMiniBox::term_dialog()
{
    const int index = nameBox->GetSelection();
    // With no face selected, fontName becomes empty.
    fontName = index == wxNOT_FOUND ? wxString() : faceNames[index];
    // A text that is no whole number (the numeric filter lets "", "e" or "1." through) keeps the size.
    long size = 0;
    if (sizeBox->GetValue().ToLong(&size))
        fontSize = static_cast<int>(std::min<long>(std::max<long>(size, smallestFontSize), largestFontSize));
}

void FontMiniBox::OnTextSize(wxCommandEvent&)
{
    if (sizeBox && sizeBox->GetValue().length() > sizeTextLength)
        sizeBox->ChangeValue(sizeBox->GetValue().Left(sizeTextLength));
}

TokenarAbout::TokenarAbout(wxWindow* parent, int id) : wxDialog(parent, id, _("About Tokenar"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The icon is shown at 64 by 64 pixels.
    left->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(tokenar_xpm), wxDefaultPosition, wxSize(64, 64)),
              ItemFlags());
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, AboutText()), ItemFlags());
    row->Add(left, ItemFlags());
    row->Add(right, ItemFlags());
    sizer->Add(row, ItemFlags());
    sizer->Add(CreateButtonSizer(wxOK), ItemFlags());
    SetSizerAndFit(sizer);
}

wxString TokenarAbout::AboutText()
{
    wxString text;
    // The bit count comes from the pointer size: 8-byte pointers give "Linux 64bit". The word
    // Linux is written whatever the platform.
    text << "Tokenar, Version " << TOKENAR_VERSION << " \""
         << wxString::Format("Linux %dbit", static_cast<int>(sizeof(void*) * 8)) << "\"\n\n"
         << "using " << wxGetLibraryVersionInfo().GetVersionString() << "\n\n"
         << _("Copyright 2026 The Tokenar developers. MIT licence.") << "\n";
    return text;
}
