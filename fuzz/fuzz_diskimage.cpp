// Fuzz target of the disk image reader and writer, and of recognising containers. The input is opened as a whole image where it is one, and
// is always laid over a blank 35-track image from its granule table on, so that small inputs reach the
// directory and the chains.
#include "ascii_text.h"
#include "diskimage.h"
#include "registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const std::size_t TableOffset = (17 * 18 + 1) * 256;   // track 17, sector 2
const std::size_t GranuleSize = 2304;

void Require(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "Broken promise: %s\n", promise);
        std::abort();
    }
}

// The listed files that a lookup by their full name finds: the first of their name, with no "." in the name.
std::vector<DiskDirEntry> AddressableFiles(const std::vector<DiskDirEntry>& entries)
{
    std::vector<DiskDirEntry> files;
    std::vector<std::string> seen;
    for (const DiskDirEntry& entry : entries) {
        const std::string key = AsciiUpperCase(entry.FullName());
        if (entry.name.find('.') == std::string::npos && std::find(seen.begin(), seen.end(), key) == seen.end())
            files.push_back(entry);
        seen.push_back(key);
    }
    return files;
}

// Writes `name` and checks the result independently of the writer's own check.
void CheckWrite(const DiskImage& image, const std::vector<DiskDirEntry>& files, const std::string& name,
                const Bytes& data, bool replace)
{
    auto written = image.WriteFile(name, data, DiskFileType::BasicProgram, false, replace);
    if (!written) {
        Require(!written.error.empty(), "a refused write says why");
        return;
    }
    const auto reopened = DiskImage::Open(std::move(*written.value));
    Require(reopened && reopened.value->Bytes().size() == image.Bytes().size(), "a written image opens, as long");
    const auto readBack = reopened.value->ReadFile(name);
    Require(readBack && readBack.value->bytes == data, "a written file reads back byte for byte");
    for (const DiskDirEntry& file : files) {
        if (AsciiUpperCase(file.FullName()) == AsciiUpperCase(name))
            continue;
        const auto before = image.ReadFile(file.FullName());
        const auto after = reopened.value->ReadFile(file.FullName());
        Require(after && after.value->bytes == before.value->bytes, "writing leaves every other file's bytes alone");
    }
}

void Exercise(const DiskImage& image, const Bytes& input)
{
    const std::vector<DiskDirEntry> entries = image.Directory();
    Require(image.FreeGranules() <= static_cast<std::size_t>(image.Granules()), "free granules lie in the table");
    const std::vector<DiskDirEntry> files = AddressableFiles(entries);
    for (const DiskDirEntry& entry : files) {
        const auto read = image.ReadFile(entry.FullName());
        Require(static_cast<bool>(read), "a listed file can be read by its name");
        Require(read.value->bytes.size() == entry.size && read.value->problems == entry.problems,
                "reading gives the listed size and problems");
        Require(entry.size <= entry.granules * GranuleSize, "a file holds no more than its granules");
    }
    const Bytes data(input.begin(), input.begin() + std::min<std::size_t>(input.size(), 3 * GranuleSize + 7));
    CheckWrite(image, files, "FUZZ.BAS", data, false);
    if (!files.empty() && IsValidDiskFileName(files.front().FullName()))
        CheckWrite(image, files, files.front().FullName(), Bytes(input.size() % 300, 0x5A), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    if (const auto whole = DiskImage::Open(input))
        Exercise(*whole.value, input);
    else
        Require(!whole.error.empty(), "a refused image says why");

    // Whatever the registry recognises lists its entries, and a read by reference gives bytes or a reason.
    if (const auto container = OpenContainer(input))
        for (const ContainerEntry& entry : (*container.value)->Entries()) {
            const auto read = (*container.value)->Read(entry.reference);
            Require(read || !read.error.empty(), "a refused read says why");
        }

    static const Bytes blank = *DiskImage::Format(35).value;
    Bytes overlaid = blank;
    std::copy(input.begin(), input.begin() + std::min(input.size(), blank.size() - TableOffset),
              overlaid.begin() + TableOffset);
    const auto image = DiskImage::Open(std::move(overlaid));
    Require(static_cast<bool>(image), "a 35-track image always opens");
    Exercise(*image.value, input);
    return 0;
}
