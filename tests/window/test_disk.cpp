// The window and containers: File > Open on a disk image or tape shows its files in a sortable table, BASIC
// programs first, and opens the chosen one under the name CONTAINER,NAME; a cancelled choice keeps the open
// file; File > Export into disk image or tape asks in one dialog for the container (made on the spot when
// new), the name (checked as it is typed) and the form stored.
#include "container_dialogs.h"
#include "diskimage.h"
#include "guitest.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>

using namespace guitest;

namespace {

using ByteVector = std::vector<unsigned char>;
using Rows = std::vector<std::vector<wxString>>;

// A blank 35-track image holding a machine-code file, the tokenised test program as PROG.BAS and a
// shorter Ascii program as LIST.BAS.
std::string ImageWithProgram()
{
    // Each store reopens the current bytes and replaces them with the image WriteFile returns. The
    // three files therefore accumulate in the order they are written.
    ByteVector image = *DiskImage::Format(35).value;
    // The lambda takes the image by reference, so each write sees the ones before it.
    const auto store = [&image](const char* name, const std::string& bytes, DiskFileType type, bool ascii) {
        image = *DiskImage::Open(image).value->WriteFile(name, ByteVector(bytes.begin(), bytes.end()), type, ascii,
                                                            false).value;
    };
    store("CODE.BIN", "\x01\x02\x03", DiskFileType::MachineCode, false);
    store("PROG.BAS", TokenisedProgram(), DiskFileType::BasicProgram, false);
    // This is stored as Ascii text. Its 10 bytes (CR, the eight characters of "10 PRINT", CR) are
    // the size "10" the chooser shows for it.
    store("LIST.BAS", "\r10 PRINT\r", DiskFileType::BasicProgram, true);
    return std::string(image.begin(), image.end());
}

// Reads one file back out of image bytes. A failed read returns its error in parentheses, so a
// comparison fails with a readable reason rather than an empty string.
std::string DiskFileBytes(const std::string& imageBytes, const std::string& name)
{
    const DiskResult<DiskImage> image = DiskImage::Open(ByteVector(imageBytes.begin(), imageBytes.end()));
    const DiskResult<DiskFile> file = image.value->ReadFile(name);
    if (!file)
        return "(" + file.error + ")";
    return std::string(file.value->bytes.begin(), file.value->bytes.end());
}

// The rows' names, top to bottom.
std::vector<wxString> Names(const Rows& rows)
{
    // Takes the name column of each row, in row order, for comparing orders.
    std::vector<wxString> names;
    for (const auto& row : rows)
        names.push_back(row[ContainerChooser::ColumnName]);
    return names;
}

class Containers : public WindowTest {
protected:
    // Opens `path` by the Open dialog; `choose` answers the chooser that follows.
    void OpenContainer(const std::string& path, std::function<int(ContainerChooser*)> choose)
    {
        // wxTEST_DIALOG expects the file dialog first and then the chooser. If either fails to
        // appear, or another modal dialog shows, the test fails.
        wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_OPEN),
                      (Answer<wxFileDialog>([&path](wxFileDialog* dialog) { return Choose(dialog, PathName(path)); })),
                      (Answer<ContainerChooser>(std::move(choose))));
    }
    // Runs File > Export into disk image or tape; `answer` acts in its dialog.
    void ExportInto(std::function<int(ContainerExportDialog*)> answer)
    {
        // Only the export dialog is expected. Any replace question or message box must come from
        // inside `answer`.
        wxTEST_DIALOG(SendMenu(TokenarFrame::IDM_EXPORT_DISK), (Answer<ContainerExportDialog>(std::move(answer))));
    }
};

// The chooser first lists only the two BASIC programs. CODE.BIN appears once all files are shown.
// Sorting by size puts its 3 bytes before LIST.BAS's 10 and the tokenised PROG.BAS. Choosing the
// name column again reverses the order.
TEST_F(Containers, TheChooserShowsProgramsFirstInASortableTableAndOpensTheChosenOne)
{
    const std::string image = files.Write("disk.dsk", ImageWithProgram());
    const std::string size = std::to_string(TokenisedProgram().size());
    OpenContainer(image, [&size](ContainerChooser* chooser) {
        EXPECT_EQ("Open from disk.dsk", chooser->GetTitle());
        EXPECT_EQ((Rows{{"PROG.BAS", "BASIC program", "binary", size}, {"LIST.BAS", "BASIC program", "ASCII", "10"}}),
                  chooser->Rows());
        // Before any choice, the first row is the one chosen.
        EXPECT_EQ("PROG.BAS", chooser->ChosenReference()) << "the first row is chosen";

        chooser->ShowAllFiles(true);
        EXPECT_EQ((std::vector<wxString>{"PROG.BAS", "LIST.BAS", "CODE.BIN"}), Names(chooser->Rows()));
        EXPECT_EQ("machine code", chooser->Rows()[2][ContainerChooser::ColumnType]);
        chooser->SortBy(ContainerChooser::ColumnSize);
        EXPECT_EQ((std::vector<wxString>{"CODE.BIN", "LIST.BAS", "PROG.BAS"}), Names(chooser->Rows()));
        chooser->SortBy(ContainerChooser::ColumnName);
        // After the size sort, the name sort starts ascending.
        EXPECT_EQ((std::vector<wxString>{"CODE.BIN", "LIST.BAS", "PROG.BAS"}), Names(chooser->Rows()));
        chooser->SortBy(ContainerChooser::ColumnName);   // again: the other way round
        EXPECT_EQ((std::vector<wxString>{"PROG.BAS", "LIST.BAS", "CODE.BIN"}), Names(chooser->Rows()));
        EXPECT_EQ("PROG.BAS", chooser->ChosenReference()) << "the choice stays with its row";
        chooser->ShowAllFiles(false);
        // Hiding the other files again keeps the current name order among the programs.
        EXPECT_EQ((std::vector<wxString>{"PROG.BAS", "LIST.BAS"}), Names(chooser->Rows()));
        chooser->SelectRow(1);
        EXPECT_EQ("LIST.BAS", chooser->ChosenReference());
        return static_cast<int>(wxID_OK);
    });

    EXPECT_TRUE(Messages().empty()) << MessageList();
    // The name opened is the image path, a comma, and the entry name. The leading CR of LIST.BAS
    // gives no empty line in the text.
    const wxString opened = PathName(image) + ",LIST.BAS";
    EXPECT_EQ(TitleOf(opened), Frame()->GetTitle());
    EXPECT_EQ(opened, TextField(TokenarPanel::ID_FILE_NAME)->GetValue());
    EXPECT_EQ("10 PRINT\n", Text());
    // The recent list gets the container entry, not the bare image path.
    EXPECT_EQ(opened, Frame()->RecentFiles().front());
}

TEST_F(Containers, TypingTheFirstLettersOfANameChoosesItsRow)
{
    const std::string image = files.Write("disk.dsk", ImageWithProgram());
    OpenContainer(image, [](ContainerChooser* chooser) {
        // The table is looked up by its id. On failure the test answers Cancel rather than using a
        // null pointer.
        auto* table = dynamic_cast<wxListCtrl*>(chooser->FindWindow(ContainerChooser::ID_TABLE));
        EXPECT_NE(nullptr, table);
        if (table == nullptr)
            return static_cast<int>(wxID_CANCEL);
        // The key reaches the window of the table's rows, one of its children.
        for (wxWindow* rows : table->GetChildren()) {
            // An 'l' goes to every child, since the child that handles the rows' keys has no known
            // id. It moves the choice from PROG.BAS to the first name starting with L.
            wxKeyEvent typed(wxEVT_CHAR);
            typed.m_keyCode = 'l';
            typed.m_uniChar = 'l';
            typed.SetEventObject(rows);
            rows->ProcessWindowEvent(typed);
        }
        EXPECT_EQ("LIST.BAS", chooser->ChosenReference());
        // Cancel is enough here: only the choice made by typing is checked.
        return static_cast<int>(wxID_CANCEL);
    });
}

// The image holds only a machine-code file. The all-files box must be ticked from the start, so
// the table is not empty.
TEST_F(Containers, AContainerWithoutProgramsShowsAllItsFiles)
{
    ByteVector bytes = *DiskImage::Format(35).value;
    bytes = *DiskImage::Open(bytes).value->WriteFile("CODE.BIN", {1, 2, 3}, DiskFileType::MachineCode, false,
                                                        false).value;
    const std::string image = files.Write("code.dsk", std::string(bytes.begin(), bytes.end()));
    OpenContainer(image, [](ContainerChooser* chooser) {
        EXPECT_EQ((std::vector<wxString>{"CODE.BIN"}), Names(chooser->Rows()));
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(chooser->FindWindow(ContainerChooser::ID_ALL_FILES))->GetValue());
        return static_cast<int>(wxID_CANCEL);
    });
}

TEST_F(Containers, ACancelledChoiceKeepsTheOpenFileWhetherOpenedOrDropped)
{
    const std::string program = files.Write("prog.bin", TokenisedProgram());
    OpenByDialog(program);
    const std::string image = files.Write("disk.dsk", ImageWithProgram());
    // Cancelling the chooser opened from the File menu leaves the program opened before.
    OpenContainer(image, [](ContainerChooser*) { return static_cast<int>(wxID_CANCEL); });
    // A drop of the image onto the text area also brings up the chooser. It is cancelled in the
    // same way.
    wxTEST_DIALOG(Drop(TokenarPanel::ID_TEXT_INFO, {image}),
                  (Answer<ContainerChooser>([](ContainerChooser*) { return static_cast<int>(wxID_CANCEL); })));

    EXPECT_TRUE(Messages().empty()) << MessageList();
    EXPECT_EQ(TitleOf(PathName(program)), Frame()->GetTitle());
    EXPECT_EQ(PathName(program), TextField(TokenarPanel::ID_FILE_NAME)->GetValue());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    EXPECT_EQ(PathName(program), Frame()->RecentFiles().front());
    // Read again, the program opened before is read, not the container.
    SendMenu(TokenarFrame::IDM_RELOAD);
    // The title stays with the program, not with the cancelled image.
    EXPECT_EQ(TitleOf(PathName(program)), Frame()->GetTitle());
}

TEST_F(Containers, ANewTapeIsMadeOnTheSpotAndTheNameIsCheckedAsItIsTyped)
{
    // The proposed name is built from this file's name. Its letters and digits are
    // "ahtitlescreen", and the first eight give AHTITLES.
    OpenByDialog(files.Write("ah-title-screen.txt", "10 PRINT \"HI\"\n20 DEL\n"));
    const std::string tape = files.File("new.cas");
    ExportInto([&tape](ContainerExportDialog* dialog) {
        EXPECT_EQ("Export into disk image or tape", dialog->GetTitle());
        EXPECT_FALSE(dialog->CanAccept()) << "no container yet";
        EXPECT_EQ("Choose a disk image or tape, or make a new one.", dialog->Verdict());
        EXPECT_EQ("AHTITLES.BAS", PathName(dialog->Target().reference)) << "a disk's name until a container is chosen";
        // MakeContainer creates new.cas on the spot and makes it the container of the dialog.
        EXPECT_TRUE(dialog->MakeContainer(PathName(tape)));
        // A tape's names have no extension: the proposal follows.
        EXPECT_EQ("AHTITLES", PathName(dialog->Target().reference));
        EXPECT_TRUE(dialog->CanAccept());
        // The rule text is kept so that a valid name can be shown to bring the same verdict back.
        const wxString rule = dialog->Verdict();
        EXPECT_TRUE(rule.StartsWith("A file name on a tape has 1 to 8 characters")) << rule;

        // Commas, and 13 characters where 8 is the most, make this name invalid.
        dialog->TypeName("MUCH,TOO,LONG");
        EXPECT_FALSE(dialog->CanAccept());
        EXPECT_TRUE(dialog->Verdict().StartsWith("\"MUCH,TOO,LONG\" is no valid name")) << dialog->Verdict();
        dialog->TypeName("HELLO");
        EXPECT_TRUE(dialog->CanAccept());
        EXPECT_EQ(rule, dialog->Verdict());
        // The listing opened as text is offered for storing as intermediate code.
        EXPECT_EQ(ExportForm::Intermediate, dialog->Form());
        return static_cast<int>(wxID_OK);
    });

    EXPECT_TRUE(Messages().empty()) << MessageList();
    // The entry is addressed as the tape's path, a comma, and the name typed.
    const wxString stored = PathName(tape) + ",HELLO";
    EXPECT_EQ("Exported to " + stored + ".",
              Frame()->GetStatusBar()->GetStatusText(TokenarFrame::StatusMessage));
    // Stored tokenised: it opens from the tape as intermediate code and lists as the text did.
    Frame()->OpenDataFile(stored);
    EXPECT_TRUE(Radio(TokenarPanel::ID_BINARY)->GetValue());
    EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
}

// The name proposed for a container entry: the letters and digits of the file's name, cut to what the
// container takes, with an extension where its names have one; a program read from a container keeps its own.
TEST_F(Containers, TheProposedNameIsOneTheContainerTakes)
{
    // Three blank containers of the disk and tape kinds are made first. A failure shows the
    // messages collected.
    const std::vector<std::string> containers = {files.File("new.dsk"), files.File("new.vdk"), files.File("new.cas")};
    for (const std::string& container : containers)
        ASSERT_TRUE(Session::MakeBlankContainer(container)) << MessageList();
    ByteVector image = *DiskImage::Format(35).value;
    const std::string program = "10 PRINT \"HI\"\r";
    // AH-TITLE.BAS, hyphen included, is written into the disk directly. The last case opens it
    // from there and expects its name kept, without a hyphen filter.
    image = *DiskImage::Open(image).value->WriteFile("AH-TITLE.BAS", ByteVector(program.begin(), program.end()),
                                                      DiskFileType::BasicProgram, true, false).value;
    const std::string disk = files.Write("old.dsk", std::string(image.begin(), image.end()));

    const struct {
        std::string opened;
        std::vector<const char*> proposed;   // in new.dsk, new.vdk, new.cas
    } cases[] = {
        {files.Write("ah-title-screen.txt", program), {"AHTITLES.BAS", "AHTITLES.BAS", "AHTITLES"}},
        {files.Write("Space Invaders 2.bas", program), {"SPACEINV.BAS", "SPACEINV.BAS", "SPACEINV"}},
        {files.Write("x.txt", program), {"X.BAS", "X.BAS", "X"}},
        {files.Write("my.game.txt", program), {"MYGAME.BAS", "MYGAME.BAS", "MYGAME"}},
        {files.Write("d\xC3\xAD" "a (v2).txt", program), {"DAV2.BAS", "DAV2.BAS", "DAV2"}},
        {files.Write("--- .txt", program), {"PROGRAM.BAS", "PROGRAM.BAS", "PROGRAM"}},
        {disk + ",AH-TITLE.BAS", {"AH-TITLE.BAS", "AH-TITLE.BAS", "AH-TITLE"}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the opened name to each failure inside the loop.
        SCOPED_TRACE(c.opened);
        Frame()->OpenDataFile(PathName(c.opened));
        ASSERT_TRUE(Messages().empty()) << MessageList();
        for (std::size_t i = 0; i < containers.size(); ++i) {
            // The dialog is built without being shown, so its proposal for each container can be
            // read directly. Each proposal must also be a name the dialog accepts.
            ContainerExportDialog dialog(Frame(), *Frame()->GetSession(), PathName(files.Path()),
                                         PathName(containers[i]));
            EXPECT_EQ(c.proposed[i], PathName(dialog.Target().reference)) << containers[i];
            EXPECT_TRUE(dialog.CanAccept()) << dialog.Verdict();
        }
    }
}

TEST_F(Containers, EachKindOfNewContainerTakesTheProgramAndOffersItInTheChooser)
{
    const struct {
        const char* file;
        const char* entry;   // the name proposed, as the chooser shows it
    } cases[] = {
        {"new.dsk", "AHTITLES.BAS"},
        {"new.vdk", "AHTITLES.BAS"},
        {"new.cas", "AHTITLES"},
        {"new.wav", "AHTITLES"},
    };
    // The listing holds DEL, and the entry must list back as the same two lines from each kind of
    // container.
    const std::string listing = files.Write("ah-title-screen.txt", "10 PRINT \"HI\"\n20 DEL\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The listing is opened again in each round, because the round before ends with the
        // container entry open.
        OpenByDialog(listing);
        const std::string container = files.File(c.file);
        ExportInto([&container](ContainerExportDialog* dialog) {
            EXPECT_TRUE(dialog->MakeContainer(PathName(container)));
            // The export goes on only when the dialog would accept. Otherwise it is cancelled, and
            // the chooser checks below fail.
            return static_cast<int>(dialog->CanAccept() ? wxID_OK : wxID_CANCEL);
        });
        OpenContainer(container, [&c](ContainerChooser* chooser) {
            EXPECT_EQ(wxString::Format("Open from %s", c.file), chooser->GetTitle());
            const Rows rows = chooser->Rows();
            EXPECT_EQ(1u, rows.size());
            if (!rows.empty()) {
                EXPECT_EQ(c.entry, rows[0][ContainerChooser::ColumnName]);
                EXPECT_EQ("BASIC program", rows[0][ContainerChooser::ColumnType]);
                // The text listing is stored tokenised, so the chooser shows it as binary.
                EXPECT_EQ("binary", rows[0][ContainerChooser::ColumnForm]);
            }
            return static_cast<int>(wxID_OK);
        });
        EXPECT_TRUE(Messages().empty()) << MessageList();
        EXPECT_EQ(TitleOf(PathName(container) + "," + c.entry), Frame()->GetTitle());
        EXPECT_EQ("10 PRINT \"HI\"\n20 DEL\n", Text());
    }
}

TEST_F(Containers, ATokenisedProgramIsStoredInTheFormChosenAndAnExistingNameOnlyWhenAgreed)
{
    const std::string image = files.Write("disk.dsk", ImageWithProgram());
    OpenByDialog(files.Write("other.bin", TokenisedBlockProgram()));
    ExportInto([&image](ContainerExportDialog* dialog) {
        // UseContainer takes the existing image. The proposal comes from the opened file,
        // other.bin.
        dialog->UseContainer(PathName(image));
        EXPECT_EQ("OTHER.BAS", PathName(dialog->Target().reference));
        // The lower-case name still meets the stored PROG.BAS, so the dialog asks before replacing
        // it.
        dialog->TypeName("prog.bas");
        dynamic_cast<wxRadioButton*>(dialog->FindWindow(ContainerExportDialog::ID_ASCII))->SetValue(true);
        EXPECT_EQ(ExportForm::Ascii, dialog->Form());
        // Asked whether to replace PROG.BAS: Keep it leaves the dialog open for another name; Replace goes on.
        bool accepted = true;
        // wxID_NO is the Keep answer. ConfirmTarget then returns false, and the dialog stays open.
        wxTEST_DIALOG(accepted = dialog->ConfirmTarget(), wxExpectModal<wxMessageDialog>(wxID_NO));
        EXPECT_FALSE(accepted);
        wxTEST_DIALOG(accepted = dialog->ConfirmTarget(), wxExpectModal<wxMessageDialog>(wxID_YES));
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(dialog->Replaces());
        return static_cast<int>(wxID_OK);
    });

    EXPECT_TRUE(Messages().empty()) << MessageList();
    // The opening 11 bytes are CR, the nine characters of "10 PRINT " and the quote.
    const std::string stored = DiskFileBytes(testutil::ReadFile(image), "PROG.BAS");
    EXPECT_EQ("\r10 PRINT \"", stored.substr(0, 11)) << "Ascii text with CR line ends";

    // Tokenised, the program is stored as its own intermediate code again.
    ExportInto([&image](ContainerExportDialog* dialog) {
        EXPECT_EQ(PathName(image), dialog->Target().container) << "the container used last is offered";
        // No form is picked this time, so the default for a tokenised program applies.
        dialog->TypeName("TOKENS.BAS");
        EXPECT_EQ(ExportForm::Intermediate, dialog->Form());
        return static_cast<int>(wxID_OK);
    });
    // Stored in its own form, the entry's bytes equal the opened file byte for byte.
    EXPECT_EQ(TokenisedBlockProgram(), DiskFileBytes(testutil::ReadFile(image), "TOKENS.BAS"));
}

TEST_F(Containers, AFileThatIsNoContainerIsSaidInTheDialogAndCannotBeAccepted)
{
    OpenByDialog(files.Write("prog.bin", TokenisedProgram()));
    const std::string notes = files.Write("notes.txt", "10 PRINT\n");
    ExportInto([&notes](ContainerExportDialog* dialog) {
        // UseContainer on a plain text file only sets the verdict. No message box comes from it.
        dialog->UseContainer(PathName(notes));
        EXPECT_FALSE(dialog->CanAccept());
        EXPECT_EQ("notes.txt: it is neither a disk image nor another container of programs", dialog->Verdict());
        // A new file whose suffix names no container is refused with a message, and nothing is written.
        EXPECT_FALSE(dialog->MakeContainer(PathName(notes)));
        return static_cast<int>(wxID_CANCEL);
    });
    // The one message is the refusal of MakeContainer.
    ASSERT_EQ(1u, Messages().size()) << MessageList();
    EXPECT_EQ("Cannot write file. (" + notes + ": its suffix names no kind of disk image or tape)",
              Messages()[0].message);
    // The text file keeps its bytes after both refusals.
    EXPECT_EQ("10 PRINT\n", testutil::ReadFile(notes));
}

}  // namespace
