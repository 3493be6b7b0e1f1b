// The grouped replacements of a batch: outputs appear only when the group is committed, all of them, with no
// temporary file left behind, also after a failed rename or a signal that ends the process.
#include "fileio.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The names in `folder` that a replacement's temporary file has.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".tokenar-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

std::string Output(int index)
{
    return "out" + std::to_string(index) + ".txt";
}

TEST(GroupedWrites, OutputsAppearWhenTheGroupIsCommittedAndNoTemporaryStays)
{
    TempFolder folder;
    folder.Write("old.txt", "old contents");
    // More outputs than wait at once, so that the group is also committed on the way.
    const int count = 150;
    GroupedWrites writes;
    ASSERT_TRUE(WriteWholeFile(folder.File("old.txt"), "new contents"));
    const auto write = [&](int i) { ASSERT_TRUE(WriteWholeFile(folder.File(Output(i)), "bytes of " + std::to_string(i))); };
    write(0);
    EXPECT_EQ(folder.Read("old.txt"), "old contents") << "replaced before the group was committed";
    EXPECT_FALSE(folder.Exists(Output(0)));
    for (int i = 1; i < count; ++i)
        write(i);

    EXPECT_EQ(writes.Commit(), std::nullopt);
    EXPECT_EQ(folder.Read("old.txt"), "new contents");
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(folder.Read(Output(i)), "bytes of " + std::to_string(i)) << Output(i);
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

TEST(GroupedWrites, ARenameThatFailsIsReportedAndTheOthersLand)
{
    TempFolder folder;
    GroupedWrites writes;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteWholeFile(folder.File(Output(i)), "bytes"));
    // Something else takes the second name meanwhile: a folder with a file in it, which no rename replaces.
    folder.Write(Output(1) + "/inside", "not ours");

    const std::optional<GroupedWriteFailure> failure = writes.Commit();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path, folder.File(Output(1)));
    EXPECT_NE(failure->why, psErrUnknown);
    EXPECT_EQ(folder.Read(Output(0)), "bytes");
    EXPECT_EQ(folder.Read(Output(1) + "/inside"), "not ours");
    EXPECT_EQ(folder.Read(Output(2)), "bytes");
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
    EXPECT_EQ(writes.Commit(), std::nullopt) << "a failure is reported once";
}

TEST(GroupedWrites, AnUpdateUnderALockWritesAtOnce)
{
    TempFolder folder;
    const std::string image = folder.Write("image.dsk", "old image");
    GroupedWrites writes;
    ASSERT_EQ(UpdateFileExclusively(image, [&] { ASSERT_TRUE(WriteWholeFile(image, "new image")); }), psErrUnknown);
    EXPECT_EQ(folder.Read("image.dsk"), "new image") << "the rename must happen while the lock is held";
}

TEST(GroupedWrites, ASignalThatEndsTheProcessRemovesEveryWaitingTemporary)
{
    TempFolder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GroupedWrites writes;
        for (int i = 0; i < 3; ++i)
            WriteWholeFile(folder.File(Output(i)), "bytes");
        ::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
    EXPECT_FALSE(folder.Exists(Output(0)));
}

}  // namespace
