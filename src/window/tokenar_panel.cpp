// The main panel: the input file's name and form, the BASIC and character types, the display type and
// font, and the text area with the converted program; each choice goes to the session, whose selections and
// display lines the panel shows.
#include "textconv.h"
#include "tokenar.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/infobar.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(TokenarPanel, wxPanel)
    EVT_COMBOBOX(TokenarPanel::ID_BASIC_TYPE, TokenarPanel::OnSelectBasicType)
    EVT_RADIOBUTTON(TokenarPanel::ID_ASCII, TokenarPanel::OnSelectAscii)
    EVT_RADIOBUTTON(TokenarPanel::ID_UTF8, TokenarPanel::OnSelectCharType)
    EVT_COMBOBOX(TokenarPanel::ID_CHAR_TYPE, TokenarPanel::OnSelectCharType)
    EVT_COMBOBOX(TokenarPanel::ID_DISP_CHAR_TYPE, TokenarPanel::OnSelectDCharType)
    EVT_BUTTON(TokenarPanel::ID_FONT_BUTTON, TokenarPanel::OnClickFont)
    EVT_IDLE(TokenarPanel::OnIdle)
wxEND_EVENT_TABLE()

namespace {

const int border = 2;
const int smallestListedLines = 5;   // lines of the listing that the smallest window still shows
const int smallestFontSize = 1;
const int largestFontSize = 99;

// The text view inside a multi-line text control (which GTK wraps in a scrolled window), or null.
GtkTextView* TextViewOf(wxTextCtrl* text)
{
    auto* outer = static_cast<GtkWidget*>(text->GetHandle());
    GtkWidget* inner = outer && GTK_IS_BIN(outer) ? gtk_bin_get_child(GTK_BIN(outer)) : nullptr;
    return inner && GTK_IS_TEXT_VIEW(inner) ? GTK_TEXT_VIEW(inner) : nullptr;
}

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

// The bytes as hexadecimal pairs separated by blanks: "26 07 00 0A".
wxString HexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (!hex.empty())
            hex += ' ';
        hex += digits[value >> 4];
        hex += digits[value & 0x0F];
    }
    return wxString::FromAscii(hex.c_str());
}

// The number a program line begins with (after blanks), or -1 when it begins with none.
long LeadingLineNumber(const wxString& line)
{
    const wxString trimmed = wxString(line).Trim(false);
    size_t digits = 0;
    while (digits < trimmed.length() && wxIsdigit(trimmed[digits]))
        ++digits;
    long number = -1;
    if (digits == 0 || !trimmed.Left(digits).ToLong(&number))
        return -1;
    return number;
}

// Where the column of a report line lies in its program line as the text area shows it, from 0; -1 when the
// column counts bytes of intermediate code, which the listing does not show.
long ListingColumn(const ParseResultItem& item)
{
    if (item.text == "Binary->Ascii")
        return -1;
    // The encoder counts from 0, the character set conversions from 1.
    const long first = item.text == "Ascii->Binary" ? 0 : 1;
    return std::max(0L, item.column - first);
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
      bytesText(nullptr),
      exportBar(nullptr),
      bytesTop(-1),
      radioNone(nullptr),
      radioBinary(nullptr),
      radioAscii(nullptr),
      radioUtf8(nullptr),
      basicTypeCombo(nullptr),
      charTypeCombo(nullptr),
      dispCharTypeCombo(nullptr),
      fontNameText(nullptr),
      fontButton(nullptr),
      fontSize(0),
      chosenFontSize(0)
{
    BuildControls();
    AcceptDrops(this, frame);
    SetInitialFont();
    SetTextFontName();
    SetListingFont(font);
    ShowBytes(config.BytesView);
}

TokenarPanel::~TokenarPanel()
{
    config.FontName = fontName;
    config.FontSize = fontSize;
    config.BytesView = BytesShown();
}

void TokenarPanel::BuildControls()
{
    topSizer = new wxBoxSizer(wxVERTICAL);

    // The controls of the box are the panel's own: a box with children of its own asks for the width they
    // were last laid out at, so that the window could never become narrower again.
    auto* inputSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Input file information"));
    wxWindow* box = this;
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

    // Where the last export went, with its folder and the file at hand; hidden until an export.
    exportBar = new wxInfoBar(this, ID_EXPORT_BAR);
    exportBar->AddButton(ID_OPEN_FOLDER, _("Open &folder"));
    exportBar->AddButton(ID_SHOW_EXPORT, _("Show &listing"));
    exportBar->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { frame->OpenExportFolder(); }, ID_OPEN_FOLDER);
    exportBar->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { frame->ShowExportedFile(); }, ID_SHOW_EXPORT);
    topSizer->Add(exportBar, wxSizerFlags(0).Expand());

    // Lines are never wrapped: a long line scrolls sideways instead of breaking a keyword in two.
    auto* listingRow = new wxBoxSizer(wxHORIZONTAL);
    textInfo = new wxTextCtrl(this, ID_TEXT_INFO, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    textInfo->Bind(wxEVT_KEY_DOWN, &TokenarPanel::OnListingKey, this);
    textInfo->Bind(wxEVT_LEFT_DCLICK, &TokenarPanel::OnListingDoubleClick, this);
    listingRow->Add(textInfo, wxSizerFlags(3).Expand().Border(wxALL, border));
    // The bytes of each line, row for row beside the listing; hidden unless the View menu shows it.
    bytesText = new wxTextCtrl(this, ID_BYTES, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    listingRow->Add(bytesText, wxSizerFlags(2).Expand().Border(wxALL, border));
    topSizer->Add(listingRow, wxSizerFlags(1).Expand());

    SetSizer(topSizer);
}

void TokenarPanel::SetListingFont(const wxFont& listingFont)
{
    // The line at the top stays there when the font changes.
    const long topLine = TopLine();
    textInfo->SetFont(listingFont);
    bytesText->SetFont(listingFont);
    bytesTop = -1;
    const int lineHeight = textInfo->GetCharHeight();
    const int frameHeight = textInfo->GetSize().GetHeight() - textInfo->GetClientSize().GetHeight();
    textInfo->SetMinSize(wxSize(-1, smallestListedLines * lineHeight + std::max(frameHeight, 0) + 2 * lineHeight));
    ShowLineAtTop(topLine);
    Layout();
}

long TokenarPanel::TopLine() const
{
    return TopLineOf(textInfo);
}

void TokenarPanel::ScrollToTop(wxTextCtrl* text, long line)
{
    const long last = std::max(0, text->GetNumberOfLines() - 1);
    line = std::min(std::max(line, 0L), last);
    GtkTextView* view = TextViewOf(text);
    if (!view) {
        text->ShowPosition(text->XYToPosition(0, line));
        return;
    }
    // The text view puts the line at the top itself once it has laid out its lines, however late that is.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter place;
    gtk_text_buffer_get_iter_at_line(buffer, &place, static_cast<gint>(line));
    GtkTextMark* mark = gtk_text_buffer_create_mark(buffer, nullptr, &place, TRUE);
    gtk_text_view_scroll_to_mark(view, mark, 0.0, TRUE, 0.0, 0.0);
    gtk_text_buffer_delete_mark(buffer, mark);
}

long TokenarPanel::TopLineOf(const wxTextCtrl* text)
{
    // The first line shown at least by half: a line scrolled nearly out of view at the top edge is not it.
    long column = 0;
    long line = 0;
    if (text->HitTest(wxPoint(1, std::max(1, text->GetCharHeight() / 2)), &column, &line) == wxTE_HT_UNKNOWN)
        return 0;
    return line;
}

void TokenarPanel::ShowLineAtTop(long line, int tries)
{
    // The text area scrolls only once it has laid out its lines (after a new font or text), and the control's
    // own scroll of its cursor into view after that layout takes the place of a scroll still pending; so the
    // place is checked and sought again.
    CallAfter([this, line, tries] {
        ScrollToTop(textInfo, line);
        if (tries > 1)
            CallAfter([this, line, tries] {
                if (TopLine() != line)
                    ShowLineAtTop(line, tries - 1);
            });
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
    textInfo->SetInsertionPoint(0);
    textInfo->ShowPosition(0);
    if (BytesShown())
        FillBytes();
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
    chosenFontSize = fontSize;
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
        chosenFontSize = fontSize;
        font = chosen;
    }
    SetTextFontName();
    SetListingFont(font);
    frame->SetSmallestSize();
}

void TokenarPanel::Zoom(int step)
{
    const int size = step == 0 ? chosenFontSize : fontSize + step;
    if (size < smallestFontSize || size > largestFontSize)
        return;
    const wxFont zoomed = MakeFont(size, fontName);
    if (!zoomed.IsOk())
        return;
    font = zoomed;
    fontSize = zoomed.GetPointSize();
    SetTextFontName();
    SetListingFont(font);
    frame->SetSmallestSize();
}

bool TokenarPanel::Find(const wxString& what, bool forward)
{
    if (what.empty())
        return false;
    const wxString text = textInfo->GetValue().Lower();
    const wxString wanted = what.Lower();
    long from = 0;
    long to = 0;
    textInfo->GetSelection(&from, &to);
    size_t found = wxString::npos;
    if (forward) {
        // A selection that is a match already is stepped over.
        found = text.find(wanted, static_cast<size_t>(from == to ? to : from + 1));
        if (found == wxString::npos)
            found = text.find(wanted);
    } else {
        if (from > 0)
            found = text.rfind(wanted, static_cast<size_t>(from - 1));
        if (found == wxString::npos)
            found = text.rfind(wanted);
    }
    if (found == wxString::npos)
        return false;
    long column = 0;
    long row = 0;
    textInfo->PositionToXY(static_cast<long>(found), &column, &row);
    SelectInListing(row, column, static_cast<long>(wanted.length()));
    return true;
}

bool TokenarPanel::GoToLine(long number)
{
    const long rows = textInfo->GetNumberOfLines();
    for (long row = ReportRows(); row < rows; ++row) {
        if (LeadingLineNumber(textInfo->GetLineText(row)) >= number) {
            SelectInListing(row, 0, textInfo->GetLineLength(row));
            return true;
        }
    }
    return false;
}

long TokenarPanel::ReportRows() const
{
    return session ? static_cast<long>(session->ReportLineCount()) : 0;
}

bool TokenarPanel::FollowReportLine(long row)
{
    if (!session)
        return false;
    const ParseResult& problems = session->Problems();
    // The report's heading takes its first row; one row a problem follows.
    const long index = row - 1;
    if (ReportRows() == 0 || index < 0 || static_cast<unsigned long>(index) >= problems.GetCount())
        return false;
    const ParseResultItem& problem = problems.Item(static_cast<size_t>(index));
    const long target = ReportRows() + problem.row - 1;
    if (problem.row < 1 || target >= textInfo->GetNumberOfLines())
        return false;
    const long column = ListingColumn(problem);
    const long length = textInfo->GetLineLength(target);
    if (column < 0 || column >= length)
        SelectInListing(target, 0, length);
    else
        SelectInListing(target, column, 1);
    return true;
}

void TokenarPanel::SelectInListing(long row, long column, long length)
{
    const long from = textInfo->XYToPosition(column, row);
    textInfo->SetFocus();
    textInfo->SetSelection(from, from + length);
    // The text control brings its cursor into view once it has laid out its lines, which would undo a scroll
    // made now; the line is put at the top after that.
    ShowLineAtTop(row);
}

void TokenarPanel::OnListingKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    long column = 0;
    long row = 0;
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
        textInfo->PositionToXY(textInfo->GetInsertionPoint(), &column, &row) && FollowReportLine(row))
        return;
    event.Skip();
}

void TokenarPanel::OnListingDoubleClick(wxMouseEvent& event)
{
    long column = 0;
    long row = 0;
    if (textInfo->HitTest(event.GetPosition(), &column, &row) != wxTE_HT_UNKNOWN && FollowReportLine(row))
        return;
    event.Skip();
}

void TokenarPanel::ShowBytes(bool show)
{
    bytesText->Show(show);
    bytesTop = -1;
    if (show)
        FillBytes();
    Layout();
}

bool TokenarPanel::BytesShown() const
{
    return bytesText->IsShown();
}

void TokenarPanel::FillBytes()
{
    std::vector<std::string> lineBytes;
    if (session && session->IsOpen())
        lineBytes = session->LineBytes(session->BasicTypeSelection());
    // The report's rows stay empty, so that each line's bytes stand in the row of the line.
    wxString text(static_cast<size_t>(ReportRows()), '\n');
    for (const std::string& line : lineBytes)
        text << HexBytes(line) << '\n';
    bytesText->ChangeValue(text);
    bytesTop = -1;
}

void TokenarPanel::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!BytesShown())
        return;
    const long top = TopLine();
    if (top != bytesTop) {
        bytesTop = top;
        ScrollToTop(bytesText, top);
    }
}

void TokenarPanel::ShowExportPlace(const wxString& message)
{
    exportBar->ShowMessage(message, wxICON_INFORMATION);
    exportBar->SetToolTip(message);
}

void TokenarPanel::HideExportPlace()
{
    if (exportBar->IsShown())
        exportBar->Dismiss();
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
    if (reloaded) {
        ShowDisplay();
        return;
    }
    // A BASIC type chosen for a listing reads nothing again, but it is the type the listing's export and
    // bytes take.
    if (BytesShown())
        FillBytes();
    frame->ShowStatus();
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
