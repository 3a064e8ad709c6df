/*
 * Pins down the level record's behaviour through its public calls: commands are logged on a
 * record, then its JSON text, its save flag or its fields are compared with exact expected values.
 * Live values and the writer are plain lambdas, so no level or file is involved. The text
 * comparisons fix key names and key order as well as values, so adding, renaming or moving a field
 * in the record means changing the expected strings here.
 */
#include "match3/core/game_oper_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Core {
namespace {
namespace game_oper_log_test {

// The lambda holds its own copies of step and seed, so it stays valid when the record is returned
// by value. Stamped commands then show 3 and 99 unless a test passes others.
GameOperLog Live(int32_t step = 3, int64_t seed = 99) {
    GameOperLog log;
    log.liveValues = [step, seed] { return std::pair<int32_t, int64_t>(step, seed); };
    return log;
}

TEST(GameOperLog, AFreshRecordWritesEveryKeyInOrderWithEmptyStringsAndLists) {
    GameOperLog log;
    EXPECT_EQ(log.ToJson(),
              R"({"version":"","levelId":0,"bonusLevel":0,"levelDataGroupPrefix":"","levelType":0,"step":0,"seed":0,)"
              R"("failCount":0,"issueList":[],"logicFrameRate":0,"isNewMatch":false,"superPinwheelType":"","viewLods":"",)"
              R"("maxInfiniteStepLevel":0,"activitySymbol":"","startWithDoubleFiveItemTag":false,"logs":[],"tools":[],)"
              R"("failBacks":[],"dda":[],"addSteps":[],"guidePauseTools":[]})");
}

TEST(GameOperLog, CommandsCarryTheLiveValuesAndTheirFieldsInDeclarationOrder) {
    GameOperLog log = Live();
    // The direction comes from comparing the two cells: column 3 to 4 in the same row gives 3
    // (right), and two equal cells give 5 (none).
    log.onUseStep({2, 3}, {2, 4}, 7);
    log.onUseStep({5, 5}, {5, 5}, 8);                 // a tap
    // Row 1 to row 0 gives 2 (up). With a single cell there is nothing to compare, so the
    // direction is 5.
    log.onUseTool({{1, 1}, {0, 1}}, 3, 8);            // glove upward
    log.onUseTool({{4, 4}}, 1, 8);                    // hammer on one cell
    // A cancel is logged among the player commands as 100 plus the booster, here 102, with no cell
    // and direction 5.
    log.OnCancelTool(2, 9);
    log.onAddTool(104, 6, 7, 2, true, 5);
    // A null list of extra boosters is accepted and is written as an empty value2.
    log.onFailBack(5, nullptr, 2);
    const std::vector<int32_t> extra{101, 102};
    log.onFailBack(3, &extra, 4);
    log.onDDATrigger(5, 1, {1, 2, 10, 20, 30, 40});
    log.onAddStep(static_cast<int32_t>(AddStepEnum::AD), 5);
    log.onPauseToolState(4, 2, true);
    log.onPauseToolState(4, 2, false);
    log.OnFail();
    const std::string json = log.ToJson();
    // The expected text runs to the closing bracket, so an extra, lost or reordered command fails
    // too.
    EXPECT_NE(json.find(R"("logs":[{"step":3,"seed":99,"row":2,"col":3,"dir":3,"tool":0,"inSwapNum":7},)"
                        R"({"step":3,"seed":99,"row":5,"col":5,"dir":5,"tool":0,"inSwapNum":8},)"
                        R"({"step":3,"seed":99,"row":1,"col":1,"dir":2,"tool":3,"inSwapNum":8},)"
                        R"({"step":3,"seed":99,"row":4,"col":4,"dir":5,"tool":1,"inSwapNum":8},)"
                        R"({"step":3,"seed":99,"row":0,"col":0,"dir":5,"tool":102,"inSwapNum":9}])"),
              std::string::npos)
        << json;
    // Start boosters take no live values.
    EXPECT_NE(json.find(R"("tools":[{"step":0,"seed":0,"toolType":104,"addStep":5,"index":2,"isUnlimited":true,"row":6,"col":7}])"),
              std::string::npos);
    EXPECT_NE(json.find(R"("failBacks":[{"step":3,"seed":99,"value1":5,"value2":[],"value3":2},)"
                        R"({"step":3,"seed":99,"value1":3,"value2":[101,102],"value3":4}])"),
              std::string::npos);
    EXPECT_NE(json.find(R"("dda":[{"step":3,"seed":99,"ddaType":5,"inSwapNum":1,"values":[1,2,10,20,30,40]}])"),
              std::string::npos);
    EXPECT_NE(json.find(R"("addSteps":[{"step":3,"seed":99,"value1":1,"value2":5}])"), std::string::npos);
    EXPECT_NE(json.find(R"("guidePauseTools":[{"step":3,"seed":99,"inSwapNum":4,"from":2,"value":1},)"
                        R"({"step":3,"seed":99,"inSwapNum":4,"from":2,"value":2}])"),
              std::string::npos);
    EXPECT_NE(json.find(R"("failCount":1)"), std::string::npos);

    // Reading the text back gives the same record.
    GameOperLog back;
    ASSERT_TRUE(back.FromJson(json));
    // Comparing the texts covers every written field at once.
    EXPECT_EQ(back.ToJson(), json);
}

TEST(GameOperLog, OneSavePerChangedFrameAndOnlyASuccessfulWriteClearsTheFlag) {
    GameOperLog log = Live();
    int writes = 0;
    bool succeed = true;
    log.writer = [&](const GameOperLog&) {
        ++writes;
        return succeed;
    };
    log.Save();
    EXPECT_EQ(writes, 0);  // nothing changed
    log.onUseStep({0, 0}, {0, 1}, 1);
    // Two changes before one Save share a single write, and the second Save finds the flag already
    // cleared.
    log.onDDATrigger(2, 1, {3});
    log.Save();
    log.Save();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(log.needSave);

    succeed = false;
    log.OnFail();
    log.Save();
    EXPECT_TRUE(log.needSave);  // tried again at the next frame
    succeed = true;
    log.Save();
    // One write from the first part, one that failed and one retry make three.
    EXPECT_EQ(writes, 3);
    EXPECT_FALSE(log.needSave);

    // With saving switched off the writer isn't called, yet the change stays pending.
    log.saveTag = false;
    log.onAddStep(0, 1);
    log.Save();
    EXPECT_EQ(writes, 3);
    EXPECT_TRUE(log.needSave);
}

TEST(GameOperLog, ReadingKeepsDefaultsForMissingKeysAndRefusesMisshapedText) {
    GameOperLog log;
    ASSERT_TRUE(log.FromJson(R"({"levelId":12,"unknown":[1,2],"logs":[{"row":4,"extra":true}]})"));
    EXPECT_EQ(log.levelId, 12);
    EXPECT_EQ(log.version, "");
    ASSERT_EQ(log.logs.size(), 1u);
    EXPECT_EQ(log.logs[0].row, 4);
    EXPECT_EQ(log.logs[0].dir, 0);

    // 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits instead of refused. The
    // last text breaks off after a valid levelId, so values read before the error must not reach
    // the record.
    for (const char* bad : {"", "not json", "[1,2]", R"({"levelId":"12"})", R"({"levelId":4294967296})",
                            R"({"logs":[1]})", R"({"failBacks":[{"value2":[1.5]}]})", R"({"isNewMatch":1})",
                            R"({"levelId":3)"}) {
        GameOperLog r;
        // 77 differs from the default 0 and from the numbers in the texts, so a reset or a partial
        // read would show.
        r.levelId = 77;
        EXPECT_FALSE(r.FromJson(bad)) << bad;
        EXPECT_EQ(r.levelId, 77) << bad;  // untouched
    }
}

TEST(GameOperLog, TextForms) {
    RobotPlayerCmd swap;
    swap.row = 1;
    swap.col = 2;
    swap.dir = 4;
    EXPECT_EQ(swap.ToString(), "row 1 col 2 dir 下 tool 不知道 是否使用 False");
    RobotPlayerCmd cancel;
    cancel.dir = 5;
    // 103 is the deselection of booster 3, and prints that booster's name.
    cancel.tool = 103;
    EXPECT_EQ(cancel.ToString(), "row 0 col 0 dir 点击 tool 手套 是否使用 True");
    RobotFailBackCmd back;
    back.value1 = 5;
    back.value2 = {7, 8};
    EXPECT_EQ(back.ToString(), " failback addStep 5 addTool[7,8]");
}

}  // namespace game_oper_log_test
}  // namespace
}  // namespace Core
