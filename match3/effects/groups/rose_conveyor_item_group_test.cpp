#include "match3/effects/groups/rose_conveyor_item_group.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/items/multi_part_items.h"
#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace rose_conveyor_item_group_test {

using namespace testing;

constexpr int32_t kRoseId = 294;  // a rose of level 2
constexpr int32_t kHit = 1005;

// Roses on the path cells of one record; the board below is plain pieces.
struct RoseLevel {
    RoseLevel(std::vector<RowCol> path, bool inverse = false, std::vector<RowCol> noRose = {}) {
        params.set(ItemType::RoseConveyor, {{"AnimationTime", 0.1f}});
        tables.hit(kHit);
        tables.row(ItemType::RoseConveyor, {kHit});
        tables.apply();
        level = std::make_unique<GroupLevel>(std::vector<std::string>{"1212", "2121", "1212"}, [&](LevelData& d) {
            for (RowCol at : path)
                if (std::find(noRose.begin(), noRose.end(), at) == noRose.end()) d.item[at.row][at.col] = kRoseId;
            AddRecord(d, ItemType::RoseConveyor, path);
            LevelData::RoseConveyorItemData rose;
            rose.row = path[0].row;
            rose.col = path[0].col;
            rose.isInverse = inverse;
            d.roseConveyors.push_back(rose);
        });
        level->enterState(level->L().stableState);
    }
    RoseConveyorItemGroup* group() { return level->group<RoseConveyorItemGroup>(EItemGroup::EIGRoseConveyor, 0); }
    Item* rose(RowCol at) { return level->cell(at.row, at.col)->getItemByType(ItemType::RoseConveyor); }
    // Frames of the stable state, whose timed actions move the roses.
    void run(int n = 20) {
        for (int i = 0; i < n; ++i) level->inFrame([&] { level->L().stableState->updateAction(); });
    }
    void move() {
        level->nextSwap();
        level->useStep();
        level->stablePhase();
    }
    ViewParams params;
    HitTables tables;
    std::unique_ptr<GroupLevel> level;
};

TEST(RoseConveyorGroup, SetUpLaysABorderAndAQuadUnderEveryRoseAndKnowsItsEnds) {
    RoseLevel t({{0, 0}, {0, 1}, {0, 2}});
    RoseConveyorItemGroup* g = t.group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getGroupItem().size(), 3u);
    EXPECT_EQ(g->getGroupLevel(), 6);
    ASSERT_EQ(g->getBackItem().size(), 3u);
    ASSERT_EQ(g->getQuadList().size(), 3u);
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(t.level->cell(0, c)->getItemByType(ItemType::RoseBack), g->getBackItem()[c]) << c;
        EXPECT_EQ(g->getBackItem()[c]->_indexID, 1);
        EXPECT_EQ(g->getBackItem()[c]->_hideSign, c == 0);
        EXPECT_EQ(static_cast<RoseConveyorItem*>(t.rose({0, c}))->groupId, 0);
    }
    EXPECT_FALSE(g->checkIsLoop());

    using G = RoseConveyorItemGroup;
    struct Case {
        std::vector<RowCol> path;
        int32_t start, end;
    } cases[] = {
        {{{0, 2}, {0, 1}, {1, 1}}, G::RightToLeft, G::TopToBottom},
        {{{2, 0}, {1, 0}, {1, 1}}, G::BottomToTop, G::LeftToRight},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, G::None, G::None},  // closed
        {{{0, 0}}, G::None, G::None},
        {{{0, 0}, {1, 1}}, G::None, G::None},  // not in one row or column
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::getStartDirection(c.path), c.start);
        EXPECT_EQ(G::getEndDirection(c.path), c.end);
    }
}

TEST(RoseConveyorGroup, AnOpenBeltAdvancesOneCellAfterAUsedStepAndTheLastRoseComesBackAtTheStart) {
    RoseLevel t({{0, 0}, {0, 1}, {0, 2}});
    Item* a = t.rose({0, 0});
    Item* b = t.rose({0, 1});
    Item* c = t.rose({0, 2});
    // No step used: the belt stands.
    t.level->stablePhase();
    t.run();
    EXPECT_EQ(t.rose({0, 0}), a);
    EXPECT_EQ(t.group()->CurExecuteState(), StableExeState::ESESNull);

    t.move();
    // The stable queue waits for the roses' reports.
    EXPECT_EQ(t.group()->CurExecuteState(), StableExeState::ESESNull);
    t.run();
    EXPECT_EQ(t.rose({0, 1}), a);
    EXPECT_EQ(t.rose({0, 2}), b);
    EXPECT_EQ(t.rose({0, 0}), c);
    EXPECT_EQ(t.group()->CurExecuteState(), StableExeState::ESESExeEnd);

    // Once per move: another phase of the same move does nothing.
    t.level->stablePhase();
    t.run();
    EXPECT_EQ(t.rose({0, 1}), a);
}

TEST(RoseConveyorGroup, AClosedBeltRotatesAndAnInvertedRecordRunsBackwards) {
    const std::vector<RowCol> loop = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (bool inverse : {false, true}) {
        RoseLevel t(loop, inverse);
        Item* first = t.rose({0, 0});
        Item* second = t.rose({0, 1});
        EXPECT_TRUE(t.group()->checkIsLoop());
        EXPECT_EQ(t.group()->getGroupItem().size(), 4u);
        t.move();
        t.run();
        if (!inverse) {
            EXPECT_EQ(t.rose({0, 1}), first);
            EXPECT_EQ(t.rose({1, 1}), second);
        } else {
            EXPECT_EQ(t.rose({1, 0}), first);
            EXPECT_EQ(t.rose({0, 0}), second);
        }
        EXPECT_EQ(t.group()->CurExecuteState(), StableExeState::ESESExeEnd) << inverse;
    }
    RoseLevel open({{0, 0}, {0, 1}, {0, 2}}, true);
    Item* c = open.rose({0, 2});
    Item* a = open.rose({0, 0});
    open.move();
    open.run();
    EXPECT_EQ(open.rose({0, 1}), c);
    EXPECT_EQ(open.rose({0, 2}), a);
}

TEST(RoseConveyorGroup, ABeltLosingARoseMidAdvanceOrStoppedAtAGapStillFinishesItsStep) {
    {
        RoseLevel t({{0, 0}, {0, 1}, {0, 2}});
        t.move();
        // A rose worn out while the belt moves: one fewer live rose, all still report.
        t.level->hit(kHit, 0, 1);
        t.level->hit(kHit, 0, 1);
        EXPECT_EQ(t.group()->getGroupItem().size(), 2u);
        t.run();
        EXPECT_EQ(t.group()->CurExecuteState(), StableExeState::ESESExeEnd);
    }
    {
        // (0,1) holds no rose: only the first rose moves, and the step ends with it.
        RoseLevel t({{0, 0}, {0, 1}, {0, 2}}, false, {{0, 1}});
        Item* a = t.rose({0, 0});
        Item* c = t.rose({0, 2});
        t.move();
        t.run();
        EXPECT_EQ(t.rose({0, 1}), a);
        EXPECT_EQ(t.rose({0, 2}), c);
        EXPECT_EQ(t.group()->CurExecuteState(), StableExeState::ESESExeEnd);
    }
}

// A border a line destroys where no rose covers it (as the rockets after a
// won level do) is gone with its view: the belt's shakes and steps after that
// reach only the borders still on the board.
TEST(RoseConveyorGroup, ABorderDestroyedByAHitGetsNoMoreViewChangesFromTheBelt) {
    for (bool destroyed : {false, true}) {
        RoseLevel t({{0, 0}, {0, 1}, {0, 2}}, false, {{0, 1}});
        RoseBackItem* back = t.group()->getBackItem()[1];
        if (destroyed) {
            t.level->inFrame([&] {
                back->RunDestroy(HitProperty(HitSource::Line, ColorType::None, HitSource::None, -1), true, true);
            });
            ASSERT_EQ(t.level->cell(0, 1)->getItemByType(ItemType::RoseBack), nullptr);
        }
        t.level->drain();
        t.level->watchBaseData();
        // A rose hit shakes the belt; a used step moves it.
        t.level->hit(kHit, 0, 2);
        t.move();
        t.run();
        EXPECT_EQ(t.level->baseData(back->GetHashCode()).empty(), destroyed) << destroyed;
    }
}

TEST(RoseConveyorGroup, ARecordWithoutAPathMakesAnIdleGroup) {
    RoseConveyorItemGroup g;
    itemData record;
    g.Init({&record});
    EXPECT_TRUE(g.getGroupItem().empty());
    g.isUseStep = true;
    EXPECT_FALSE(g.CanExeStableEffect());
    EXPECT_EQ(g.CurExecuteState(), StableExeState::ESESExeEnd);
}

}  // namespace rose_conveyor_item_group_test
}  // namespace
}  // namespace Core
