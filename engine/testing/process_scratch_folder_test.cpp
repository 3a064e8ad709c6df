/*
 * Checks in a forked child that the process-wide scratch folder is shared by its callers and
 * removed at exit; the child reports through a pipe and the parent looks at the disk once it has
 * ended.
 */
#include "engine/testing/process_scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace process_scratch_folder_test {

// A fuzz run ends by exit(): the folder it worked in goes with it, files and
// all, and every caller of the process shared the one folder.
TEST(ProcessScratchFolder, TheProcessesFolderGoesAtItsExit) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string& folder = engine::testing::ProcessScratchFolder("tessily-process-scratch-");
        std::filesystem::create_directories(folder + "/data/deep");
        std::ofstream(folder + "/data/deep/file") << "bytes";
        // The second prefix has no effect, because the folder is made only at the first call.
        const bool shared = engine::testing::ProcessScratchFolder("another-") == folder;
        const std::string line = (shared ? "y" : "n") + folder;
        (void)!::write(pipeFds[1], line.data(), line.size());
        // Must be exit, not _exit: the removal is done by a static object's destructor.
        std::exit(0);
    }
    ::close(pipeFds[1]);
    std::string line;
    char buffer[512];
    // Reads until end of file, which comes only because the parent closed its own write end above.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(line.size(), 1u);
    EXPECT_EQ(line[0], 'y') << "a second call made another folder";
    const std::string folder = line.substr(1);
    EXPECT_NE(folder.find("tessily-process-scratch-"), std::string::npos) << folder;
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is left behind";
}

}  // namespace process_scratch_folder_test
