// tokenar-cli and tapes: rewrite into a clean cassette image, new recordings of a chosen sample format (format
// and export), and the blocks of each file in ls.
#include "cli_testutil.h"
#include "engine/containers/tape_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace clitest;

namespace {

// The three bytes searched for in a stored tape; the damage test counts its offsets from the first
// place they occur.
const std::string dataBlockStart = "\x55\x3C\x01";

// The little-endian number of `size` bytes at `offset` of `bytes`.
unsigned LittleEndian(const std::string& bytes, size_t offset, size_t size)
{
    unsigned value = 0;
    // Walks from the highest byte down, so the byte at `offset` ends up least significant; e.g.
    // 0x22 0x56 at offset 24 gives 0x56, then 0x56 << 8 | 0x22 = 0x5622 = 22050. bytes.at throws
    // std::out_of_range if the header is shorter than offset + size.
    for (size_t i = size; i > 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i - 1));
    return value;
}

// With the shipped tables, in a temporary folder.
class CliTape : public ::testing::Test {
protected:
    // A tape with the listings stored as tokenised programs, in order, under their names.
    std::string TapeOf(const std::string& name, const std::vector<std::pair<std::string, std::string>>& programs)
    {
        // The tape starts as an empty file, and each export adds its program to it through the
        // "tape,name" form of -o, in the order given.
        const std::string tape = dir.Write(name, "");
        for (const auto& [program, listing] : programs) {
            const std::string input = dir.Write(program + ".bas", listing);
            // A failed export is only an EXPECT, so the remaining programs are still stored and
            // the tape path is returned either way.
            const CliResult stored = RunCli({"export", input, "--to", "bin", "-o", tape + "," + program});
            EXPECT_EQ(stored.status, 0) << stored.err;
        }
        return tape;
    }

    // The listing of the program `reference` of `tape`, as Ascii text.
    std::string Listing(const std::string& tape, const std::string& reference)
    {
        // Exports to standard output with "-o -" and returns only its text; status and errors are
        // dropped, so a failed export yields whatever reached standard output.
        return RunCli({"export", tape + "," + reference, "--to", "ascii", "-o", "-"}).out;
    }

    // A fresh folder per test; TapeOf, Listing and the tests all write and read through it.
    TempFolder dir;
};

TEST_F(CliTape, RewriteRepairsWhatCanBeReadAndReportsTheRest)
{
    const std::string tape = TapeOf("damaged.cas", {{"ONE", "10 PRINT \"ONE\"\r"}, {"TWO", "10 PRINT \"TWO\"\r"}});
    std::string bytes = dir.Read("damaged.cas");
    // ONE is stored first, so the first match is taken as the start of ONE's data.
    const size_t firstData = bytes.find(dataBlockStart);
    ASSERT_NE(firstData, std::string::npos);
    // Flipping the lowest bit changes one byte of the body, so the checksum no longer fits while
    // the block stays otherwise in place.
    bytes[firstData + 12] ^= 0x01;   // a byte of ONE's PRINT "ONE": its checksum no longer fits
    dir.Write("damaged.cas", bytes);
    // Read before the rewrite, so the clean copy is compared with what export recovers from the
    // damaged block, not with the original text.
    const std::string damagedOne = Listing(tape, "ONE");

    const CliResult rewritten = RunCli({"rewrite", tape, "-o", dir.File("clean.cas")});
    // Status 1 means the rewrite finished with warnings; exactly one line, starting with the input
    // path, is expected for the one damaged block.
    EXPECT_EQ(rewritten.status, 1);
    // rfind with position 0 returns 0 only when the text begins with the prefix.
    EXPECT_EQ(rewritten.err.rfind("Warning: " + tape + ": ", 0), 0u) << rewritten.err;
    EXPECT_EQ(Lines(rewritten.err).size(), 1u) << rewritten.err;

    const CliResult listed = RunCli({"ls", dir.File("clean.cas")});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    // ls prints one line per file, so both files survived the rewrite.
    EXPECT_EQ(Lines(listed.out).size(), 2u) << listed.out;
    EXPECT_EQ(Listing(dir.File("clean.cas"), "ONE"), damagedOne);
    // The exported Ascii text begins with a CR, although the listing that was stored did not.
    EXPECT_EQ(Listing(dir.File("clean.cas"), "TWO"), "\r10 PRINT \"TWO\"\r");

    // A second rewrite of the clean image succeeds with status 0 and gives the same bytes, so
    // nothing is left to repair.
    const CliResult again = RunCli({"rewrite", dir.File("clean.cas"), "-o", dir.File("again.cas")});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(dir.Read("again.cas"), dir.Read("clean.cas"));
}

TEST_F(CliTape, RewriteRefusesWhatItCannotDoAndWritesNothing)
{
    const std::string tape = TapeOf("t.cas", {{"P", "10 END\r"}});
    const std::string before = dir.Read("t.cas");
    const std::string listing = dir.Write("not-a-tape.txt", "10 END\n");
    const struct {
        const char* why;
        std::vector<std::string> args;
        int status;
        std::string untouched;   // a file that must not exist afterwards (empty: none)
    } cases[] = {
        {"the output is the input", {"rewrite", tape, "-o", tape}, 2, ""},
        {"the output names another kind of container", {"rewrite", tape, "-o", dir.File("x.wav")}, 64, "x.wav"},
        {"the input is no tape", {"rewrite", listing, "-o", dir.File("y.cas")}, 2, "y.cas"},
        {"the input does not exist", {"rewrite", dir.File("missing.cas"), "-o", dir.File("z.cas")}, 2, "z.cas"},
        {"the output's folder does not exist", {"rewrite", tape, "-o", dir.File("missing/z.cas")}, 2, "missing"},
        {"no output", {"rewrite", tape}, 64, ""},
    };
    // Each case must fail with a message: 2 where a file cannot be used, 64 where the arguments
    // themselves are refused.
    for (const auto& c : cases) {
        const CliResult refused = RunCli(c.args);
        EXPECT_EQ(refused.status, c.status) << c.why << ": " << refused.err;
        EXPECT_NE(refused.err, "") << c.why;
        // An empty name skips the check; for the missing folder, the folder itself must not have
        // been created.
        if (!c.untouched.empty()) {
            EXPECT_FALSE(dir.Exists(c.untouched)) << c.why;
        }
    }
    // After every refusal the input tape is unchanged, including the case that names it as its own
    // output.
    EXPECT_EQ(dir.Read("t.cas"), before);
}

// The header of a new recording: the sample rate at byte 24, the bits of a sample at byte 34.
TEST_F(CliTape, NewRecordingsTakeTheChosenRateAndBits)
{
    const struct {
        std::vector<std::string> options;
        unsigned rate;
        unsigned bits;
    } cases[] = {
        {{}, 22050, 16},
        {{"--rate", "44100", "--bits", "8"}, 44100, 8},
        {{"--rate", "8000"}, 8000, 16},
        {{"--bits", "24"}, 22050, 24},
        {{"--rate", "96000", "--bits", "32"}, 96000, 32},
    };
    // Counts the cases so that each one writes a fresh file, blank1.wav to blank5.wav.
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "blank" + std::to_string(++n) + ".wav";
        std::vector<std::string> args = {"format", dir.File(name)};
        // Options go after the path; the first case passes none and expects the defaults, 22050 Hz
        // and 16 bits.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult made = RunCli(args);
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string header = dir.Read(name);
        // Offsets follow the WAV header layout: channel count at 22, sample rate at 24, bits per
        // sample at 34.
        EXPECT_EQ(LittleEndian(header, 24, 4), c.rate) << name;
        EXPECT_EQ(LittleEndian(header, 34, 2), c.bits) << name;
        EXPECT_EQ(LittleEndian(header, 22, 2), 1u) << name;   // mono
        const CliResult listed = RunCli({"ls", dir.File(name)});
        EXPECT_EQ(listed.status, 0) << listed.err;
        // A blank recording holds no files, so ls succeeds and prints nothing.
        EXPECT_EQ(listed.out, "");
    }
    // A rate of 4000 or 100000, or 12 bits, is refused with usage status 64, and no file is left
    // behind.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--rate", "4000"}, {"--rate", "100000"}, {"--bits", "12"}}) {
        std::vector<std::string> args = {"format", dir.File("wrong.wav")};
        args.insert(args.end(), wrong.begin(), wrong.end());
        EXPECT_EQ(RunCli(args).status, 64) << wrong[0] << " " << wrong[1];
        EXPECT_FALSE(dir.Exists("wrong.wav"));
    }
    // The rate option is refused for a disk image name as well, and nothing is created.
    EXPECT_EQ(RunCli({"format", dir.File("disk.dsk"), "--rate", "44100"}).status, 64);
    EXPECT_FALSE(dir.Exists("disk.dsk"));
}

TEST_F(CliTape, AnExportIntoANewRecordingMakesItInTheChosenFormat)
{
    const std::string input = dir.Write("p.bas", "10 PRINT \"HI\"\r");
    const std::string recording = dir.File("new.wav");
    const CliResult stored =
        RunCli({"export", input, "--to", "bin", "-o", recording + ",HI", "--rate", "11025", "--bits", "8"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    const std::string header = dir.Read("new.wav");
    EXPECT_EQ(LittleEndian(header, 24, 4), 11025u);
    EXPECT_EQ(LittleEndian(header, 34, 2), 8u);
    // Reading HI back from the 11025 Hz, 8-bit recording shows that the whole file is readable,
    // not just its header.
    EXPECT_EQ(Listing(recording, "HI"), "\r10 PRINT \"HI\"\r");

    // An existing recording keeps its own format: the options are refused and it is left as it was.
    const CliResult refused = RunCli({"export", input, "--to", "bin", "-o", recording + ",HO", "--rate", "44100"});
    EXPECT_EQ(refused.status, 64);
    EXPECT_NE(refused.err.find("--rate and --bits are for a new recording"), std::string::npos) << refused.err;
    // `header` holds the whole file, so this shows the refused export left new.wav unchanged.
    EXPECT_EQ(dir.Read("new.wav"), header);
    // On a new .cas name, --bits is refused as well and no file is created.
    EXPECT_EQ(RunCli({"export", input, "--to", "bin", "-o", dir.File("new.cas") + ",HI", "--bits", "8"}).status, 64);
    EXPECT_FALSE(dir.Exists("new.cas"));

    // Without options a new tape of any kind is made by the export itself.
    for (const char* name : {"made.cas", "made.wav"}) {
        const CliResult made = RunCli({"export", input, "--to", "ascii", "-o", dir.File(name) + ",HI"});
        EXPECT_EQ(made.status, 0) << name << ": " << made.err;
        EXPECT_EQ(Listing(dir.File(name), "HI"), "\r10 PRINT \"HI\"\r") << name;
    }
}

// Each file's blocks as found: the name block, the data blocks (255 bytes at most) and the end block.
TEST_F(CliTape, LsShowsTheBlocksOfEachFileOfATape)
{
    std::string longListing;
    // Forty lines of PRINT text, long enough once tokenised to need several 255-byte data blocks.
    for (int line = 10; line <= 400; line += 10)
        longListing += std::to_string(line) + " PRINT \"A LINE OF SOME LENGTH\"\r";
    const std::string tape = TapeOf("t.cas", {{"SHORT", "10 END\r"}, {"LONG", longListing}});
    const CliResult listed = RunCli({"ls", tape});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_EQ(lines.size(), 2u) << listed.out;
    // SHORT shows 3 blocks: its name block, one data block and its end block.
    EXPECT_EQ(lines[0].rfind("SHORT\t0\tbinary\t", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\t3\tintermediate\t"), std::string::npos) << lines[0];
    // 1202 bytes need ceil(1202 / 255) = 5 data blocks; with the name and end blocks that makes 7.
    EXPECT_NE(lines[1].find("\t1202\t7\tintermediate\t"), std::string::npos) << lines[1];   // 5 data blocks

    // Without its end block, the last file shows one block fewer, and the loss is reported.
    std::string bytes = dir.Read("t.cas");
    // rfind finds the last match, taken as LONG's end block because LONG is stored last; cutting
    // there drops it and everything after it.
    const size_t end = bytes.rfind("\x55\x3C\xFF");
    ASSERT_NE(end, std::string::npos);
    dir.Write("t.cas", bytes.substr(0, end));
    const CliResult cut = RunCli({"ls", tape});
    // ls still lists both files but returns 1, and the warning names the file as tape,LONG.
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(Lines(cut.out).at(1).find("\t6\tintermediate\t"), std::string::npos) << cut.out;
    EXPECT_NE(cut.err.find("Warning: " + tape + ",LONG: "), std::string::npos) << cut.err;
}

TEST_F(CliTape, LsInJsonGivesEachFileWithItsBlocksAndDamage)
{
    using json = nlohmann::json;
    const std::string tape = TapeOf("t.cas", {{"ONE", "10 END\r"}, {"TWO", "10 STOP\r"}});
    std::string bytes = dir.Read("t.cas");
    dir.Write("t.cas", bytes.substr(0, bytes.rfind("\x55\x3C\xFF")));   // TWO loses its end block
    const CliResult listed = RunCli({"ls", tape, "--report", "json"});
    EXPECT_EQ(listed.status, 1);
    const json document = json::parse(listed.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << listed.out;
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["path"], tape);
    // The damage belongs to the entry, so the tape-level problem list stays empty.
    EXPECT_EQ(document["problems"], json::array());
    const json& entries = document["entries"];
    ASSERT_EQ(entries.size(), 2u) << listed.out;
    EXPECT_EQ(entries[0]["name"], "ONE");
    EXPECT_EQ(entries[0]["reference"], "ONE");
    EXPECT_EQ(entries[0]["type"], 0);
    EXPECT_EQ(entries[0]["blocks"], 3);
    EXPECT_EQ(entries[0]["form"], "intermediate");
    EXPECT_EQ(entries[0]["gapped"], false);
    EXPECT_EQ(entries[0]["load_address"], nullptr);
    EXPECT_EQ(entries[0]["problems"], json::array());
    // TWO without its end block counts its name block and its data block: 2.
    EXPECT_EQ(entries[1]["blocks"], 2);
    ASSERT_EQ(entries[1]["problems"].size(), 1u);
    // Only checks that a problem code is present, not what it is.
    EXPECT_NE(entries[1]["problems"][0]["code"].get<std::string>(), "");

    const std::string disk = dir.File("d.dsk");
    ASSERT_EQ(RunCli({"format", disk}).status, 0);
    ASSERT_EQ(RunCli({"export", dir.Write("p.bas", "10 END\r"), "--to", "bin", "-o", disk + ",P.BAS"}).status, 0);
    const json diskListing = json::parse(RunCli({"ls", disk, "--report", "json"}).out, nullptr, false);
    ASSERT_FALSE(diskListing.is_discarded());
    EXPECT_EQ(diskListing["entries"][0]["name"], "P.BAS");
    // A file on a disk image has no block count.
    EXPECT_EQ(diskListing["entries"][0]["blocks"], nullptr);
}

// The same folder and helpers as CliTape, under its own name for the corpus tests.
class CliTapeCorpus : public CliTape {};

// Every tape and recording of the corpus rewritten clean lists the same files, with the same blocks, which
// read the same.
TEST_F(CliTapeCorpus, EachTapeRewrittenCleanHoldsTheSameFiles)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    const std::string folder = tapetest::TapeDir();
    for (const char* name : {"mine-two.cas", "mine-ascii.cas", "cecb-getput.cas", "cecb-ml.cas", "dragon-hello.cas",
                             "mine-two.wav", "mine-two-inv-11k.wav", "castool-mine-getput.wav",
                             "dragonpy/helloworld1-origin.wav"}) {
        SCOPED_TRACE(name);
        const std::string tape = folder + name;
        const CliResult rewritten = RunCli({"rewrite", tape, "-o", dir.File("clean.cas")});
        // Every tape in the corpus must rewrite without a warning.
        EXPECT_EQ(rewritten.status, 0) << rewritten.err;
        const CliResult original = RunCli({"ls", tape});
        const CliResult clean = RunCli({"ls", dir.File("clean.cas")});
        EXPECT_EQ(clean.status, 0) << clean.err;
        // The clean copy's ls output must match the original's exactly, including the order of
        // files.
        EXPECT_EQ(clean.out, original.out);
        for (const std::string& line : Lines(original.out)) {
            // The reference is the text before the first tab; an empty name is replaced by "#1".
            const std::string reference = line.substr(0, line.find('\t'));
            const std::string reached = reference.empty() ? "#1" : reference;
            // Only files listed as intermediate code are compared through their exported listings.
            if (line.find("\tintermediate\t") != std::string::npos) {
                EXPECT_EQ(Listing(dir.File("clean.cas"), reached), Listing(tape, reached));
            }
        }
    }
}

}  // namespace
