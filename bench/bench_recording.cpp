// Benchmark of listing a long tape recording: writes a recording of the chosen length (44.1 kHz, 16-bit
// stereo: noise with a few programs spread over it) into a temporary folder, then lists it in a child process
// and reports the time and the child's peak memory.
#include "cassette.h"
#include "recording.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

// The sample rate is used both for the recording written here and for rendering each program
// alone, so the rendered samples can be added to the noise one for one.
constexpr int Rate = 44100;
constexpr int Programs = 4;

// A tokenised program of `lines` lines with its FF + length header.
Bytes Program(int lines, unsigned char filler)
{
    Bytes body;
    for (int i = 0; i < lines; ++i) {
        const unsigned link = 0x2601 + 16 * (i + 1);
        const unsigned number = 10 * (i + 1);
        body.insert(body.end(), {static_cast<unsigned char>(link >> 8), static_cast<unsigned char>(link),
                                 static_cast<unsigned char>(number >> 8), static_cast<unsigned char>(number), 0x87,
                                 ' ', '"'});
        // The seven letters cycle A to Z with the line index, so neighbouring lines differ.
        body.insert(body.end(), 7, static_cast<unsigned char>(filler + i % 26));
        body.insert(body.end(), {'"', 0});
    }
    // A zero link ends the program.
    body.insert(body.end(), {0, 0});
    // The length counts the lines and end marker but not the three header bytes: 100 lines give
    // 1602 bytes, &H0642.
    body.insert(body.begin(), {0xFF, static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size())});
    return body;
}

// The samples (16-bit mono, after the 44-byte header) of each program rendered alone.
std::vector<std::vector<std::int16_t>> RenderedPrograms()
{
    std::vector<std::vector<std::int16_t>> rendered;
    // Programs of 100, 150, 200 and 250 lines give renderings of different lengths.
    for (int p = 0; p < Programs; ++p) {
        const auto blank = MakeBlankRecording({0, 0, Rate, 16});
        const auto recording = OpenRecording(*blank.value);
        const auto wave = (*recording.value)->Write("PROG" + std::to_string(p), {Program(100 + 50 * p, 'A'), false},
                                                    false);
        std::vector<std::int16_t> samples;
        // Samples are read little-endian, two bytes at a time, and a trailing odd byte is dropped.
        for (std::size_t at = 44; at + 1 < wave.value->size(); at += 2)
            samples.push_back(static_cast<std::int16_t>((*wave.value)[at] | (*wave.value)[at + 1] << 8));
        rendered.push_back(std::move(samples));
    }
    return rendered;
}

// Writes the low `bytes` bytes of `value`, least significant first, as the WAV header needs.
void Put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

// Writes the recording piece by piece: low noise throughout, the programs at evenly spread places.
void WriteRecording(const std::string& path, double minutes)
{
    const auto programs = RenderedPrograms();
    const auto frames = static_cast<std::uint64_t>(minutes * 60 * Rate);
    // Four bytes per frame, two channels of 16 bits: 60 minutes give 158,760,000 frames and
    // 635,040,000 data bytes, so the RIFF size still fits in 32 bits.
    const std::uint64_t dataSize = frames * 4;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put(out, static_cast<std::uint32_t>(36 + dataSize), 4);
    out.write("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, PCM, 2 channels, the rate, 176,400 bytes a second, 4-byte
    // frames, 16 bits.
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, Rate, 4);
    Put(out, Rate * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, static_cast<std::uint32_t>(dataSize), 4);

    std::uint32_t noise = 12345;
    std::vector<std::int16_t> piece;
    // Program p starts at the first frame of the p-th quarter of the recording.
    const std::uint64_t spacing = frames / Programs;
    for (std::uint64_t frame = 0; frame < frames;) {
        piece.clear();
        // Writing 65,536 frames at a time keeps memory to one piece, however long the recording
        // is.
        const std::uint64_t end = std::min(frames, frame + 65536);
        for (; frame < end; ++frame) {
            noise = noise * 1664525u + 1013904223u;
            // The top eight bits of the generator give noise from -128 to 127.
            int value = static_cast<int>(noise >> 24) - 128;   // about -42 dB
            const std::uint64_t slot = frame / spacing;
            const std::uint64_t offset = frame % spacing;
            // Frames after the last quarter fall in slot 4 or later, which holds no program.
            if (slot < programs.size() && offset < programs[slot].size())
                value += programs[slot][offset];
            // The sum is clamped to the 16-bit range and written to both channels.
            const auto sample = static_cast<std::int16_t>(std::max(-32768, std::min(32767, value)));
            piece.push_back(sample);
            piece.push_back(sample);
        }
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size() * 2));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60;
    const auto folder = std::filesystem::temp_directory_path() / ("tokenar-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "long.wav").string();
    WriteRecording(path, minutes);
    const auto size = std::filesystem::file_size(path);

    // Listing runs in a child process so that wait4 reports that process's CPU time and peak
    // memory rather than the parent's.
    const pid_t child = fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        const auto recording = OpenRecordingFile(path);
        if (!recording) {
            std::fprintf(stderr, "%s\n", recording.error.c_str());
            _exit(2);
        }
        const auto entries = (*recording.value)->Entries();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::size_t clean = 0;
        for (const ContainerEntry& entry : entries)
            clean += entry.problems.empty() ? 1 : 0;
        std::printf("listed %zu files (%zu undamaged, %d placed) in %.2f s\n", entries.size(), clean, Programs, seconds);
        // _exit skips the stdio flush, so the report is flushed first.
        std::fflush(stdout);
        // Success means exactly the four placed programs were listed without problems.
        _exit(clean == Programs ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("recording: %.1f minutes, 44,100 Hz 16-bit stereo, %.0f MB; the listing used %.2f s of CPU time "
                "and a peak memory of %.1f MB\n",
                minutes, size / 1e6, cpu, usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(folder);
    // A child ended by a signal counts as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
