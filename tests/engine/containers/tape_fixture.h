// What the tape tests share: files of the outside corpus's tape folder, programs made here, a tape made of them.
#pragma once

#include "cassette.h"
#include "outside_corpus.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <iterator>
#include <string>
#include <vector>

namespace tapetest {

using Bytes = std::vector<unsigned char>;

inline Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string TapeDir()
{
    return outside_corpus::Dir() + "../tape/";
}

// Why the tape folder of the outside corpus cannot be used, naming it; empty when it is there.
inline std::string TapeCorpusAbsence()
{
    if (!outside_corpus::Present())
        return outside_corpus::Absence();
    std::error_code ignored;
    if (!std::filesystem::is_directory(TapeDir(), ignored))
        return "outside corpus of tapes not found: " + TapeDir();
    return {};
}

// A tokenised program with its FF + length header: `lines` lines of BASIC with links from &H2601, each 20 bytes.
inline Bytes TokenisedProgram(int lines, unsigned char filler = 'A')
{
    Bytes program;
    unsigned address = 0x2601;
    for (int i = 0; i < lines; ++i) {
        address += 20;
        const unsigned number = 10 * (i + 1);
        program.insert(program.end(), {static_cast<unsigned char>(address >> 8), static_cast<unsigned char>(address),
                                       static_cast<unsigned char>(number >> 8), static_cast<unsigned char>(number),
                                       0x87, ' ', '"'});
        for (int k = 0; k < 11; ++k)
            program.push_back(static_cast<unsigned char>(filler + (i + k) % 26));
        program.insert(program.end(), {'"', 0});
    }
    program.insert(program.end(), {0, 0});
    program.insert(program.begin(),
                   {0xFF, static_cast<unsigned char>(program.size() >> 8), static_cast<unsigned char>(program.size())});
    return program;
}

// The program lines of a tokenised program without its header, as a tape holds them and reading gives them.
inline Bytes TapeLines(const Bytes& program)
{
    return Bytes(program.begin() + 3, program.end());
}

inline StoredProgram Tokenised(int lines, unsigned char filler = 'A')
{
    return {TokenisedProgram(lines, filler), false};
}

inline StoredProgram AsciiListing(const std::string& text)
{
    return {Bytes(text.begin(), text.end()), true};
}

// `programs` written one after another onto a blank `.cas` image.
inline Bytes TapeOf(const std::vector<std::pair<std::string, StoredProgram>>& programs)
{
    Bytes tape;
    for (const auto& [name, program] : programs) {
        auto written = OpenCassette(tape)->Write(name, program, false);
        if (!written)
            throw std::runtime_error(written.error);
        tape = *written.value;
    }
    return tape;
}

// A recording of the tape folder and the `.cas` image of the same tape.
struct RecordedTape {
    std::string recording;
    std::string sameTape;
};

inline const std::vector<RecordedTape> RecordedCorpusTapes = {
    {"mine-two.wav", "mine-two.cas"},
    {"mine-two-inv-11k.wav", "mine-two.cas"},   // inverted, 11,025 Hz, 1,094 / 2,021 Hz
    {"cecb-getput.wav", "mine-getput.cas"},
    {"castool-mine-getput.wav", "mine-getput.cas"},   // 96,000 Hz, 1,200 / 2,400 Hz
};

}  // namespace tapetest

// Ends the test as skipped, with the reason, when the tapes of the outside corpus are not there.
#define SKIP_WITHOUT_TAPE_CORPUS()                                     \
    do {                                                               \
        if (const std::string absent = tapetest::TapeCorpusAbsence(); !absent.empty()) \
            GTEST_SKIP() << absent;                                    \
    } while (false)
