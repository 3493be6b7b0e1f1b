// Regression fixtures of faults found by fuzzing and by probing the engine with unusual files: each test
// is the smallest case that showed the fault.
#include "io_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

using iofixture::ParserTest;

namespace {

class RegressionTest : public ParserTest {};

// Opening a FIFO for writing waits for a reader; a FIFO that nobody reads once made the export wait forever.
// If the opening hangs, the test opens a reader itself, so that it fails instead of hanging.
TEST_F(RegressionTest, AFifoThatNobodyReadsIsRefusedAsExportTarget)
{
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(parser.OpenData("in.bas", "10 PRINT\n"));
    PsFileType type;
    type.SetFlag(psFlagText, true);

    auto opening = std::async(std::launch::async, [&] { return parser.OpenOutFile(fifo, type); });
    if (opening.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        opening.wait();
        parser.CloseOutFile();
        close(reader);
        FAIL() << "opening a FIFO without a reader as export target waits for one";
    }
    EXPECT_FALSE(opening.get());
    EXPECT_EQ(OnlyError(), "Cannot write file. (" + fifo + ")");

    // A FIFO that is being read takes the export.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(parser.OpenOutFile(fifo, type));
    EXPECT_TRUE(parser.ExportData());
    parser.CloseOutFile();
    char bytes[32] = {};
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 10);
    EXPECT_EQ(std::string(bytes), "\r10 PRINT\r");
    close(reader);
}

}  // namespace
