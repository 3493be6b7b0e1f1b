// Fuzz target of the DragonDOS disk reader and writer. The input is recognised as a whole image where it is
// one, and is always laid over a blank 40-track single-sided VDK image from its directory track on, so that
// small inputs reach the allocation bitmap, the entries and their continuation chains.
#include "dragondos.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const std::size_t DirectoryOffset = 12 + 20 * 18 * 256;   // VDK header, then track 20
const std::size_t MostWritten = 3 * 256 * 18 + 7;

void Require(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "Broken promise: %s\n", promise);
        std::abort();
    }
}

// Writes `name` and checks the result independently of the writer's own check.
void CheckWrite(const Container& disk, const std::string& name, const Bytes& data, bool replace)
{
    const auto written = disk.Write(name, {data, true}, replace);
    if (!written) {
        Require(!written.error.empty(), "a refused write says why");
        return;
    }
    const auto reopened = RecogniseDragonDosDisk(*written.value);
    Require(reopened != nullptr, "a written disk is recognised");
    const auto readBack = reopened->Read(name);
    Require(readBack && readBack.value->bytes == data, "a written file reads back byte for byte");
    for (const ContainerEntry& entry : disk.Entries()) {
        if (entry.reference == name || !entry.problems.empty())
            continue;
        const auto before = disk.Read(entry.reference);
        const auto after = reopened->Read(entry.reference);
        Require(after && after.value->bytes == before.value->bytes, "writing leaves every other file's bytes alone");
    }
}

void Exercise(const Container& disk, const Bytes& input)
{
    const std::vector<ContainerEntry> entries = disk.Entries();
    for (const ContainerEntry& entry : entries) {
        const auto read = disk.Read(entry.reference);
        Require(static_cast<bool>(read), "a listed file can be read by its reference");
        Require(read.value->bytes.size() == entry.size, "reading gives the listed size");
    }
    const Bytes data(input.begin(), input.begin() + std::min(input.size(), MostWritten));
    CheckWrite(disk, "FUZZ.DAT", data, false);
    // A name without an extension is written as NAME.BAS, another file: only full names are replaced.
    const std::string& first = entries.empty() ? std::string() : entries.front().reference;
    if (first.find('.') != std::string::npos && disk.IsValidName(first))
        CheckWrite(disk, first, Bytes(input.size() % 300, 0x5A), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    if (const auto whole = RecogniseDragonDosDisk(input))
        Exercise(*whole, input);

    static const Bytes blank = *MakeBlankDragonDosDisk(BlankOptions()).value;
    Bytes overlaid = blank;
    std::copy(input.begin(), input.begin() + std::min(input.size(), blank.size() - DirectoryOffset),
              overlaid.begin() + DirectoryOffset);
    // The geometry bytes stay those of the blank disk, so that the image is always recognised.
    std::copy(blank.begin() + DirectoryOffset + 0xFC, blank.begin() + DirectoryOffset + 0x100,
              overlaid.begin() + DirectoryOffset + 0xFC);
    const auto disk = RecogniseDragonDosDisk(overlaid);
    Require(disk != nullptr, "a blank VDK image with any directory is recognised");
    Exercise(*disk, input);
    return 0;
}
