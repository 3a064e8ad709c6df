// Feature unlocks: the level and task rule combined by type, first row of a
// name, rows without levels, and reloads.

#include <gtest/gtest.h>

#include <set>

#include "engine/log_console.h"
#include "tables/function_unlock.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace function_unlock_test {

using samples::UnlockRow;

struct Player {
    int32_t level = 0;
    std::set<int32_t> tasks;
};

// Both callbacks hold the player by reference, so a test can change level or tasks and the next
// check sees it. The player must live as long as the manager is asked.
void Bind(FunctionUnlockManager& m, Player& p) {
    m.SetLevelProvider([&p] { return p.level; });
    m.SetTaskCompleted([&p](int32_t t) { return p.tasks.count(t) != 0; });
}

// Covers both sides of each threshold, so an off-by-one in the level rule or a swapped And and Or
// fails a named case.
TEST(FunctionUnlockManager, LevelAndTaskConditionsCombineByType) {
    testing::TableFolder folder;
    // Columns are name, type, levels and task. Type 1 needs level and task, 2 needs either, and 0
    // is neither, so that row stays shut at level 99 although its level and task conditions are
    // both met.
    folder.Put(FunctionUnlockData::kTableName,
               samples::FunctionUnlocks({
                   {"And5", 1, std::vector<int32_t>{5}, 0},
                   {"Or5Task", 2, std::vector<int32_t>{5}, 900},
                   {"OrTaskOnly", 2, std::vector<int32_t>{-1}, 900},
                   {"Window", 1, std::vector<int32_t>{3, 7}, 0},
                   {"Never", 0, std::vector<int32_t>{1}, 0},
               }));
    // Or5Task opens by level at 6 or by task 900 at level 1. OrTaskOnly has level -1, which no
    // player level meets, so even level 50 stays shut until the task is done. Window opens at 4
    // and 8 alone, one above each of its entries.
    struct Case {
        const char* feature;
        int32_t level;
        bool taskDone;
        bool open;
    } cases[] = {
        {"And5", 5, false, false}, {"And5", 6, false, true},
        {"Or5Task", 5, false, false}, {"Or5Task", 6, false, true}, {"Or5Task", 1, true, true},
        {"OrTaskOnly", 50, false, false}, {"OrTaskOnly", 1, true, true},
        {"Window", 3, false, false}, {"Window", 4, false, true}, {"Window", 5, false, false},
        {"Window", 8, false, true}, {"Window", 9, false, false},
        {"Never", 99, true, false},
    };
    for (const Case& c : cases) {
        // A fresh manager per case: single-level unlocks are remembered.
        FunctionUnlockManager m(folder.manager);
        Player p{c.level, c.taskDone ? std::set<int32_t>{900} : std::set<int32_t>{}};
        Bind(m, p);
        m.LoadConfig(FunctionUnlockData::kTableName);
        EXPECT_EQ(m.CheckFunctionUnlock(c.feature), c.open) << c.feature << " at level " << c.level;
    }
    // Not bound to a player: the unlock level comes from the row alone, 5 + 1 = 6, and a missing
    // row gives 0.
    FunctionUnlockManager m(folder.manager);
    m.LoadConfig(FunctionUnlockData::kTableName);
    EXPECT_EQ(m.GetUnlockLevel("And5"), 6);
    EXPECT_EQ(m.GetUnlockLevel("Missing"), 0);
}

TEST(FunctionUnlockManager, RemembersSingleLevelUnlocksOnlyAndOpensFeaturesWithoutARow) {
    testing::TableFolder folder;
    folder.Put(FunctionUnlockData::kTableName, samples::FunctionUnlocks({{"Mail", 1, std::vector<int32_t>{2}, 0},
                                                                          {"Window", 1, std::vector<int32_t>{3, 7}, 0}}));
    FunctionUnlockManager m(folder.manager);
    Player p{3, {}};
    Bind(m, p);
    // Before a load the answer is no, even for a feature that will turn out to have no row; the
    // same call after the load gives yes.
    EXPECT_FALSE(m.CheckFunctionUnlock("Team"));  // nothing loaded yet
    m.LoadConfig(FunctionUnlockData::kTableName);
    EXPECT_TRUE(m.CheckFunctionUnlock("Team"));  // no row
    // Level 3 is above the single entry 2, so this unlock goes into the record.
    EXPECT_TRUE(m.CheckFunctionUnlock("Mail"));
    // 4 is 3 + 1, the first stop of Window.
    p.level = 4;
    EXPECT_TRUE(m.CheckFunctionUnlock("Window"));
    // Below both conditions: whatever is still open now comes from the record and not from the
    // level.
    p.level = 1;
    EXPECT_TRUE(m.CheckFunctionUnlock("Mail"));     // kept
    EXPECT_FALSE(m.CheckFunctionUnlock("Window"));  // several levels: not kept
}

TEST(FunctionUnlockManager, CurrentLevelDlcFollowsTableOrderUpToClearanceReward) {
    using Rows = std::vector<UnlockRow>;
    using Modules = std::vector<std::string>;
    // A first level of 10 opens at 11, so the cases asking for 11 match and the one asking for 10
    // does not.
    const std::vector<int32_t> ten{10};
    // Rows and modules are parallel lists, and an empty module means the feature needs no
    // download. In the last case Team's module is missing, so the search goes on to Mail, which
    // has none and answers true.
    struct Case {
        const char* name;
        Rows rows;
        Modules modules;
        int32_t level;
        std::set<std::string> downloaded;
        bool dlc;
    } cases[] = {
        {"no module first", {{"Team", 1, ten, 0}, {"ClearanceReward", 1, ten, 0}}, {"", ""}, 11, {}, true},
        {"clearance first", {{"ClearanceReward", 1, ten, 0}, {"Team", 1, ten, 0}}, {"", ""}, 11, {}, false},
        {"other level", {{"Team", 1, ten, 0}}, {""}, 10, {}, false},
        {"module missing", {{"Team", 1, ten, 0}}, {"TeamPack"}, 11, {}, false},
        {"module downloaded", {{"Team", 1, ten, 0}}, {"TeamPack"}, 11, {"TeamPack"}, true},
        {"missing module passes on", {{"Team", 1, ten, 0}, {"Mail", 1, ten, 0}}, {"TeamPack", ""}, 11, {}, true},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure, since the checks below look alike in each round.
        SCOPED_TRACE(c.name);
        testing::TableFolder folder;
        folder.Put(FunctionUnlockData::kTableName, samples::FunctionUnlocks(c.rows, c.modules));
        FunctionUnlockManager m(folder.manager);
        // Asked before the load, when there are no rows to search.
        EXPECT_FALSE(m.CheckIsCurrentLevelDlc(c.level));  // nothing loaded
        EXPECT_FALSE(m.IsDataDownLoaded("Team"));
        // Holds the current case by reference, which is enough because the manager ends with the
        // same round.
        m.SetModuleDownloaded([&](const std::string& module) { return c.downloaded.count(module) != 0; });
        m.LoadConfig(FunctionUnlockData::kTableName);
        EXPECT_TRUE(m.IsDataDownLoaded());
        EXPECT_EQ(m.CheckIsCurrentLevelDlc(c.level), c.dlc);
    }
}

TEST(FunctionUnlockManager, ClearedRecordsAreCheckedAgainAndNamesKeepTableOrder) {
    testing::TableFolder folder;
    // Zeta comes twice, first with level 10 and then with 1. The names must follow the table and
    // not the alphabet, and the later row must not count.
    folder.Put(FunctionUnlockData::kTableName, samples::FunctionUnlocks({{"Zeta", 1, std::vector<int32_t>{10}, 0},
                                                                         {"Alpha", 1, std::vector<int32_t>{2}, 0},
                                                                         {"Zeta", 1, std::vector<int32_t>{1}, 0}}));
    FunctionUnlockManager m(folder.manager);
    // No value at all before a load, which a caller can tell from a loaded table without names.
    EXPECT_FALSE(m.Data().GetFunctionUnlockNames().has_value());
    // 11 is just above Zeta's first entry of 10, so it opens and is remembered.
    Player p{11, {}};
    Bind(m, p);
    m.LoadConfig(FunctionUnlockData::kTableName);
    EXPECT_EQ(*m.Data().GetFunctionUnlockNames(), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_TRUE(m.CheckFunctionUnlock("Zeta"));
    p.level = 5;
    EXPECT_TRUE(m.CheckFunctionUnlock("Zeta"));  // remembered
    m.ClearUnlockRecord();
    // With the record gone the row decides again, and 5 is not above 10. Had the second Zeta row
    // won, 5 would be above 1 and the feature would still be open.
    EXPECT_FALSE(m.CheckFunctionUnlock("Zeta"));
    ASSERT_TRUE(m.GetUnlockItem("Alpha").has_value());
    EXPECT_EQ(m.GetUnlockItem("Alpha")->levels, std::vector<int32_t>{2});
    EXPECT_FALSE(m.GetUnlockItem("Nope").has_value());
}

TEST(FunctionUnlockData, FirstRowOfANameWinsAndRowsWithoutLevelsNeverUnlock) {
    testing::TableFolder folder;
    // Two Gift rows with far apart levels, a level list that is empty, one that is absent, and a
    // row without a name.
    folder.Put(FunctionUnlockData::kTableName, samples::FunctionUnlocks({
                                                   {"Gift", 1, std::vector<int32_t>{1}, 0},
                                                   {"Gift", 1, std::vector<int32_t>{50}, 0},
                                                   {"Empty", 2, std::vector<int32_t>{}, 0},
                                                   {"Absent", 2, std::nullopt, 0},
                                                   {std::nullopt, 1, std::vector<int32_t>{1}, 0},
                                               }));
    FunctionUnlockManager m(folder.manager);
    Player p{10, {}};
    Bind(m, p);
    engine::ScopedLogCapture log;
    m.LoadConfig(FunctionUnlockData::kTableName);
    // Rows are counted from 0, so the fifth row is number 4; it is skipped while the rest still
    // load.
    EXPECT_TRUE(log.Contains("row 4 has no FunctionName"));
    // 1 + 1 from the first Gift row; the second would give 51.
    EXPECT_EQ(m.GetUnlockLevel("Gift"), 2);
    // Type Or with a task of 0 would open them; without levels they stay shut.
    EXPECT_FALSE(m.CheckFunctionUnlock("Empty"));
    EXPECT_FALSE(m.CheckFunctionUnlock("Absent"));
    EXPECT_TRUE(log.Contains("FunctionUnlock/FunctionUnlock.bin: row Empty: Level is empty"));
    auto item = m.Data().Item("Gift");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->levels, std::vector<int32_t>{1});
    EXPECT_EQ(item->levelsElement(0), 1);
    // Past the single entry the accessor answers 0 instead of reading outside the list.
    EXPECT_EQ(item->levelsElement(1), 0);
    // The rows above set neither pop times nor a module, so these values come from the sample
    // builder.
    EXPECT_EQ(item->popCDTime, (std::vector<int32_t>{30, 60}));
    EXPECT_EQ(item->ModuleName, "M0");
}

TEST(FunctionUnlockData, AFailedReloadKeepsTheOldRowsAndTheirHolder) {
    testing::TableFolder folder;
    folder.Put("Unlock/A.bin", samples::FunctionUnlocks({{"Team", 1, std::vector<int32_t>{4}, 0}}));
    FunctionUnlockData data(folder.manager);
    ASSERT_TRUE(data.LoadConfig("Unlock/A.bin"));
    // Starts after the good load, so only the failing ones can leave lines here.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(data.LoadConfig("Unlock/Missing.bin"));
    // The warning carries the fixed table name, not the name that was asked for.
    EXPECT_TRUE(log.Contains("FlatbufferObjManager.GetObject Warning: FunctionUnlock/FunctionUnlock.bin"));
    // The damaged file says level 9 where the good one says 4, so a row taken from it would show
    // in the check below.
    folder.Put("Unlock/Bad.bin", samples::Damage(samples::FunctionUnlocks({{"Team", 1, std::vector<int32_t>{9}, 0}}),
                                                 samples::Fault::Vector));
    EXPECT_FALSE(data.LoadConfig("Unlock/Bad.bin"));
    ASSERT_NE(data.Find("Team"), nullptr);
    EXPECT_EQ(data.Find("Team")->Level()->Get(0), 4);  // the old holder still backs the row

    // Lacks Team, so finding no Team row proves that the map was replaced and not added to.
    folder.Put("Unlock/B.bin", samples::FunctionUnlocks({{"Mail", 1, std::vector<int32_t>{8}, 0}}));
    ASSERT_TRUE(data.LoadConfig("Unlock/B.bin"));
    EXPECT_EQ(data.Find("Team"), nullptr);
    EXPECT_FALSE(folder.manager.IsCached("Unlock/A.bin"));  // the replaced holder was given back
    // Loading the table already held returns true and leaves the map as it is, so Mail must still
    // be found.
    ASSERT_TRUE(data.LoadConfig("Unlock/B.bin"));
    EXPECT_NE(data.Find("Mail"), nullptr);
}

}  // namespace function_unlock_test
}  // namespace
}  // namespace tables
