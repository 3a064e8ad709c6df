// One process per data folder: a second one is refused naming the folder and
// the holder, and a killed holder frees the folder.

#include "engine/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace data_folder_lock_test {

class DataFolder : public testing::ScratchFolderTest {
protected:
    DataFolder() : ScratchFolderTest("tessily_lock_") {}
    std::string Folder() const { return (dir_ / "data").string(); }
    std::string LockText() const {
        std::ifstream in(dir_ / "data" / DataFolderLock::kFileName);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DataFolder, ASecondProcessIsRefusedUntilTheHolderDies) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock held(Folder());
        (void)!::write(ready[1], held.ok() ? "y" : "n", 1);
        for (;;) ::pause();
    }
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(mark, 'y');
    {
        DataFolderLock second(Folder());
        EXPECT_FALSE(second.ok());
        EXPECT_EQ(second.holder(), child);
        EXPECT_EQ(second.error(), "the data folder " + Folder() + " is in use by process " + std::to_string(child));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    DataFolderLock after(Folder());
    EXPECT_TRUE(after.ok()) << after.error();
    EXPECT_EQ(LockText(), std::to_string(::getpid()) + "\n");
    // Within one process too: a second holder of the same folder is refused.
    DataFolderLock again(Folder());
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.holder(), ::getpid());
}

TEST_F(DataFolder, AFolderThatCannotHoldTheLockFileIsAnError) {
    std::ofstream(dir_ / "plain") << "a file, not a folder";
    DataFolderLock lock((dir_ / "plain").string());
    EXPECT_FALSE(lock.ok());
    EXPECT_NE(lock.error().find("cannot open the lock file"), std::string::npos) << lock.error();
}

}  // namespace data_folder_lock_test
}  // namespace
}  // namespace engine
