// The window and Color Computer disk images: File > Open on an image lists its files, BASIC programs first,
// and opens the chosen one under the name IMAGE,NAME.EXT; File > Export to disk image stores the program.
#include "diskimage.h"
#include "guitest.h"

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/textdlg.h>

using namespace guitest;

namespace {

using ByteVector = std::vector<unsigned char>;

// A blank 35-track image holding a machine-code file, then the tokenised test program as PROG.BAS.
std::string ImageWithProgram()
{
    ByteVector image = *DiskImage::Format(35).value;
    image = *DiskImage::Open(image).value->WriteFile("CODE.BIN", {1, 2, 3}, DiskFileType::MachineCode, false,
                                                        false).value;
    const std::string program = TokenisedProgram();
    image = *DiskImage::Open(image).value->WriteFile("PROG.BAS", ByteVector(program.begin(), program.end()),
                                                        DiskFileType::BasicProgram, false, false).value;
    return std::string(image.begin(), image.end());
}

std::string DiskFileBytes(const std::string& imageBytes, const std::string& name)
{
    const DiskResult<DiskImage> image = DiskImage::Open(ByteVector(imageBytes.begin(), imageBytes.end()));
    const DiskResult<DiskFile> file = image.value->ReadFile(name);
    if (!file)
        return "(" + file.error + ")";
    return std::string(file.value->bytes.begin(), file.value->bytes.end());
}

TEST_F(WindowTest, OpeningADiskImageListsItsProgramsFirstAndOpensTheChosenOne)
{
    const std::string image = files.Write("disk.dsk", ImageWithProgram());
    wxArrayString offered;
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_OPEN),
                  (Answer<wxFileDialog>([&image](wxFileDialog* dialog) { return Choose(dialog, PathName(image)); })),
                  (Answer<wxSingleChoiceDialog>([&offered](wxSingleChoiceDialog* dialog) {
                      for (wxWindow* child : dialog->GetChildren()) {
                          if (const auto* list = dynamic_cast<const wxListBox*>(child))
                              offered = list->GetStrings();
                      }
                      dialog->SetSelection(0);
                      return wxID_OK;
                  })));

    EXPECT_TRUE(Messages().empty()) << MessageList();
    ASSERT_EQ(2u, offered.size());
    EXPECT_EQ("PROG.BAS  (BASIC program, " + std::to_string(TokenisedProgram().size()) + " bytes)", offered[0]);
    EXPECT_EQ("CODE.BIN  (machine code, 3 bytes)", offered[1]);
    const wxString opened = PathName(image) + ",PROG.BAS";
    EXPECT_EQ(TitleOf(opened), Frame()->GetTitle());
    EXPECT_EQ(opened, TextField(TokenarPanel::ID_FILE_NAME)->GetValue());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    EXPECT_EQ(opened, Frame()->RecentFiles().front());
}

TEST_F(WindowTest, ExportToDiskImageStoresTextTokenised)
{
    const std::string image = files.Write("disk.dsk", ImageWithProgram());
    OpenByDialog(files.Write("listing.txt", "10 PRINT \"HI\"\n20 DEL\n"));
    ASSERT_TRUE(MenuEnabled(TokenarFrame::IDM_EXPORT_DISK));
    wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_DISK),
                  (Answer<wxFileDialog>([&image](wxFileDialog* dialog) { return Choose(dialog, PathName(image)); })),
                  (Answer<wxTextEntryDialog>([](wxTextEntryDialog* dialog) {
                      EXPECT_EQ("LISTING.BAS", dialog->GetValue());
                      return wxID_OK;
                  })));

    EXPECT_TRUE(Messages().empty()) << MessageList();
    const std::string stored = DiskFileBytes(testutil::ReadFile(image), "LISTING.BAS");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ('\xFF', stored[0]) << "tokenised";
    // The stored program opens as a file of the image (as from the recent files) and lists as the text did.
    Frame()->OpenDataFile(PathName(image + ",LISTING.BAS"));
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    EXPECT_EQ(TitleOf(PathName(image) + ",LISTING.BAS"), Frame()->GetTitle());
}

}  // namespace
