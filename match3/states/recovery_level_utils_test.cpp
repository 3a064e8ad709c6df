/*
 * Runs the level record through its life on disk: records are saved, looked up, altered, deleted,
 * queried and cut off by a kill. The helpers build a record with a chosen number of moves, so a
 * test can tell by the move count which record it got back. The methods under test are static, so
 * a record loaded by one call stays loaded until a later call replaces or drops it, and a save is
 * refused while one is loaded.
 */
#include "match3/states/recovery_level_utils.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/player_prefs.h"
#include "engine/testing/scratch_dir.h"
#include "match3/testing/recovery_fixture.h"

namespace Core {
namespace {
namespace recovery_level_utils_test {

namespace fs = std::filesystem;

class RecoveryTest : public testing::RecoveryScratchTest {
protected:
    RecoveryTest() : RecoveryScratchTest("recovery_") {}
    // The version is fixed at 1.2.3 and the bonus level stays at its default, so a lookup has to
    // pass "1.2.3" and 0 to find the record. The first coordinate wraps at 9: the tenth move (i =
    // 9) uses the cells of the first again, but is numbered 10.
    static GameOperLog Record(int32_t levelId, int32_t moves) {
        GameOperLog log;
        log.version = "1.2.3";
        log.levelId = levelId;
        for (int32_t i = 0; i < moves; ++i) log.onUseStep({i % 9, 0}, {i % 9, 1}, i + 1);
        return log;
    }
    std::string FileBytes() {
        std::string bytes;
        engine::FileReader::ReadAll(RecoveryLevelUtils::RecordPath(base), bytes);
        return bytes;
    }
};

TEST_F(RecoveryTest, ASavedRecordIsFoundOnlyForItsVersionLevelAndBonusLevel) {
    const GameOperLog log = Record(12, 3);
    ASSERT_TRUE(RecoveryLevelUtils::Save(base, log));
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes.find("version"), std::string::npos);  // never readable on disk

    // Each of the last three cases differs from the saved record in one value only, so a failing
    // case points at the comparison that broke.
    struct Case {
        const char* version;
        int32_t level, bonus;
        bool found;
    } cases[] = {{"1.2.3", 12, 0, true}, {"1.2.4", 12, 0, false}, {"1.2.3", 13, 0, false}, {"1.2.3", 12, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RecoveryLevelUtils::IsNeedRecovery(base, c.version, c.level, c.bonus), c.found) << c.version << c.level;
        EXPECT_EQ(RecoveryLevelUtils::OperLog() != nullptr, c.found);
        EXPECT_TRUE(fs::exists(RecoveryLevelUtils::RecordPath(base)));  // the caller decides on deleting
    }
    // The last case above found nothing and left no record loaded, so the record is loaded again
    // for the queries below and to make the next save fail.
    ASSERT_TRUE(RecoveryLevelUtils::IsNeedRecovery(base, "1.2.3", 12, 0));
    EXPECT_EQ(RecoveryLevelUtils::GetPlayerCmds().size(), 3u);
    EXPECT_EQ(RecoveryLevelUtils::GetOperLogTxt(), log.ToJson());

    // While a replay holds the loaded record, the file keeps the old one.
    ASSERT_FALSE(RecoveryLevelUtils::Save(base, Record(12, 5)));
    EXPECT_EQ(FileBytes(), bytes);
    RecoveryLevelUtils::ClearOperLog();
    ASSERT_TRUE(RecoveryLevelUtils::Save(base, Record(12, 5)));
    EXPECT_NE(FileBytes(), bytes);
}

TEST_F(RecoveryTest, AnEditedOrForeignRecordCountsAsNone) {
    ASSERT_TRUE(RecoveryLevelUtils::Save(base, Record(4, 2)));
    const std::string good = FileBytes();
    const std::string path = RecoveryLevelUtils::RecordPath(base);
    // The file is written anew for each trial because a refused one is moved aside. Both results
    // count: the lookup must say no, and no half-accepted record may stay loaded.
    auto refused = [&](std::string bytes) {
        engine::AtomicFileWriter::WriteFile(path, bytes);
        return !RecoveryLevelUtils::IsNeedRecovery(base, "1.2.3", 4, 0) && RecoveryLevelUtils::OperLog() == nullptr;
    };
    // Flips the lowest bit of the first, the middle and the last byte. The last byte lies in the
    // 32-byte tag, the first in the scrambled JSON before it, so damage on either side of the
    // boundary has to be noticed.
    for (size_t at : {size_t{0}, good.size() / 2, good.size() - 1}) {
        std::string edited = good;
        edited[at] = static_cast<char>(edited[at] ^ 1);
        EXPECT_TRUE(refused(edited)) << at;
    }
    EXPECT_TRUE(refused(good.substr(0, good.size() - 1)));
    EXPECT_TRUE(refused(""));
    EXPECT_TRUE(refused(GameOperLog().ToJson()));  // plain text written by hand
    // The same bytes under another install's key.
    engine::AtomicFileWriter::WriteFile(path, good);
    // Shows that the untouched bytes are still accepted, so the refusal at the end can only come
    // from the changed key.
    ASSERT_TRUE(RecoveryLevelUtils::IsNeedRecovery(base, "1.2.3", 4, 0));
    // The key is cached, so the cache has to be forgotten as well as the setting deleted;
    // otherwise the old key could still verify the file.
    RecoveryLevelUtils::ResetForTests();
    engine::PlayerPrefs::DeleteKey(RecoveryLevelUtils::kKeySetting);
    EXPECT_FALSE(RecoveryLevelUtils::IsNeedRecovery(base, "1.2.3", 4, 0));
}

TEST_F(RecoveryTest, AfterDeleteNothingIsSavedUntilTheNextLevelStarts) {
    ASSERT_TRUE(RecoveryLevelUtils::Save(base, Record(4, 2)));
    const std::string folder = base + "/data/levelRecord";
    for (const char* f : {"/record_compare.txt", "/recordEvent", "/recordEvent_back"})
        engine::AtomicFileWriter::WriteFile(folder + f, "x\n");
    RecoveryLevelUtils::Delete(base);
    EXPECT_FALSE(fs::exists(folder + "/record.txt"));
    EXPECT_FALSE(fs::exists(folder + "/record_compare.txt"));
    // The event log is emptied but stays in place; file_size without an error code throws if the
    // file is gone.
    EXPECT_EQ(fs::file_size(folder + "/recordEvent"), 0u);
    EXPECT_FALSE(fs::exists(folder + "/record_back.txt"));
    EXPECT_FALSE(RecoveryLevelUtils::saveTag());
    // Delete has switched the save tag off, so this save is turned away even though no record is
    // loaded. Only setSaveTag(true) below lets saving resume.
    EXPECT_FALSE(RecoveryLevelUtils::Save(base, Record(4, 3)));
    EXPECT_FALSE(fs::exists(folder + "/record.txt"));
    RecoveryLevelUtils::setSaveTag(true);
    EXPECT_TRUE(RecoveryLevelUtils::Save(base, Record(4, 3)));
}

TEST_F(RecoveryTest, EventsGoOutAsLinesAndAnEmptyLogWritesNothing) {
    const std::string events = base + "/data/levelRecord/recordEvent";
    RecoveryLevelUtils::SaveEvent(base);
    EXPECT_FALSE(fs::exists(events));
    RecoveryLevelUtils::RecordEvent("a");
    RecoveryLevelUtils::RecordEvent("b");
    RecoveryLevelUtils::SaveEvent(base);
    RecoveryLevelUtils::RecordEvent("c");
    // The second batch is added after the first, and the extra call that follows has nothing
    // pending, so "c" must not appear twice.
    RecoveryLevelUtils::SaveEvent(base);
    RecoveryLevelUtils::SaveEvent(base);
    std::string text;
    engine::FileReader::ReadAll(events, text);
    EXPECT_EQ(text, "a\nb\nc\n");
}

TEST_F(RecoveryTest, QueriesOverTheLoadedRecord) {
    GameOperLog log = Record(8, 1);
    log.bonusLevel = 3;
    log.onAddTool(104, 0, 0, 1, false, 0);
    log.onAddTool(105, 0, 0, 1, false, 0);  // a row and a column at one index
    log.onAddTool(5005, 0, 0, 2, true, 4);
    log.onAddStep(static_cast<int32_t>(AddStepEnum::Normal), 2);
    log.onAddStep(static_cast<int32_t>(AddStepEnum::AD), 3);
    log.onFailBack(5, nullptr, 1);
    log.onFailBack(4, nullptr, 2);
    log.onFailBack(7, nullptr, 4);
    log.onFailBack(6, nullptr, 4);
    ASSERT_TRUE(RecoveryLevelUtils::TestRecovery(base, log.ToJson()));
    EXPECT_TRUE(RecoveryLevelUtils::GetIsMaster());
    EXPECT_TRUE(RecoveryLevelUtils::IsBooster());
    EXPECT_FALSE(RecoveryLevelUtils::IsPure());
    // Both sources count: 2 + 3 from the onAddStep calls and 5 + 4 + 7 + 6 from the onFailBack
    // calls, 27 in all.
    EXPECT_EQ(RecoveryLevelUtils::GetAddSteps(), 2 + 3 + 5 + 4 + 7 + 6);
    EXPECT_EQ(RecoveryLevelUtils::GetAdAddSteps(), 3 + 4);
    EXPECT_EQ(RecoveryLevelUtils::GetFailAddAdSteps(), 7);
    EXPECT_EQ(RecoveryLevelUtils::GetUseAddFiveProp(), 1);
    EXPECT_EQ(RecoveryLevelUtils::GetAddFiveNum(), 1);
    EXPECT_EQ(RecoveryLevelUtils::GetFailBackCount(), 4);
    const auto tools = RecoveryLevelUtils::BeforehandProp2Tool();
    // Three tools were added but two entries come out: 104 and 105 share index 1 and are reported
    // there as type 1001, while 5005 keeps its own type at index 2.
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools.at(1).type, 1001);
    EXPECT_EQ(tools.at(2).type, 5005);
    EXPECT_EQ(tools.at(2).step, 4);
    EXPECT_TRUE(tools.at(2).isUnlimited);

    ASSERT_TRUE(RecoveryLevelUtils::TestRecovery(base, Record(8, 0).ToJson()));
    EXPECT_TRUE(RecoveryLevelUtils::IsPure());
    // Text that does not parse must also drop the record loaded just before, rather than leave it
    // to answer later queries.
    EXPECT_FALSE(RecoveryLevelUtils::TestRecovery(base, "{"));
    EXPECT_EQ(RecoveryLevelUtils::OperLog(), nullptr);
}

// A child process saves records over and over and is killed at random moments;
// the file it leaves is always a whole record, the old one or a new one.
TEST_F(RecoveryTest, AKilledSaveAlwaysLeavesAReadableRecord) {
    ASSERT_TRUE(RecoveryLevelUtils::Save(base, Record(21, 1)));
    // A fixed seed repeats the same pauses in every run, though where the kill lands still depends
    // on scheduling.
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> pause(0, 3000);
    for (int round = 0; round < 60; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never returns into the test framework and ends
            // only by the kill. The count runs 2, 4 and so on up to 40, then 40 % 40 + 2 starts it
            // at 2 again.
            for (int32_t i = 2;; i = i % 40 + 2) RecoveryLevelUtils::Save(base, Record(21, i));
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure it is gone before the file is read.
        waitpid(child, &status, 0);
        ASSERT_TRUE(RecoveryLevelUtils::IsNeedRecovery(base, "1.2.3", 21, 0)) << "round " << round;
        const size_t moves = RecoveryLevelUtils::GetPlayerCmds().size();
        // One move is the record saved before the first round; i % 40 + 2 can never exceed 41.
        EXPECT_TRUE(moves >= 1 && moves <= 41) << moves;
    }
}

}  // namespace recovery_level_utils_test
}  // namespace
}  // namespace Core
