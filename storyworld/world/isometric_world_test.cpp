/*
 * Checks IsometricWorld's batch table loading, task setup, task area tracking and gift rules
 * against small tables and a scene held in memory. The fixture writes three tables for world 2,
 * loads them through the same BatchLoadingTables call that the first test examines alone, and
 * gives the world callbacks that read fixture fields. A test moves the progress by assigning
 * progressArea or headDone and then calls the world again, because the callbacks look at those
 * fields at call time. Results are read from the scene's queue, the world's public fields, the
 * captured log or the recorded gifts.
 */
#include "storyworld/world/isometric_world.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/memory_world.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {

using testing::PutTable;

// A loader that counts the calls the batch makes.
struct CountingLoader : ISceneTableBatchLoading {
    explicit CountingLoader(std::vector<std::string> names, bool ready = true) : names(std::move(names)), ready(ready) {}
    std::future<void> PrepareTable() override {
        ++prepared;
        return CompletedTableTask();
    }
    // Appends rather than assigns, because the loaders of one batch share the list: B.bin and
    // C.bin have to land behind A.bin.
    void CollectTablePaths(BatchTableList& list) override { list.insert(list.end(), names.begin(), names.end()); }
    void ProcessTable(BatchTableList& list) override { processed = list; }
    bool TableReadyAndClearTmp() override {
        ++asked;
        return ready;
    }
    void Dispose() override {}
    int32_t CalNativeSize() const override { return 0; }
    std::vector<std::string> names;
    bool ready;
    int prepared = 0, asked = 0;
    BatchTableList processed;
};

TEST(IsometricWorldTest, BatchLoadingAsksEveryLoaderAndLoadsOnlyWhenNamed) {
    // b answers not ready, which makes the pair's result false although a is ready. empty names no
    // table, yet it is still prepared and its batch succeeds without a call to load.
    CountingLoader a({"A.bin"}), b({"B.bin", "C.bin"}, false), empty({});
    std::vector<BatchTableList> loads;
    auto load = [&](const BatchTableList& l) { loads.push_back(l); };
    std::vector<ISceneTableBatchLoading*> both{&a, &b};
    EXPECT_FALSE(IsometricWorld::BatchLoadingTables(both, load));
    EXPECT_EQ(a.asked, 1);
    EXPECT_EQ(b.asked, 1) << "a loader after a failed one is still asked";
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], (BatchTableList{"A.bin", "B.bin", "C.bin"}));
    EXPECT_EQ(b.processed, loads[0]);

    std::vector<ISceneTableBatchLoading*> none{&empty};
    EXPECT_TRUE(IsometricWorld::BatchLoadingTables(none, load));
    EXPECT_EQ(loads.size(), 1u) << "an empty list loads nothing";
    EXPECT_EQ(empty.prepared, 1);
}

// World 2 with areas 10201 and 10202; tasks 1..3 of 10201 map to scene area 1.
class IsometricWorldTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PostTaskAreaId chains the areas: 0 leads to 10201, 10201 to 10202, and 10202 back to 0,
        // which ends the chain. Head tasks are 1 for area 10201 and 4 for area 10202.
        PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
                 R"({"TaskAreaId":0,"PostTaskAreaId":10201},{"TaskAreaId":10201,"PostTaskAreaId":10202,"TaskHeadId":1},
                    {"TaskAreaId":10202,"PostTaskAreaId":0,"TaskHeadId":4})");
        PutTable(folder, "TaskIDMappingDataTable", "TaskData/TaskIDMapping_W2.bin",
                 R"({"TaskID":1,"TaskFurnitureArea":20101},{"TaskID":2,"TaskFurnitureArea":20101},{"TaskID":3,"TaskFurnitureArea":-1})");
        // own lies in scene area 1, where task 1 is mapped, and foreign in area 2. Taking both
        // from the scene keeps the records in step with the fids the tests expect.
        const std::string own = std::to_string(scene.Fid(1, 0, 2)), foreign = std::to_string(scene.Fid(2, 1, 3));
        PutTable(folder, "AreaTaskFnRecord", "TFNS_W02A01.bin",
                 R"({"TaskId":1,"Records":[{"FnType":2,"Value":)" + own + R"(,"FnIndex":0},{"FnType":2,"Value":)" + foreign +
                     R"(,"FnIndex":1},{"FnType":2,"Value":0,"FnIndex":2}]},
                    {"TaskId":3,"Records":[{"FnType":2,"Value":)" + own + R"(,"FnIndex":0}]})",
                 "TaskRecords");
        table = std::make_unique<TaskTableManager>(2, 0, TaskAreaFactory::FromTables(folder.manager), folder.manager);
        std::vector<ISceneTableBatchLoading*> loaders{table.get()};
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a world
        // whose tables did not load.
        ASSERT_TRUE(IsometricWorld::BatchLoadingTables(loaders));
        world.TaskTable = table.get();
        world.SceneData = &scene;
        world.WorldId = world.TargetWorldId = 2;
        world.taskProgress.taskWorldAreaId = [this] { return progressArea; };
        world.taskProgress.areaData = [this] { return &graph; };
        // Tasks 1 and 2 come from different callbacks so that their node states can be told apart
        // later: 1 for the completed task, 2 for the completed and confirmed one.
        world.taskProgress.completed = [] { return std::vector<int32_t>{1}; };
        world.taskProgress.completedAndConfirm = [] { return std::vector<int32_t>{2}; };
        world.taskProgress.isTaskCompleted = [this](int32_t t) { return headDone && t == 4; };
    }

    tables::testing::TableFolder folder;
    std::unique_ptr<TaskTableManager> table;
    testing::MemoryWorld scene{2, 3};
    testing::GraphAreaData graph{{{4, {5, 6}}, {5, {}}, {6, {}}, {1, {2}}, {2, {}}}};
    IsometricWorld world;
    int32_t progressArea = 10202;
    bool headDone = false;
};

// The second record names a fid of area 2 while its task belongs to area 1. The mismatch is only
// reported: the patch keeps area 1 together with the foreign fid, and the queue follows the order
// of the records.
TEST_F(IsometricWorldTaskTest, SetupWorld4TaskLogsAnotherAreasFidAndStillQueuesIt) {
    engine::ScopedLogCapture log;
    world.SetupWorld4Task(1);
    ASSERT_EQ(scene.queue.size(), 3u);
    EXPECT_EQ(scene.queue[0].patch.Area, 1);
    EXPECT_EQ(scene.queue[0].patch.NewValue, scene.Fid(1, 0, 2));
    EXPECT_TRUE(scene.queue[0].mutualExclusion);
    EXPECT_FALSE(scene.queue[0].preview);
    EXPECT_EQ(scene.queue[1].patch.Area, 1) << "queued into the task's area all the same";
    EXPECT_EQ(scene.queue[1].patch.FnIndex, 1);
    EXPECT_EQ(scene.queue[1].patch.NewValue, scene.Fid(2, 1, 3));
    EXPECT_EQ(scene.queue[2].patch.FnIndex, 2);
    EXPECT_EQ(scene.queue[2].patch.NewValue, 0) << "a value of 0 is queued without the area check";
    EXPECT_TRUE(log.Contains("SetupWorld4Task Error=> Task Area:1 And Change Area:2 are not equal!!!!! FId:" +
                             std::to_string(scene.Fid(2, 1, 3)) + " in Task:1"));
    // The three patches of task 1 must go first, or the final check for an empty queue would fail.
    // The calls below each miss something: task 2 its records, task 3 its area, and 99 both.
    scene.queue.clear();
    world.SetupWorld4Task(2);  // mapped, without records
    world.SetupWorld4Task(3);  // records, unmapped
    world.SetupWorld4Task(99);
    EXPECT_TRUE(scene.queue.empty());
}

TEST_F(IsometricWorldTaskTest, TaskAreaFollowsTheProgressAndAnEarlierWorldShowsItsLastArea) {
    progressArea = 10201;
    world.SceneWorldAndTaskWorldState();
    EXPECT_EQ(world.TargetTaskWorldAreaId, 10201);
    // With the progress outside world 2, the target becomes the last area of this world's chain,
    // 10202, and not the 10201 set just before.
    progressArea = 10301;  // the task line moved on to world 3
    world.SceneWorldAndTaskWorldState();
    EXPECT_EQ(world.TargetTaskWorldAreaId, 10202);
    progressArea = 10201;
    world.OnTaskReloadFinish(true, 10201);
    EXPECT_EQ(world.TargetTaskWorldAreaId, 10201);
    ASSERT_TRUE(world.AreaStateSet.IsValid());
    EXPECT_EQ(world.AreaStateSet.TaskWorldAreaId(), 10201);
    EXPECT_EQ(world.AreaStateSet.GetTaskNodeState(1), 1);
    EXPECT_EQ(world.AreaStateSet.GetTaskNodeState(2), 2);
    // The progress is already at 10202 here, so a failed reload that still rebuilt the state set
    // would show up as 10202. Only the jump to task 5 afterwards brings the set to the new area.
    progressArea = 10202;
    world.OnTaskReloadFinish(false, 10202);
    EXPECT_EQ(world.AreaStateSet.TaskWorldAreaId(), 10201) << "a failed reload changes nothing";
    world.OnJumpTask(5, true);
    EXPECT_EQ(world.AreaStateSet.TaskWorldAreaId(), 10202);
}

// The current area is 10202, whose head task is 4. Until that task is done even area 1, which the
// progress has passed, is refused; area 3 stays refused afterwards, as world 2 has no such area in
// its table.
TEST_F(IsometricWorldTaskTest, GiftPreviewWaitsForTheHeadTaskOfTheCurrentArea) {
    EXPECT_FALSE(world.IsUnLock4GiftPreview(1)) << "not set up";
    world.SwitchWorldAsyncOK = true;
    for (int32_t a : {1, 2}) EXPECT_FALSE(world.IsUnLock4GiftPreview(a)) << a;
    headDone = true;
    EXPECT_TRUE(world.IsUnLock4GiftPreview(1));
    EXPECT_TRUE(world.IsUnLock4GiftPreview(2));
    EXPECT_FALSE(world.IsUnLock4GiftPreview(3));
}

struct RecordingGifts : IGiftAcquisitions {
    bool IsInitialized() const override { return true; }
    // No gift counts as owned, so the recorded ids show the full choice made by the recovery.
    bool IsAcquired(int32_t) override { return false; }
    bool Acquired(int32_t giftId) override {
        acquired.push_back(giftId);
        return true;
    }
    void ForceSelectFs4Gift(int32_t) override {}
    std::vector<int32_t> acquired;
};

TEST_F(IsometricWorldTaskTest, GiftRecoveryTakesEarlierAreasWholeAndCollectedChaptersBeforeTheCurrentOne) {
    RecordingGifts gifts;
    world.services.giftAcquisitions = &gifts;
    std::optional<int32_t> chapterArea;
    // Captured by reference, so each later assignment to chapterArea changes what the world is
    // told without setting the callback again.
    world.taskProgress.chapterWorldAreaId = [&] { return chapterArea; };
    world.taskProgress.chapters = [](int32_t area) {
        if (area == 10201) return std::vector<TaskChapterGifts>{{1, {11, 12}}};
        return std::vector<TaskChapterGifts>{{2, {21}}, {3, {31}}, {4, {41}}};
    };
    // Area 10201 reports 0 completed chapters, yet its gifts 11 and 12 are expected while 10202 is
    // current: the count matters for the current area alone. There a count of 2 admits chapters 2
    // and 3, and the collected check then drops 3, leaving gift 21.
    world.taskProgress.completedChapterCount = [](int32_t area) { return area == 10202 ? 2 : 0; };
    world.taskProgress.isChapterRewardCollected = [](int32_t chapter) { return chapter != 3; };
    world.RecoveryTaskChapterGiftFurnitures();
    EXPECT_TRUE(gifts.acquired.empty()) << "no current chapter area";
    chapterArea = 10202;
    engine::ScopedLogCapture log;
    world.RecoveryTaskChapterGiftFurnitures();
    // Chapter 3 is not collected; chapter 4 is the first not completed, where the walk stops.
    EXPECT_EQ(gifts.acquired, (std::vector<int32_t>{11, 12, 21}));
    EXPECT_TRUE(log.Contains(" Gift Furniture Acquired：\nArea=10201,GiftId =11 \n"));
    gifts.acquired.clear();
    chapterArea = 10201;
    world.RecoveryTaskChapterGiftFurnitures();
    EXPECT_TRUE(gifts.acquired.empty()) << "the first area with no completed chapter";
}

}  // namespace
}  // namespace storyworld
