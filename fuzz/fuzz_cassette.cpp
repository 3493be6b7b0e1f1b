// Fuzz target of the `.cas` tape reader and writer: the input is read as a tape image bit by bit, every listed
// file is read, a program is written into it and the tape is rewritten clean.
#include "cassette.h"
#include "fuzz_support.h"
#include "parse_intermediate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using fuzzing::Require;
using Bytes = std::vector<unsigned char>;

void CheckListing(const Container& tape)
{
    for (const ContainerEntry& entry : tape.Entries()) {
        const auto read = tape.Read(entry.reference);
        Require(static_cast<bool>(read), "a listed file can be read by its reference");
        Require(read.value->bytes.size() == entry.size, "reading gives the listed size");
        Require(read.value->problems.size() == entry.problems.size(), "reading gives the listed problems");
    }
}

// A tokenised program with its header, made from the input.
Bytes ProgramOf(const Bytes& input)
{
    const std::size_t size = std::min<std::size_t>(input.size(), 700);
    Bytes program = {0xFF, static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    program.insert(program.end(), input.begin(), input.begin() + size);
    return program;
}

// What reading the program back gives: its lines as the tape holds them when their links hold together,
// otherwise the program with its header.
Bytes AsTapeReadsIt(const Bytes& program)
{
    const Bytes lines(program.begin() + 3, program.end());
    return intermediate::IsBareProgram(lines.data(), lines.size()) ? lines : program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    RecogniseCassette(input);
    const auto tape = OpenCassette(input);
    CheckListing(*tape);

    const auto written = tape->Write("FUZZ", {ProgramOf(input), false}, true);
    Require(written || !written.error.empty(), "a refused write says why");
    if (written) {
        const auto reopened = OpenCassette(*written.value);
        CheckListing(*reopened);
        Require(reopened->Read("FUZZ").value->bytes == AsTapeReadsIt(ProgramOf(input)),
                "a written program reads back");
    }

    const auto rewrite = RewriteCassette(*tape);
    Require(static_cast<bool>(rewrite), "a tape can be rewritten");
    const auto clean = OpenCassette(rewrite.value->bytes);
    const auto before = tape->Files();
    const auto after = clean->Files();
    Require(before.size() == after.size(), "rewriting keeps every file");
    for (std::size_t i = 0; i < before.size(); ++i)
        Require(ReadTapeFile(before[i]).bytes == ReadTapeFile(after[i]).bytes, "rewriting keeps every byte read");
    return 0;
}
