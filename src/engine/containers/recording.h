// Recordings of tapes (`.wav`, PCM of 8, 16, 24 or 32 bits, mono or stereo, 8,000 to 96,000 Hz) as
// containers: read by streaming the sound through the demodulator, written by rendering the tape as sound.
#pragma once

#include "cassette.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The sample format of a recording.
struct WaveFormat {
    int sampleRate = 22050;
    int bitsPerSample = 16;
    int channels = 1;
};

// The sample formats read and written.
constexpr int MinSampleRate = 8000;
constexpr int MaxSampleRate = 96000;
bool IsSupportedSampleBits(int bits);

// Whether the first bytes of a file are a RIFF/WAVE header.
bool LooksLikeRecording(const std::vector<unsigned char>& firstBytes);

// A recording as a tape: the files its sound holds, read as from a `.cas` image. Writing renders the whole
// tape again as sound, mono, at the recording's own sample rate and sample size, every file written clean.
class Recording : public Cassette {
public:
    Recording(TapeBits bits, WaveFormat format);

    ContainerKind Kind() const override { return ContainerKind::Recording; }
    const WaveFormat& Format() const { return format_; }

protected:
    std::vector<unsigned char> Render(const std::vector<TapeFile>& files, std::size_t stored,
                                      bool replacing) const override;
    ContainerResult<std::unique_ptr<Cassette>> Reread(const std::vector<unsigned char>& bytes) const override;

private:
    WaveFormat format_;
};

// A recording read from a file, streamed: the whole file is never held in memory.
ContainerResult<std::unique_ptr<Container>> OpenRecordingFile(const std::string& path);
// The same from bytes in memory.
ContainerResult<std::unique_ptr<Container>> OpenRecording(const std::vector<unsigned char>& bytes);
// A recording of a blank tape: half a second of silence, 22,050 Hz 16-bit mono unless `options` choose.
ContainerResult<std::vector<unsigned char>> MakeBlankRecording(const BlankOptions& options);
// The files of a tape as a `.wav` recording (mono): a pause and a full leader wherever the machine restarts the
// motor, the ROM's own tones.
std::vector<unsigned char> RenderRecording(const std::vector<TapeFile>& files, const WaveFormat& format);
