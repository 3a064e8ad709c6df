// Whole-file replacement: a failure at any step leaves the old file and no
// temporary file.

#include "engine/atomic_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace atomic_file_writer_test {

namespace fs = std::filesystem;
using Step = AtomicFileWriter::Step;
using testing::FolderEntries;
using testing::ScopedWriteFault;

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        path_ = root_ + "/data.bin";
    }
    void TearDown() override { AtomicFileWriter::SetFaultHook(nullptr); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    testing::ScratchFolder scratch_{"tessily-write-"};
    const std::string root_ = scratch_.path();
    std::string path_;
};

TEST_F(AtomicWrite, ReplacesTheFileWhole) {
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, "first version, longer"));
    std::string error = "untouched";
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, std::string("v2\0", 3), &error));
    EXPECT_EQ(Read(path_), std::string("v2\0", 3));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(FolderEntries(root_), std::set<std::string>{"data.bin"});

    AtomicFileWriter::Options own;
    own.mode = 0600;
    own.tempPath = root_ + "/own.part";
    AtomicFileWriter w(root_ + "/private", own);
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(fs::exists(root_ + "/own.part"));
    ASSERT_TRUE(w.Write("a") && w.Write("b") && w.Commit());
    EXPECT_EQ(Read(root_ + "/private"), "ab");
    EXPECT_EQ(fs::status(root_ + "/private").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(root_ + "/own.part"));
}

TEST_F(AtomicWrite, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, "good"));
    for (Step step : {Step::Open, Step::Write, Step::Flush, Step::Rename}) {
        ScopedWriteFault fault(step, ENOSPC);
        std::string error;
        EXPECT_FALSE(AtomicFileWriter::WriteFile(path_, "newer and longer", &error)) << testing::StepName(step);
        EXPECT_EQ(Read(path_), "good") << testing::StepName(step);
        EXPECT_EQ(FolderEntries(root_), std::set<std::string>{"data.bin"}) << testing::StepName(step);
        EXPECT_EQ(error.rfind(testing::StepName(step), 0), 0u) << error;
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_NE(error.find(path_ + ".tmp"), std::string::npos) << error;
    }
    // A writer dropped before its commit cleans up as well.
    {
        AtomicFileWriter w(path_);
        ASSERT_TRUE(w.Write("half"));
    }
    EXPECT_EQ(Read(path_), "good");
    EXPECT_EQ(FolderEntries(root_), std::set<std::string>{"data.bin"});
    // The file cannot be written where a folder stands: the folder stays.
    fs::create_directory(root_ + "/folder");
    EXPECT_FALSE(AtomicFileWriter::WriteFile(root_ + "/folder", "x"));
    EXPECT_TRUE(fs::is_directory(root_ + "/folder"));
    EXPECT_EQ(FolderEntries(root_), (std::set<std::string>{"data.bin", "folder"}));
}

TEST_F(AtomicWrite, ANamedTemporaryPathIsReplacedNotReused) {
    AtomicWriteOptions named;
    named.tempPath = path_ + ".part";
    // A link there is not followed.
    const std::string elsewhere = root_ + "/elsewhere";
    std::ofstream(elsewhere) << "keep";
    fs::create_symlink(elsewhere, named.tempPath);
    EXPECT_TRUE(AtomicFileWriter::WriteFile(path_, "new", nullptr, named));
    EXPECT_EQ(Read(elsewhere), "keep");
    EXPECT_EQ(Read(path_), "new");
    // A leftover readable by all does not lend its permissions to a private file.
    std::ofstream(named.tempPath) << "crash leftover";
    fs::permissions(named.tempPath, fs::perms::all);
    named.mode = 0600;
    EXPECT_TRUE(AtomicFileWriter::WriteFile(path_, "secret", nullptr, named));
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(path_), "secret");
}

// One version of the file as writer w writes it the i-th time: whole when its
// body repeats the letter its head names, at its full size.
std::string Version(int w, int i) {
    const char letter = static_cast<char>('a' + (w * 7 + i) % 26);
    std::string head = std::to_string(w) + ":" + std::to_string(i) + ":" + letter + "\n";
    return head + std::string(48 * 1024 - head.size(), letter);
}
bool Whole(const std::string& bytes) {
    const size_t head = bytes.find('\n');
    if (bytes.size() != 48 * 1024 || head == std::string::npos || head < 1) return false;
    const char letter = bytes[head - 1];
    return bytes.find_first_not_of(letter, head + 1) == std::string::npos;
}

TEST_F(AtomicWrite, TwoProcessesWritingOneFileNeverTearOrLoseIt) {
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, Version(0, 0)));
    constexpr int kWrites = 300;
    // The child writes as writer 1 and reports its failures in its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failed = 0;
        for (int i = 0; i < kWrites; ++i) failed += AtomicFileWriter::WriteFile(path_, Version(1, i)) ? 0 : 1;
        ::_exit(failed > 0 ? 1 : 0);
    }
    // Meanwhile two threads of this process write as writers 2 and 3, and a reader watches.
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0}, torn{0}, reads{0};
    std::thread reader([&] {
        while (writing) {
            if (!Whole(Read(path_))) ++torn;
            ++reads;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 2; w <= 3; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!AtomicFileWriter::WriteFile(path_, Version(w, i))) ++failures;
        });
    for (auto& t : writers) t.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    writing = false;
    reader.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write of the child failed";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_TRUE(Whole(Read(path_)));
    EXPECT_EQ(FolderEntries(root_), std::set<std::string>{"data.bin"});
}

TEST_F(AtomicWrite, AKilledWritersTemporaryFileGoesAndALiveWritersStays) {
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, "old"));
    // A child stops in the middle of a write and is killed there.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter w(path_);
        w.Write("half of it");
        (void)!::write(ready[1], "x", 1);
        for (;;) ::pause();
    }
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(FolderEntries(root_).size(), 2u) << "the killed writer left its temporary file";
    // Names that only look alike belong to others and stay.
    for (const char* other : {"data.bin.tmp", "data.bin.tmp-abc", "data.bin.tmp-abcdefg", "xdata.bin.tmp-abcdef"})
        std::ofstream(root_ + "/" + other) << "other";

    // A writer still at work keeps its file while another replaces the target.
    AtomicFileWriter live(path_);
    ASSERT_TRUE(live.Write("live"));
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, "next"));
    EXPECT_EQ(Read(path_), "next");
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ(Read(path_), "live");
    EXPECT_EQ(FolderEntries(root_), (std::set<std::string>{"data.bin", "data.bin.tmp", "data.bin.tmp-abc",
                                                           "data.bin.tmp-abcdefg", "xdata.bin.tmp-abcdef"}));
}

TEST_F(AtomicWrite, CopiesAndKeptModes) {
    // A replaced file keeps its own permission bits when asked (a user's script).
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, "v1"));
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    AtomicWriteOptions keep;
    keep.keepMode = true;
    ASSERT_TRUE(AtomicFileWriter::WriteFile(path_, "v2", nullptr, keep));
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_all);

    // A copy larger than one read piece arrives whole; a failed one keeps the old file.
    std::string big(200 * 1024 + 3, 'x');
    for (size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>(i);
    const std::string source = root_ + "/source";
    ASSERT_TRUE(AtomicFileWriter::WriteFile(source, big));
    ASSERT_TRUE(AtomicFileWriter::CopyFile(source, path_));
    EXPECT_EQ(Read(path_), big);
    {
        ScopedWriteFault fault(Step::Write, ENOSPC);
        std::string error;
        EXPECT_FALSE(AtomicFileWriter::CopyFile(source, root_ + "/other", &error));
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AtomicFileWriter::CopyFile(root_ + "/missing", path_, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(Read(path_), big);
    EXPECT_EQ(FolderEntries(root_), (std::set<std::string>{"data.bin", "source"}));
}

}  // namespace atomic_file_writer_test
}  // namespace
}  // namespace engine
