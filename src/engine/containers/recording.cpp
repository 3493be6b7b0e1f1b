// Reading `.wav` recordings of tapes in pieces through the demodulator, and rendering tapes as sound.
#include "recording.h"

#include "cassette_layout.h"
#include "demodulator.h"
#include "translate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

namespace {

// RIFF/WAVE layout: "RIFF", size (32-bit little-endian), "WAVE", then chunks of an id (4 bytes), a size
// (32-bit little-endian) and the data, padded to an even length. "fmt " holds: format tag (2: 1 = PCM,
// FFFE = extensible, whose sub-format GUID begins with 01 00 for PCM), channels (2), sample rate (4), bytes
// a second (4), block align (2), bits per sample (2), and for the extensible form 8 more bytes before the
// sub-format at offset 24. "data" holds the frames.
constexpr std::size_t RiffHeaderSize = 12;
constexpr std::size_t ChunkHeaderSize = 8;
constexpr unsigned PcmTag = 1;
constexpr unsigned ExtensibleTag = 0xFFFE;
constexpr std::size_t ExtensibleSubFormatOffset = 24;
// Bytes read from the recording per step, rounded down to whole frames in Demodulate, so that a
// long recording is streamed without holding all its samples at once.
constexpr std::size_t ReadPiece = 1 << 20;

// Two bytes, low byte first: for example 44 AC gives 0xAC44, which is 44,100.
unsigned Little16(const unsigned char* at)
{
    return at[0] | at[1] << 8;
}

std::uint32_t Little32(const unsigned char* at)
{
    // The top byte is widened to 32 bits before its shift, so a byte of 0x80 or more cannot shift
    // into the sign of a plain int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Appends the low `bytes` bytes of `value`, low byte first, and drops the higher ones; a negative
// sample cast to 32 bits thus comes out as its two's complement in 2, 3 or 4 bytes.
void PutLittle(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Reads `size` bytes at `offset` into `into`; the number read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t size)>;

// What ReadLayout finds: `dataOffset` is the file offset of the first frame, `dataSize` the bytes
// of frames to stream, and `cutShort` marks a data chunk whose stated size is more than the file
// holds.
struct WaveLayout {
    WaveFormat format;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
    bool cutShort = false;
};

// Gives the message for the first check that fails, or an empty string when the format is read;
// the same checks limit new recordings through ChosenFormat.
std::string FormatError(const WaveFormat& format)
{
    if (format.channels < 1 || format.channels > 2)
        return FillIn(_("The recording has %s channels; only mono and stereo are read."),
                      {std::to_string(format.channels)});
    if (!IsSupportedSampleBits(format.bitsPerSample))
        return FillIn(_("The recording has samples of %s bits; only 8, 16, 24 and 32 bits are read."),
                      {std::to_string(format.bitsPerSample)});
    if (format.sampleRate < MinSampleRate || format.sampleRate > MaxSampleRate)
        return FillIn(_("The recording has %s samples a second; only 8,000 to 96,000 are read."),
                      {std::to_string(format.sampleRate)});
    return {};
}

ContainerResult<WaveLayout> ReadLayout(const ReadAt& read, std::uint64_t fileSize)
{
    // One buffer serves for the RIFF header, each chunk header and the format chunk; the format
    // chunk is read only up to 40 bytes, enough for the extensible sub-format at offset 24.
    unsigned char header[40];
    if (read(0, header, RiffHeaderSize) < RiffHeaderSize || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return ContainerResult<WaveLayout>::Failure(_("The file is not a WAVE recording."));
    WaveLayout layout;
    bool formatSeen = false;
    std::uint64_t at = RiffHeaderSize;
    // Walks the chunks in file order until one's header no longer fits in the file; chunks other
    // than "fmt " and "data" are stepped over unread.
    while (at + ChunkHeaderSize <= fileSize && read(at, header, ChunkHeaderSize) == ChunkHeaderSize) {
        const std::uint32_t size = Little32(header + 4);
        const std::uint64_t body = at + ChunkHeaderSize;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            const std::size_t got = read(body, header, std::min<std::size_t>(size, sizeof header));
            // The 16 bytes of a plain PCM format chunk hold every field read below, the last being
            // bits per sample at offset 14.
            if (got < 16)
                return ContainerResult<WaveLayout>::Failure(_("The recording's format chunk is cut short."));
            const unsigned tag = Little16(header);
            const bool pcm = tag == PcmTag || (tag == ExtensibleTag && got >= ExtensibleSubFormatOffset + 2 &&
                                               Little16(header + ExtensibleSubFormatOffset) == PcmTag);
            if (!pcm)
                return ContainerResult<WaveLayout>::Failure(
                    _("The recording is not stored as plain PCM samples, the only form read."));
            layout.format.channels = static_cast<int>(Little16(header + 2));
            layout.format.sampleRate = static_cast<int>(Little32(header + 4));
            layout.format.bitsPerSample = static_cast<int>(Little16(header + 14));
            formatSeen = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // The format must come first: the walk ends at the data chunk, so a format chunk after
            // it would never be seen.
            if (!formatSeen)
                return ContainerResult<WaveLayout>::Failure(_("The recording has no format chunk before its samples."));
            const std::string error = FormatError(layout.format);
            if (!error.empty())
                return ContainerResult<WaveLayout>::Failure(error);
            layout.dataOffset = body;
            // The chunk header fitted in the file, so `body` is at most `fileSize` and this cannot
            // wrap below zero.
            const std::uint64_t present = fileSize - body;
            // Recorders that could not come back to fill in the size leave 0 or FFFFFFFF: the rest of the file.
            const bool unknown = size == 0 || size == 0xFFFFFFFFu;
            // For example, a stated size of 1,000 with 600 bytes left gives a data size of 600,
            // and `cutShort` is then set.
            layout.dataSize = unknown ? present : std::min<std::uint64_t>(size, present);
            layout.cutShort = !unknown && size > present;
            return {layout, {}};
        }
        // Chunks are padded to an even length: a chunk of 5 bytes puts the next chunk header 6
        // bytes after its body.
        at = body + size + (size & 1);
    }
    // Reached also when a chunk header cannot be read in full before any data chunk.
    return ContainerResult<WaveLayout>::Failure(_("The recording holds no samples (no data chunk)."));
}

// One sample of `Bits` bits at `at` as a value from -1 to 1.
template <int Bits>
float SampleAt(const unsigned char* at)
{
    // Eight-bit samples are unsigned around 128, so 0 gives -1 and 255 gives 127/128. The 24-bit
    // sample is shifted into the top of 32 bits, so that its sign comes from bit 23, and is then
    // scaled as a 32-bit sample.
    if constexpr (Bits == 8)
        return (static_cast<int>(at[0]) - 128) / 128.0f;
    else if constexpr (Bits == 16)
        return static_cast<std::int16_t>(Little16(at)) / 32768.0f;
    else if constexpr (Bits == 24)
        return static_cast<std::int32_t>(at[0] << 8 | at[1] << 16 | static_cast<std::uint32_t>(at[2]) << 24) /
               2147483648.0f;
    else
        return static_cast<std::int32_t>(Little32(at)) / 2147483648.0f;
}

// The frames of a piece as mono samples, the channels mixed.
template <int Bits>
void MixFrames(const unsigned char* frames, std::size_t count, int channels, float* mono)
{
    // Each channel counts equally: a stereo frame of 0.5 and -0.5 mixes to 0.
    constexpr int sampleBytes = Bits / 8;
    const float share = 1.0f / channels;
    for (std::size_t f = 0; f < count; ++f, frames += sampleBytes * channels) {
        float sum = SampleAt<Bits>(frames);
        for (int c = 1; c < channels; ++c)
            sum += SampleAt<Bits>(frames + c * sampleBytes);
        mono[f] = sum * share;
    }
}

// Streams the samples through the demodulator, a piece at a time, the channels mixed.
void Demodulate(const ReadAt& read, const WaveLayout& layout, Demodulator& demodulator)
{
    const int bits = layout.format.bitsPerSample;
    const int channels = layout.format.channels;
    // For example, 24-bit stereo has 6-byte frames, so a piece is 1,048,572 bytes, 174,762 whole
    // frames.
    const std::size_t frameBytes = static_cast<std::size_t>(bits / 8) * channels;
    const std::size_t pieceBytes = ReadPiece / frameBytes * frameBytes;
    std::vector<unsigned char> piece(pieceBytes);
    std::vector<float> mono(pieceBytes / frameBytes);
    // A trailing part of a frame at the end of the data is never fed.
    for (std::uint64_t done = 0; done + frameBytes <= layout.dataSize;) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(pieceBytes, layout.dataSize - done));
        // The bytes read are rounded down to whole frames; a read that yields no whole frame ends
        // the stream early, as when the file is shorter than the layout found.
        const std::size_t got = read(layout.dataOffset + done, piece.data(), wanted) / frameBytes * frameBytes;
        if (got == 0)
            break;
        const std::size_t frames = got / frameBytes;
        switch (bits) {
        case 8: MixFrames<8>(piece.data(), frames, channels, mono.data()); break;
        case 16: MixFrames<16>(piece.data(), frames, channels, mono.data()); break;
        case 24: MixFrames<24>(piece.data(), frames, channels, mono.data()); break;
        default: MixFrames<32>(piece.data(), frames, channels, mono.data()); break;
        }
        demodulator.Feed(mono.data(), frames);
        done += got;
    }
}

// Counts the blocks whose checksum came out right; each polarity is judged by this count.
std::size_t GoodBlocks(const std::vector<TapeBlock>& blocks)
{
    return static_cast<std::size_t>(
        std::count_if(blocks.begin(), blocks.end(), [](const TapeBlock& block) { return block.checksumGood; }));
}

ContainerResult<std::unique_ptr<Recording>> OpenWith(const ReadAt& read, std::uint64_t fileSize)
{
    const auto layout = ReadLayout(read, fileSize);
    if (!layout)
        return ContainerResult<std::unique_ptr<Recording>>::Failure(layout.error);
    // One pass over the samples gives the demodulator's bits for both polarities, each of which is
    // then searched for blocks.
    Demodulator demodulator(layout.value->format.sampleRate);
    Demodulate(read, *layout.value, demodulator);
    // The polarity that gives more good blocks is the one the tape was written in; rising crossings on a tie.
    const bool inverted = GoodBlocks(FindTapeBlocks(demodulator.FallingBits())) >
                          GoodBlocks(FindTapeBlocks(demodulator.RisingBits()));
    // The chosen bits are moved out of the demodulator, which is not used again.
    TapeBits& bits = inverted ? demodulator.FallingBits() : demodulator.RisingBits();
    auto recording = std::make_unique<Recording>(std::move(bits), layout.value->format);
    if (layout.value->cutShort)
        recording->AddProblem({"RecordingCutShort",
                               _("The recording is cut short: its samples end before the length its header gives.")});
    return {std::move(recording), {}};
}

ContainerResult<std::unique_ptr<Recording>> RecordingOfBytes(const std::vector<unsigned char>& bytes)
{
    // Reads clamped to the bytes held: an offset at or past the end reads nothing, and a read
    // across the end gives only the bytes before it.
    const ReadAt read = [&bytes](std::uint64_t offset, unsigned char* into, std::size_t size) -> std::size_t {
        if (offset >= bytes.size())
            return 0;
        const std::size_t count = std::min<std::uint64_t>(size, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, count);
        return count;
    };
    return OpenWith(read, bytes.size());
}

// A recording opened as the more general kind of object `To`.
template <typename To>
ContainerResult<std::unique_ptr<To>> Widened(ContainerResult<std::unique_ptr<Recording>> opened)
{
    // A failure keeps its message; a success hands the same object on as a pointer to its base
    // class.
    if (!opened)
        return ContainerResult<std::unique_ptr<To>>::Failure(opened.error);
    return {std::unique_ptr<To>(std::move(*opened.value)), {}};
}

// Renders bytes as one sine cycle per bit, starting at a rising zero crossing, and pauses as silence.
class WaveSink : public TapeSink {
public:
    // `written_` counts the samples made so far; `cycleStart_` is the sample position, possibly
    // fractional, where the current cycle begins, so that cycles whose length is not a whole
    // number of samples do not drift.
    explicit WaveSink(const WaveFormat& format) : format_(format) {}

    void Pause() override { Silence(tape::PauseSeconds); }
    void Byte(unsigned char value) override
    {
        for (int i = 0; i < 8; ++i)
            Cycle((value >> i) & 1 ? tape::OneToneHz : tape::ZeroToneHz);
    }
    // After the zeros the next cycle starts at the first sample still to be written, and so begins
    // with a zero crossing.
    void Silence(double seconds)
    {
        const auto count = static_cast<std::size_t>(std::lround(seconds * format_.sampleRate));
        for (std::size_t i = 0; i < count; ++i)
            Sample(0);
        cycleStart_ = static_cast<double>(written_);
    }
    // Builds the 44-byte header of a one-channel PCM file whatever `format_.channels` holds: the
    // RIFF size is 36 (4 for "WAVE", 24 for the format chunk, 8 for the data header) plus the
    // samples and their pad byte, and both the block align and the bytes per second count one
    // channel.
    std::vector<unsigned char> TakeWave()
    {
        std::vector<unsigned char> wave;
        const int sampleBytes = format_.bitsPerSample / 8;
        const auto dataSize = static_cast<std::uint32_t>(samples_.size());
        wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
        PutLittle(wave, 36 + dataSize + (dataSize & 1), 4);
        wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLittle(wave, 16, 4);
        PutLittle(wave, PcmTag, 2);
        PutLittle(wave, 1, 2);
        PutLittle(wave, static_cast<std::uint32_t>(format_.sampleRate), 4);
        PutLittle(wave, static_cast<std::uint32_t>(format_.sampleRate * sampleBytes), 4);
        PutLittle(wave, static_cast<std::uint32_t>(sampleBytes), 2);
        PutLittle(wave, static_cast<std::uint32_t>(format_.bitsPerSample), 2);
        wave.insert(wave.end(), {'d', 'a', 't', 'a'});
        PutLittle(wave, dataSize, 4);
        wave.insert(wave.end(), samples_.begin(), samples_.end());
        if (dataSize & 1)
            wave.push_back(0);
        return wave;
    }

private:
    // A cycle is sampleRate / hz samples long, for example 22.05 at 22,050 Hz for a 1,000 Hz tone;
    // samples are made until `written_` passes the end, each at its phase from `cycleStart_`.
    void Cycle(double hz)
    {
        const double length = format_.sampleRate / hz;
        const double end = cycleStart_ + length;
        for (; static_cast<double>(written_) < end; )
            Sample(std::sin(2 * M_PI * (static_cast<double>(written_) - cycleStart_) / length));
        cycleStart_ = end;
    }
    // Eight-bit samples are stored unsigned around 128, the others signed: at 16 bits a value of 1
    // becomes 0.7 * 32,767, which rounds to 22,937.
    void Sample(double value)
    {
        const double level = value * Amplitude;
        switch (format_.bitsPerSample) {
        case 8: samples_.push_back(static_cast<unsigned char>(std::lround(128 + level * 127))); break;
        case 16: PutLittle(samples_, static_cast<std::uint32_t>(std::lround(level * 32767)), 2); break;
        case 24: PutLittle(samples_, static_cast<std::uint32_t>(std::lround(level * 8388607)), 3); break;
        default: PutLittle(samples_, static_cast<std::uint32_t>(std::llround(level * 2147483647.0)), 4); break;
        }
        ++written_;
    }

    // The scale of every sample, below full level.
    static constexpr double Amplitude = 0.7;
    WaveFormat format_;
    std::vector<unsigned char> samples_;
    std::size_t written_ = 0;
    double cycleStart_ = 0;
};

// A zero in the options keeps the default of 22,050 Hz or 16 bits; the channels stay at one, and
// the result passes the same checks as a recording that is read.
ContainerResult<WaveFormat> ChosenFormat(const BlankOptions& options)
{
    WaveFormat format;
    if (options.sampleRate != 0)
        format.sampleRate = options.sampleRate;
    if (options.bitsPerSample != 0)
        format.bitsPerSample = options.bitsPerSample;
    const std::string error = FormatError(format);
    if (!error.empty())
        return ContainerResult<WaveFormat>::Failure(error);
    return {format, {}};
}

}  // namespace

bool IsSupportedSampleBits(int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Only the 12-byte RIFF/WAVE header is checked; the registry decides by it whether to open the
// file as a recording.
bool LooksLikeRecording(const std::vector<unsigned char>& firstBytes)
{
    return firstBytes.size() >= RiffHeaderSize && std::memcmp(firstBytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(firstBytes.data() + 8, "WAVE", 4) == 0;
}

Recording::Recording(TapeBits bits, WaveFormat format) : Cassette(std::move(bits)), format_(format)
{
}

// The final silence follows the last file; with no files it is the whole recording, which is how a
// blank one is made.
std::vector<unsigned char> RenderRecording(const std::vector<TapeFile>& files, const WaveFormat& format)
{
    WaveSink sink(format);
    for (const TapeFile& file : files)
        EncodeTapeFile(file, sink);
    sink.Silence(tape::FinalSilenceSeconds);
    return sink.TakeWave();
}

// The counts of stored and replaced files are not used: the whole tape is rendered again, mono, at
// this recording's sample rate and sample size.
std::vector<unsigned char> Recording::Render(const std::vector<TapeFile>& files, std::size_t, bool) const
{
    WaveFormat mono = format_;
    mono.channels = 1;
    return RenderRecording(files, mono);
}

// The rendered bytes are opened again as a recording, so the new sound is demodulated once more.
ContainerResult<std::unique_ptr<Cassette>> Recording::Reread(const std::vector<unsigned char>& bytes) const
{
    return Widened<Cassette>(RecordingOfBytes(bytes));
}

ContainerResult<std::unique_ptr<Container>> OpenRecording(const std::vector<unsigned char>& bytes)
{
    return Widened<Container>(RecordingOfBytes(bytes));
}

ContainerResult<std::unique_ptr<Container>> OpenRecordingFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ContainerResult<std::unique_ptr<Container>>::Failure(
            FillIn(_("Cannot open the recording %s."), {path}));
    // The file's size comes from the end position and bounds the chunk walk in ReadLayout.
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(file.tellg());
    const ReadAt read = [&file](std::uint64_t offset, unsigned char* into, std::size_t count) -> std::size_t {
        // A read that reached the end of the file sets the stream's error flags, and they are
        // cleared so that the next seek and read can work.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(file.gcount());
    };
    // The stream is captured by reference and is needed only while OpenWith runs, since all the
    // demodulation happens inside it.
    auto opened = Widened<Container>(OpenWith(read, size));
    if (!opened)
        opened.error = FillIn(_("%s: %s"), {path, opened.error});
    return opened;
}

ContainerResult<std::vector<unsigned char>> MakeBlankRecording(const BlankOptions& options)
{
    // A format the checks reject is returned as a failure and nothing is rendered.
    const auto format = ChosenFormat(options);
    if (!format)
        return ContainerResult<std::vector<unsigned char>>::Failure(format.error);
    return {RenderRecording({}, *format.value), {}};
}
