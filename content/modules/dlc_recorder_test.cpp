/*
 * Tests the recorder against real files in a scratch folder: round trip, caps, daily upload,
 * damaged input and a failed write. The fixture points the recorder's shared path at that folder,
 * replaces the clock with now_ and collects exception reports in reports_. Tests move time by
 * changing now_ and delete the file when they need to prove that a later call did or did not write
 * it.
 */
#include "content/modules/dlc_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {
namespace {
namespace dlc_recorder_test {

class DlcRecorderTest : public engine::testing::ScratchFolderTest {
protected:
    DlcRecorderTest() : ScratchFolderTest("dlc_rec_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        DLCRecorder::Init(dir_.string());
        DLCRecorder::SetUtcClock([this] { return now_; });
        ZBDebug::SetupExceptionHandler(
            [this](std::string_view msg, const ZBDebug::Details*, bool) { reports_.emplace_back(msg); });
    }
    void TearDown() override {
        // The clock and the handler capture this and sit in process-wide state, so they must be
        // removed before the fixture dies. Clearing the fault hook here also covers a test that
        // ends early.
        DLCRecorder::SetUtcClock(nullptr);
        ZBDebug::SetupExceptionHandler(nullptr);
        engine::AtomicFileWriter::SetFaultHook(nullptr);
        ScratchFolderTest::TearDown();
    }
    bool FileExists() const { return std::filesystem::exists(dir_ / DLCRecorder::FileName); }
    // This is 80,000 seconds into its day, so one more hour stays in the same day and midnight is
    // 6,400 seconds away.
    int64_t now_ = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    std::vector<std::string> reports_;
};

TEST_F(DlcRecorderTest, RoundTripKeepsActionsInOrderAndTheFailedFiles) {
    DLCRecorder r;
    r.lastUploadTime = 86400;
    const std::vector<std::string> mods{"W1A1", "W1A2"};
    r.AddAction(DLCRecorderActionType::Begin, &mods, std::string());
    EXPECT_FALSE(FileExists());  // Begin waits for the next save
    // EnableLog is global; its old value is put back below so that other tests are not affected.
    const bool wasOn = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    std::vector<std::string> traced;
    {
        engine::ScopedLogCapture log;
        r.AddAction(DLCRecorderActionType::Retry, nullptr, std::string("http://cdn/"));
        // The filter leaves out AddAction's own trace line. The texts are copied because the
        // capture ends with this block.
        for (const auto& l : log.Lines())
            if (l.text.find("dlc record save") != std::string::npos) traced.push_back(l.text);
    }
    ZBDebug::EnableLog = wasOn;
    EXPECT_TRUE(FileExists());
    // The save and the file write inside it each trace their begin and end.
    ASSERT_EQ(traced.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(traced[i].find(std::vector<std::string>{"dlc record save begin", "dlc record save begin save file",
                                                          "dlc record save end save file", "dlc record save end"}[i]),
                  std::string::npos)
            << traced[i];
    // The repeated "a" must be stored once. This call also makes the last save, so the file now
    // holds the complete record.
    r.AddFailResourceList({"a", "b", "a"});

    std::string text;
    ASSERT_TRUE(engine::FileReader::ReadAll((dir_ / DLCRecorder::FileName).string(), text));
    EXPECT_EQ(text.find('{'), std::string::npos);  // Base64, not plain JSON
    auto back = DLCRecorder::Load();
    EXPECT_EQ(back->lastUploadTime, 86400);
    ASSERT_EQ(back->actions.size(), 2u);
    EXPECT_EQ(back->actions[0].actionType, DLCRecorderActionType::Begin);
    EXPECT_EQ(back->actions[0].dlcs, mods);
    EXPECT_EQ(back->actions[1].actionType, DLCRecorderActionType::Retry);
    EXPECT_EQ(back->actions[1].addInfo, "http://cdn/");
    EXPECT_EQ(back->actions[1].timestamp, now_);
    EXPECT_EQ(back->failResList, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(back->ToJson(), r.ToJson());
}

TEST_F(DlcRecorderTest, CapsDropTheOldest) {
    DLCRecorder r;
    // The 51st action pushes out "0", so "1" becomes the front; the 101 names below lose "f0" in
    // the same way.
    for (int i = 0; i < 51; ++i) r.AddAction(DLCRecorderActionType::Begin, nullptr, std::to_string(i));
    ASSERT_EQ(r.actions.size(), 50u);
    EXPECT_EQ(r.actions.front().addInfo, "1");
    for (int i = 0; i < 101; ++i) r.AddFailResource("f" + std::to_string(i));
    ASSERT_EQ(r.failResList.size(), 100u);
    EXPECT_EQ(r.failResList.front(), "f1");
    // With the file gone, its absence after the next call proves that no save ran.
    std::filesystem::remove(dir_ / DLCRecorder::FileName);
    r.AddFailResource("f50");  // listed: no change, no save
    EXPECT_EQ(r.failResList.size(), 100u);
    EXPECT_FALSE(FileExists());
}

TEST_F(DlcRecorderTest, UploadsAtMostOncePerUtcDay) {
    DLCRecorder r;
    r.AddFailResource("x");
    EXPECT_TRUE(r.Upload(false));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("\"failResList\":[\"x\"]"), std::string::npos);
    EXPECT_TRUE(r.failResList.empty());
    EXPECT_EQ(r.lastUploadTime, now_ - now_ % 86400);

    r.AddFailResource("y");
    now_ += 3600;  // same UTC day
    EXPECT_FALSE(r.Upload(false));
    EXPECT_EQ(reports_.size(), 1u);
    // The difference is now exactly 86400, the smallest that passes without force.
    now_ = r.lastUploadTime + 86400;  // next UTC midnight
    EXPECT_TRUE(r.Upload(false));
    EXPECT_EQ(reports_.size(), 2u);
    // Empty lists: the day is still taken and the file saved, nothing reported.
    std::filesystem::remove(dir_ / DLCRecorder::FileName);
    // Force is needed because this day was already taken by the upload above, which also emptied
    // the lists.
    EXPECT_TRUE(r.Upload(true));
    EXPECT_EQ(reports_.size(), 2u);
    EXPECT_TRUE(FileExists());
}

TEST_F(DlcRecorderTest, DamagedFilesReadAsEmptyAndAFailedSaveKeepsThePreviousFile) {
    DLCRecorder r;
    r.AddFailResource("kept");
    const std::string path = (dir_ / DLCRecorder::FileName).string();
    // The last two are well-formed JSON with unusable content: action type 9 lies outside 0 to 3,
    // and failResList is a string where a list is required.
    for (const std::string& bad : std::vector<std::string>{"not base64!", "bm90IGpzb24=", DLCRecorder::ToFileText(R"({"actions":[{"actionType":9}]})"),
                                  DLCRecorder::ToFileText(R"({"failResList":"x"})")}) {
        ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(path, bad));
        auto loaded = DLCRecorder::Load();
        EXPECT_TRUE(loaded->failResList.empty() && loaded->actions.empty()) << bad;
    }
    // The loop overwrote the file with damaged texts, so the good record has to be written again.
    DLCRecorder::Save(r);
    // The writer dies before its rename: the file on disk is the previous one.
    engine::AtomicFileWriter::SetFaultHook([](engine::AtomicFileWriter::Step s, const std::string&) {
        // A nonzero errno makes the chosen step fail; 0 lets the other steps run normally.
        return s == engine::AtomicFileWriter::Step::Rename ? EIO : 0;
    });
    r.AddFailResource("lost");
    engine::AtomicFileWriter::SetFaultHook(nullptr);
    // The object in memory now lists "lost" too, but only "kept" had reached the disk.
    EXPECT_EQ(DLCRecorder::Load()->failResList, (std::vector<std::string>{"kept"}));
}

}  // namespace dlc_recorder_test
}  // namespace
}  // namespace AssetBundleMgr
