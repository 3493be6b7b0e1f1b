// The small dialogs on their own: the font dialog's size text, the character type dialog's selection,
// and the Configure dialog's start address list.
#include "guitest.h"

#include "configbox.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/radiobut.h>

using namespace guitest;

namespace {

// Makes a dialog whose owner is a plain frame of the test, and cleans both up.
class DialogTest : public testing::Test {
protected:
    // Destroy on a top-level wxFrame only queues it for deletion. DeletePending then runs the
    // queue, so each test's owner frame is gone before the next test builds its own.
    void TearDown() override
    {
        owner->Destroy();
        App().DeletePending();
    }
    // The owner frame is built with the fixture, before the test body runs. The dialogs are locals
    // of the test body, so they are destroyed before TearDown destroys their parent.
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner");
};

// One text typed into the size box, and the size term_dialog must make of it.
struct SizeCase {
    const char* typed;
    int size;   // the size term_dialog gives when the dialog started with 10
};

// "0" and "-5" are raised to 1, and "2" to "99" are kept as they are. "e", "" and "1." are no
// whole numbers, so the size of 10 the dialog started with stays.
const SizeCase sizeCases[] = {
    {"0", 1}, {"-5", 1}, {"1", 1}, {"2", 2}, {"30", 30}, {"99", 99}, {"e", 10}, {"", 10}, {"1.", 10},
};

// GoogleTest prints the parameter with this in test names and failures. The quotes make the empty
// case show as "" rather than as nothing.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << "\"" << c.typed << "\"";
}

class FontSizeText : public DialogTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(FontSizeText, IsReadWithinOneTo99)
{
    FontMiniBox box(owner, wxID_ANY);
    box.fontName = "DejaVu Sans";
    box.fontSize = 10;
    box.init_dialog();
    // Window 2 is the size box. ChangeValue sets the text without a wxEVT_TEXT event, so the text
    // reaches term_dialog exactly as given here. The next test uses SetValue to get the event and
    // its two-digit cut.
    wxDynamicCast(box.FindWindow(2), wxComboBox)->ChangeValue(GetParam().typed);
    box.term_dialog();
    EXPECT_EQ(GetParam().size, box.fontSize);
    // Reading the size must leave the face name as it was set.
    EXPECT_EQ("DejaVu Sans", box.fontName);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSizeText, testing::ValuesIn(sizeCases));

// The face "No such face" is in no list, so nothing is selected, and term_dialog gives back an
// empty name. Size 30 lies outside the offered 4 to 24 but still stands as text.
TEST_F(DialogTest, FontDialogOffersFixedWidthFacesFirstAndSizes4To24AndKeepsTwoDigits)
{
    FontMiniBox box(owner, wxID_ANY);
    box.fontName = "No such face";
    box.fontSize = 30;
    box.init_dialog();
    auto* names = wxDynamicCast(box.FindWindow(1), wxComboBox);
    auto* sizes = wxDynamicCast(box.FindWindow(2), wxComboBox);

    // The fixed-width faces, sorted, then the others, sorted.
    const wxArrayString faces = names->GetStrings();
    // The expected order comes from wxFontEnumerator on the same machine. The assertion stops the
    // test where no fixed-width face is installed, since the split below needs at least one.
    wxArrayString fixedWidth = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, true);
    ASSERT_FALSE(fixedWidth.empty());
    fixedWidth.Sort();
    wxArrayString all = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false);
    ASSERT_EQ(all.size(), faces.size());
    // The faces after the first fixedWidth.size() entries are the others. The size check above
    // makes sure every face the enumerator knows is in the box.
    wxArrayString others(faces.begin() + static_cast<long>(fixedWidth.size()), faces.end());
    wxArrayString sortedOthers = others;
    sortedOthers.Sort();
    EXPECT_EQ(fixedWidth, wxArrayString(faces.begin(), faces.begin() + static_cast<long>(fixedWidth.size())));
    EXPECT_EQ(sortedOthers, others);
    // A fixed-width face is listed once, in the first group only.
    for (const wxString& face : others)
        EXPECT_EQ(wxNOT_FOUND, fixedWidth.Index(face)) << face;
    EXPECT_EQ(wxNOT_FOUND, names->GetSelection());
    // One entry for each whole size from 4 to 24 is 24 - 4 + 1 = 21 entries.
    ASSERT_EQ(21u, sizes->GetCount());
    EXPECT_EQ("4", sizes->GetString(0));
    EXPECT_EQ("24", sizes->GetString(20));
    EXPECT_EQ("30", sizes->GetValue());

    sizes->SetValue("123");   // as typing does, with a text event
    // "123" is cut to its first two digits, so 12 is what term_dialog stores.
    EXPECT_EQ("12", sizes->GetValue());
    box.term_dialog();
    EXPECT_EQ("", box.fontName);
    EXPECT_EQ(12, box.fontSize);
}

TEST_F(DialogTest, CharacterTypeDialogReturnsTheUntranslatedNameOfTheChoice)
{
    CharTypeBox box(owner, 11);
    // No types have been added yet, so the box has nothing to give.
    EXPECT_EQ("", box.GetCharType());
    EXPECT_EQ("Character type", box.GetTitle());
    // The export can be cancelled here: by the Cancel button, the close box or Escape.
    EXPECT_TRUE(box.HasFlag(wxCLOSE_BOX));
    EXPECT_NE(nullptr, box.FindWindow(wxID_CANCEL));

    // Adding the list selects its first entry.
    box.AddCharType({"First", "Second", "Third"});
    auto* types = wxDynamicCast(box.FindWindow(1), wxComboBox);
    EXPECT_EQ(0, types->GetSelection());
    EXPECT_EQ("First", box.GetCharType());

    box.SetCharType("Third");
    EXPECT_EQ("Third", box.GetCharType());
    EXPECT_EQ(2, types->GetSelection());
    // The match is case-sensitive. "third" meets no entry, and the choice falls back to the first.
    box.SetCharType("third");
    EXPECT_EQ("First", box.GetCharType());

    // The answer changes the selection while the dialog is modal, and closes it with OK. The
    // choice read afterwards is the second entry's name.
    wxTEST_DIALOG(box.ShowModal(), (Answer<CharTypeBox>([types](CharTypeBox*) {
                      types->SetSelection(1);
                      return static_cast<int>(wxID_OK);
                  })));
    EXPECT_EQ("Second", box.GetCharType());
}

// Every setting starts away from its default here. The Defaults button must then set the controls
// to CR, LF, no BOM and the third address, yet leave Output alone.
TEST_F(DialogTest, ConfigureDefaultsShowTheFirstStartsSettingsAndLabelsStandBesideTheirControls)
{
    ConfigBox box(owner, 10);
    const int addresses[] = {0x0601, 0x1E01, 0x2601, 0x3E01};
    box.AddStartAddrItems(addresses, 4);
    box.Output.NewLineAscii = 2;
    box.Output.NewLineUtf8 = 2;
    box.Output.IncludeBOM = true;
    box.Output.StartAddr = 0;
    box.init_dialog();
    wxWindow* defaults = box.FindWindow(wxID_DEFAULT);
    ASSERT_NE(nullptr, defaults);
    EXPECT_EQ("&Defaults", defaults->GetLabel());
    // ProcessWindowEvent delivers the button event as a click would. The event object is set so a
    // handler that reads it finds the button.
    wxCommandEvent click(wxEVT_BUTTON, wxID_DEFAULT);
    click.SetEventObject(defaults);
    defaults->ProcessWindowEvent(click);
    EXPECT_TRUE(wxDynamicCast(box.FindWindow(1), wxRadioButton)->GetValue());   // Ascii text: CR
    EXPECT_TRUE(wxDynamicCast(box.FindWindow(5), wxRadioButton)->GetValue());   // UTF-8 text: LF
    EXPECT_FALSE(wxDynamicCast(box.FindWindow(7), wxCheckBox)->GetValue());
    auto* list = wxDynamicCast(box.FindWindow(8), wxComboBox);
    // Index 2 of the four start addresses is the default.
    EXPECT_EQ(2, list->GetSelection());
    // Until OK, the settings themselves are unchanged.
    EXPECT_EQ(2, box.Output.NewLineAscii);

    // Each label's middle is on the middle of the controls of its row.
    for (wxWindow* child : list->GetParent()->GetChildren()) {
        // The label is found by its text. The one-pixel tolerance allows for the rounding of the
        // two halved heights.
        if (child->GetLabel() == "Start address") {
            const wxRect label = child->GetRect();
            const wxRect control = list->GetRect();
            EXPECT_NEAR(label.GetY() + label.GetHeight() / 2, control.GetY() + control.GetHeight() / 2, 1);
        }
    }
}

// A start address of 7 lies beyond the four entries, so index 0 is selected. A count of 0 adds
// nothing, and adding the same four again must not double the list.
TEST_F(DialogTest, ConfigureKeepsFourStartAddressesAndLeavesRowsWithBadValuesAlone)
{
    ConfigBox box(owner, 10);
    const int addresses[] = {0x0601, 0x1E01, 0x2601, 0x3E01};
    box.Output.StartAddr = 7;
    box.AddStartAddrItems(addresses, 4);
    box.AddStartAddrItems(addresses, 0);
    box.AddStartAddrItems(addresses, 4);
    auto* list = wxDynamicCast(box.FindWindow(8), wxComboBox);
    EXPECT_EQ(Strings({"&H0601 - Color BASIC", "&H1E01 - Extended BASIC without disk; Dragon", "&H2601 - Disk BASIC",
                       "&H3E01 - Disk BASIC after PCLEAR 8"}), list->GetStrings());
    EXPECT_EQ(0, list->GetSelection());

    box.Output.NewLineAscii = 2;
    box.Output.NewLineUtf8 = 1;
    box.init_dialog();
    box.Output.NewLineAscii = 5;
    box.Output.NewLineUtf8 = -1;
    box.init_dialog();   // out of range: the rows keep CR+LF and LF
    // term_dialog reads the radio rows back. They still hold what the first init_dialog set, so 2
    // and 1 return instead of the out-of-range 5 and -1.
    box.term_dialog();
    EXPECT_EQ(2, box.Output.NewLineAscii);
    EXPECT_EQ(1, box.Output.NewLineUtf8);
}

}  // namespace
