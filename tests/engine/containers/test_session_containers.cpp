// Tests of the session as the door to containers: programs opened as CONTAINER,REFERENCE, listings with
// detection, and the result value of every export (complete, problems, aborted, refused).
#include "diskimage.h"
#include "io_fixture.h"
#include "program_checks.h"
#include "recording.h"
#include "registry.h"
#include "session.h"
#include "tape_fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using iofixture::ParserTest;
using iofixture::Program;

namespace {

// Copies each byte into one char of the string, so binary image bytes, including zeros, survive
// intact for comparisons and for writing with `dir.Write`.
std::string AsString(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string BlankImage()
{
    // Formats a fresh image and dereferences its value without checking it; every test that stores
    // into a blank image starts from these bytes.
    return AsString(*DiskImage::Format(35).value);
}

// The blank image with `text` stored as the type-0 Ascii program `name`.
std::string ImageHolding(const std::string& name, const std::string& text)
{
    // `WriteFile` is called on a const image and its returned value is taken as the new bytes, so
    // the blank image itself stays untouched and the result holds the entry.
    const DiskImage blank = *DiskImage::Open(*DiskImage::Format(35).value).value;
    return AsString(
        *blank.WriteFile(name, std::vector<unsigned char>(text.begin(), text.end()), DiskFileType::BasicProgram, true,
                         false)
             .value);
}

std::string EntryOf(const std::string& imagePath, const std::string& name)
{
    // Reads the image back from disk after a store, so the check sees what was really written to
    // the file rather than any state the session keeps.
    const std::string bytes = testutil::ReadFile(imagePath);
    const DiskImage image = *DiskImage::Open(std::vector<unsigned char>(bytes.begin(), bytes.end())).value;
    const DiskResult<DiskFile> file = image.ReadFile(name);
    // A missing entry yields "(none: …)" with the disk's error text, so a failed `EXPECT_EQ`
    // prints why the entry could not be read instead of dereferencing an empty result.
    return file ? AsString(file.value->bytes) : "(none: " + file.error + ")";
}

class SessionContainers : public ParserTest {
protected:
    // Built after the base class, so `parser` already exists; every test in this fixture drives
    // that one parser through the session.
    Session session{parser};
};

TEST_F(SessionContainers, AProgramOfAnImageOpensUnderItsContainerPathWhateverTheImageIsCalled)
{
    // The image is named ".img", a suffix that `AsContainerTarget` rejects for a file that does
    // not yet exist; an existing file of that name still opens as an image.
    const std::string image = dir.Write("drive0.img", ImageHolding("PROG.BAS", "\r10 PRINT\r"));
    const std::string path = image + ",prog.bas";
    // The path is split at the comma: the part before it must name the existing image, and the
    // part after it names the entry.
    ASSERT_EQ(Session::AsContainerPath(path)->container, image);
    ASSERT_TRUE(session.Open(path));
    EXPECT_EQ(session.OpenedInfo().name, path);
    EXPECT_TRUE(session.OpenedType().GetFlag(psFlagText));
    EXPECT_TRUE(session.OpenedDamage().empty());
    // The entry was asked for in lower case, yet the proposed entry name comes back as the disk
    // stores it ("PROG.BAS"), while the export name derives from the requested "prog.bas" with a
    // ".bin" suffix.
    EXPECT_EQ(session.ProposedExportName(ExportForm::Intermediate), "prog.bin");
    EXPECT_EQ(session.ProposedEntryName(), "PROG.BAS");

    // The failed open reports through the captured message box, quoting both the image path and
    // the disk's own reason.
    EXPECT_FALSE(session.Open(image + ",NONE.BAS"));
    EXPECT_EQ(OnlyError(), "File not found. (" + image + ": There is no file named NONE.BAS on the disk.)");
    EXPECT_EQ(session.OpenedInfo().name, path);   // the program opened before stays open
}

TEST_F(SessionContainers, AListingGivesEachEntryAndTheFormDetectionFindsInBasicPrograms)
{
    const std::string image = dir.Write("disk.dsk", ImageHolding("PROG.BAS", "\r10 PRINT\r"));
    // The second argument is true here, and each entry then carries a detected form; the tests
    // that pass false only use the entries.
    const ContainerResult<ContainerListing> listing = session.List(image, true);
    ASSERT_TRUE(listing) << listing.error;
    ASSERT_EQ(listing.value->entries.size(), 1u);
    const ListedEntry& entry = listing.value->entries[0];
    EXPECT_EQ(entry.entry.name, "PROG.BAS");
    EXPECT_TRUE(entry.entry.ascii);
    ASSERT_TRUE(entry.detected.has_value());
    EXPECT_TRUE(entry.detected->GetFlag(psFlagText));

    // A plain text file fails to list, and the reason is returned in the result only: the check
    // after it shows that no message box was raised.
    const ContainerResult<ContainerListing> notOne = session.List(dir.Write("notes.txt", "10 PRINT\n"), true);
    EXPECT_FALSE(notOne);
    EXPECT_EQ(notOne.error, "it is neither a disk image nor another container of programs");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SessionContainers, EveryExportReturnsItsOutcome)
{
    // Without "Extended" selected, 0xB5 is not a known code; a single unknown code such as 0xC1
    // yields Problems, while 25 of them in one line are enough to make the parse abort.
    const std::string manyDel(25, '\xB5');   // DEL is known only in "Extended"
    const struct {
        const char* name;
        std::string input;
        ExportOutcome outcome;
        std::string reason;
    } cases[] = {
        {"a clean conversion", Program({{10, "\x87"}}), ExportOutcome::Complete, ""},
        {"an invalid BASIC code", Program({{10, "A\xC1"}}), ExportOutcome::Problems, ""},
        {"too many invalid BASIC codes", Program({{10, manyDel}}), ExportOutcome::Aborted,
         "Parse stopped. Too many invalid BASIC codes exist. (@)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.OpenData("in.bin", c.input));
        // The target is pre-filled with "old" so that the later check can tell whether the export
        // actually replaced it.
        const std::string target = dir.Write("out.bas", "old");
        const ExportResult toFile = session.Export(ExportForm::Ascii, "", target);
        EXPECT_EQ(toFile.outcome, c.outcome);
        EXPECT_EQ(toFile.path, target);
        std::string reason = c.reason;
        // The expected reason holds "@" because the temporary path is known only once the target
        // has been written; the first "@" is swapped for it.
        if (!reason.empty())
            reason.replace(reason.find('@'), 1, target);
        EXPECT_EQ(toFile.reason, reason);
        // `Written()` must agree with whether the file changed: Complete and Problems overwrite
        // "old", while Aborted leaves it in place.
        EXPECT_EQ(toFile.Written(), testutil::ReadFile(target) != "old");

        std::string bytes;
        const ExportResult inMemory = session.ExportToMemory(ExportForm::Ascii, "", bytes);
        EXPECT_EQ(inMemory.outcome, c.outcome);
        // Checked after the in-memory export, which records problems exactly when the outcome is
        // not Complete.
        EXPECT_EQ(session.Problems().GetCount() > 0, c.outcome != ExportOutcome::Complete);
    }

    ASSERT_TRUE(session.OpenData("in.bin", Program({{10, "\x87"}})));
    // The target is the very name the data was opened under, so the export is refused before
    // anything is written.
    const ExportResult ontoItself = session.Export(ExportForm::Ascii, "", "in.bin");
    EXPECT_EQ(ontoItself.outcome, ExportOutcome::Refused);
    EXPECT_EQ(ontoItself.reason, "Cannot specify the same file. (in.bin)");
    // The program was read as intermediate code, and exporting it in that same form is refused.
    const ExportResult sameForm = session.Export(ExportForm::Intermediate, "", dir.File("x.bin"));
    EXPECT_EQ(sameForm.outcome, ExportOutcome::Refused);
}

TEST_F(SessionContainers, AnExportIntoAnImageStoresAsciiTextWithCrLineEndsAndKeepsTheSettings)
{
    const std::string image = dir.Write("drive0.img", BlankImage());
    ASSERT_TRUE(session.OpenData("in.bin", Program({{10, "\x87"}, {20, "\x87"}})));
    // Asks for LF line ends; the store into the image below still writes CR ends, and the check
    // after it shows the setting itself is left at 1.
    session.Settings().NewLineAscii = 1;   // LF
    const ExportResult stored = session.ExportInto(ExportForm::Ascii, "", {image, "new.bas"}, false);
    EXPECT_EQ(stored.outcome, ExportOutcome::Complete) << stored.reason;
    EXPECT_EQ(stored.path, image + ",new.bas");
    // Stored as "new.bas" but read back as "NEW.BAS", and the text begins with a CR as well as
    // ending each line with one.
    EXPECT_EQ(EntryOf(image, "NEW.BAS"), "\r10 PRINT\r20 PRINT\r");
    EXPECT_EQ(session.Settings().NewLineAscii, 1);

    // Differs from the first store only in case, yet it is refused as an existing name, so entry
    // names on the disk match regardless of case.
    const ExportResult again = session.ExportInto(ExportForm::Ascii, "", {image, "NEW.BAS"}, false);
    EXPECT_EQ(again.outcome, ExportOutcome::Refused);
    EXPECT_EQ(again.reason, "Cannot write file. (" + image + ": A file named NEW.BAS exists already.)");
}

TEST_F(SessionContainers, ATokenisedProgramIsStoredTokenisedWhenThatFormIsChosen)
{
    const std::string image = dir.Write("drive0.img", BlankImage());
    const std::string program = Program({{10, "\x87"}, {20, "\x87"}});
    ASSERT_TRUE(session.OpenData("in.bin", program));
    EXPECT_TRUE(session.CanStore(ExportForm::Intermediate));
    // A disk holds programs only as bin or ascii, so UTF-8 cannot be stored, while intermediate
    // code can.
    EXPECT_FALSE(session.CanStore(ExportForm::Utf8));
    const ExportResult stored = session.ExportInto(ExportForm::Intermediate, "", {image, "TOKENS.BAS"}, false);
    EXPECT_EQ(stored.outcome, ExportOutcome::Complete) << stored.reason;
    // The stored entry is byte for byte the file that was opened, header included.
    EXPECT_EQ(EntryOf(image, "TOKENS.BAS"), program);
}

TEST_F(SessionContainers, ANewContainerIsMadeBlankAndTellsItsRuleForNames)
{
    // Each suffix selects a kind of container: two disk formats, a tape file and a tape recording;
    // each must come out empty and report a naming rule.
    for (const char* name : {"new.dsk", "new.vdk", "new.cas", "new.wav"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        ASSERT_TRUE(Session::MakeBlankContainer(path));
        const ContainerResult<ContainerListing> listing = session.List(path, false);
        ASSERT_TRUE(listing) << listing.error;
        EXPECT_TRUE(listing.value->entries.empty());
        const ContainerResult<ContainerNames> names = Session::NamesOf(path);
        ASSERT_TRUE(names) << names.error;
        EXPECT_FALSE(names.value->Rule().empty());
        EXPECT_EQ(names.value->Refusal("PROG"), std::nullopt);
        const std::optional<std::string> refusal = names.value->Refusal("MUCH,TOO,LONG.NAME");
        ASSERT_TRUE(refusal.has_value());
        // A refused name's reason must quote the container's rule text, so the user sees the rule
        // that was broken.
        EXPECT_NE(refusal->find(names.value->Rule()), std::string::npos) << *refusal;
    }
    // The proposed name follows the container: names on a tape have no extension.
    ASSERT_TRUE(session.OpenData("ah-title-screen.bin", Program({{10, "\x87"}})));
    // From "ah-title-screen.bin" the expected disk name keeps only letters, upper-cased and cut to
    // eight ("AHTITLES"), then adds ".BAS"; the tape name drops the extension.
    EXPECT_EQ(session.ProposedEntryName(*Session::NamesOf(dir.File("new.dsk")).value), "AHTITLES.BAS");
    EXPECT_EQ(session.ProposedEntryName(*Session::NamesOf(dir.File("new.cas")).value), "AHTITLES");

    const std::string notes = dir.Write("notes.txt", "kept");
    testutil::MessageCapture captured;
    // An unknown suffix makes nothing: one error message is shown and the existing file keeps its
    // bytes.
    EXPECT_FALSE(Session::MakeBlankContainer(notes));
    ASSERT_EQ(captured.Messages().size(), 1u);
    EXPECT_EQ(captured.Messages()[0].message,
              "Cannot write file. (" + notes + ": its suffix names no kind of disk image or tape)");
    EXPECT_EQ(testutil::ReadFile(notes), "kept");
    EXPECT_FALSE(Session::NamesOf(notes));
}

TEST_F(SessionContainers, AStoreIsRefusedWithItsReasonAndLeavesTheFileUnchanged)
{
    // A file of that many 'n' bytes that is still no container, so the store must be refused by
    // content, not by size.
    const std::string notes(161280, 'n');
    const std::string image = BlankImage();
    const struct {
        const char* name;
        std::string file;
        std::string entry;
        ExportForm form;
        std::string reason;   // "@" stands for the file's path
    } cases[] = {
        {"a file that is no container", notes, "V2.TXT", ExportForm::Ascii,
         "Cannot write file. (@: it is neither a disk image nor another container of programs; it was left "
         "unchanged)"},
        {"an invalid name", image, "TOOLONGNAME.BAS", ExportForm::Ascii,
         "Cannot write file. (@: \"TOOLONGNAME.BAS\" is no valid name: a name takes 1 to 8 characters, then "
         "optionally a dot and 0 to 3 more, without . / : \" , or blanks at either end)"},
        {"UTF-8 text", image, "NEW.TXT", ExportForm::Utf8,
         "Cannot write file. (@: a disk or tape holds programs as bin or ascii)"},
    };
    // The input is typed text, so it can be exported as Ascii or UTF-8; "Plain" passed below is a
    // section name of `CharTable`.
    ASSERT_TRUE(session.OpenData("in.txt", "10 PRINT\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("target", c.file);
        testutil::MessageCapture captured;
        const ExportResult result = session.ExportInto(c.form, "Plain", {path, c.entry}, true);
        std::string reason = c.reason;
        // Every expected reason holds "@", which is replaced by the path of this case's target
        // file.
        reason.replace(reason.find('@'), 1, path);
        EXPECT_EQ(result.outcome, ExportOutcome::Refused);
        EXPECT_EQ(result.reason, reason);
        ASSERT_EQ(captured.Messages().size(), 1u);
        EXPECT_EQ(captured.Messages()[0].message, reason);
        // Each refusal both returns its reason and shows that same text once as a message, and the
        // target keeps its original bytes.
        EXPECT_EQ(testutil::ReadFile(path), c.file);
    }
}

TEST_F(SessionContainers, TheProgramReadFromAnImageIsNotStoredOverItself)
{
    const std::string image = dir.Write("disk.dsk", ImageHolding("PROG.BAS", "\r10 PRINT\r"));
    ASSERT_TRUE(session.Open(image + ",PROG.BAS"));
    const std::string before = testutil::ReadFile(image);
    // "prog.bas" names the entry the open program was read from, differing only in case, so the
    // store is refused and the image bytes stay the same.
    const ExportResult result = session.ExportInto(ExportForm::Intermediate, "", {image, "prog.bas"}, true);
    EXPECT_EQ(result.outcome, ExportOutcome::Refused);
    EXPECT_EQ(testutil::ReadFile(image), before);
    EXPECT_EQ(session.ExportInto(ExportForm::Intermediate, "", {image, "OTHER.BAS"}, true).outcome,
              ExportOutcome::Complete);
}

// A session on the shipped tables, for programs of the outside corpus.
class ShippedTablesSession : public programcheck::ProgramTest {
protected:
    // Repeated here because `ProgramTest` is not the `ParserTest` fixture that provides `Display`.
    TextLines Display() const
    {
        TextLines lines;
        parser.GetParsedData(lines);
        return lines;
    }

    Session session{parser};
};

// The same, for the tests that read the tapes of the outside corpus (labelled `corpus`).
using ShippedTablesSessionCorpus = ShippedTablesSession;

TEST_F(ShippedTablesSessionCorpus, ATapeProgramOpensInTheBasicOfTheMachineThatSavedIt)
{
    // Skips the test when the tape corpus is not available, so the rest may rely on the files in
    // `TapeDir()`.
    SKIP_WITHOUT_TAPE_CORPUS();
    struct Case {
        std::string program;
        std::string basicType;
        std::string firstLine;   // as listed
    };
    const std::vector<Case> cases = {
        {"dragon-hello.cas,HELLO", "Dragon BASIC", "10 FOR I = 1 TO 10"},
        {"mine-getput.cas,GETPUT", "Extended Color BASIC", "10 PMODE 4,1:PCLS:SCREEN 1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_TRUE(session.Open(tapetest::TapeDir() + c.program));
        EXPECT_EQ(parser.GetOpenedBasicType(), c.basicType);
        // Tape programs are saved as tokens, so the opened program must not be flagged as text.
        EXPECT_FALSE(session.OpenedType().GetFlag(psFlagText));
        EXPECT_TRUE(session.OpenedDamage().empty());
        const TextLines lines = Display();
        ASSERT_GT(lines.size(), 0u);
        EXPECT_EQ(lines[0], c.firstLine);
    }
}

TEST_F(ShippedTablesSessionCorpus, ARecordingOfATapeOpensItsProgramsAsTheTapeDoes)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    // Each recording is paired with a tape holding the same programs; every entry of the tape is
    // opened from both under the same reference, and the BASIC type, text flag and display must
    // match.
    for (const tapetest::RecordedTape& c : tapetest::RecordedCorpusTapes) {
        const ContainerResult<ContainerListing> listing = session.List(tapetest::TapeDir() + c.sameTape, false);
        ASSERT_TRUE(listing) << listing.error;
        ASSERT_FALSE(listing.value->entries.empty());
        for (const ListedEntry& listed : listing.value->entries) {
            SCOPED_TRACE(c.recording + " " + listed.entry.reference);
            ASSERT_TRUE(session.Open(tapetest::TapeDir() + c.sameTape + "," + listed.entry.reference));
            const std::string tapeType = parser.GetOpenedBasicType();
            const bool tapeText = session.OpenedType().GetFlag(psFlagText);
            const TextLines tapeLines = Display();
            ASSERT_TRUE(session.Open(tapetest::TapeDir() + c.recording + "," + listed.entry.reference));
            EXPECT_EQ(parser.GetOpenedBasicType(), tapeType);
            EXPECT_EQ(session.OpenedType().GetFlag(psFlagText), tapeText);
            EXPECT_EQ(Display(), tapeLines);
        }
    }
}

// Intermediate code goes into intermediate code only re-coded for the other machine, with the export's BASIC
// type chosen apart from the one it is read in.
TEST_F(ShippedTablesSession, IntermediateCodeIsExportedAsIntermediateCodeOnlyForTheOtherMachine)
{
    // Shadows the fixture's `session` member, so every call below goes to this local one.
    Session session(parser);   // with the lists of the tables loaded
    ASSERT_TRUE(session.OpenData("typed.bas", "10 PCLS:PRINT 1\r"));
    session.SelectExportBasicType("Dragon BASIC");
    EXPECT_EQ(session.BasicTypeSelection(), "Dragon BASIC");   // a listing is tokenised in it
    std::string dragon;
    ASSERT_TRUE(session.ExportToMemory(ExportForm::Intermediate, "", dragon).Written());
    // The Dragon export's first two bytes are checked; they differ from the 0xFF that starts the
    // re-coded export below and the files `Program` builds.
    ASSERT_EQ(dragon.substr(0, 2), "\x55\x01");

    ASSERT_TRUE(session.OpenData("dragon.bin", dragon));
    EXPECT_EQ(session.BasicTypeSelection(), "Dragon BASIC");
    // Exporting intermediate code in the BASIC it was read in is refused, and choosing "DragonDOS
    // BASIC" is still treated as the same machine, so it neither enables the export nor re-codes.
    EXPECT_FALSE(session.CanExport(ExportForm::Intermediate));
    session.SelectExportBasicType("DragonDOS BASIC");
    EXPECT_FALSE(session.CanExport(ExportForm::Intermediate));
    EXPECT_FALSE(session.ReCodesForOtherMachine());
    session.SelectExportBasicType("Extended Color BASIC");
    EXPECT_TRUE(session.ReCodesForOtherMachine());
    EXPECT_EQ(session.BasicTypeSelection(), "Dragon BASIC");   // still read as the Dragon's
    std::string coco;
    ASSERT_TRUE(session.ExportToMemory(ExportForm::Intermediate, "", coco).Written());
    EXPECT_EQ(coco.substr(0, 1), "\xFF");
    std::string listing;
    ASSERT_TRUE(session.ExportToMemory(ExportForm::Ascii, "", listing).Written());
    // The Ascii listing is still decoded as the Dragon's, giving back the typed line with CR ends.
    EXPECT_EQ(listing, "\r10 PCLS:PRINT 1\r");

    ASSERT_TRUE(session.OpenData("coco.bin", coco));
    EXPECT_FALSE(session.CanExport(ExportForm::Intermediate));   // a new program forgets the export's type
    session.SelectExportBasicType("Dragon BASIC");
    std::string back;
    ASSERT_TRUE(session.ExportToMemory(ExportForm::Intermediate, "", back).Written());
    // Re-coding the CoCo bytes back for the Dragon must reproduce the first export exactly.
    EXPECT_EQ(back, dragon);
}

TEST_F(ShippedTablesSession, AnExportIntoAContainerThatDoesNotExistMakesIt)
{
    TempFolder dir;
    ASSERT_TRUE(session.OpenData("typed.bas", "10 PRINT 1\r"));
    BlankOptions small;
    // These options only matter for the recording, whose format is checked after the loop.
    small.sampleRate = 11025;
    small.bitsPerSample = 8;
    for (const char* name : {"new.cas", "new.wav", "new.vdk", "new.dsk"}) {
        // Disk kinds take a name with an extension, while tapes take a bare name, matching the
        // naming rules tested earlier.
        const bool disk = ContainerKindForNewFile(name) == ContainerKind::RsDosDisk ||
                          ContainerKindForNewFile(name) == ContainerKind::DragonDosDisk;
        const std::string target = disk ? "P.BAS" : "P";
        const ExportResult stored =
            session.ExportInto(ExportForm::Intermediate, "", {dir.File(name), target}, false, small);
        EXPECT_TRUE(stored.Written()) << name << ": " << stored.reason;
        // Each container is reopened from disk to prove that it was made and holds the entry.
        const ContainerResult<std::unique_ptr<Container>> made = OpenContainerFile(dir.File(name));
        ASSERT_TRUE(made) << name << ": " << made.error;
        EXPECT_TRUE((*made.value)->Read(target)) << name;
    }
    const ContainerResult<std::unique_ptr<Container>> recorded = OpenContainerFile(dir.File("new.wav"));
    ASSERT_TRUE(recorded) << recorded.error;
    // The ".wav" container must open as a `Recording`, whose format must keep the sample rate and
    // bits requested at creation.
    const auto* recording = dynamic_cast<const Recording*>(recorded.value->get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->Format().sampleRate, 11025);
    EXPECT_EQ(recording->Format().bitsPerSample, 8);

    BlankOptions unreadable;
    // A 12-bit recording is refused, and the check after it shows that no file is left behind.
    unreadable.bitsPerSample = 12;
    EXPECT_EQ(session.ExportInto(ExportForm::Intermediate, "", {dir.File("bad.wav"), "P"}, false, unreadable).outcome,
              ExportOutcome::Refused);
    EXPECT_FALSE(dir.Exists("bad.wav"));
}

TEST(SessionContainerPaths, ATargetInsideAContainerNeedsAnExistingFileOrTheSuffixOfAKind)
{
    TempFolder dir;
    const std::string file = dir.Write("notes.bin", "x");
    const std::string named = dir.Write("odd,name", "x");
    // An existing file is taken as the container whatever its suffix.
    EXPECT_EQ(Session::AsContainerTarget(file + ",V2.TXT")->container, file);
    EXPECT_EQ(Session::AsContainerTarget(dir.File("new.dsk") + ",A.BAS")->reference, "A.BAS");
    // Unlike ".dsk", the suffix ".img" names no kind for a new file, so a target in a missing
    // ".img" is rejected.
    EXPECT_FALSE(Session::AsContainerTarget(dir.File("new.img") + ",A.BAS"));
    EXPECT_FALSE(Session::AsContainerTarget(named));   // an existing file of the whole name is that file
    // An empty container part before the comma is not a target.
    EXPECT_FALSE(Session::AsContainerTarget(",A.BAS"));
    EXPECT_FALSE(Session::AsContainerPath(dir.File("new.dsk") + ",A.BAS"));   // reading needs the file
    // Entries match when the paths name the same file, even through "./", and when the names
    // differ only in case.
    EXPECT_TRUE(Session::SameEntry({file, "a.bas"}, {dir.Path() + "./notes.bin", "A.BAS"}));
    EXPECT_FALSE(Session::SameEntry({file, "a.bas"}, {file, "B.BAS"}));
}

}  // namespace
