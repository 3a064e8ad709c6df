/*
 * Drives the journal through its public calls and checks the file it leaves on disk, the kept
 * lines, the logged errors and the uploaded report. The recorder's state is static, so the fixture
 * points it at a scratch folder before each test and puts the settings back afterwards. The tests
 * cover switching logging off and on, trimming at the cap, a path that cannot be opened, and the
 * round trip of an upload.
 */
#include "home/terrain/iso_world_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/base64.h"
#include "services/analytics/http_manager.h"

namespace home {
namespace {
namespace iso_world_recorder_test {

namespace fs = std::filesystem;

std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = (fs::path(scratch.path()) / "files" / "IsoWorldRecorder.bytes").string();
        IsoWorldRecorder::SetJournalFile(file);
        IsoWorldRecorder::SetEnabled(true);
        IsoWorldRecorder::Clear();
    }
    void TearDown() override {
        // Reset has to come before the path is emptied, since without a path it deletes nothing.
        IsoWorldRecorder::Reset();
        IsoWorldRecorder::SetEnabled(false);
        IsoWorldRecorder::SetJournalFile("");
        IsoWorldRecorder::Clear();
        IsoWorldRecorder::MaxJournalBytes = 512u << 10;
        ZBDebug::SetupExceptionHandler(nullptr);
    }
    engine::testing::ScratchFolder scratch{"tessily-journal-"};
    std::string file;
};

TEST_F(JournalTest, LinesAreAppendedOnlyWhileEnabled) {
    IsoWorldRecorder::Log("ResetRemoteData Block  7000");
    IsoWorldRecorder::SetEnabled(false);
    IsoWorldRecorder::Log("not written");
    // Taken after one refused line; the match over the whole file below also proves that this line
    // never got in.
    const std::string before = Text(file);
    IsoWorldRecorder::Log("still not");
    EXPECT_EQ(Text(file), before);
    IsoWorldRecorder::SetEnabled(true);  // reopens at the next line
    IsoWorldRecorder::Log("AutoSaveBlockData  3 :7000,2");
    const std::string text = Text(file);
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] ResetRemoteData Block  7000
\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] AutoSaveBlockData  3 :7000,2
)"))) << text;
    EXPECT_EQ(IsoWorldRecorder::Lines().size(), 2u);
}

TEST_F(JournalTest, TheCapDropsTheOldestLines) {
    IsoWorldRecorder::MaxJournalBytes = 2000;
    // A line is 49 to 51 bytes, about 10,000 in all, so the 2000 byte cap is passed several times.
    // A trim keeps at most 1000 bytes and loses less than one line more, hence the lower bound of
    // 500.
    for (int i = 0; i < 200; ++i) IsoWorldRecorder::Log("line " + std::to_string(i) + std::string(20, '.'));
    const std::string text = Text(file);
    EXPECT_LE(text.size(), 2000u);
    EXPECT_GT(text.size(), 500u);
    EXPECT_EQ(text.front(), '[');  // whole lines only
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("] line 199...."), std::string::npos);
    EXPECT_EQ(text.find("] line 0...."), std::string::npos);
}

TEST_F(JournalTest, AnUnwritableJournalIsLoggedOnceAndEditsGoOn) {
    fs::create_directories(fs::path(scratch.path()) / "blocked");
    // Opening a folder for append fails on every line, yet only one error may be logged and all
    // three lines must still be kept.
    IsoWorldRecorder::SetJournalFile((fs::path(scratch.path()) / "blocked").string());  // a folder
    engine::ScopedLogCapture log;
    for (int i = 0; i < 3; ++i) IsoWorldRecorder::Log("edit " + std::to_string(i));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_EQ(IsoWorldRecorder::Lines().size(), 3u);
}

TEST_F(JournalTest, UploadReportsTheCompressedJournalAndStartsANewOne) {
    std::vector<std::string> reports;
    ZBDebug::SetupExceptionHandler([&](std::string_view msg, const ZBDebug::Details*, bool) { reports.emplace_back(msg); });
    // A report of the same second from an earlier test would hold this one back for 20 s.
    ZBDebug::logTag({});
    IsoWorldRecorder::Reset();
    EXPECT_FALSE(IsoWorldRecorder::Upload("nothing yet"));
    EXPECT_TRUE(reports.empty());

    IsoWorldRecorder::Log("ApplyModifyData ModifyMode:Add _changeBlockId:7000");
    // Read now, because the upload deletes the file.
    const std::string journal = Text(file);
    ASSERT_TRUE(IsoWorldRecorder::Upload("save failed"));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(reports.size(), 1u);
    // The match holds iterators into reports[0], so that string must stay unchanged while m is
    // used.
    const std::smatch m = [&] {
        std::smatch r;
        std::regex_search(reports[0], r, std::regex(R"(IsoWorldRecorder \d\d/\d\d/\d{4} \d\d:\d\d:\d\d (\S+)$)"));
        return r;
    }();
    // The whole match plus one group makes 2; a failed search gives 0 and prints the report.
    ASSERT_EQ(m.size(), 2u) << reports[0];
    const auto packed = Core::Base64::Decode(m[1].str());
    ASSERT_TRUE(packed);
    const auto unpacked = HttpManager::Decompress(std::vector<uint8_t>(packed->begin(), packed->end()));
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), "save failed\n" + journal);

    IsoWorldRecorder::Log("next");
    // One bracket and 19 characters of time put the closing bracket at index 20, so the new line
    // is the first in the file.
    EXPECT_EQ(Text(file).find("] next\n"), 20u);
}

}  // namespace iso_world_recorder_test
}  // namespace
}  // namespace home
