/*
 * Runs the pot stand group on a small board with two pairs of stands, one starting open and one
 * closed. The tests step the level by hand with useStep, stablePhase and nextSwap, and the order
 * of these calls decides whether a pair toggles. Stands are looked up afresh in their cells for
 * each check, so a null result shows that a stand has left the board.
 */
#include "match3/effects/groups/pot_stand_item_group.h"

#include <gtest/gtest.h>

#include "match3/items/lamp_items.h"
#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace pot_stand_item_group_test {

using namespace testing;

// Record 1: two open stands in row 0; record 2: two closed stands in row 2.
struct StandLevel {
    std::unique_ptr<GroupLevel> level = std::make_unique<GroupLevel>(
        std::vector<std::string>{"##12", "1212", "##21", "2121"}, [](LevelData& d) {
            AddRecord<LevelData::PotStandItemData>(d, ItemType::PotStand, {{0, 0}, {0, 1}}).initState = 1;
            AddRecord<LevelData::PotStandItemData>(d, ItemType::PotStand, {{2, 0}, {2, 1}}).initState = 0;
        });
    PotStandItem* stand(int32_t r, int32_t c) {
        Item* it = level->cell(r, c)->getItemByType(ItemType::PotStand);
        return it != nullptr ? dynamic_cast<PotStandItem*>(it) : nullptr;
    }
    // Needs a stand in the cell: the lookup result is used without a null check.
    ItemStage stage(int32_t r, int32_t c) { return stand(r, c)->itemStage(); }
};

TEST(PotStandGroup, EveryRecordBuildsItsStands) {
    StandLevel t;
    for (RowCol at : {RowCol(0, 0), RowCol(0, 1), RowCol(2, 0), RowCol(2, 1)}) {
        ASSERT_NE(t.stand(at.row, at.col), nullptr);
        EXPECT_EQ(t.stand(at.row, at.col)->level(), 2);
    }
    EXPECT_EQ(t.stage(0, 0), ItemStage::DefaultStage);
    EXPECT_EQ(t.stage(2, 0), ItemStage::ClosedStage);
    EXPECT_NE(t.level->group<PotStandItemGroup>(EItemGroup::EIGPotStandGroup, 1), nullptr);
}

TEST(PotStandGroup, StandsToggleBetweenMovesOnlyAfterAMoveThatUsedAStepAndOncePerMove) {
    StandLevel t;
    t.level->goals.movesLeft = 10;
    t.level->stablePhase();  // no step used
    EXPECT_EQ(t.stage(0, 0), ItemStage::DefaultStage);
    EXPECT_EQ(t.stage(2, 0), ItemStage::ClosedStage);

    t.level->useStep();
    t.level->stablePhase();
    EXPECT_EQ(t.stage(0, 0), ItemStage::ClosedStage);
    EXPECT_EQ(t.stage(2, 1), ItemStage::DefaultStage);
    // The first phase left the state at ESESExeEnd, so this one is refused and the flag set by
    // this step stays pending.
    t.level->useStep();  // a second phase of the same move does nothing
    t.level->stablePhase();
    EXPECT_EQ(t.stage(0, 0), ItemStage::ClosedStage);

    // The swap resets the execution state but not isUseStep, so the next phase toggles without a
    // new step. Row 0 opens although only 2 moves are left: the low-move rule holds back closing,
    // not opening.
    t.level->nextSwap();
    t.level->goals.movesLeft = 2;
    t.level->stablePhase();  // the step was used before the swap's refresh
    EXPECT_EQ(t.stage(0, 0), ItemStage::DefaultStage);
    t.level->nextSwap();
    t.level->useStep();
    t.level->stablePhase();  // fewer than 3 moves left: open stands stay open
    EXPECT_EQ(t.stage(0, 0), ItemStage::DefaultStage);
    EXPECT_EQ(t.stage(2, 0), ItemStage::DefaultStage);
}

TEST(PotStandGroup, TheUnitGoesWithTheHitThatFillsItsLastStand) {
    StandLevel t;
    const HitProperty hit(HitSource::Match, ColorType::None, HitSource::None, 1);
    // Level 2 drops to 1, but the neighbour is still at 2, so the unit stays.
    t.level->inFrame([&] { t.stand(0, 0)->execItemLogic(hit); });
    ASSERT_NE(t.stand(0, 0), nullptr);
    EXPECT_EQ(t.stand(0, 0)->level(), 1);
    // Now both levels are below 2, and the two stands go within this same frame.
    t.level->inFrame([&] { t.stand(0, 1)->execItemLogic(hit); });
    EXPECT_EQ(t.stand(0, 0), nullptr);
    EXPECT_EQ(t.stand(0, 1), nullptr);
    // The closed unit takes no plain hit and stays.
    t.level->inFrame([&] { t.stand(2, 0)->execItemLogic(hit); });
    EXPECT_EQ(t.stand(2, 0)->level(), 2);
}

}  // namespace pot_stand_item_group_test
}  // namespace
}  // namespace Core
