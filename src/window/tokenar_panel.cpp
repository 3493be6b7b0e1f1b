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
    EVT_COMBOBOX(TokenarPanel::ID_BASIC_TYPE, TokenarPanel::OnSelectBasicType)
    EVT_RADIOBUTTON(TokenarPanel::ID_ASCII, TokenarPanel::OnSelectAscii)
    EVT_RADIOBUTTON(TokenarPanel::ID_UTF8, TokenarPanel::OnSelectCharType)
    EVT_COMBOBOX(TokenarPanel::ID_CHAR_TYPE, TokenarPanel::OnSelectCharType)
    EVT_COMBOBOX(TokenarPanel::ID_DISP_CHAR_TYPE, TokenarPanel::OnSelectDCharType)
    EVT_BUTTON(TokenarPanel::ID_FONT_BUTTON, TokenarPanel::OnClickFont)
wxEND_EVENT_TABLE()

namespace {

const int border = 2;
const int smallestListedLines = 5;   // lines of the listing that the smallest window still shows

// A control in a row: centred on the row's height, so that labels line up with the controls they name.
wxSizerFlags InRow()
{
    return wxSizerFlags(0).CentreVertical().Border(wxALL, border);
}

// A row or box that takes the panel's whole width.
wxSizerFlags FullWidth()
{
    return wxSizerFlags(0).Expand().Border(wxALL, border);
}

wxComboBox* NewList(wxWindow* parent, int id)
{
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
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

// `window` and every window inside it open the files dropped on them.
void AcceptDrops(wxWindow* window, TokenarFrame* frame)
{
    window->SetDropTarget(new TokenarFileDropTarget(frame));
    for (wxWindow* child : window->GetChildren())
        AcceptDrops(child, frame);
}

}  // namespace

void FitListToItems(wxComboBox* list, int narrowest)
{
    int widest = narrowest;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        widest = std::max(widest, list->GetTextExtent(list->GetString(i)).GetWidth());
    list->SetMinSize(list->GetSizeFromTextSize(widest));
}

wxString BasicTypeLabel(const std::string& name)
{
    return name.empty() ? _("ROM BASIC") : TypeLabel(name);
}

wxString TypeLabel(const std::string& name)
{
    return wxGetTranslation(FromUtf8(name));
}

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
    AcceptDrops(this, frame);
    SetInitialFont();
    SetTextFontName();
    SetListingFont(font);
}

TokenarPanel::~TokenarPanel()
{
    config.FontName = fontName;
    config.FontSize = fontSize;
}

void TokenarPanel::BuildControls()
{
    topSizer = new wxBoxSizer(wxVERTICAL);

    auto* inputSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Input file information"));
    wxStaticBox* box = inputSizer->GetStaticBox();
    fileNameText = new wxTextCtrl(box, ID_FILE_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    inputSizer->Add(fileNameText, FullWidth());

    // A radio button that stays hidden: selecting it switches the three form buttons off, which GTK
    // cannot do to a radio button of a group of its own.
    radioNone = new wxRadioButton(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    radioNone->Hide();
    auto* binaryRow = new wxBoxSizer(wxHORIZONTAL);
    radioBinary = new wxRadioButton(box, ID_BINARY, _("BASIC Intermediate language"));
    binaryRow->Add(radioBinary, InRow());
    binaryRow->Add(new wxStaticText(box, wxID_ANY, "    "), InRow());
    binaryRow->Add(new wxStaticText(box, wxID_ANY, _("BASIC type")), InRow());
    basicTypeCombo = NewList(box, ID_BASIC_TYPE);
    binaryRow->Add(basicTypeCombo, InRow());
    inputSizer->Add(binaryRow, FullWidth());

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    radioAscii = new wxRadioButton(box, ID_ASCII, _("Ascii text"));
    textRow->Add(radioAscii, InRow());
    radioUtf8 = new wxRadioButton(box, ID_UTF8, _("UTF-8 text"));
    textRow->Add(radioUtf8, InRow());
    charTypeCombo = NewList(box, ID_CHAR_TYPE);
    textRow->Add(charTypeCombo, InRow());
    inputSizer->Add(textRow, FullWidth());
    topSizer->Add(inputSizer, FullWidth());

    auto* displayRow = new wxBoxSizer(wxHORIZONTAL);
    displayRow->Add(new wxStaticText(this, wxID_ANY, _("Display type")), InRow());
    dispCharTypeCombo = NewList(this, ID_DISP_CHAR_TYPE);
    displayRow->Add(dispCharTypeCombo, InRow());
    displayRow->Add(new wxStaticText(this, wxID_ANY, "  "), InRow());
    displayRow->Add(new wxStaticText(this, wxID_ANY, _("Font")), InRow());
    fontNameText = new wxTextCtrl(this, ID_FONT_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY);
    displayRow->Add(fontNameText, wxSizerFlags(1).CentreVertical().Border(wxALL, border));
    fontButton = new wxButton(this, ID_FONT_BUTTON, _("Change"));
    displayRow->Add(fontButton, InRow());
    topSizer->Add(displayRow, FullWidth());

    // Lines are never wrapped: a long line scrolls sideways instead of breaking a keyword in two.
    textInfo = new wxTextCtrl(this, ID_TEXT_INFO, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    topSizer->Add(textInfo, wxSizerFlags(1).Expand().Border(wxALL, border));

    SetSizer(topSizer);
}

void TokenarPanel::SetListingFont(const wxFont& listingFont)
{
    // The line at the top stays there when the font changes.
    const long topLine = TopLine();
    textInfo->SetFont(listingFont);
    const int lineHeight = textInfo->GetCharHeight();
    const int frameHeight = textInfo->GetSize().GetHeight() - textInfo->GetClientSize().GetHeight();
    textInfo->SetMinSize(wxSize(-1, smallestListedLines * lineHeight + std::max(frameHeight, 0) + 2 * lineHeight));
    ShowLineAtTop(topLine);
    Layout();
}

long TokenarPanel::TopLine() const
{
    long column = 0;
    long line = 0;
    if (textInfo->HitTest(wxPoint(1, 1), &column, &line) == wxTE_HT_UNKNOWN)
        return 0;
    return line;
}

void TokenarPanel::ShowLineAtTop(long line)
{
    // A new font fills the text area anew, scrolled to its start, and the area scrolls only once it has laid
    // out its lines. Showing the line a screen below then scrolls just far enough to bring `line` to the top.
    CallAfter([this, line] {
        const int lineHeight = std::max(1, textInfo->GetCharHeight());
        const long rows = (textInfo->GetClientSize().GetHeight() + lineHeight - 1) / lineHeight;
        const long last = std::max(0, textInfo->GetNumberOfLines() - 1);
        textInfo->ShowPosition(textInfo->XYToPosition(0, std::min(line + std::max(rows, 1L) - 1, last)));
    });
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
    Layout();
}

void TokenarPanel::AddBasicTypes(const std::vector<std::string>& names)
{
    basicTypeNames = names;
    basicTypeCombo->Clear();
    for (size_t i = 0; i < names.size(); ++i)
        basicTypeCombo->Insert(BasicTypeLabel(names[i]), i);
    FitListToItems(basicTypeCombo);
}

void TokenarPanel::AddCharTypes(const std::vector<std::string>& names)
{
    charTypeNames = names;
    for (wxComboBox* list : {charTypeCombo, dispCharTypeCombo}) {
        list->Clear();
        for (size_t i = 0; i < names.size(); ++i)
            list->Insert(TypeLabel(names[i]), i);
        FitListToItems(list);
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
    frame->ShowStatus();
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
    text.reserve(lines.TextSize() + lines.size());
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    textInfo->ChangeValue(FromUtf8(text));
}

void TokenarPanel::SetInitialFont()
{
    fontName = config.FontName;
    fontSize = config.FontSize;
    // Without a face name of its own the listing takes the installed fixed-width face, so that its columns
    // line up as on the machine's screen.
    font = MakeFont(fontSize, fontName);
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
    const wxString text = fontName + wxString::Format(" (%dpt)", fontSize);
    fontNameText->ChangeValue(text);
    fontNameText->SetMinSize(fontNameText->GetSizeFromText(text));
    Layout();
}

void TokenarPanel::SetFileName(const wxString& path)
{
    fileNameText->ChangeValue(path);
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
    SetListingFont(font);
    frame->SetSmallestSize();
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
    return wxFont(size, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, faceName,
                  wxFONTENCODING_DEFAULT);
}
