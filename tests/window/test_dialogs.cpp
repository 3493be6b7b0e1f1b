// The small dialogs on their own: the font dialog's size text, the character type dialog's selection,
// and the Configure dialog's start address list.
#include "guitest.h"

#include "configbox.h"

#include <wx/combobox.h>
#include <wx/radiobut.h>

using namespace guitest;

namespace {

// Makes a dialog whose owner is a plain frame of the test, and cleans both up.
class DialogTest : public testing::Test {
protected:
    void TearDown() override
    {
        owner->Destroy();
        App().DeletePending();
    }
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner");
};

struct SizeCase {
    const char* typed;
    int size;   // the size term_dialog gives when the dialog started with 10
};

const SizeCase sizeCases[] = {
    {"0", 1}, {"-5", 1}, {"1", 1}, {"2", 2}, {"30", 30}, {"99", 99}, {"e", 10}, {"", 10}, {"1.", 10},
};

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
    wxDynamicCast(box.FindWindow(2), wxComboBox)->ChangeValue(GetParam().typed);
    box.term_dialog();
    EXPECT_EQ(GetParam().size, box.fontSize);
    EXPECT_EQ("DejaVu Sans", box.fontName);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSizeText, testing::ValuesIn(sizeCases));

TEST_F(DialogTest, FontDialogOffersSortedFacesAndSizes4To24AndKeepsTwoDigits)
{
    FontMiniBox box(owner, wxID_ANY);
    box.fontName = "No such face";
    box.fontSize = 30;
    box.init_dialog();
    auto* names = wxDynamicCast(box.FindWindow(1), wxComboBox);
    auto* sizes = wxDynamicCast(box.FindWindow(2), wxComboBox);

    wxArrayString faces = names->GetStrings();
    ASSERT_FALSE(faces.empty());
    wxArrayString sorted = faces;
    sorted.Sort();
    EXPECT_EQ(sorted, faces);
    EXPECT_EQ(wxNOT_FOUND, names->GetSelection());
    ASSERT_EQ(21u, sizes->GetCount());
    EXPECT_EQ("4", sizes->GetString(0));
    EXPECT_EQ("24", sizes->GetString(20));
    EXPECT_EQ("30", sizes->GetValue());

    sizes->SetValue("123");   // as typing does, with a text event
    EXPECT_EQ("12", sizes->GetValue());
    box.term_dialog();
    EXPECT_EQ("", box.fontName);
    EXPECT_EQ(12, box.fontSize);
}

TEST_F(DialogTest, CharacterTypeDialogReturnsTheUntranslatedNameOfTheChoice)
{
    CharTypeBox box(owner, 11);
    EXPECT_EQ("", box.GetCharType());
    EXPECT_EQ("Character type", box.GetTitle());
    // The export can be cancelled here: by the Cancel button, the close box or Escape.
    EXPECT_TRUE(box.HasFlag(wxCLOSE_BOX));
    EXPECT_NE(nullptr, box.FindWindow(wxID_CANCEL));

    box.AddCharType({"First", "Second", "Third"});
    auto* types = wxDynamicCast(box.FindWindow(1), wxComboBox);
    EXPECT_EQ(0, types->GetSelection());
    EXPECT_EQ("First", box.GetCharType());

    box.SetCharType("Third");
    EXPECT_EQ("Third", box.GetCharType());
    EXPECT_EQ(2, types->GetSelection());
    box.SetCharType("third");
    EXPECT_EQ("First", box.GetCharType());

    wxTEST_DIALOG(box.ShowModal(), (Answer<CharTypeBox>([types](CharTypeBox*) {
                      types->SetSelection(1);
                      return static_cast<int>(wxID_OK);
                  })));
    EXPECT_EQ("Second", box.GetCharType());
}

TEST_F(DialogTest, ConfigureKeepsFourStartAddressesAndLeavesRowsWithBadValuesAlone)
{
    ConfigBox box(owner, 10);
    const int addresses[] = {0x0601, 0x1E01, 0x2601, 0x3E01};
    box.Output.StartAddr = 7;
    box.AddStartAddrItems(addresses, 4);
    box.AddStartAddrItems(addresses, 0);
    box.AddStartAddrItems(addresses, 4);
    auto* list = wxDynamicCast(box.FindWindow(8), wxComboBox);
    EXPECT_EQ(Strings({"&H0601", "&H1E01", "&H2601", "&H3E01"}), list->GetStrings());
    EXPECT_EQ(0, list->GetSelection());

    box.Output.NewLineAscii = 2;
    box.Output.NewLineUtf8 = 1;
    box.init_dialog();
    box.Output.NewLineAscii = 5;
    box.Output.NewLineUtf8 = -1;
    box.init_dialog();   // out of range: the rows keep CR+LF and LF
    box.term_dialog();
    EXPECT_EQ(2, box.Output.NewLineAscii);
    EXPECT_EQ(1, box.Output.NewLineUtf8);
}

}  // namespace
