/*
 * Runs MessageRecord against real files in a temporary folder and reads them back. The log's state
 * is process-wide, so SetUp calls ClearMessage before each test, which empties the buffers and the
 * log and makes the test's thread the recording one. TearDown switches the test game off, since
 * ClearMessage would otherwise leave the previous test's lines in the file.
 */
#include "match3/bus/message_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_config_bridge.h"

namespace Core {
namespace {
namespace message_record_test {

namespace fs = std::filesystem;

// The log's paths are set once per process: every test here shares one folder.
class MessageRecordTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    static fs::path Folder() { return fs::temp_directory_path() / ("tessily_msglog_" + std::to_string(::getpid())); }
    void SetUp() override {
        fs::create_directories(Folder() / "data");
        // Has to come before ClearMessage, which builds the log's paths from this folder on its
        // first call.
        Match3ConfigBridge::SetPersistentDataPath(Folder().string());
        MessageRecord::ClearMessage();
        // ClearMessage empties only the main log; a temp file left by an earlier test would break
        // the checks that none exists.
        fs::remove(MessageRecord::SavePathTemp());
    }
    void TearDown() override { GameLogicBridge::SetIsTestGame(false); }
    static void SetUpTestSuite() {
        std::error_code ec;
        fs::remove_all(Folder(), ec);  // a killed run with this process id may have left it
    }
    static void TearDownTestSuite() {
        // With an error_code a file system error is reported in ec instead of thrown, so a failed
        // cleanup does not fail the suite.
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The colons inside the time have no spaces around them, so the first " : " is the separator;
    // the 3 skips it.
    static std::string Text(const std::string& line) { return line.substr(line.find(" : ") + 3); }
};

TEST_F(MessageRecordTest, LinesOfTheRecordingThreadAreSavedWithTheirTime) {
    EXPECT_EQ(MessageRecord::SavePath(), (Folder() / "data/GameMessageLog.txt").string());
    EXPECT_EQ(MessageRecord::SavePathTemp(), (Folder() / "data/GameMessageLog_temp.txt").string());
    EXPECT_TRUE(fs::exists(MessageRecord::SavePath()));  // emptied by the start
    MessageRecord::RecordMessage("frame 16");
    bool called = false;
    MessageRecord::RecordMessage([&] {
        called = true;
        return std::string("frame 32");
    });
    MessageRecord::RecordMessage(std::function<std::string()>());  // no text function: an empty line
    std::thread other([] { MessageRecord::RecordMessage("from elsewhere"); });
    other.join();
    EXPECT_TRUE(called);
    MessageRecord::SaveMessage(false);
    const auto lines = Lines(MessageRecord::SavePath());
    // Three lines from four calls: the other thread's line is dropped because its id is not the
    // recording one.
    ASSERT_EQ(lines.size(), 3u);
    // regex_match has to fit the whole line, so this also pins the time format.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : frame 16)"))) << lines[0];
    EXPECT_EQ(Text(lines[1]), "frame 32");
    EXPECT_EQ(Text(lines[2]), "");
    EXPECT_FALSE(fs::exists(MessageRecord::SavePathTemp()));
}

TEST_F(MessageRecordTest, SavesAppendAndTheTempCopyHoldsTheLastBatch) {
    MessageRecord::RecordMessage("a");
    MessageRecord::SaveMessage(true);
    MessageRecord::SaveMessage(true);  // the other buffer is empty: nothing is touched
    MessageRecord::RecordMessage("b");
    MessageRecord::RecordMessage("c");
    MessageRecord::SaveMessage(true);
    const auto log = Lines(MessageRecord::SavePath());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(Text(log[0]), "a");
    EXPECT_EQ(Text(log[2]), "c");
    // Each temp write replaces the one before: after the batches {a} and {b, c} the temp file
    // holds two lines and the log three.
    const auto temp = Lines(MessageRecord::SavePathTemp());
    ASSERT_EQ(temp.size(), 2u);
    EXPECT_EQ(Text(temp[0]), "b");
    MessageRecord::ClearMessage();
    EXPECT_TRUE(Lines(MessageRecord::SavePath()).empty());
}

TEST_F(MessageRecordTest, TheOpenSwitchStopsOnlyTheTextFunctionForm) {
    MessageRecord::open = false;
    bool called = false;
    MessageRecord::RecordMessage([&] {
        called = true;
        return std::string("x");
    });
    MessageRecord::RecordMessage("plain");
    // SetUp does not reset this process-wide switch; left off, it would silence the text function
    // form in later tests.
    MessageRecord::open = true;
    MessageRecord::SaveMessage(false);
    EXPECT_FALSE(called);
    const auto log = Lines(MessageRecord::SavePath());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(Text(log[0]), "plain");
}

TEST_F(MessageRecordTest, TheTestGameWritesNothingButStillEmptiesTheBuffers) {
    MessageRecord::RecordMessage("kept");
    MessageRecord::SaveMessage(false);
    GameLogicBridge::SetIsTestGame(true);
    MessageRecord::ClearMessage();  // the file is not emptied
    // Recording does not look at the test game flag: the line enters a buffer, and the save below
    // clears it instead of writing it.
    MessageRecord::RecordMessage("dropped");
    MessageRecord::SaveMessage(true);
    GameLogicBridge::SetIsTestGame(false);
    MessageRecord::SaveMessage(false);  // nothing left to write
    const auto log = Lines(MessageRecord::SavePath());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(Text(log[0]), "kept");
    EXPECT_FALSE(fs::exists(MessageRecord::SavePathTemp()));
}

TEST_F(MessageRecordTest, AFailedSaveKeepsItsLinesForALaterOne) {
    MessageRecord::RecordMessage("one");
    // A folder where the log file should be: the file cannot be opened.
    fs::remove(MessageRecord::SavePath());
    // Opening a folder for appending fails, so appendLines throws before it writes a line. By then
    // the save has already switched buffers.
    fs::create_directory(MessageRecord::SavePath());
    EXPECT_THROW(MessageRecord::SaveMessage(false), std::runtime_error);
    fs::remove(MessageRecord::SavePath());
    MessageRecord::RecordMessage("two");  // the other buffer
    MessageRecord::SaveMessage(false);
    // "one" stayed in buffer 0 while "two" went to buffer 1 and was saved alone. That save turned
    // the index back to 0, so "three" lands behind "one" and the file reads two, one, three.
    MessageRecord::RecordMessage("three");  // after the kept line
    MessageRecord::SaveMessage(false);
    const auto log = Lines(MessageRecord::SavePath());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(Text(log[0]), "two");
    EXPECT_EQ(Text(log[1]), "one");
    EXPECT_EQ(Text(log[2]), "three");
}

}  // namespace message_record_test
}  // namespace
}  // namespace Core
