// Whole-file replacement: a failure at any step leaves the old file and no
// temporary file.

#include "engine/atomic_file_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/testing/file_faults.h"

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
        std::string tmpl = (fs::temp_directory_path() / "tessily-write-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        path_ = root_ + "/data.bin";
    }
    void TearDown() override {
        AtomicFileWriter::SetFaultHook(nullptr);
        fs::remove_all(root_);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string root_;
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

TEST_F(AtomicWrite, LeftoversAtTheTemporaryPathAreReplacedNotReused) {
    // A link there is not followed.
    const std::string elsewhere = root_ + "/elsewhere";
    std::ofstream(elsewhere) << "keep";
    fs::create_symlink(elsewhere, path_ + ".tmp");
    EXPECT_TRUE(AtomicFileWriter::WriteFile(path_, "new"));
    EXPECT_EQ(Read(elsewhere), "keep");
    EXPECT_EQ(Read(path_), "new");
    // A leftover readable by all does not lend its permissions to a private file.
    std::ofstream(path_ + ".tmp") << "crash leftover";
    fs::permissions(path_ + ".tmp", fs::perms::all);
    AtomicWriteOptions ownerOnly;
    ownerOnly.mode = 0600;
    EXPECT_TRUE(AtomicFileWriter::WriteFile(path_, "secret", nullptr, ownerOnly));
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(path_), "secret");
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
