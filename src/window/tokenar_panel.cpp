// The main panel: the input file's name and form, the BASIC and character types, the display type and
// font, and the text area with the converted program; each choice goes to the session, whose selections and
// display lines the panel shows.
#include "textconv.h"
#include "tokenar.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(TokenarPanel, wxPanel)
    EVT_SIZE(TokenarPanel::OnSize)
    EVT_COMBOBOX(TokenarPanel::ID_BASIC_TYPE, TokenarPanel::OnSelectBasicType)
    EVT_RADIOBUTTON(TokenarPanel::ID_ASCII, TokenarPanel::OnSelectAscii)
    EVT_RADIOBUTTON(TokenarPanel::ID_UTF8, TokenarPanel::OnSelectCharType)
    EVT_COMBOBOX(TokenarPanel::ID_CHAR_TYPE, TokenarPanel::OnSelectCharType)
    EVT_COMBOBOX(TokenarPanel::ID_DISP_CHAR_TYPE, TokenarPanel::OnSelectDCharType)
    EVT_BUTTON(TokenarPanel::ID_FONT_BUTTON, TokenarPanel::OnClickFont)
wxEND_EVENT_TABLE()

namespace {

const int listWidth = 180;

const wxSizerFlags& FlagsA()
{
    static const wxSizerFlags flags = wxSizerFlags(0).Expand().Border(wxALL, 2);
    return flags;
}

const wxSizerFlags& FlagsB()
{
    static const wxSizerFlags flags = wxSizerFlags(0).Expand().Border(wxALL, 0);
    return flags;
}

wxComboBox* NewList(wxWindow* parent, int id)
{
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(listWidth, -1), 0, nullptr,
                          wxCB_DROPDOWN | wxCB_READONLY);
}

// Selects the item for `name` in the list whose items stand for `names`.
void SelectName(wxComboBox* list, const std::vector<std::string>& names, const std::string& name)
{
    const int index = ListIndexFor(names, name);
    if (index >= 0 && static_cast<unsigned int>(index) < list->GetCount())
        list->SetSelection(index);
}

// The name behind the list's selection; empty when nothing is selected.
std::string SelectedName(const wxComboBox* list, const std::vector<std::string>& names)
{
    const int index = list->GetSelection();
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return std::string();
    return names[index];
}

}  // namespace

int ListIndexFor(const std::vector<std::string>& items, const std::string& name)
{
    const auto item = std::find(items.begin(), items.end(), Session::ListItemFor(items, name));
    return item == items.end() ? wxNOT_FOUND : static_cast<int>(item - items.begin());
}

TokenarPanel::TokenarPanel(TokenarFrame* owner, Config& settings)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      frame(owner),
      config(settings),
      session(nullptr),
      topSizer(nullptr),
      fileNameText(nullptr),
      textInfo(nullptr),
      radioNone(nullptr),
      radioBinary(nullptr),
      radioAscii(nullptr),
      radioUtf8(nullptr),
      basicTypeCombo(nullptr),
      charTypeCombo(nullptr),
      dispCharTypeCombo(nullptr),
      fontNameText(nullptr),
      fontButton(nullptr),
      fontSize(0)
{
    BuildControls();
    fileNameText->SetDropTarget(new TokenarFileDropTarget(frame));
    textInfo->SetDropTarget(new TokenarFileDropTarget(frame));
    SetInitialFont();
    SetTextFontName();
    textInfo->SetFont(font);
}

TokenarPanel::~TokenarPanel()
{
    config.FontName = fontName;
    config.FontSize = fontSize;
}

void TokenarPanel::BuildControls()
{
    const int textWidth = frame->GetClientSize().GetWidth();
    topSizer = new wxBoxSizer(wxVERTICAL);

    auto* inputSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Input file information"));
    wxStaticBox* box = inputSizer->GetStaticBox();
    fileNameText = new wxTextCtrl(box, ID_FILE_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    inputSizer->Add(fileNameText, FlagsA());

    // A radio button that stays hidden: selecting it switches the three form buttons off, which GTK
    // cannot do to a radio button of a group of its own.
    radioNone = new wxRadioButton(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    radioNone->Hide();
    auto* binaryRow = new wxBoxSizer(wxHORIZONTAL);
    radioBinary = new wxRadioButton(box, ID_BINARY, _("BASIC Intermediate language"));
    binaryRow->Add(radioBinary, FlagsA());
    binaryRow->Add(new wxStaticText(box, wxID_ANY, "    "), FlagsA());
    binaryRow->Add(new wxStaticText(box, wxID_ANY, _("BASIC type")), FlagsA());
    basicTypeCombo = NewList(box, ID_BASIC_TYPE);
    binaryRow->Add(basicTypeCombo, FlagsA());
    inputSizer->Add(binaryRow, FlagsA());

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    radioAscii = new wxRadioButton(box, ID_ASCII, _("Ascii text"));
    textRow->Add(radioAscii, FlagsA());
    radioUtf8 = new wxRadioButton(box, ID_UTF8, _("UTF-8 text"));
    textRow->Add(radioUtf8, FlagsA());
    charTypeCombo = NewList(box, ID_CHAR_TYPE);
    textRow->Add(charTypeCombo, FlagsA());
    inputSizer->Add(textRow, FlagsA());
    topSizer->Add(inputSizer, FlagsA());

    auto* displaySizer = new wxBoxSizer(wxVERTICAL);
    auto* displayRow = new wxBoxSizer(wxHORIZONTAL);
    displayRow->Add(new wxStaticText(this, wxID_ANY, _("Display type")), FlagsA());
    dispCharTypeCombo = NewList(this, ID_DISP_CHAR_TYPE);
    displayRow->Add(dispCharTypeCombo, FlagsA());
    displayRow->Add(new wxStaticText(this, wxID_ANY, "  "), FlagsA());
    displayRow->Add(new wxStaticText(this, wxID_ANY, _("Font")), FlagsA());
    fontNameText = new wxTextCtrl(this, ID_FONT_NAME, wxEmptyString, wxDefaultPosition, wxSize(listWidth, -1),
                                  wxTE_READONLY);
    displayRow->Add(fontNameText, FlagsA());
    fontButton = new wxButton(this, ID_FONT_BUTTON, _("Change"));
    displayRow->Add(fontButton, FlagsA());
    displaySizer->Add(displayRow, FlagsA());
    topSizer->Add(displaySizer, FlagsB());

    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    auto* textInner = new wxBoxSizer(wxHORIZONTAL);
    textInfo = new wxTextCtrl(this, ID_TEXT_INFO, wxEmptyString, wxDefaultPosition, wxSize(textWidth, -1),
                              wxTE_MULTILINE | wxTE_READONLY);
    textInner->Add(textInfo, FlagsB());
    textSizer->Add(textInner, FlagsB());
    topSizer->Add(textSizer, FlagsB());

    topSizer->SetSizeHints(this);
    SetSizerAndFit(topSizer);
    Layout();
}

void TokenarPanel::SetSession(Session* opened)
{
    session = opened;
    if (!session)
        return;
    AddBasicTypes(session->BasicTypes());
    AddCharTypes(session->CharTypes());
    SetCharType(KindDisplay, session->DisplayTypeSelection());
    ShowOpened();
}

void TokenarPanel::AddBasicTypes(const std::vector<std::string>& names)
{
    basicTypeNames = names;
    basicTypeCombo->Clear();
    for (size_t i = 0; i < names.size(); ++i)
        basicTypeCombo->Insert(names[i].empty() ? _("ROM BASIC") : wxGetTranslation(FromUtf8(names[i])), i);
}

void TokenarPanel::AddCharTypes(const std::vector<std::string>& names)
{
    charTypeNames = names;
    charTypeCombo->Clear();
    dispCharTypeCombo->Clear();
    for (size_t i = 0; i < names.size(); ++i) {
        charTypeCombo->Insert(wxGetTranslation(FromUtf8(names[i])), i);
        dispCharTypeCombo->Insert(wxGetTranslation(FromUtf8(names[i])), i);
    }
}

void TokenarPanel::ShowOpened()
{
    SetFormButtons(nullptr);
    radioBinary->Disable();
    radioAscii->Disable();
    radioUtf8->Disable();
    charTypeCombo->Disable();
    ShowSelections();
    if (!session || !session->IsOpen())
        return;
    const PsFileType& type = session->OpenedType();
    if (!type.GetFlag(psFlagText)) {
        radioBinary->Enable();
        SetFormButtons(radioBinary);
        return;
    }
    radioAscii->Enable();
    radioUtf8->Enable();
    charTypeCombo->Enable();
    SetFormButtons(type.GetFlag(psFlagUtf8) ? radioUtf8 : radioAscii);
}

void TokenarPanel::ShowDisplay()
{
    if (session)
        SetTextInfo(session->DisplayTypeSelection(), session->DisplayLines());
}

void TokenarPanel::SetBasicType(const std::string& name)
{
    SelectName(basicTypeCombo, basicTypeNames, name);
}

std::string TokenarPanel::GetBasicType() const
{
    return SelectedName(basicTypeCombo, basicTypeNames);
}

void TokenarPanel::SetCharType(int kind, const std::string& name)
{
    SelectName(CharTypeList(kind), charTypeNames, name);
}

std::string TokenarPanel::GetCharType(int kind) const
{
    return SelectedName(CharTypeList(kind), charTypeNames);
}

void TokenarPanel::SetTextInfo(const std::string& charType, const TextLines& lines)
{
    SetCharType(KindDisplay, charType);
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    textInfo->ChangeValue(FromUtf8(text));
}

void TokenarPanel::SetInitialFont()
{
    fontName = config.FontName;
    fontSize = config.FontSize;
    font = fontName.empty() ? textInfo->GetFont() : MakeFont(fontSize, fontName);
    if (!font.IsOk()) {
        font = wxNullFont;
        fontName.clear();
        fontSize = 0;
        return;
    }
    fontName = font.GetFaceName();
    fontSize = font.GetPointSize();
}

void TokenarPanel::SetTextFontName()
{
    fontNameText->ChangeValue(fontName + wxString::Format(" (%dpt)", fontSize));
}

void TokenarPanel::SetFileName(const wxString& path)
{
    fileNameText->ChangeValue(path);
}

void TokenarPanel::OnSize(wxSizeEvent& event)
{
    if (!textInfo)
        return;
    const wxPoint pos = textInfo->GetPosition();
    const wxSize size = event.GetSize();
    textInfo->SetSize(pos.x, pos.y, size.GetWidth(), std::max(0, size.GetHeight() - pos.y));
}

void TokenarPanel::OnSelectBasicType(wxCommandEvent&)
{
    ShowReload(session && session->SelectBasicType(GetBasicType()));
}

void TokenarPanel::OnSelectAscii(wxCommandEvent&)
{
    SetFormButtons(radioAscii);
    ShowReload(session && session->SelectAscii());
}

void TokenarPanel::OnSelectCharType(wxCommandEvent&)
{
    SetFormButtons(radioUtf8);
    ShowReload(session && session->SelectInputCharType(GetCharType(KindInput)));
}

void TokenarPanel::OnSelectDCharType(wxCommandEvent&)
{
    ShowReload(session && session->SelectDisplayType(GetCharType(KindDisplay)));
}

void TokenarPanel::OnClickFont(wxCommandEvent&)
{
    FontMiniBox dialog(this, wxID_ANY);
    dialog.fontName = fontName;
    dialog.fontSize = fontSize;
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxFont chosen = MakeFont(dialog.fontSize, dialog.fontName);
    if (chosen.IsOk()) {
        fontName = chosen.GetFaceName();
        fontSize = chosen.GetPointSize();
        font = chosen;
    }
    SetTextFontName();
    textInfo->SetFont(font);
}

void TokenarPanel::ShowSelections()
{
    if (!session)
        return;
    SetBasicType(session->BasicTypeSelection());
    SetCharType(KindInput, session->InputCharTypeSelection());
}

void TokenarPanel::ShowReload(bool reloaded)
{
    ShowSelections();
    if (reloaded)
        ShowDisplay();
}

wxComboBox* TokenarPanel::CharTypeList(int kind) const
{
    return kind == KindDisplay ? dispCharTypeCombo : charTypeCombo;
}

void TokenarPanel::SetFormButtons(wxRadioButton* on)
{
    (on ? on : radioNone)->SetValue(true);
}

wxFont TokenarPanel::MakeFont(int size, const wxString& faceName)
{
    return wxFont(size, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, faceName,
                  wxFONTENCODING_DEFAULT);
}
