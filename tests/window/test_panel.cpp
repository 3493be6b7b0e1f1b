// The main panel: its lists, the re-conversions that its buttons and lists ask for, the text area, its
// layout when the window grows, and the display font.
#include "guitest.h"

#include "parse.h"

#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

using namespace guitest;

namespace {

// blockA and blockB are the characters the tests expect for the same byte of the tokenised block
// program, shown with display type Screen A and Screen B.
const wxString blockA = wxString::FromUTF8("\xE2\x96\x88");
const wxString blockB = wxString::FromUTF8("\xE2\x96\x92");

// The three bytes of the shaded block read one by one, as Ascii text shows them.
const wxString shadedBytes = wxString(wxUniChar(0xE2)) + wxUniChar(0x96) + wxUniChar(0x92);


class MainPanel : public WindowTest {
protected:
    // Checks all three form buttons together, so a test also proves that the buttons it does not
    // name are off. All false means none is selected, as before any file is open.
    void ExpectButtons(bool binary, bool ascii, bool utf8) const
    {
        EXPECT_EQ(binary, Radio(TokenarPanel::ID_BINARY)->GetValue());
        EXPECT_EQ(ascii, Radio(TokenarPanel::ID_ASCII)->GetValue());
        EXPECT_EQ(utf8, Radio(TokenarPanel::ID_UTF8)->GetValue());
    }
    // BeforeLast drops the final line break so that no empty last element appears: "a\nb\n" gives
    // {"a", "b"}. Passing '\0' as the escape character turns off wxSplit's backslash escaping, so
    // backslashes in a listing stay as they are.
    wxArrayString Lines() const { return wxSplit(Text().BeforeLast('\n'), '\n', '\0'); }
};

TEST_F(MainPanel, ListsShowTheTableSectionsWithTheCommonSectionAsRomBasic)
{
    EXPECT_EQ(Strings({"ROM BASIC", "Extended"}), List(TokenarPanel::ID_BASIC_TYPE)->GetStrings());
    EXPECT_EQ(0, List(TokenarPanel::ID_BASIC_TYPE)->GetSelection());
    // The first item, ROM BASIC, reads back as the empty basic type name.
    EXPECT_EQ("", Panel()->GetBasicType());
    for (int id : {TokenarPanel::ID_CHAR_TYPE, TokenarPanel::ID_DISP_CHAR_TYPE}) {
        EXPECT_EQ(Strings({"Screen A", "Screen B"}), List(id)->GetStrings()) << id;
        EXPECT_EQ(0, List(id)->GetSelection()) << id;
    }
    EXPECT_TRUE(List(TokenarPanel::ID_BASIC_TYPE)->IsEnabled());
    EXPECT_TRUE(List(TokenarPanel::ID_DISP_CHAR_TYPE)->IsEnabled());
    // With no file open, the input character list and the three form buttons are disabled, while
    // the font button and the other two lists can be used.
    EXPECT_FALSE(List(TokenarPanel::ID_CHAR_TYPE)->IsEnabled());
    EXPECT_TRUE(Panel()->FindWindow(TokenarPanel::ID_FONT_BUTTON)->IsEnabled());
    for (int id : {TokenarPanel::ID_BINARY, TokenarPanel::ID_ASCII, TokenarPanel::ID_UTF8})
        EXPECT_FALSE(Radio(id)->IsEnabled()) << id;
    ExpectButtons(false, false, false);
}

TEST_F(MainPanel, ABasicTypeDecodesTheIntermediateFileAgain)
{
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    // Choosing a basic type decodes the opened binary file again with that type's tokens.
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 0);
    // ROM BASIC does not know the code B5: it is reported above the listing and shown as itself.
    const wxArrayString lines = Lines();
    // At least three lines are needed: the report plus the two listing lines indexed from the end
    // below.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_NE(wxNOT_FOUND, Text().Find("Binary->Ascii")) << Text();
    EXPECT_EQ("10 PRINT \"HI\"", lines[lines.size() - 2]);
    EXPECT_EQ(wxString("20 ") + wxUniChar(0xB5), lines.back());
    // The session's opened type records ROM BASIC as the empty name too, so panel and session
    // agree.
    EXPECT_EQ("", Frame()->GetSession()->OpenedType().GetBasicType());
    ExpectButtons(true, false, false);

    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 1);
    // Under Extended the same code decodes to DEL, and with nothing unknown there is no report, so
    // the text is exactly the listing.
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    EXPECT_EQ("Extended", Frame()->GetSession()->OpenedType().GetBasicType());
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(MainPanel, ADisplayTypeShowsTheSameFileInOtherCharacters)
{
    OpenByDialog(files.Write("block.bin", TokenisedBlockProgram()));
    EXPECT_EQ("10 PRINT \"" + blockA + "\"\n", Text());
    // Changing the display type only redraws the text; the form stays Binary and the opened type
    // does not become a text type.
    ChooseListItem(TokenarPanel::ID_DISP_CHAR_TYPE, 1);
    EXPECT_EQ("10 PRINT \"" + blockB + "\"\n", Text());
    EXPECT_EQ("Screen B", List(TokenarPanel::ID_DISP_CHAR_TYPE)->GetStringSelection());
    ExpectButtons(true, false, false);
    EXPECT_FALSE(Frame()->GetSession()->OpenedType().GetFlag(psFlagText));
}

TEST_F(MainPanel, TheFormButtonsAndCharacterTypeReadATextFileAgain)
{
    OpenByDialog(files.Write("shaded.txt", "10 PRINT \"\xE2\x96\x92\"\n"));
    // The file is detected as UTF-8, and its character is matched in Screen B, which the input
    // list then shows.
    ExpectButtons(false, false, true);
    EXPECT_EQ("Screen B", List(TokenarPanel::ID_CHAR_TYPE)->GetStringSelection());

    // Ascii reads each byte as its own character, so the single encoded character becomes the
    // three characters of shadedBytes.
    ClickRadio(TokenarPanel::ID_ASCII);
    ExpectButtons(false, true, false);
    EXPECT_EQ("10 PRINT \"" + shadedBytes + "\"\n", Text());
    // The pointer is taken once and read after later re-conversions, so the session must update
    // this same type object rather than replace it.
    const PsFileType* source = &Frame()->GetSession()->OpenedType();
    EXPECT_TRUE(source->GetFlag(psFlagText));
    EXPECT_FALSE(source->GetFlag(psFlagUtf8));

    // A character type while "Ascii text" is on switches to "UTF-8 text" in that type: Screen A has no
    // shaded block, which the report above the text says.
    ChooseListItem(TokenarPanel::ID_CHAR_TYPE, 0);
    ExpectButtons(false, false, true);
    EXPECT_EQ("Screen A", source->GetCharType());
    EXPECT_NE(wxNOT_FOUND, Text().Find("UTF8->Ascii")) << Text();
    // EndsWith is used because the report lines come before the listing.
    EXPECT_TRUE(Text().EndsWith("10 PRINT \"" + shadedBytes + "\"\n")) << Text();

    // Back in Screen B, reading as Ascii and then as UTF-8 again restores the single block
    // character: the round trip loses nothing.
    ChooseListItem(TokenarPanel::ID_CHAR_TYPE, 1);
    ClickRadio(TokenarPanel::ID_ASCII);
    ClickRadio(TokenarPanel::ID_UTF8);
    ExpectButtons(false, false, true);
    EXPECT_EQ("Screen B", source->GetCharType());
    EXPECT_EQ("10 PRINT \"" + blockB + "\"\n", Text());
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(MainPanel, ChoicesThatThereIsNothingToConvertForLeaveTheTextAlone)
{
    // No file is open and the text is set directly, so neither list choice below has anything to
    // re-convert.
    Panel()->SetTextInfo("Screen A", TextLines{"kept"});
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 1);
    ChooseListItem(TokenarPanel::ID_DISP_CHAR_TYPE, 1);
    EXPECT_EQ("kept\n", Text());

    // A BASIC type means nothing to a text file.
    OpenByDialog(files.Write("prog.txt", "10 PRINT\n"));
    // Opening a text file replaces the text; a basic type change is then ignored rather than
    // decoding the text as tokens.
    ChooseListItem(TokenarPanel::ID_BASIC_TYPE, 0);
    EXPECT_EQ("10 PRINT\n", Text());
    EXPECT_TRUE(Messages().empty()) << MessageList();
}

TEST_F(MainPanel, TheTextAreaShowsEachLineFollowedByALineBreak)
{
    Panel()->SetTextInfo("Screen B", TextLines{"a", "b", "c"});
    EXPECT_EQ("a\nb\nc\n", Text());
    EXPECT_EQ("Screen B", List(TokenarPanel::ID_DISP_CHAR_TYPE)->GetStringSelection());
    // An unknown type name falls back to the first item, and empty lines give empty text, without
    // a line break.
    Panel()->SetTextInfo("No such type", TextLines());
    EXPECT_EQ("", Text());
    EXPECT_EQ("Screen A", List(TokenarPanel::ID_DISP_CHAR_TYPE)->GetStringSelection());
}

TEST_F(MainPanel, UnknownNamesSelectTheFirstItem)
{
    Panel()->SetBasicType("Extended");
    EXPECT_EQ("Extended", Panel()->GetBasicType());
    // Name matching is case-sensitive: "extended" falls back to the first item, which reads back
    // as "".
    Panel()->SetBasicType("extended");
    EXPECT_EQ("", Panel()->GetBasicType());
    Panel()->SetCharType(TokenarPanel::KindInput, "Screen B");
    EXPECT_EQ("Screen B", Panel()->GetCharType(TokenarPanel::KindInput));
    // The input and display lists are set independently.
    EXPECT_EQ("Screen A", Panel()->GetCharType(TokenarPanel::KindDisplay));
    Panel()->SetCharType(TokenarPanel::KindInput, "Screen C");
    EXPECT_EQ("Screen A", Panel()->GetCharType(TokenarPanel::KindInput));
}

TEST_F(MainPanel, GrowingTheWindowGrowsTheTextAreaAndTheFileNameWithIt)
{
    wxWindow* fileName = TextField(TokenarPanel::ID_FILE_NAME);
    wxWindow* text = TextField(TokenarPanel::ID_TEXT_INFO);
    // The frame starts 20 pixels wider and taller than its minimum client size.
    const wxSize start = Frame()->GetMinClientSize() + wxSize(20, 20);
    Frame()->SetClientSize(start);
    // Resizing is applied by the window system later, so the test waits until the panel fills the
    // new client area.
    ASSERT_TRUE(WaitFor([&] { return Panel()->GetSize() == start; }))
        << Panel()->GetSize().x << "x" << Panel()->GetSize().y << " for " << start.x << "x" << start.y;
    const wxPoint fileNameAt = fileName->GetPosition();
    const wxSize fileNameSize = fileName->GetSize();
    const wxPoint textAt = text->GetPosition();
    const wxSize textSize = text->GetSize();

    Frame()->SetClientSize(start + wxSize(200, 200));
    ASSERT_TRUE(WaitFor([&] { return text->GetSize().x == textSize.x + 200; })) << text->GetSize().x;
    EXPECT_EQ(textAt, text->GetPosition());
    // The text area takes all the extra width and height, while the file name field takes only the
    // width; neither moves.
    EXPECT_EQ(textSize + wxSize(200, 200), text->GetSize());
    EXPECT_EQ(fileNameAt, fileName->GetPosition());
    EXPECT_EQ(fileNameSize + wxSize(200, 0), fileName->GetSize());
}

TEST_F(MainPanel, TheFontDialogChangesTheTextAreaFontAndCancelKeepsIt)
{
    // The field shows the font as "name (Npt)", the form checked against the dialog's fields
    // below.
    wxTextCtrl* field = TextField(TokenarPanel::ID_FONT_NAME);
    const wxString before = field->GetValue();
    wxTEST_DIALOG(ClickButton(TokenarPanel::ID_FONT_BUTTON),
                  (Answer<FontMiniBox>([&before](FontMiniBox* box) {
                      EXPECT_EQ("Font", box->GetTitle());
                      EXPECT_EQ(before, box->fontName + wxString::Format(" (%dpt)", box->fontSize));
                      // In the font dialog, window 1 is the name box and window 2 the size box.
                      auto* sizes = wxDynamicCast(box->FindWindow(2), wxComboBox);
                      sizes->SetValue("30");
                      return static_cast<int>(wxID_CANCEL);
                  })));
    // A size typed before Cancel does not reach the field.
    EXPECT_EQ(before, field->GetValue());

    wxTEST_DIALOG(ClickButton(TokenarPanel::ID_FONT_BUTTON),
                  (Answer<FontMiniBox>([](FontMiniBox* box) {
                      auto* names = wxDynamicCast(box->FindWindow(1), wxComboBox);
                      // The face "DejaVu Serif" must be among the listed names for this selection
                      // to take effect.
                      names->SetSelection(names->FindString("DejaVu Serif"));
                      wxDynamicCast(box->FindWindow(2), wxComboBox)->SetValue("14");
                      return static_cast<int>(wxID_OK);
                  })));
    EXPECT_EQ("DejaVu Serif (14pt)", field->GetValue());
    const wxFont font = TextField(TokenarPanel::ID_TEXT_INFO)->GetFont();
    EXPECT_EQ("DejaVu Serif", font.GetFaceName());
    EXPECT_EQ(14, font.GetPointSize());

    // Closing the window stores the chosen face and size in the application config.
    CloseWindow();
    EXPECT_EQ("DejaVu Serif", App().GetConfig()->FontName);
    EXPECT_EQ(14, App().GetConfig()->FontSize);
}

}  // namespace
