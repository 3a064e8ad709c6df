// Background file writes through a temporary file: what a failed write leaves.

#include "runtime/core/background_file_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log_console.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"

namespace {
namespace io_tool_test {

namespace fs = std::filesystem;
using engine::AtomicFileWriter;
using engine::testing::FolderEntries;
using engine::testing::ScopedWriteFault;
using engine::testing::StepName;

class BackgroundFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root_.empty());
        path_ = root_ + "/data/file.txt";
        temp_ = root_ + "/data/file.txt.temp";
    }
    void TearDown() override { BackgroundFileWriter::WaitIdle(); }
    void Write(const std::string& text, bool append) {
        BackgroundFileWriter::WriteFile(path_, temp_, text, append);
        BackgroundFileWriter::WaitIdle();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    engine::testing::ScratchFolder scratch_{"tessily-iotool-"};
    const std::string root_ = scratch_.path();
    std::string path_, temp_;
    engine::ScopedLogCapture log_;
};

TEST_F(BackgroundFileWriterTest, AFailedWriteOrFlushKeepsTheFileAndLeavesNoTemporaryFile) {
    Write("good", false);
    ASSERT_EQ(Read(path_), "good");
    EXPECT_EQ(FolderEntries(root_ + "/data"), std::set<std::string>{"file.txt"});
    for (AtomicFileWriter::Step step : engine::testing::kLateWriteSteps) {
        log_.Clear();
        {
            ScopedWriteFault fault(step, ENOSPC);
            Write("newer", false);
        }
        EXPECT_TRUE(log_.Contains("BackgroundFileWriter.WriteFile " + path_)) << StepName(step);
        EXPECT_EQ(Read(path_), "good") << StepName(step);
        EXPECT_EQ(FolderEntries(root_ + "/data"), std::set<std::string>{"file.txt"}) << StepName(step);
    }
    Write("newer", false);
    EXPECT_EQ(Read(path_), "newer");
}

TEST_F(BackgroundFileWriterTest, AppendingKeepsEveryTextInTheTemporaryFileAndAFailedCopyLosesNone) {
    Write("one;", true);
    Write("two;", true);
    EXPECT_EQ(Read(path_), "one;two;");
    EXPECT_EQ(Read(temp_), "one;two;");  // the temporary file stays and grows
    for (AtomicFileWriter::Step step : engine::testing::kLateWriteSteps) {
        {
            ScopedWriteFault fault(step, EIO);
            Write(std::string(StepName(step)) + ";", true);
        }
        EXPECT_EQ(Read(path_), "one;two;") << StepName(step);
        EXPECT_EQ(FolderEntries(root_ + "/data"), (std::set<std::string>{"file.txt", "file.txt.temp"}));
    }
    Write("three;", true);
    EXPECT_EQ(Read(path_), "one;two;write;flush;three;");
}

}  // namespace io_tool_test
}  // namespace
