// Fuzz target of the recording reader and the demodulator. An input that starts as a RIFF file is read as it
// is (headers); any other input is read as the samples of a recording whose format its first byte chooses.
#include "fuzz_support.h"
#include "recording.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using fuzzing::Require;
using Bytes = std::vector<unsigned char>;

void Put(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The input after its first byte as the samples of a recording: the first byte picks the sample size, the
// channels and the rate.
Bytes WaveAround(const Bytes& input)
{
    static const int rates[] = {8000, 11025, 22050, 44100};
    const unsigned choice = input.empty() ? 0 : input[0];
    const int bits = 8 * (1 + (choice & 3));
    const int channels = 1 + ((choice >> 2) & 1);
    const int rate = rates[(choice >> 3) & 3];
    const std::uint32_t dataSize = input.empty() ? 0 : static_cast<std::uint32_t>(input.size() - 1);
    Bytes wave = {'R', 'I', 'F', 'F'};
    Put(wave, 36 + dataSize, 4);
    wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0});
    Put(wave, static_cast<std::uint32_t>(channels), 2);
    Put(wave, static_cast<std::uint32_t>(rate), 4);
    Put(wave, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    Put(wave, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(wave, static_cast<std::uint32_t>(bits), 2);
    wave.insert(wave.end(), {'d', 'a', 't', 'a'});
    Put(wave, dataSize, 4);
    if (!input.empty())
        wave.insert(wave.end(), input.begin() + 1, input.end());
    return wave;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    const Bytes wave = LooksLikeRecording(input) ? input : WaveAround(input);
    const auto opened = OpenRecording(wave);
    if (!opened) {
        Require(!opened.error.empty(), "a refused recording says why");
        return 0;
    }
    const Container& tape = **opened.value;
    Require(tape.Kind() == ContainerKind::Recording, "a recording is listed as one");
    for (const ContainerEntry& entry : tape.Entries()) {
        const auto read = tape.Read(entry.reference);
        Require(static_cast<bool>(read), "a listed file can be read by its reference");
        Require(read.value->bytes.size() == entry.size, "reading gives the listed size");
    }
    return 0;
}
