// The level preload plan: level records turned into view, target and sound
// counts, the minimum counts, and the work items that make the copies.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/game_config.h"
#include "match3/core/data_ids.h"
#include "match3/level/level_data.h"
#include "match3/scene/pre_load_manager_node.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/view/i_view_factory.h"

namespace Core {
namespace {
namespace pre_load_plan_test {

using Plan = PreLoadManagerGameRes;

// Gives -1 for an absent id, so a test can tell "no entry" from an entry whose count is 0.
int32_t countOf(const PreLoadCountMap& m, int32_t id) {
    const int32_t* c = m.find(id);
    return c != nullptr ? *c : -1;
}

// Unlike countOf, absence reads as 0 here, so this cannot show whether a type has an entry at all;
// a test that cares checks items.size() as well.
int32_t itemsOf(const Plan::PreLoadDataItem& item, ItemType t) {
    const int32_t* c = item.items.find(t);
    return c != nullptr ? *c : 0;
}

// A factory that makes nothing but counts what it was asked.
class NullFactory : public IViewFactory {
public:
    void setGameLayer(engine::GameObject*) override {}
    engine::GameObject* gameLayer() const override { return nullptr; }
    engine::GameObject* getParentNodeByZorder(int32_t) override { return nullptr; }
    engine::GameObject* getView(EngineViewId, int32_t) override { return nullptr; }
    // Counts the attempt and then fails it, so work items can be driven to their end without any
    // object being made.
    engine::GameObject* createView(EngineViewId, int32_t) override {
        ++creates;
        return nullptr;
    }
    bool hasView(EngineViewId, int32_t) override { return false; }
    int32_t getViewCount(EngineViewId, int32_t) override { return 0; }
    void recycle(engine::GameObject*, int32_t) override {}
    void setZOrder(engine::GameObject*, int32_t) override {}
    int32_t getZOrder(engine::GameObject*) override { return 0; }
    void clear() override {}
    void clear(int32_t) override {}
    void clearCache() override {}
    int creates = 0;
};

// Each test starts from a reset singleton with an empty configuration put in place directly,
// without LoadConfig. Elements must be added before plan1 is called, because InitConfig computes
// the common needs from what the configuration holds at that moment. Logged errors are collected
// in errors, while warnings are dropped.
class PreLoadPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        Plan::ResetForTests();
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
        Match3LogBridge::SetLogWarning([](std::string_view) {});
        plan = &Plan::Instance();
        plan->_configData = std::make_unique<PreLoadConfigData>();
    }
    void TearDown() override {
        Plan::ResetForTests();
        // The error handler captures this fixture, so it has to be taken out before the fixture is
        // destroyed.
        Match3LogBridge::SetLogError(nullptr);
        Match3LogBridge::SetLogWarning(nullptr);
    }
    void element(int32_t id, std::vector<int32_t> views, std::vector<int32_t> effects,
                 std::vector<int32_t> minIds = {}, std::vector<int32_t> mins = {}) {
        PreLoadElement e;
        e.Id = id;
        e.ViewIds = std::move(views);
        e.EffectViewIds = std::move(effects);
        e.MinLoadCountIds = std::move(minIds);
        e.MinLoadCount = std::move(mins);
        plan->_configData->ItemsViews.set(id, std::move(e));
    }
    // Runs the steps in the order they depend on each other: the common needs are computed first,
    // then the factory is set, then the level is turned into a plan that includes those needs.
    void plan1(LevelData& level) {
        plan->InitConfig();
        plan->Init(&factory);
        // Setting the same level again changes nothing in the plan, so every call takes a fresh
        // id; the first one in a test is 101.
        level.levelId = ++levelIds;
        plan->setLevelData(&level);
    }
    Plan* plan = nullptr;
    NullFactory factory;
    std::vector<std::string> errors;
    int levelIds = 100;
};

TEST_F(PreLoadPlanTest, PortalsAndTargetsOfALevel) {
    LevelData level;
    level.portal.resize(2);
    // Each pair is a target id and its number. Target 9 asks for 6, which would be enough by
    // itself, but it lies behind target 8, whose number of 1 ends the walk.
    level.targets = {{7, 10}, {8, 1}, {9, 6}};
    plan1(level);
    // One portal counts as one entrance and one exit, so two portals give 2 of each.
    EXPECT_EQ(itemsOf(*plan->_first, ItemType::EnterPortalMap), 2);
    EXPECT_EQ(itemsOf(*plan->_first, ItemType::ExitPortalMap), 2);
    // The walk of the targets stops at the first number below 2.
    EXPECT_EQ(countOf(plan->_load_target, 7), 5);
    EXPECT_EQ(countOf(plan->_load_target, 9), -1);
    EXPECT_TRUE(plan->IsTargetInCurLevelData(7));
    EXPECT_FALSE(plan->IsTargetInCurLevelData(9));
    plan->setLevelData(nullptr);
    EXPECT_FALSE(plan->IsTargetInCurLevelData(7));
}

TEST_F(PreLoadPlanTest, EffectCountsAreTakenViewCountsAdded) {
    element(40002, {501}, {601});
    element(40003, {501}, {601});
    LevelData level;
    plan1(level);
    // The types are added after the level was set and are converted by hand into local maps, so
    // the counts checked below contain nothing from the common needs.
    plan->_first->Add(ItemType(40002), 3);
    plan->_first->Add(ItemType(40003), 7);
    PreLoadCountMap views, effects, mins;
    std::vector<int32_t> audio;
    plan->_first->Items2ViewQueue(views, effects, audio, mins);
    // Both types list effect view 601 and view 501. The effect takes the count of the last type, 7
    // instead of 3, while the view adds them up: 3 + 7 = 10.
    EXPECT_EQ(countOf(effects, 601), 7);
    EXPECT_EQ(countOf(views, 501), 10);
}

TEST_F(PreLoadPlanTest, MinimumsRaiseTheCountsThatFallShort) {
    struct Case {
        int32_t first;   // -1: absent
        int32_t second;  // -1: absent
        int32_t min;
        int32_t wantFirst;
        int32_t wantSecond;
    };
    // The minimum is compared with both lists together. With 1 and 2 against 4, the second becomes
    // 4 - 1 = 3. With 2 and 2 the sum already reaches 4, and a first count of 5 is never lowered.
    // An id absent from both lists gets a new entry in the first one, and an absent second entry
    // stays absent.
    const Case cases[] = {
        {1, 0, 4, 4, 0},   // nothing in the second list: the first takes the minimum
        {1, 2, 4, 1, 3},   // the second list makes up the rest
        {1, -1, 4, 4, -1}, {5, -1, 4, 5, -1}, {2, 2, 4, 2, 2}, {-1, -1, 3, 3, -1},
    };
    for (const Case& c : cases) {
        PreLoadCountMap load1, load2, mins;
        // An absent id is left out instead of being stored as 0, because the cases tell the two
        // apart: a second count of 0 must still be there afterwards, and -1 must not turn into an
        // entry.
        if (c.first >= 0) load1.set(1, c.first);
        if (c.second >= 0) load2.set(1, c.second);
        mins.set(1, c.min);
        Plan::ChangeLoadCount(mins, load1, load2);
        EXPECT_EQ(countOf(load1, 1), c.wantFirst) << c.first << "/" << c.second;
        EXPECT_EQ(countOf(load2, 1), c.wantSecond) << c.first << "/" << c.second;
    }
}

TEST_F(PreLoadPlanTest, DataIdsBecomeItemTypesOrAreLogged) {
    LevelData level;
    plan1(level);
    Plan::PreLoadDataItem& item = *plan->_first;
    // Empties what setting the level may have added, so that the size check below sees only this
    // test's ids.
    item.Clear();
    item.AddGameItemType(1);
    item.AddGameItemType(0);
    item.AddGameItemType(-3);
    EXPECT_EQ(itemsOf(item, ItemType::Color), 1);
    // A size of 1 shows that the ids 0 and -3 left no entry behind, not even one with a count of
    // 0, and the empty error list shows that they pass silently.
    EXPECT_EQ(item.items.size(), 1u);
    EXPECT_TRUE(errors.empty());
    // Seven past the highest id is outside the table, so it is reported by number, unlike the ids
    // below 1.
    item.AddGameItemType(ItemDataId::Max + 7);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "addGameItemType  " + std::to_string(ItemDataId::Max + 7));
}

TEST_F(PreLoadPlanTest, CommonNeedsFiveEachAndTheirMinimums) {
    plan->_configData->CommandItems = {900, 901};  // 901 has no element
    element(900, {11}, {12}, {11, 12}, {0, 9});
    PreLoadElement common;
    common.ViewIds = {11, 13};
    common.AudioIds = {70, 70};
    plan->_configData->CommandsView = common;
    LevelData level;
    plan1(level);
    // View 11 is listed twice, by command item 900 and by the common element, and each listing
    // brings five copies: 2 * 5 = 10. View 13 has one listing and gets 5. Command item 901 has no
    // element and adds nothing.
    EXPECT_EQ(countOf(plan->_commonItem->_commonViewIdList_1, 11), 10);
    EXPECT_EQ(countOf(plan->_commonItem->_commonViewIdList_1, 13), 5);
    EXPECT_EQ(countOf(plan->_commonItem->_commonViewIdList_2, 12), 5);
    EXPECT_EQ(countOf(plan->_commonItem->_minLoadCount, 11), -1);  // a minimum of 0 sets none
    // Sound 70 is listed twice but kept once, because sounds are not counted.
    EXPECT_EQ(plan->_commonItem->Audio(), std::vector<int32_t>{70});
    // The plan: common counts, then the minimum raised the effect view's count.
    EXPECT_EQ(countOf(plan->_load_1, 11), 10);
    // Effect view 12 starts with 5 from its single listing and has no entry in the first list, so
    // its minimum of 9 is met by the second list alone.
    EXPECT_EQ(countOf(plan->_load_2, 12), 9);
    // Views from the common needs belong to the current level too, although this level itself
    // holds no items.
    EXPECT_TRUE(plan->IsInCurLevelData(13));
    EXPECT_FALSE(plan->IsInCurLevelData(14));
}

TEST_F(PreLoadPlanTest, AViewThatCannotBeMadeEndsAfterItsAttempts) {
    PreLoadInstantiateItemData item(5, 0, 3, &factory);
    int loads = 0;
    // The limit of 10 keeps the test from hanging should the item never report its end.
    while (!item.isLoadEnd() && loads < 10) {
        item.Load();
        ++loads;
    }
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(factory.creates, 3);
    // The end is decided by attempts and the need by copies that exist. After three failed
    // attempts the item is finished, yet it still needs 3.
    EXPECT_EQ(item.GetNeedLoadCount(), 3);
    PreLoadInstantiateAudioData audio(70, 0, 1, &factory);
    std::vector<int32_t> played;
    Plan::preloadAudioResSync = [&](int32_t id) { played.push_back(id); };
    EXPECT_FALSE(audio.isLoadEnd());
    audio.Load();
    // A sound is done after a single Load, whatever its target count.
    EXPECT_TRUE(audio.isLoadEnd());
    EXPECT_EQ(played, std::vector<int32_t>{70});
}

// A factory whose every view has the lighter levels of detail too.
class LodFactory : public NullFactory {
public:
    bool hasView(EngineViewId, int32_t) override { return true; }
};

TEST_F(PreLoadPlanTest, SecondQueueCountsAreCappedPerLevelOfDetail) {
    const std::vector<int32_t> saved = GameConfig::LodLevels;
    GameConfig::LodLevels = {3, 8, 12};
    LodFactory lods;
    plan->Init(&lods);
    plan->_load_1.set(1, 2);
    plan->_load_2.set(7, 30);
    // A count of 0 is stored on purpose, to show that such an entry still yields work.
    plan->_load_2.set(8, 0);
    plan->BuildQueues();
    std::vector<std::pair<int32_t, int32_t>> second;  // (lod, count)
    for (const auto& item : plan->_preLoadQueue_2) second.emplace_back(item->lod, item->targetCount);
    // Items come view by view, with the three levels of detail of a view side by side. The 30
    // copies of view 7 are cut to 12, 20 and 16 for LOD 0, 1 and 2, and the 0 of view 8 is raised
    // to 1 at each level.
    EXPECT_EQ(second, (std::vector<std::pair<int32_t, int32_t>>{{0, 12}, {1, 20}, {2, 16}, {0, 1}, {1, 1}, {2, 1}}));
    // The first list gives one item per view, and its count of 2 is taken over without a cap. The
    // size is asserted because front() on an empty queue is undefined.
    ASSERT_EQ(plan->_preLoadQueue_1.size(), 1u);
    EXPECT_EQ(plan->_preLoadQueue_1.front()->targetCount, 2);
    EXPECT_TRUE(plan->_load_1.empty());
    GameConfig::LodLevels = saved;
}

TEST_F(PreLoadPlanTest, AFrameStopsBeforeAnAverageAttemptWouldPassTwoMilliseconds) {
    // Every attempt costs 0.5 ms (5000 ticks of 100 ns).
    int64_t clock = 0;
    // Each reading moves the clock on by 5000 ticks, so time passes without waiting and the
    // outcome does not depend on the machine's speed.
    Plan::stopwatchTicks = [&clock] { return clock += 5000; };
    plan->Init(&factory);
    plan->_load_1.set(5, 10);
    plan->_load_2.set(6, 1);
    plan->BuildQueues();
    {
        engine::ScopedLogCapture log;
        EXPECT_TRUE(plan->WorkFrame());
        // Each frame tells what is still to load.
        const std::string line = "inLevelPreLoad 预加载,剩余需要加载个数：" + std::to_string(plan->RemainingNeed());
        bool told = false;
        // The text is searched for inside each captured line, so anything logged around it does
        // not matter.
        for (const auto& l : log.Lines()) told = told || l.text.find(line) != std::string::npos;
        EXPECT_TRUE(told) << line;
    }
    // After three attempts 15000 ticks are spent, and one more average attempt reaches exactly
    // 20000, which is still allowed. After four, another would reach 25000, so the frame stops
    // with six copies of view 5 left.
    EXPECT_EQ(factory.creates, 4);
    EXPECT_EQ(Plan::_curFrameTotalLoadCount, 4);
    EXPECT_EQ(Plan::_curFrameTotalCostTime, 20000);
    // The first queue is served first; a stop drops it and the second goes on.
    plan->preLoad_stop();
    // The stop has dropped those six copies, so this frame makes the single attempt for view 6. It
    // still answers true although that was the last work; the next frame finds nothing to do and
    // answers false.
    EXPECT_TRUE(plan->WorkFrame());
    EXPECT_EQ(factory.creates, 5);
    EXPECT_FALSE(plan->WorkFrame());
    // With nothing for the second queue there is no preload at all.
    plan->_load_1.set(5, 10);
    // The earlier build emptied _load_2, so only the first list has an entry now.
    plan->BuildQueues();
    EXPECT_FALSE(plan->WorkFrame());
    EXPECT_EQ(factory.creates, 5);
    // The clock function refers to a local variable, so it must be removed before the test
    // returns.
    Plan::stopwatchTicks = nullptr;
}

// A factory that makes a named object for every id but 4 and counts what comes back.
class MakingFactory : public NullFactory {
public:
    engine::GameObject* createView(EngineViewId id, int32_t lod) override {
        NullFactory::createView(id, lod);
        // The base class has already counted the call, so the failure for id 4 shows up in creates
        // but never in recycled.
        if (static_cast<int32_t>(id) == 4) return nullptr;
        return engine::GameObject::Create("view" + std::to_string(static_cast<int32_t>(id)) + " (Clone)");
    }
    void recycle(engine::GameObject* go, int32_t) override {
        ++recycled;
        // This factory keeps no pool, so an object that comes back is destroyed.
        engine::Object::Destroy(go);
    }
    int recycled = 0;
};

// The timing test forgets the plan, makes one copy of each configured view
// and effect view (each id once), one per frame, and writes a line per copy.
TEST_F(PreLoadPlanTest, TheTimingTestMakesEachConfiguredViewOnceAndWritesItsCosts) {
    const engine::testing::ScratchPersistentFolder folder("preload_test_");
    PreLoadElement common;
    common.ViewIds = {1, 2};
    common.EffectViewIds = {3};
    plan->_configData->CommandsView = common;
    // View 2 is also in the common element and must be made once only, which leaves five ids: 1,
    // 2, 3, 4 and 5.
    element(40001, {2, 4}, {5});
    MakingFactory making;
    plan->InitConfig();
    plan->Init(&making);
    // View 9 is in the plan but not in the configuration. It must vanish when the timing test
    // starts, and the final count of five creates confirms that it was never made.
    plan->_load_1.set(9, 1);
    plan->StartTestPreItem();
    EXPECT_TRUE(plan->_load_1.empty());
    EXPECT_FLOAT_EQ(plan->_totalLoadCount, 5.0f);  // 1, 2, 3, 4, 5
    PreLoadManagerNode* node = PreLoadManagerNode::Instance();
    ASSERT_TRUE(node->testing());
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(making.creates, 1);  // one per frame
    // Ten frames are more than the remaining four views need, and the limit ends the loop even if
    // the node never leaves its test.
    for (int i = 0; i < 10 && node->testing(); ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(node->testing());
    EXPECT_EQ(making.creates, 5);
    // Five attempts produced four objects, and each of them was handed back to the factory.
    EXPECT_EQ(making.recycled, 4);
    // The counter runs down from 5 with every attempt, including the failed one for id 4.
    EXPECT_FLOAT_EQ(plan->_totalLoadCount, 0.0f);
    std::ifstream in(Plan::cacheFilePath_B());
    ASSERT_TRUE(in.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);  // id 4 made nothing
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("id:", 0), 0u) << line;
        // The object's name carried "(Clone)" when it was made, so the suffix has to be gone by
        // the time the line is written.
        EXPECT_EQ(line.find("(Clone)"), std::string::npos) << line;
        EXPECT_NE(line.find(" (ms)"), std::string::npos) << line;
    }
    engine::FrameDriver::Reset();
}

TEST(PreLoadKVTest, TheLinePadsItsPartsAndGivesMilliseconds) {
    // The cost is in ticks of 100 ns, and 10000 of them make a millisecond: 25000 / 10000 = 2.5.
    const PreLoadKV kv{12, "Piece", 25000};
    EXPECT_EQ(kv.ToString(), PreLoadKV::AddEmpty("id:12", 15) + " " + PreLoadKV::AddEmpty("name:Piece", 50) + " " +
                                 PreLoadKV::AddEmpty("costTime:25000 (tick)", 30) + "  2.5 (ms)");
    // The length is a minimum width: "abc" gains two spaces to reach 5, while the six letters of
    // "abcdef" are not cut.
    EXPECT_EQ(PreLoadKV::AddEmpty("abc", 5), "abc  ");
    EXPECT_EQ(PreLoadKV::AddEmpty("abcdef", 5), "abcdef");
}

}  // namespace pre_load_plan_test
}  // namespace
}  // namespace Core
