/*
 * Runs a MagnetGroup on small boards, with hits given inside a frame and time passed by counted
 * frames. MagnetLevel builds the board, swaps in a plain line maker and starts the group; the
 * tests then read cell contents, levels and the group's public counters. The last test leaves the
 * installed maker in place to check the line items it lays.
 */
#include "match3/effects/groups/magnet_group.h"

#include <gtest/gtest.h>

#include "match3/items/walker_items.h"
#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace magnet_group_test {

using namespace testing;

// Stores what the group writes to a magnet, so that a test can read back the side and the last
// direction.
struct FakeMagnet : FixedItem<FakeMagnet, ItemType::Magnet>, IMagnetItem {
    bool left = false;
    Dir last = Dir::None;
    void setIsLeft(bool v) override { left = v; }
    Dir GetLastDir() const override { return last; }
    void setLastDir(Dir d) override { last = d; }
};
struct FakeMagnetLine : MapItem {};

// Magnets at (0,0) and (0, n + 1) with n line cells between; "MoveTime"
// 0.1 s (7 frames), "MagnetDestroy" 0.2 s.
struct MagnetLevel {
    // For n = 4 the first row is #1212#, with the two outer cells kept for the magnets and
    // coloured pieces between them.
    explicit MagnetLevel(int32_t n) : level({std::string(1, '#') + std::string("1212121").substr(0, n) + "#", "21212121", "12121212"}) {
        params.set(ItemType::Magnet, {{"MoveTime", 0.1f}, {"MagnetDestroy", 0.2f}});
        // The built-in maker (installed by the level) comes back afterwards.
        builtIn = GroupMemberMakers::magnetLine;
        // The neighbours and magnets passed in are ignored here; the last test checks how the
        // neighbours are used.
        GroupMemberMakers::magnetLine = [](RowCol at, RowCol, RowCol, Item*, Item*) {
            auto line = std::make_shared<FakeMagnetLine>();
            line->init(at.row, at.col, 1, ItemType::MagnetMap);
            return std::static_pointer_cast<Item>(line);
        };
        left = level.place(FakeMagnet::getItem(0, 0, 1), 0, 0);
        right = level.place(FakeMagnet::getItem(0, n + 1, 1), 0, n + 1);
        std::vector<RowCol> path;
        // The path includes both magnet cells, so n = 4 gives columns 0 to 5.
        for (int32_t c = 0; c <= n + 1; ++c) path.emplace_back(0, c);
        record.path = path;
        level.inFrame([&] { group.Init({&record}); });
    }
    // The maker is shared by the whole program, so it has to be put back for the tests that
    // follow.
    ~MagnetLevel() { GroupMemberMakers::magnetLine = builtIn; }
    void hit(bool onLeft, HitSource source = HitSource::Match) {
        level.inFrame([&] { group.onHit(onLeft, HitProperty(source, ColorType::None, HitSource::None, 1)); });
    }
    ItemType typeAt(int32_t r, int32_t c) {
        GameItem* g = level.piece(r, c);
        return g != nullptr ? g->itemType : ItemType::None;
    }
    GroupMemberMakers::MagnetLineMaker builtIn;
    ViewParams params;
    ItemLevel level;
    itemData record;
    MagnetGroup group;
    FakeMagnet* left = nullptr;
    FakeMagnet* right = nullptr;
};

// With 5 cells the odd one goes to the left magnet. With 1 cell the plain split would be 1 and 0,
// and the right level is raised to 1.
TEST(MagnetGroup, TheLeftMagnetTakesTheLargerHalfOfTheLine) {
    struct Case {
        int32_t n, left, right;
    } cases[] = {{5, 3, 2}, {4, 2, 2}, {1, 1, 1}};
    for (const Case& c : cases) {
        MagnetLevel t(c.n);
        EXPECT_EQ(t.left->level(), c.left) << c.n;
        EXPECT_EQ(t.right->level(), c.right) << c.n;
        EXPECT_TRUE(t.left->left);
        EXPECT_FALSE(t.right->left);
    }
    MagnetLevel t(5);
    // The order alternates from both ends inwards and names the middle cell once.
    const std::vector<RowCol> near{{0, 1}, {0, 5}, {0, 2}, {0, 4}, {0, 3}};
    EXPECT_EQ(t.group.GetNearList(), near);
}

TEST(MagnetGroup, HitsPullTheMagnetAtOnceAndQueueWhileItMoves) {
    MagnetLevel t(4);
    t.hit(true);
    t.hit(true);  // counted while the first move runs
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Magnet);
    EXPECT_EQ(t.typeAt(0, 0), ItemType::Color);  // the piece goes behind
    // Both hits are counted, but only the first has eaten a line cell so far: 4 - 1 = 3.
    EXPECT_EQ(t.group.GetCurPathCount(), 3);
    EXPECT_TRUE(t.level.cell(0, 1)->isForbidFall());
    t.level.frames(7);
    // The end of the first move starts the queued one in the same call, so the board already has
    // the magnet in column 2 while that second move still runs.
    EXPECT_EQ(t.typeAt(0, 2), ItemType::Magnet);
    t.level.frames(7);
    EXPECT_FALSE(t.group.lIsWork);
    EXPECT_FALSE(t.level.cell(0, 2)->isForbidFall());
    EXPECT_EQ(t.left->level(), 1);  // half of the two cells left

    // Both sides in one go: the right one moves at the same time.
    t.hit(false);
    t.hit(false);
    EXPECT_EQ(t.typeAt(0, 4), ItemType::Magnet);
    t.level.frames(7);
    EXPECT_EQ(t.typeAt(0, 3), ItemType::Magnet);
    t.level.frames(7);  // the line is eaten: both fly together
    EXPECT_TRUE(t.group.isDead);
    EXPECT_NE(t.typeAt(0, 2), ItemType::None);
    // These frames cover the 0.2 s of MagnetDestroy, after which both cells are empty of pieces.
    t.level.frames(13);
    EXPECT_EQ(t.typeAt(0, 2), ItemType::None);
    EXPECT_EQ(t.typeAt(0, 3), ItemType::None);
}

TEST(MagnetGroup, AWalkersHitEarnsTheWholeLineAndTheLastCellGoesToTheLeftFirst) {
    MagnetLevel t(3);
    t.hit(false, HitSource::Cat);
    // The hit earns 3 steps for the 3 line cells, and Run spends one of them at once.
    EXPECT_EQ(t.group.rStep, 2);
    // Three moves of 7 frames follow one another, with one frame to spare.
    t.level.frames(3 * 7 + 1);
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Magnet);  // the right magnet walked the whole line
    EXPECT_TRUE(t.group.isDead);

    MagnetLevel u(1);
    u.level.inFrame([&] {
        // The left step is set by hand so that a single Run finds a step on both sides and one
        // cell between them.
        u.group.lStep = 1;
        u.group.onHit(false, HitProperty(HitSource::Match, ColorType::None, HitSource::None, 1));
    });
    EXPECT_EQ(u.typeAt(0, 1), ItemType::Magnet);  // the left one took it
    EXPECT_EQ(u.typeAt(0, 2), ItemType::Magnet);
    // The right step was spent without a move, so that side did not start working.
    EXPECT_FALSE(u.group.rIsWork);
}

TEST(MagnetGroup, TheGameLaysItsLineCellsWithTheirPathNeighboursAndBothMagnets) {
    // The makers the item kinds install, none of a test's own.
    ItemLevel level({"#121#", "21212", "12121"});
    // The level must be built before this check, as it installs the maker.
    ASSERT_TRUE(GroupMemberMakers::magnetLine);
    level.place(FakeMagnet::getItem(0, 0, 1), 0, 0);
    level.place(FakeMagnet::getItem(0, 4, 1), 0, 4);
    itemData record;
    record.path = std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
    MagnetGroup group;
    level.inFrame([&] { group.Init({&record}); });
    for (int32_t c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        auto* line = dynamic_cast<MagnetLineItem*>(level.cell(0, c)->getItemByType(ItemType::MagnetMap));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(static_cast<int32_t>(line->itemType), 10980);
        EXPECT_EQ(line->prePathRowCol, RowCol(0, c - 1));
        EXPECT_EQ(line->nextPathRowCol, RowCol(0, c + 1));
    }
    EXPECT_EQ(group.GetCurPathCount(), 3);
    group.OnDestroy();
}

}  // namespace magnet_group_test
}  // namespace
}  // namespace Core
