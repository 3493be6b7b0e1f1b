// Tests of `.cas` tape images: the tapes of the outside corpus, images out of step with byte boundaries,
// damaged tapes, names and references, writing, rewriting clean, and recognising a tape by its bytes.
#include "cassette.h"
#include "diskimage.h"
#include "parse_intermediate.h"
#include "tape_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tapetest;

namespace {

struct ExpectedFile {
    std::string reference;
    std::string payload;   // the file in the tape folder holding what the tape stores
    bool ascii;
};

struct CorpusTape {
    std::string file;
    std::vector<ExpectedFile> files;
};

const std::vector<CorpusTape> CorpusTapes = {
    {"mine-getput.cas", {{"GETPUT", "getput.prog", false}}},
    {"mine-two.cas", {{"GETPUT", "getput.prog", false}, {"TEST", "test.prog", false}}},
    {"mine-ascii.cas", {{"TESTA", "test.asc", true}}},
    // Zero bytes for its pauses, as that tool writes them.
    {"cecb-getput.cas", {{"GETPUT", "getput.prog", false}}},
};

// Checks that `tape` holds exactly `files`, undamaged, byte for byte.
void ExpectFiles(const Container& tape, const std::vector<ExpectedFile>& files, const std::string& what)
{
    const auto entries = tape.Entries();
    ASSERT_EQ(entries.size(), files.size()) << what;
    EXPECT_TRUE(tape.Problems().empty()) << what;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(what + " " + files[i].reference);
        EXPECT_EQ(entries[i].reference, files[i].reference);
        EXPECT_EQ(entries[i].type, EntryType::BasicProgram);
        EXPECT_EQ(entries[i].ascii, files[i].ascii);
        EXPECT_EQ(entries[i].gapped, files[i].ascii);
        EXPECT_TRUE(entries[i].problems.empty()) << entries[i].problems.front().message;
        const auto read = tape.Read(files[i].reference);
        ASSERT_TRUE(read) << read.error;
        // Intact programs, tokenised or ASCII, come as the tape stores them.
        EXPECT_EQ(read.value->bytes, FileBytes(TapeDir() + files[i].payload));
        EXPECT_EQ(entries[i].size, read.value->bytes.size());
    }
}

// The bits of `bytes` after `shift` junk bits (a tape taken off a real tape out of step with bytes).
Bytes Shifted(const Bytes& bytes, int shift)
{
    TapeBits bits;
    for (int i = 0; i < shift; ++i)
        bits.Append(i % 3 == 0);
    bits.AppendRange(TapeBits(bytes), 0, bytes.size() * 8);
    return bits.Packed();
}

std::vector<std::string> Codes(const ContainerEntry& entry)
{
    std::vector<std::string> codes;
    for (const ContainerProblem& problem : entry.problems)
        codes.push_back(problem.code);
    return codes;
}

// Where the `n`th (from 0) block of type `type` starts: its 55 3C.
std::size_t BlockOffset(const Bytes& tape, unsigned char type, int n)
{
    for (std::size_t i = 0; i + 2 < tape.size(); ++i)
        if (tape[i] == 0x55 && tape[i + 1] == 0x3C && tape[i + 2] == type && n-- == 0)
            return i;
    throw std::runtime_error("no such block");
}

}  // namespace

TEST(CassetteCorpus, EveryTapeGivesItsFilesByteForByte)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    for (const CorpusTape& corpus : CorpusTapes) {
        const Bytes bytes = FileBytes(TapeDir() + corpus.file);
        const auto tape = RecogniseCassette(bytes);
        ASSERT_NE(tape, nullptr) << corpus.file;
        ExpectFiles(*tape, corpus.files, corpus.file);
        // Out of step with the bytes by every number of bits, after junk.
        for (int shift = 1; shift < 8; ++shift)
            ExpectFiles(*RecogniseCassette(Shifted(bytes, shift)), corpus.files,
                        corpus.file + " shifted by " + std::to_string(shift));
    }
}

TEST(CassetteCorpus, MachineCodeTakesExecFromBytes11And12)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    // Written by a tool that puts the load address first: read as the machine reads it.
    const Bytes bytes = FileBytes(TapeDir() + "cecb-ml.cas");
    const auto tape = RecogniseCassette(bytes);
    ASSERT_NE(tape, nullptr);
    const auto entries = tape->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, EntryType::MachineCode);
    EXPECT_EQ(entries[0].rawType, 2);
    const std::size_t name = BlockOffset(bytes, 0x00, 0) + 4;
    ASSERT_TRUE(entries[0].execAddress && entries[0].loadAddress);
    EXPECT_EQ(*entries[0].execAddress, static_cast<unsigned>(bytes[name + 11] << 8 | bytes[name + 12]));
    EXPECT_EQ(*entries[0].loadAddress, static_cast<unsigned>(bytes[name + 13] << 8 | bytes[name + 14]));
    const auto read = tape->Read("ML");
    ASSERT_TRUE(read);
    // Machine code as stored, no header added.
    const std::size_t data = BlockOffset(bytes, 0x01, 0) + 4;
    EXPECT_EQ(read.value->bytes, Bytes(bytes.begin() + data, bytes.begin() + data + bytes[data - 1]));
    EXPECT_EQ(read.value->bytes.size(), entries[0].size);
}

TEST(CassetteCorpus, DragonProgramLinksFromItsOwnStart)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    const auto tape = RecogniseCassette(FileBytes(TapeDir() + "dragon-hello.cas"));
    ASSERT_NE(tape, nullptr);
    const auto entries = tape->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].problems.empty());
    const auto read = tape->Read(entries[0].reference);
    ASSERT_TRUE(read);
    const Bytes& bytes = read.value->bytes;
    ASSERT_GT(bytes.size(), 5u);
    // The bare program lines, as the tape holds them: no header in front.
    EXPECT_TRUE(intermediate::IsBareProgram(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[0], 0x1E);   // the first link points into the Dragon's program area from &H1E01
}

TEST(CassetteDamage, DamageStaysWithItsFileAndEveryReadableByteIsKept)
{
    // FIRST: 600 bytes in three blocks (255, 255, 90); SECOND: one block.
    const Bytes clean = TapeOf({{"FIRST", Tokenised(30)}, {"SECOND", Tokenised(3, 'a')}});
    const Bytes first = TokenisedProgram(30);
    struct Case {
        std::string why;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> firstCodes;
        std::size_t firstSize;   // what reading FIRST gives
    };
    // Lines whose links still hold together come bare; broken ones get the FF + length header.
    const std::size_t lines = first.size() - 3;
    const std::size_t header = 3;
    const std::size_t secondBlock = BlockOffset(clean, 0x01, 1);
    const std::vector<Case> cases = {
        {"a flipped bit in a data byte", [&](Bytes& t) { t[secondBlock + 40] ^= 0x10; }, {"BadChecksum"},
         lines},
        {"a flipped bit in a checksum", [&](Bytes& t) { t[secondBlock + 4 + 255] ^= 0x01; }, {"BadChecksum"},
         lines},
        {"a length byte damaged to be shorter: the rest of the block is not read as blocks",
         [&](Bytes& t) { t[secondBlock + 3] = 200; }, {"BadChecksum", "ShortBlock"}, header + lines - 55},
        // The block ends where the good end block after it starts: its checksum and trailer count as data,
        // after the end-of-program marker, so the links still hold together.
        {"a length byte damaged to be longer: the next block is still found",
         [&](Bytes& t) { t[BlockOffset(clean, 0x01, 2) + 3] = 250; }, {"BlockCutShort"}, lines + 2},
        {"a block cut in the middle: it ends where the next block starts",
         [&](Bytes& t) { t.erase(t.begin() + secondBlock + 100, t.begin() + secondBlock + 200); }, {"BlockCutShort"},
         header + lines - 100 + 2},
        {"a lost end block", [&](Bytes& t) { const auto at = BlockOffset(t, 0xFF, 0); t.erase(t.begin() + at, t.begin() + at + 6); },
         {"MissingEndBlock"}, lines},
        {"a damaged name block", [&](Bytes& t) { t[BlockOffset(t, 0x00, 0) + 4 + 12] ^= 0x40; }, {"BadChecksum"},
         lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes tape = clean;
        c.damage(tape);
        const auto cassette = OpenCassette(tape);
        const auto entries = cassette->Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].reference, "FIRST");
        EXPECT_EQ(Codes(entries[0]), c.firstCodes);
        const auto read = cassette->Read("FIRST");
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value->bytes.size(), c.firstSize);
        EXPECT_EQ(read.value->problems.size(), c.firstCodes.size());
        // The next file is untouched.
        EXPECT_TRUE(entries[1].problems.empty());
        EXPECT_EQ(cassette->Read("SECOND").value->bytes, TapeLines(TokenisedProgram(3, 'a')));
    }
}

TEST(CassetteDamage, TapeCutInsideAFileKeepsWhatWasRead)
{
    Bytes tape = TapeOf({{"FIRST", Tokenised(30)}});
    tape.resize(BlockOffset(tape, 0x01, 1) + 50);
    const auto entries = OpenCassette(tape)->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Codes(entries[0]), (std::vector<std::string>{"BlockCutShort", "MissingEndBlock"}));
    EXPECT_EQ(entries[0].size, 3 + 255 + 46u);
}

TEST(CassetteDamage, BlocksWithoutNameBlockAreKeptAsTheirOwnFile)
{
    Bytes tape = TapeOf({{"FIRST", Tokenised(30)}, {"SECOND", Tokenised(3)}});
    const std::size_t name = BlockOffset(tape, 0x00, 0);
    tape.erase(tape.begin() + name, tape.begin() + name + 21);
    const auto cassette = OpenCassette(tape);
    const auto entries = cassette->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].reference, "#1");
    EXPECT_EQ(entries[0].rawType, -1);
    EXPECT_EQ(Codes(entries[0]), std::vector<std::string>{"MissingNameBlock"});
    EXPECT_EQ(cassette->Read("#1").value->bytes, TapeLines(TokenisedProgram(30)));
    EXPECT_EQ(entries[1].reference, "SECOND");
}

TEST(CassetteNames, SharedBlankAndUnprintableNamesStayReachable)
{
    Bytes tape = TapeOf({{"TWIN", Tokenised(1, 'A')}, {"ODD", Tokenised(2)}, {"OTHER", Tokenised(3, 'B')},
                         {"BLANK", Tokenised(4)}, {"X", Tokenised(5)}});
    // OTHER renamed to the first name in lower case, BLANK's name made blank and X's name given a control byte
    // and a comma, checksums made good again.
    auto rename = [&](int index, const std::string& name) {
        const std::size_t at = BlockOffset(tape, 0x00, index) + 4;
        for (std::size_t i = 0; i < 8; ++i) {
            tape[at + 15] = static_cast<unsigned char>(tape[at + 15] - tape[at + i] + (i < name.size() ? name[i] : ' '));
            tape[at + i] = i < name.size() ? name[i] : ' ';
        }
    };
    rename(2, "twin");
    rename(3, "");
    rename(4, std::string("X\x01,Y"));
    const auto cassette = OpenCassette(tape);
    std::vector<std::string> references;
    for (const ContainerEntry& entry : cassette->Entries()) {
        references.push_back(entry.reference);
        EXPECT_TRUE(entry.problems.empty()) << entry.reference;
    }
    EXPECT_EQ(references, (std::vector<std::string>{"TWIN#1", "ODD", "twin#2", "#1", "X\\x01\\x2CY"}));
    EXPECT_EQ(cassette->Read("twin#1").value->bytes, TapeLines(TokenisedProgram(1, 'A')));
    EXPECT_EQ(cassette->Read("TWIN#2").value->bytes, TapeLines(TokenisedProgram(3, 'B')));
    EXPECT_EQ(cassette->Read("TWIN").value->bytes, TapeLines(TokenisedProgram(1, 'A')));   // the first, as CLOAD takes it
    EXPECT_EQ(cassette->Read("#1").value->bytes, TapeLines(TokenisedProgram(4)));
    EXPECT_EQ(cassette->Read("x\\x01\\x2cy").value->bytes, TapeLines(TokenisedProgram(5)));
    EXPECT_FALSE(cassette->Read("TWIN#3"));
}

TEST(CassetteWrite, ProgramsGoOnTheTapeAsTheMachineSavesThem)
{
    const Bytes tape = TapeOf({{"TOKENS", Tokenised(20)}, {"TEXT", AsciiListing("10 PRINT \"HI\"\n20 GOTO 10\n")}});
    // Tokenised: leader of 128, name block 00 00 00, leader, blocks back to back, end block.
    const std::size_t name = BlockOffset(tape, 0x00, 0);
    EXPECT_EQ(name, 128u);
    EXPECT_TRUE(std::all_of(tape.begin(), tape.begin() + 128, [](unsigned char b) { return b == 0x55; }));
    EXPECT_EQ(Bytes(tape.begin() + name + 4, tape.begin() + name + 15),
              (Bytes{'T', 'O', 'K', 'E', 'N', 'S', ' ', ' ', 0, 0, 0}));
    const std::size_t data = BlockOffset(tape, 0x01, 0);
    EXPECT_EQ(data, name + 21 + 128);
    EXPECT_EQ(BlockOffset(tape, 0x01, 1), data + 261);   // 55 3C 01 FF, 255 bytes, checksum, 55
    // ASCII: flags 00 FF FF, every block after its own leader, CR before every line and after the last.
    const auto cassette = OpenCassette(tape);
    const auto entries = cassette->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[1].ascii && entries[1].gapped);
    const std::string text = "\r10 PRINT \"HI\"\r20 GOTO 10\r";
    EXPECT_EQ(cassette->Read("TEXT").value->bytes, Bytes(text.begin(), text.end()));
    const std::size_t end = BlockOffset(tape, 0xFF, 1);
    EXPECT_TRUE(std::all_of(tape.begin() + end - 128, tape.begin() + end, [](unsigned char b) { return b == 0x55; }));
    EXPECT_EQ(Bytes(tape.begin() + end, tape.end()), (Bytes{0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}));
    EXPECT_EQ(cassette->Read("TOKENS").value->bytes, TapeLines(TokenisedProgram(20)));
}

TEST(CassetteWrite, AppendReplaceAndRefusals)
{
    const Bytes tape = TapeOf({{"ONE", Tokenised(2)}, {"TWO", Tokenised(3)}, {"THREE", Tokenised(4)}});
    const auto cassette = OpenCassette(tape);

    const auto replaced = cassette->Write("two", Tokenised(40, 'K'), true);
    ASSERT_TRUE(replaced) << replaced.error;
    const auto after = OpenCassette(*replaced.value);
    const auto entries = after->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name, "two");
    EXPECT_EQ(after->Read("TWO").value->bytes, TapeLines(TokenisedProgram(40, 'K')));
    // The files around it are kept bit for bit.
    const std::size_t twoStart = BlockOffset(tape, 0x00, 1) - 128;
    EXPECT_TRUE(std::equal(tape.begin(), tape.begin() + twoStart, replaced.value->begin()));
    const std::size_t threeStart = BlockOffset(tape, 0x00, 2) - 128;
    EXPECT_TRUE(std::equal(tape.begin() + threeStart, tape.end(), replaced.value->end() - (tape.size() - threeStart)));

    const auto appended = cassette->Write("FOUR", AsciiListing("10 END\r"), false);
    ASSERT_TRUE(appended);
    EXPECT_TRUE(std::equal(tape.begin(), tape.end(), appended.value->begin()));
    EXPECT_EQ(OpenCassette(*appended.value)->Entries().back().reference, "FOUR");

    EXPECT_FALSE(cassette->Write("ONE", Tokenised(1), false));
    EXPECT_FALSE(cassette->Write("NINECHARS", Tokenised(1), false));
    EXPECT_FALSE(cassette->Write("A,B", Tokenised(1), false));
    EXPECT_FALSE(cassette->Write(" LEAD", Tokenised(1), false));
    EXPECT_FALSE(cassette->Write("NOHEAD", {Bytes{0x26, 0x01, 0x00}, false}, false));
    EXPECT_TRUE(cassette->IsValidName("A B"));
    EXPECT_FALSE(cassette->NameRule().empty());
}

TEST(CassetteWrite, WritingIntoAnOutOfStepTapeKeepsItsFiles)
{
    const Bytes tape = Shifted(TapeOf({{"ONE", Tokenised(2)}, {"TWO", Tokenised(30)}}), 5);
    const auto written = OpenCassette(tape)->Write("ONE", AsciiListing("10 REM\r"), true);
    ASSERT_TRUE(written) << written.error;
    const auto after = OpenCassette(*written.value);
    EXPECT_EQ(after->Entries().size(), 2u);
    EXPECT_EQ(after->Read("TWO").value->bytes, TapeLines(TokenisedProgram(30)));
    EXPECT_EQ(after->Read("ONE").value->bytes, (Bytes{'\r', '1', '0', ' ', 'R', 'E', 'M', '\r'}));
}

TEST(CassetteRewrite, DamagedTapeComesOutCleanWithItsDamageReported)
{
    Bytes tape = TapeOf({{"FIRST", Tokenised(30)}, {"SECOND", Tokenised(3)}});
    tape[BlockOffset(tape, 0x01, 0) + 30] ^= 0x04;                    // bad checksum in FIRST
    const std::size_t end = BlockOffset(tape, 0xFF, 0);
    tape.erase(tape.begin() + end, tape.begin() + end + 6);            // FIRST loses its end block
    tape.insert(tape.begin(), 7, 0x00);                                // silence as zero bytes
    const Bytes shifted = Shifted(tape, 3);
    const auto damaged = OpenCassette(shifted);

    const auto rewrite = RewriteCassette(*damaged);
    ASSERT_TRUE(rewrite);
    std::vector<std::string> codes;
    for (const ContainerProblem& problem : rewrite.value->problems)
        codes.push_back(problem.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"BadChecksum", "MissingEndBlock"}));
    const auto clean = RecogniseCassette(rewrite.value->bytes);
    ASSERT_NE(clean, nullptr);
    const auto entries = clean->Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const ContainerEntry& entry : entries)
        EXPECT_TRUE(entry.problems.empty()) << entry.reference;
    EXPECT_EQ(clean->Read("FIRST").value->bytes, damaged->Read("FIRST").value->bytes);
    EXPECT_EQ(clean->Read("SECOND").value->bytes, TapeLines(TokenisedProgram(3)));
    EXPECT_EQ(rewrite.value->bytes[0], 0x55);
}

TEST(CassetteRecognise, OnlyTapesAreTakenForTapes)
{
    const Bytes tape = TapeOf({{"ONE", Tokenised(2)}});
    EXPECT_NE(RecogniseCassette(tape), nullptr);
    EXPECT_NE(RecogniseCassette(Shifted(tape, 6)), nullptr);
    Bytes afterSilence(300, 0x00);
    afterSilence.insert(afterSilence.end(), tape.begin(), tape.end());
    EXPECT_NE(RecogniseCassette(afterSilence), nullptr);

    EXPECT_EQ(RecogniseCassette({}), nullptr);
    EXPECT_EQ(RecogniseCassette(TokenisedProgram(40)), nullptr);
    // A tokenised program holding a whole tape in a string is still a program.
    Bytes program = {0xFF, 0, 0};
    program.insert(program.end(), tape.begin(), tape.end());
    program[1] = static_cast<unsigned char>(tape.size() >> 8);
    program[2] = static_cast<unsigned char>(tape.size());
    EXPECT_EQ(RecogniseCassette(program), nullptr);
    EXPECT_EQ(RecogniseCassette(*DiskImage::Format(35).value), nullptr);
    // A good block without a leader before it, as any file may hold by chance.
    EXPECT_EQ(RecogniseCassette(Bytes{0x12, 0x55, 0x55, 0x3C, 0x01, 0x01, 0x7F, 0x81, 0x55, 0x00}), nullptr);

    const auto blank = MakeBlankCassette({});
    ASSERT_TRUE(blank);
    EXPECT_TRUE(OpenCassette(*blank.value)->Entries().empty());
}

// The least leader that makes a tape is 16 bytes of 0x55 before the block's 55 3C, at whatever bit offset
// and after however many bytes of silence the bytes lie (the search for a leader reads only every 15th byte
// until it finds one); one byte less is a chance pattern. The tape is its name block alone.
TEST(CassetteRecognise, LeastLeaderAtEveryBitOffset)
{
    const Bytes tape = TapeOf({{"ONE", Tokenised(2)}});
    const Bytes sync = {0x55, 0x3C};
    const auto block = std::search(tape.begin(), tape.end(), sync.begin(), sync.end());
    ASSERT_LT(block + 4, tape.end());
    // 55 3C, type, length, the data and the checksum.
    const auto blockEnd = block + 5 + block[3];
    ASSERT_LE(blockEnd, tape.end());
    for (const size_t leader : {size_t{16}, size_t{15}}) {
        for (const int silence : {0, 1, 2, 13, 14, 15, 16, 17, 31}) {
            Bytes bytes(static_cast<size_t>(silence), 0x00);
            bytes.insert(bytes.end(), leader, 0x55);
            bytes.insert(bytes.end(), block, blockEnd);
            for (int shift = 0; shift < 8; ++shift)
                EXPECT_EQ(RecogniseCassette(Shifted(bytes, shift)) != nullptr, leader == 16)
                    << leader << " leader bytes after " << silence << " of silence, shifted by " << shift
                    << " bits";
        }
    }
}
