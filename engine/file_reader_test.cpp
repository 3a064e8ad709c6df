// Whole-file reads: the bytes, or the reason, never an exception.

#include "engine/file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace file_reader_test {

namespace fs = std::filesystem;

class FileReaderTest : public ::testing::Test {
protected:
    // Stops a test when there is no scratch folder; with an empty root, paths such as "/folder"
    // would land at the top of the file system.
    void SetUp() override { ASSERT_FALSE(root_.empty()); }
    std::string Put(const std::string& name, const std::string& bytes) { return scratch_.Put(name, bytes); }
    testing::ScratchFolder scratch_{"tessily-read-"};
    // Initialised from scratch_, so it must stay declared after it.
    const std::string root_ = scratch_.path();
};

TEST_F(FileReaderTest, ReadsEveryByteOfARegularFile) {
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a".
    const std::string binary("a\0b\xff\n", 5);
    std::string big(100000, 'x');
    // A distinct last byte shows up a lost or misplaced tail in a file well above the reader's
    // 4096-byte minimum buffer.
    big[99999] = 'y';
    for (const std::string& bytes : {std::string(), binary, big}) {
        std::string text;
        std::vector<uint8_t> raw;
        const std::string path = Put("f", bytes);
        ASSERT_TRUE(FileReader::ReadAll(path, text));
        ASSERT_TRUE(FileReader::ReadAll(path, raw));
        EXPECT_EQ(text, bytes);
        EXPECT_EQ(std::string(raw.begin(), raw.end()), bytes);
    }
}

TEST_F(FileReaderTest, FailuresGiveAReasonAndNoBytes) {
    fs::create_directory(root_ + "/folder");
    ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0600), 0);
    const std::string file = Put("file", "123456");
    struct Case {
        std::string path;
        size_t limit;
        bool missing;
        const char* reason;
    } cases[] = {
        {root_ + "/none", FileReader::kNoLimit, true, "No such file or directory"},
        {file + "/below", FileReader::kNoLimit, true, "Not a directory"},
        {root_ + "/folder", FileReader::kNoLimit, false, "Is a directory"},
        // A pipe would block the reader for ever.
        {root_ + "/fifo", FileReader::kNoLimit, false, "not a regular file"},
        {file, 5, false, "larger than 5 bytes"},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so the check below proves that a failed read clears the output, even
        // when the file never opened.
        std::string out = "stale";
        FileReader::Result r = FileReader::ReadAll(c.path, out, c.limit);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.missing, c.missing) << c.path;
        EXPECT_EQ(r.reason, c.reason) << c.path;
        EXPECT_EQ(out, "") << c.path;
    }
    std::string out;
    // The limit is inclusive: six bytes pass with a limit of 6, while the same file failed above
    // with 5.
    EXPECT_TRUE(FileReader::ReadAll(file, out, 6));
    EXPECT_EQ(out, "123456");
}

}  // namespace file_reader_test
}  // namespace
}  // namespace engine
