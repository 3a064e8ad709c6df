/*
 * Tests the level walk of TaskAreaStateSet on small graphs given as lists of task ids with their
 * post tasks. Recorder turns each Process call into a string of task, level and level size, so one
 * comparison checks order, depth and width together. The cases cover joins, a long wait that makes
 * the walk trim its queue, a cycle, and state access on valid and invalid sets.
 */
#include "storyworld/task_areas/task_area_state_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/log_console.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {

using testing::GraphAreaData;

struct Recorder : ITaskTraversalProcess {
    void PreProcess() override { ++pre; }
    bool Process(int32_t level, int32_t count, const TaskNodeState& node) override {
        walked.push_back(std::to_string(node.TaskId) + "@" + std::to_string(level) + "/" + std::to_string(count));
        return true;
    }
    // Kept as a list, so that a missing or repeated call fails the comparison as well as a wrong
    // level count.
    void PostProcess(int32_t levels) override { post.push_back(levels); }
    int pre = 0;
    std::vector<std::string> walked;
    std::vector<int32_t> post;
};

TEST(TaskAreaStateSetTest, WalksLevelByLevelAndJoinsWaitForEveryPredecessor) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::vector<int32_t>>> tasks;
        std::vector<std::string> walked;
        int32_t levels;
    };
    // In the diamond, task 4 is reached twice during level 1, spends level 2 being released as a
    // join and is processed on level 3, which makes four levels.
    const std::vector<Case> cases = {
        {"chain", {{1, {2}}, {2, {3}}, {3, {}}}, {"1@0/1", "2@1/1", "3@2/1"}, 3},
        {"diamond", {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, {"1@0/1", "2@1/2", "3@1/2", "4@3/1"}, 4},
        // The post task 900 of another area is never walked.
        {"foreign post task", {{1, {900, 2}}, {2, {}}}, {"1@0/1", "2@1/1"}, 2},
    };
    for (const Case& c : cases) {
        GraphAreaData data(c.tasks);
        TaskAreaStateSet set;
        ASSERT_TRUE(set.Initialize(10201, data, 1)) << c.name;
        Recorder r;
        set.Traversal(r);
        EXPECT_EQ(r.pre, 1) << c.name;
        EXPECT_EQ(r.walked, c.walked) << c.name;
        EXPECT_EQ(r.post, std::vector<int32_t>{c.levels}) << c.name;
    }
}

// The join waits thousands of levels beside a long branch, so the walk's
// queue sheds its walked front while the join keeps coming back.
TEST(TaskAreaStateSetTest, AJoinWaitsOutALongBranch) {
    constexpr int32_t kLast = 6001, kJoin = 10000;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> tasks{{1, {2, kJoin}}};
    // Task t is processed on level t - 1, and the last branch task leads into the join. Each level
    // holds one branch task and the waiting join, so the walked front first passes 4096 entries
    // after level 2048, at 1 + 2 * 2048 = 4097.
    for (int32_t t = 2; t <= kLast; ++t) tasks.push_back({t, {t < kLast ? t + 1 : kJoin}});
    tasks.push_back({kJoin, {}});
    GraphAreaData data(tasks);
    TaskAreaStateSet set;
    ASSERT_TRUE(set.Initialize(10201, data, 1));
    Recorder r;
    set.Traversal(r);
    ASSERT_EQ(r.walked.size(), static_cast<size_t>(kLast + 1));
    EXPECT_EQ(r.walked[1], "2@1/2");
    // The level size is 2 because the waiting join counts too. It stands behind task 6001 in the
    // queue, so it sees its second predecessor on level 6000 and is processed on 6001.
    EXPECT_EQ(r.walked[kLast - 1], "6001@6000/2");
    EXPECT_EQ(r.walked.back(), "10000@6001/1");
    EXPECT_EQ(r.post, std::vector<int32_t>{6002});
}

TEST(TaskAreaStateSetTest, ACycleIsReportedOnceAndPostProcessStillRuns) {
    // Task 2 has the predecessors 1 and 3, but 3 comes after 2 itself. On level 1 it has been
    // reached once out of two and makes no progress, so the walk stops before a third level and
    // reports two.
    GraphAreaData data({{1, {2}}, {2, {3}}, {3, {2}}});
    TaskAreaStateSet set;
    ASSERT_TRUE(set.Initialize(10202, data, 1));
    engine::ScopedLogCapture log;
    Recorder r;
    set.Traversal(r);
    EXPECT_EQ(r.walked, std::vector<std::string>{"1@0/1"});
    EXPECT_EQ(r.post, std::vector<int32_t>{2});
    EXPECT_TRUE(log.Contains("Fall into an infinite circle in 10202 2 nodeCount: 1 pre size:2"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST(TaskAreaStateSetTest, StatesNeedAValidSetAndAKnownTask) {
    GraphAreaData data({{1, {2, 900}}, {2, {}}, {5, {}}});
    TaskAreaStateSet set;
    EXPECT_FALSE(set.Initialize(10201, data, 7)) << "head outside the area";
    EXPECT_FALSE(set.IsValid());
    set.SetTaskNodeState(1, 3);
    EXPECT_EQ(set.GetTaskNodeState(1), -1);
    // An invalid set returns before PreProcess, so the callbacks are not run at all.
    Recorder idle;
    set.Traversal(idle);
    EXPECT_EQ(idle.pre, 0);

    // The same set is initialised again after the failure, which works because Initialize resets
    // it first.
    ASSERT_TRUE(set.Initialize(10201, data, 1));
    EXPECT_EQ(set.TaskWorldAreaId(), 10201);
    set.SetTaskNodeState(2, 4);
    set.SetTaskNodeState(900, 4);
    EXPECT_EQ(set.GetTaskNodeState(2), 4);
    EXPECT_EQ(set.GetTaskNodeState(5), 0) << "unreachable, yet in the area";
    EXPECT_EQ(set.GetTaskNodeState(900), -1);
    set.Reset();
    EXPECT_FALSE(set.IsValid());
    EXPECT_EQ(set.TaskWorldAreaId(), -1);
    EXPECT_EQ(set.GetTaskNodeState(2), -1);
}

}  // namespace
}  // namespace storyworld
