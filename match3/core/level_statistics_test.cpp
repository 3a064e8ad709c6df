/*
 * Drives the level totals and the per-move lists through their public calls and compares the
 * resulting counts and exact strings. The totals ask a fake level for its success flag, moves left
 * and board items, which tests alter between calls, so the same call may count at one point and be
 * ignored at another. Running issues live behind static calls on IssueRegistry, so the fixture
 * resets them before and after each test to keep one test's issues out of the next.
 */
#include <gtest/gtest.h>

#include "match3/core/issue_registry.h"
#include "match3/core/level_eliminate.h"
#include "match3/core/step_eliminate.h"
#include "match3/bridge/testing/table_fixture.h"

namespace {
namespace level_statistics_test {

using namespace Core;

struct FakeLevel : ILevelEliminateContext {
    bool success = false;
    int32_t left = 10;
    std::vector<std::pair<int32_t, ColorType>> items;
    bool isSuccessState() const override { return success; }
    int32_t leftStep() const override { return left; }
    void forEachMatchRectGameItem(const std::function<void(int32_t, ColorType)>& fn) const override {
        for (auto [t, c] : items) fn(t, c);
    }
};

class LevelEliminateTest : public ::testing::Test {
protected:
    void SetUp() override { IssueRegistry::ResetForTest(); }
    void TearDown() override { IssueRegistry::ResetForTest(); }
    test_support::TableFixture fx;  // quiet logs
    FakeLevel level;
    // Holds a pointer to level, so it is declared after it: level is built first and destroyed
    // last.
    LevelEliminate stats{&level};
    HitProperty none{};
};

// The active string ends without a separator, the passive one with a semicolon. The effect map is
// seeded with four zero entries, hence size 4 before any special is made.
TEST_F(LevelEliminateTest, FreshAttemptFormatsZeros) {
    EXPECT_EQ(stats.getLevelEliminateActiveNum(),
              "r:0;g:0;y:0;p:0;b:0;o:0;b1:0;b2:0;b3:0;b4:0;b5:0;b5_1:0;b5_2:0;b5_3:0;p_1:0;p_3:0");
    EXPECT_EQ(stats.getLevelEliminatePassiveNum(), "r:0;g:0;y:0;p:0;b:0;o:0;");
    EXPECT_EQ(stats.getLevelEliminateEffectNum().size(), 4u);
}

TEST_F(LevelEliminateTest, CountsByColourAndCause) {
    stats.OnColorItemDestroyed(ColorType::Color6, none);
    stats.OnColorItemDestroyed(ColorType::Color2, none);  // orange is never in the destroyed map
    stats.OnColorItemDestroyed(ColorType::Color1, none);
    level.success = true;
    stats.OnColorItemDestroyed(ColorType::Color6, none);  // bonus time counts nothing
    stats.addLevelMakePowerUp(40004);
    level.success = false;
    stats.addLevelMakePowerUp(40004);
    stats.addLevelMakePowerUp(40001);
    auto dic = stats.GetDestroyedColorItemDic();
    // Key 0 equals the sum of the other two, 1 + 1; the Color2 piece and the one destroyed in
    // bonus time add nothing to it.
    EXPECT_EQ(dic[0], 2);
    EXPECT_EQ(dic[1], 1);
    EXPECT_EQ(dic[5], 1);
    EXPECT_EQ(stats.getLevelEliminateEffectNum().at(2), 1);

    stats.addMatchedItem(ColorType::Color3, true);
    stats.addMatchedItem(ColorType::Color3, false);
    // Three blue hits end as one active and one passive count, so one of them adds to neither.
    stats.addHitedItem(40001, ColorType::Color5, {HitSource::Line, ColorType::None, HitSource::Swap, -1});
    stats.addHitedItem(40001, ColorType::Color5, {HitSource::Match, ColorType::None, HitSource::Swap, -1});
    stats.addHitedItem(40001, ColorType::Color5, {HitSource::Line, ColorType::None, HitSource::Bomb, -1});
    stats.addHitedItem(40005, ColorType::None, {HitSource::Line, ColorType::None, HitSource::None, -1});
    stats.addFiveGenEffectNum(3, 40003);
    EXPECT_EQ(stats.getLevelEliminateActiveNum(),
              "r:0;g:1;y:0;p:0;b:1;o:0;b1:0;b2:0;b3:0;b4:1;b5:3;b5_1:0;b5_2:3;b5_3:0;p_1:0;p_3:0");
    EXPECT_EQ(stats.getLevelEliminatePassiveNum(), "r:0;g:1;y:0;p:0;b:1;o:0;");
    // Equals b4 plus b5: one hit 40005 item and three generated effects, 1 + 3.
    EXPECT_EQ(stats.getUsedEffectItem(), 4);
}

TEST_F(LevelEliminateTest, EventItemsFollowTheRunningIssues) {
    IssueRegistry::setIssue("901110001", true);
    stats.addActivityItemNum(40001, ColorType::Color6);
    stats.addActivityItemNum(40001, ColorType::Color4);
    EXPECT_EQ(stats.getCollectActivityItem(), 1);
    level.left = 0;
    stats.addActivityItemNum(40001, ColorType::Color6);  // no move left
    EXPECT_EQ(stats.getCollectActivityItem(), 1);

    level.left = 7;
    stats.addActivityItemNumAfterSuccess();
    // 35 more than the 1 already collected, which is 5 for each of the 7 moves left.
    EXPECT_EQ(stats.getCollectActivityItem(), 36);

    level.items = {{40001, ColorType::Color3}, {40004, ColorType::None}, {40001, ColorType::Color6}};
    EXPECT_EQ(stats.getRemainActivityItemNum(), 1);
    IssueRegistry::setIssue("901140002", true);
    EXPECT_EQ(stats.getRemainActivityItemNums(), 1);
    // Without a context there is no board to scan, so the remainder is 0.
    LevelEliminate detached;
    EXPECT_EQ(detached.getRemainActivityItemNum(), 0);
}

TEST(StepEliminateTest, RecordsFirstFiftyMovesOnce) {
    int64_t now = 1000;
    StepEliminate steps(2, [&] { return now; });
    // Adds no entry: the first one recorded is that of move 1, with a time of 1003 - 1000 = 3.
    steps.addToList(0);
    for (int m = 1; m <= 60; ++m) {
        steps.addElements();
        steps.addTarget(1);
        steps.addStepBomb(40003);
        steps.setRemainTarget({m, 0});
        now += 3;
        steps.addToList(m);
        steps.addToList(m);  // entering the swap state again changes nothing
    }
    EXPECT_EQ(steps.elementList.size(), 50u);
    EXPECT_EQ(steps.stepTimeList.size(), 50u);
    EXPECT_EQ(steps.targetsList.front(), "0,1");
    EXPECT_EQ(steps.remainTargetsList[1], "2,0");
    EXPECT_EQ(steps.stepBombsList[0], "0,1,0,0");
    EXPECT_EQ(steps.getStepTime().substr(0, 4), "3;3;");
    EXPECT_EQ(steps.getStepEliminateElement().substr(0, 4), "1;1;");
    // Recording a move restarts this count; moves 51 to 60 add 1 each with no restart, giving 10.
    EXPECT_EQ(steps.element, 10);  // unrecorded moves keep counting
}

}  // namespace level_statistics_test
}  // namespace
