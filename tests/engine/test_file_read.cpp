// Tests of reading files whole or by their head: the bytes read, and the bounds a file's size meets.
#include "fileio.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes that differ from one position to the next, so that a misplaced piece shows.
std::string Counting(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(FileRead, WholeFilesAndHeadsAreReadByteForByteWithinTheirBounds)
{
    const struct {
        size_t size;
        size_t head;
    } cases[] = {{0, 4096}, {1, 4096}, {4095, 4096}, {4096, 4096}, {4097, 4096}, {200000, 4096}, {70000, 65537}};
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = Counting(c.size);
        const std::string path = dir.Write("file.bin", bytes);
        std::string whole;
        EXPECT_EQ(ReadWholeFile(path, whole), psErrUnknown);
        EXPECT_EQ(whole, bytes);
        std::string head = "left over";
        EXPECT_EQ(ReadFileHead(path, c.head, head), psErrUnknown);
        EXPECT_EQ(head, bytes.substr(0, c.head));
    }
}

TEST(FileRead, AFileOverTheLargestSizeIsRefusedAndLeavesNoBytes)
{
    TempFolder dir;
    std::string bytes = "left over";
    EXPECT_EQ(ReadWholeFile(dir.Write("large.bas", std::string(MaxReadFileSize + 1, 'x')), bytes), psErrFileTooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(dir.File("missing.bas"), bytes), psErrFileNotFound);
    EXPECT_EQ(ReadWholeFile(dir.Path(), bytes), psErrNotRegularFile);
}

}  // namespace
