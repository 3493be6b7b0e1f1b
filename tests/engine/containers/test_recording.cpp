// Tests of `.wav` recordings of tapes: the recordings of the outside corpus, our own recordings played back
// inverted, slow and fast, sound as real decks give it (noise, hum, junk, the Dragon's stretched cycle),
// recordings rendered by castool, sample formats and broken headers, and writing into a recording.
#include "cassette.h"
#include "recording.h"
#include "tape_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <unistd.h>

using namespace tapetest;

namespace {

using Samples = std::vector<float>;

// The samples of a mono 8- or 16-bit recording as our writer makes it (44-byte header).
Samples SamplesOf(const Bytes& wave)
{
    // Bits per sample are at header offset 34, and samples start at byte 44. Channels are not
    // read, so only mono is decoded. Example: an 8-bit byte 0xC0 gives (192 - 128) / 128 = 0.5;
    // 16-bit bytes 00 C0 give -16384 / 32768 = -0.5.
    const int bits = wave[34];
    Samples samples;
    for (std::size_t at = 44; at + bits / 8 <= wave.size(); at += bits / 8)
        samples.push_back(bits == 8 ? (wave[at] - 128) / 128.0f
                                    : static_cast<std::int16_t>(wave[at] | wave[at + 1] << 8) / 32768.0f);
    return samples;
}

// Writes little-endian, low byte first: Put(out, 11025, 2) appends 0x11 0x2B.
void Put(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A recording of `samples` with every channel the same (the second, if any, at half the level).
Bytes WaveOf(const Samples& samples, int rate, int bits, int channels)
{
    const int sampleBytes = bits / 8;
    Bytes data;
    for (const float sample : samples) {
        for (int c = 0; c < channels; ++c) {
            // The level is clamped after the second channel is halved, so every channel stays
            // within full scale.
            const double level = std::clamp(sample * (c == 0 ? 1.0 : 0.5), -1.0, 1.0);
            if (bits == 8)
                data.push_back(static_cast<unsigned char>(std::lround(128 + level * 127)));
            else
                Put(data, static_cast<std::uint32_t>(std::llround(level * (std::pow(2.0, bits - 1) - 1))), sampleBytes);
        }
    }
    // The canonical 44-byte layout: format code at 20, channels at 22, rate at 24, byte rate at
    // 28, block size at 32, bits at 34, the "data" id at 36, its size at 40 and samples from 44.
    // These are the offsets the header tests change.
    Bytes wave = {'R', 'I', 'F', 'F'};
    Put(wave, static_cast<std::uint32_t>(36 + data.size()), 4);
    wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0});
    Put(wave, static_cast<std::uint32_t>(channels), 2);
    Put(wave, static_cast<std::uint32_t>(rate), 4);
    Put(wave, static_cast<std::uint32_t>(rate * channels * sampleBytes), 4);
    Put(wave, static_cast<std::uint32_t>(channels * sampleBytes), 2);
    Put(wave, static_cast<std::uint32_t>(bits), 2);
    wave.insert(wave.end(), {'d', 'a', 't', 'a'});
    Put(wave, static_cast<std::uint32_t>(data.size()), 4);
    wave.insert(wave.end(), data.begin(), data.end());
    return wave;
}

// `samples` played at `speed` times their speed (linear interpolation), and inverted when asked.
Samples Played(const Samples& samples, double speed, bool inverted)
{
    Samples out;
    // Output sample n reads source position n * speed. Speed 0.75 gives about 4/3 as many samples,
    // a slower tape; 1.10 gives fewer. Stopping one short keeps i + 1 in range. Example: at = 1.5
    // averages samples 1 and 2.
    for (double at = 0; at + 1 < samples.size(); at += speed) {
        const auto i = static_cast<std::size_t>(at);
        const double f = at - i;
        const double value = samples[i] * (1 - f) + samples[i + 1] * f;
        out.push_back(static_cast<float>(inverted ? -value : value));
    }
    return out;
}

// Every file of `tape` read from `expected` too, byte for byte, with no damage anywhere.
void ExpectSameFiles(const Container& tape, const Container& expected, const std::string& what)
{
    SCOPED_TRACE(what);
    const auto entries = tape.Entries();
    const auto wanted = expected.Entries();
    // A mismatch in count ends only this helper; the caller goes on to its next case under its own
    // trace.
    ASSERT_EQ(entries.size(), wanted.size());
    EXPECT_TRUE(tape.Problems().empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].reference, wanted[i].reference);
        EXPECT_EQ(entries[i].ascii, wanted[i].ascii);
        // Damage reported on any single entry fails the test, even when its bytes match.
        for (const ContainerProblem& problem : entries[i].problems)
            ADD_FAILURE() << entries[i].reference << ": " << problem.message;
        EXPECT_EQ(tape.Read(entries[i].reference).value->bytes, expected.Read(wanted[i].reference).value->bytes);
    }
}

std::unique_ptr<Container> Opened(const Bytes& wave)
{
    // The thrown error is reported by the test framework as a failure carrying the reader's
    // message.
    auto opened = OpenRecording(wave);
    if (!opened)
        throw std::runtime_error(opened.error);
    return std::move(*opened.value);
}

// A tape of a tokenised program of four blocks and an Ascii one.
Bytes TwoProgramTape()
{
    return TapeOf({{"TOKENS", Tokenised(40)}, {"TEXT", AsciiListing("10 PRINT \"HELLO\"\r20 GOTO 10\r")}});
}

// Renders the bytes and pauses of a tape as a worn deck plays them: noise throughout, mains hum and a drift
// of the zero line in the pauses, junk before the first leader, and a stretched cycle before every full
// block as the Dragon writes it.
class WornDeck : public TapeSink {
public:
    // Before any byte, 40 cycles of random pitch between 400 and 3,399 Hz at half level give the
    // junk the reader must skip.
    explicit WornDeck(int rate) : rate_(rate)
    {
        for (int i = 0; i < 40; ++i)   // junk: cycles of random lengths
            Cycle(400.0 + random_() % 3000, 0.5);
    }
    void Pause() override
    {
        // Flushing first places the pause after every byte queued so far.
        Flush();
        const auto count = static_cast<std::size_t>(0.6 * rate_);
        for (std::size_t i = 0; i < count; ++i)
            samples_.push_back(static_cast<float>(0.25 * std::sin(2 * M_PI * 50 * i / rate_) + 0.1 + Noise()));
        // The next cycle starts its phase from zero at the end of the pause.
        start_ = static_cast<double>(samples_.size());
    }
    // Bytes are queued rather than rendered, so Flush can look four bytes ahead for the run that
    // gets a stretched cycle.
    void Byte(unsigned char value) override { pending_.push_back(value); }
    Samples Take()
    {
        Flush();
        return samples_;
    }

private:
    void Flush()
    {
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            // The stretched cycle goes before the byte that starts the run 55 3C 01 FF; at 1 /
            // 0.0042 Hz it lasts 4.2 ms. All four bytes must be in the same queue, so a run split
            // by a Pause is not matched.
            if (i + 3 < pending_.size() && pending_[i] == 0x55 && pending_[i + 1] == 0x3C && pending_[i + 2] == 0x01 &&
                pending_[i + 3] == 0xFF)
                Cycle(1 / 0.0042, 0.7);
            // Bits go least significant first: a one is a 2,045 Hz cycle and a zero a 1,081 Hz
            // cycle, both at level 0.7.
            for (int b = 0; b < 8; ++b)
                Cycle((pending_[i] >> b) & 1 ? 2045.0 : 1081.0, 0.7);
        }
        pending_.clear();
    }
    void Cycle(double hz, double level)
    {
        // The length stays fractional, and start_ carries the exact end, so rounding never builds
        // up. At 44,100 Hz a 2,045 Hz cycle is 21.56 samples, so cycles get 21 or 22 samples and
        // average 21.56.
        const double length = rate_ / hz;
        const double end = start_ + length;
        for (; static_cast<double>(samples_.size()) < end;)
            samples_.push_back(
                static_cast<float>(level * std::sin(2 * M_PI * (samples_.size() - start_) / length) + Noise()));
        start_ = end;
    }
    float Noise() { return static_cast<float>(noise_(random_)); }

    int rate_;
    double start_ = 0;
    std::vector<unsigned char> pending_;
    Samples samples_;
    // The fixed seed gives the same rendering on every run, so a failure repeats.
    std::mt19937 random_{7};
    // The noise has a standard deviation of 0.03 around zero, against a signal level of 0.7.
    std::normal_distribution<double> noise_{0.0, 0.03};
};

}  // namespace

TEST(RecordingCorpus, EveryRecordingGivesItsFilesByteForByte)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    // Each corpus recording must give the same files, byte for byte, as the cassette image listed
    // beside it.
    for (const RecordedTape& c : RecordedCorpusTapes) {
        const auto recording = OpenRecordingFile(TapeDir() + c.recording);
        ASSERT_TRUE(recording) << recording.error;
        EXPECT_EQ((*recording.value)->Kind(), ContainerKind::Recording);
        ExpectSameFiles(**recording.value, *OpenCassette(FileBytes(TapeDir() + c.sameTape)), c.recording);
    }
}

TEST(RecordingCorpus, RealDragonCaptureWithHumReads)
{
    SKIP_WITHOUT_TAPE_CORPUS();
    const auto recording = OpenRecordingFile(TapeDir() + "dragonpy/helloworld1-origin.wav");
    ASSERT_TRUE(recording) << recording.error;
    const auto entries = (*recording.value)->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "");
    EXPECT_EQ(entries[0].reference, "#1");   // saved without a name
    EXPECT_EQ(entries[0].type, EntryType::BasicProgram);
    EXPECT_FALSE(entries[0].ascii);
    EXPECT_TRUE(entries[0].problems.empty()) << entries[0].problems.front().message;
    const Bytes program = (*recording.value)->Read("#1").value->bytes;
    ASSERT_GT(program.size(), 5u);
    EXPECT_EQ((Bytes{program[0], program[1]}), (Bytes{0x1E, 0x12}));   // first link, from &H1E01, no header
    EXPECT_EQ(program[program.size() - 1], 0);
    EXPECT_EQ(program[program.size() - 2], 0);
}

TEST(RecordingRead, OurRecordingReadsBackInvertedSlowAndFast)
{
    const Bytes tape = TwoProgramTape();
    const auto cassette = OpenCassette(tape);
    // 11,025 Hz 8-bit mono, the one form SamplesOf decodes. The loops below then replay it at
    // three speeds, each plain and inverted.
    const WaveFormat format{11025, 8, 1};
    const Samples samples = SamplesOf(RenderRecording(cassette->Files(), format));
    for (const double speed : {1.0, 0.75, 1.10}) {
        for (const bool inverted : {false, true}) {
            const Bytes wave = WaveOf(Played(samples, speed, inverted), 11025, 8, 1);
            ExpectSameFiles(*Opened(wave), *cassette,
                            "speed " + std::to_string(speed) + (inverted ? ", inverted" : ""));
        }
    }
}

TEST(RecordingRead, WornDeckInEverySampleFormat)
{
    const auto cassette = OpenCassette(TwoProgramTape());
    struct Format {
        int rate, bits, channels;
    };
    // The formats span 8,000 to 96,000 Hz, 8 to 32 bits, and one or two channels. In two-channel
    // files WaveOf writes the second channel at half level.
    for (const Format f : {Format{44100, 16, 2}, Format{8000, 16, 1}, Format{22050, 8, 2}, Format{96000, 24, 1},
                           Format{48000, 32, 2}}) {
        WornDeck deck(f.rate);
        for (const TapeFile& file : cassette->Files())
            EncodeTapeFile(file, deck);
        // The final Pause adds trailing hum after the last block, and Take flushes whatever is
        // still queued.
        deck.Pause();
        const Bytes wave = WaveOf(deck.Take(), f.rate, f.bits, f.channels);
        ExpectSameFiles(*Opened(wave), *cassette,
                        std::to_string(f.rate) + " Hz " + std::to_string(f.bits) + " bits " +
                            std::to_string(f.channels) + " channels");
    }
}

TEST(RecordingRead, CastoolRendersOurTapeAndWeReadItBack)
{
    if (std::system("command -v castool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "castool (Debian package mame-tools) is not installed";
    // The process id in the folder name keeps runs that happen at the same time apart.
    const auto folder = std::filesystem::temp_directory_path() / ("tokenar-castool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string cas = (folder / "our.cas").string();
    const std::string wav = (folder / "out.wav").string();
    const Bytes tape = TwoProgramTape();
    std::ofstream(cas, std::ios::binary).write(reinterpret_cast<const char*>(tape.data()), tape.size());
    // The paths are quoted for the shell; castool is asked for the Color Computer's form.
    const int status = std::system(("castool convert coco '" + cas + "' '" + wav + "' >/dev/null 2>&1").c_str());
    ASSERT_EQ(status, 0);
    const auto recording = OpenRecordingFile(wav);
    // The recording is opened before the folder is removed.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(recording) << recording.error;
    ExpectSameFiles(**recording.value, *OpenCassette(tape), "castool");
}

TEST(RecordingRead, HeadersThatCannotBeReadSayWhy)
{
    const Bytes good = WaveOf(Samples(100, 0.0f), 22050, 16, 1);
    EXPECT_TRUE(LooksLikeRecording(good));
    EXPECT_TRUE(OpenRecording(good));
    struct Case {
        std::string why;
        std::function<void(Bytes&)> change;
    };
    // Each case changes one thing in a valid header. It sets the format code to 3, the bits to 12,
    // the channels to 3, or the rate to 0x0FA0 = 4000; or it breaks the "data" id, or it cuts the
    // file at 30 bytes. Every case must be refused with a non-empty reason.
    const std::vector<Case> cases = {
        {"not RIFF", [](Bytes& w) { w[0] = 'X'; }},
        {"floating-point samples", [](Bytes& w) { w[20] = 3; }},
        {"12-bit samples", [](Bytes& w) { w[34] = 12; }},
        {"three channels", [](Bytes& w) { w[22] = 3; }},
        {"4,000 Hz", [](Bytes& w) { w[24] = 0xA0; w[25] = 0x0F; }},
        {"no data chunk", [](Bytes& w) { w[36] = 'x'; }},
        {"cut inside the format chunk", [](Bytes& w) { w.resize(30); }},
    };
    for (const Case& c : cases) {
        Bytes wave = good;
        c.change(wave);
        const auto opened = OpenRecording(wave);
        EXPECT_FALSE(opened) << c.why;
        EXPECT_FALSE(opened.error.empty()) << c.why;
    }
    // Neither a program nor a cassette image may pass for a recording.
    EXPECT_FALSE(LooksLikeRecording(TokenisedProgram(3)));
    EXPECT_FALSE(LooksLikeRecording(TwoProgramTape()));

    const auto missing = OpenRecordingFile("/nonexistent/tape.wav");
    ASSERT_FALSE(missing);
    // The error for a missing file must name its path.
    EXPECT_NE(missing.error.find("/nonexistent/tape.wav"), std::string::npos);
}

TEST(RecordingRead, DataSizeUnknownOrTooLarge)
{
    const auto cassette = OpenCassette(TwoProgramTape());
    Bytes wave = RenderRecording(cassette->Files(), WaveFormat{});
    Bytes unknown = wave;
    // A data size of 0xFFFFFFFF must read the same as the true size.
    unknown[40] = unknown[41] = unknown[42] = unknown[43] = 0xFF;   // a recorder that never came back
    ExpectSameFiles(*Opened(unknown), *cassette, "size unknown");

    Bytes cut = wave;
    // 22050 / 4 * 2 = 11,024 bytes, a quarter second of 22,050 Hz 16-bit mono. The cut must give
    // exactly one RecordingCutShort problem and leave both files listed.
    cut.resize(cut.size() - 22050 / 4 * 2);   // the final silence partly gone
    const auto opened = Opened(cut);
    ASSERT_EQ(opened->Problems().size(), 1u);
    EXPECT_EQ(opened->Problems()[0].code, "RecordingCutShort");
    EXPECT_EQ(opened->Entries().size(), 2u);
}

TEST(RecordingWrite, ProgramsGoIntoARecordingAndReadBack)
{
    const auto blank = MakeBlankRecording({0, 0, 11025, 8});
    ASSERT_TRUE(blank) << blank.error;
    // Bytes 24 and 25 give 0x2B11 = 11,025 Hz, and byte 34 gives 8 bits, as asked.
    EXPECT_EQ((Bytes{(*blank.value)[24], (*blank.value)[25], (*blank.value)[34]}), (Bytes{0x11, 0x2B, 8}));
    auto recording = Opened(*blank.value);
    EXPECT_TRUE(recording->Entries().empty());

    // Each write returns new bytes, which are reopened before the next write.
    const auto first = recording->Write("TOKENS", Tokenised(40), false);
    ASSERT_TRUE(first) << first.error;
    const auto second = Opened(*first.value)->Write("TEXT", AsciiListing("10 REM A\r20 REM B"), false);
    ASSERT_TRUE(second) << second.error;
    const auto replaced = Opened(*second.value)->Write("TOKENS", Tokenised(5, 'Q'), true);
    ASSERT_TRUE(replaced) << replaced.error;
    // The replacing write keeps the recording's rate and bits.
    EXPECT_EQ((Bytes{(*replaced.value)[24], (*replaced.value)[25], (*replaced.value)[34]}), (Bytes{0x11, 0x2B, 8}));

    const auto result = Opened(*replaced.value);
    // TOKENS keeps its first place after being replaced. The listing written without a final CR
    // reads back with one.
    ExpectSameFiles(*result, *OpenCassette(TapeOf({{"TOKENS", Tokenised(5, 'Q')},
                                                  {"TEXT", AsciiListing("10 REM A\r20 REM B\r")}})),
                    "written");
    // Without replace, a name already on the recording is refused, even for contents of another
    // kind.
    EXPECT_FALSE(result->Write("TEXT", Tokenised(1), false));

    const auto defaults = MakeBlankRecording({});
    ASSERT_TRUE(defaults);
    EXPECT_EQ((Bytes{(*defaults.value)[22], (*defaults.value)[24], (*defaults.value)[25], (*defaults.value)[34]}),
              (Bytes{1, 0x22, 0x56, 16}));   // mono, 22,050 Hz, 16 bits
    // A rate of 4,000 Hz and 12-bit samples are refused when making a blank, as they are when
    // reading.
    EXPECT_FALSE(MakeBlankRecording({0, 0, 4000, 16}));
    EXPECT_FALSE(MakeBlankRecording({0, 0, 22050, 12}));
}

TEST(RecordingWrite, RewritingARecordingGivesACleanImage)
{
    const auto cassette = OpenCassette(TwoProgramTape());
    const auto recording = Opened(RenderRecording(cassette->Files(), WaveFormat{}));
    const auto rewrite = RewriteCassette(*recording);
    ASSERT_TRUE(rewrite);
    EXPECT_TRUE(rewrite.value->problems.empty());
    // The rewrite must give back the exact bytes of the tape the recording was rendered from.
    EXPECT_EQ(rewrite.value->bytes, TwoProgramTape());
}

// A recording cut short names that among the problems of its rewrite, even when every file could be read.
TEST(RecordingWrite, TheRewriteOfACutRecordingReportsTheCut)
{
    const auto cassette = OpenCassette(TwoProgramTape());
    Bytes cut = RenderRecording(cassette->Files(), WaveFormat{});
    cut.resize(cut.size() - 22050 / 4 * 2);   // the final silence partly gone
    const auto rewrite = RewriteCassette(*Opened(cut));
    ASSERT_TRUE(rewrite);
    ASSERT_EQ(rewrite.value->problems.size(), 1u);
    EXPECT_EQ(rewrite.value->problems[0].code, "RecordingCutShort");
    // The cut costs only trailing silence, so the rewritten bytes are still exactly the original
    // tape.
    EXPECT_EQ(rewrite.value->bytes, TwoProgramTape());
}
