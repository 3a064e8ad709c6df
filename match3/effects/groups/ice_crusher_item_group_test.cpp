/*
 * Drives an ice crusher group on a small board with fake members that log what the group tells
 * them, so melt order and progress can be checked without views. The fixture installs the item
 * makers, fills in the level record, then runs Init followed by IceCrusherInitView in one frame.
 * Each test sends hits inside a frame and then steps frames until the timed melts have changed the
 * board.
 */
#include "match3/effects/groups/ice_crusher_item_group.h"

#include <gtest/gtest.h>

#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace ice_crusher_item_group_test {

using namespace testing;

// The entries keep call order, so melts shows which arm started an icicle and when, and the last
// progress entry is the crusher's current count.
struct FakeCrusher : FixedItem<FakeCrusher, ItemType::IceCrusher>, IIceCrusherItem {
    std::vector<std::pair<int32_t, int32_t>> progress;
    std::vector<Dir> melts;
    void SetProgress(int32_t current, int32_t total) override { progress.emplace_back(current, total); }
    void IcicleInit(Dir, bool) override {}
    void IcicleOnHit(Dir side, bool) override { melts.push_back(side); }
};
struct FakeIcicle : FixedItem<FakeIcicle, ItemType::Icicle>, IIcicleItem {
    bool isEnd = false, isOver = false;
    void SetIsEnd(bool v) override { isEnd = v; }
    void SetIsOver() override {
        isOver = true;
        // The level falls to zero when the icicle is claimed, while the icicle itself still sits
        // in its cell until its melt is done.
        setLevel(0);
    }
    void SetLastDir(Dir) override {}
    // A reused item must not bring along the flags of its last use, or an icicle would look
    // claimed before any hit.
    void reuse() override {
        isEnd = isOver = false;
        FixedItem<FakeIcicle, ItemType::Icicle>::reuse();
    }
};

// The guid names one wave of hits. Calls with the same guid count as the same strike, so a test
// that wants two claims needs two guids.
HitProperty Hit(int32_t guid, HitSource source = HitSource::Bomb) {
    return HitProperty(source, ColorType::None, HitSource::None, guid);
}

// A crusher at (2,2) with three icicles up (arm 0) and two to the right (arm 1);
// "HitDuration" 0.1 s (7 frames), "DelayRunDestroy" 0.2 s (13 frames).
struct CrusherLevel {
    CrusherLevel() : level({"12#12", "21#21", "#####", "12121", "21212"}) {
        params.set(ItemType::Icicle, {{"HitDuration", 0.1f}});
        params.set(ItemType::IceCrusher, {{"DelayRunDestroy", 0.2f}});
        // The makers are shared by the whole program, so they have to be in place before Init
        // builds the members and are reset in the destructor for the tests that follow.
        GroupMemberMakers::iceCrusher = [](RowCol at) {
            return std::static_pointer_cast<Item>(FakeCrusher::getItem(at.row, at.col, 1));
        };
        GroupMemberMakers::icicle = [](RowCol at, int32_t, RowCol, RowCol, bool) {
            return std::static_pointer_cast<Item>(FakeIcicle::getItem(at.row, at.col, 1));
        };
        record.row = 2;
        record.col = 2;
        // Each path runs from the crusher outwards, so its last cell is the far end that melts
        // first. Indices follow m_index2Dir: 0 is up, 1 right, 3 left. Index 2 is left out, so
        // there is no arm below. Three arms of two cells give the total of 6 seen in the progress.
        record.path[0] = {{1, 2}, {0, 2}};
        record.path[1] = {{2, 3}, {2, 4}};
        record.path[3] = {{2, 1}, {2, 0}};
        level.inFrame([&] {
            group.Init({nullptr, nullptr, nullptr, &record});
            group.IceCrusherInitView();
        });
        crusher = dynamic_cast<FakeCrusher*>(group.crusher());
    }
    ~CrusherLevel() {
        GroupMemberMakers::iceCrusher = nullptr;
        GroupMemberMakers::icicle = nullptr;
    }
    bool icicleAt(int32_t r, int32_t c) { return level.cell(r, c)->getItemByType(ItemType::Icicle) != nullptr; }
    ViewParams params;
    ItemLevel level;
    LevelData::IceCrusherItemData record;
    IceCrusherItemGroup group;
    FakeCrusher* crusher = nullptr;
};

TEST(IceCrusherGroup, OneHitIdMeltsOneIcicleOfAnArmEvenWhenItAlsoStrikesTheCrusher) {
    CrusherLevel t;
    ASSERT_NE(t.crusher, nullptr);
    EXPECT_EQ(t.crusher->progress.back(), std::make_pair(0, 6));
    t.level.inFrame([&] {
        t.group.IcicleOnHit(Hit(5), 1);
        t.group.IcicleOnHit(Hit(5), 1);  // the same wave on the next icicle
        t.group.IceCrusherOnHit(Hit(5));
    });
    t.level.frames(7);
    EXPECT_FALSE(t.icicleAt(2, 4));  // the far end melts first
    EXPECT_TRUE(t.icicleAt(2, 3));
    // Ten more frames are longer than one 7-frame melt, so a second claim made by the repeated id
    // would have shown by now.
    t.level.frames(10);
    EXPECT_TRUE(t.icicleAt(2, 3));
    // A fresh id on the crusher would have claimed from arm 0. Id 5 has already been spent on arm
    // 1, so the top arm keeps its far icicle.
    EXPECT_TRUE(t.icicleAt(0, 2));
    EXPECT_EQ(t.crusher->melts, std::vector<Dir>{Dir::Right});
}

TEST(IceCrusherGroup, ClaimsOnOneArmMeltOneAfterAnotherAndTheCrusherPicksArmZeroWhileItHasCells) {
    CrusherLevel t;
    t.level.inFrame([&] {
        t.group.IceCrusherOnHit(Hit(1));
        t.group.IceCrusherOnHit(Hit(2));
    });
    t.level.frames(7);  // both claims land on arm 0 after 0.1 s
    EXPECT_EQ(t.crusher->melts, (std::vector<Dir>{Dir::Top}));
    EXPECT_EQ(t.crusher->progress.back(), std::make_pair(1, 6));
    // The claims run in a row: at frame 7 the first melt starts, at frame 14 the far icicle is
    // gone and the second starts, at frame 21 the inner one is gone too.
    t.level.frames(7);
    EXPECT_FALSE(t.icicleAt(0, 2));
    EXPECT_EQ(t.crusher->melts, (std::vector<Dir>{Dir::Top, Dir::Top}));
    t.level.frames(7);
    EXPECT_FALSE(t.icicleAt(1, 2));
    // A melted-out arm still has a path, only an empty one; null is kept for an arm index that
    // does not exist.
    EXPECT_TRUE(t.group.GetPath(0)->empty());
    EXPECT_EQ(t.group.CalculateLevel({2, 4}, 1), 0);
    EXPECT_EQ(t.group.GetPath(4), nullptr);
}

TEST(IceCrusherGroup, AWalkersHitOnTheCrusherClaimsEveryIcicleAndTheCrusherGoesAfterTheLast) {
    CrusherLevel t;
    t.level.inFrame([&] { t.group.IceCrusherOnHit(Hit(9, HitSource::Cat)); });
    // All six icicles are marked over within the frame of the hit, although none has left the
    // board yet.
    for (const RowCol at : {RowCol(0, 2), RowCol(1, 2), RowCol(2, 3), RowCol(2, 4), RowCol(2, 0), RowCol(2, 1)})
        EXPECT_TRUE(dynamic_cast<FakeIcicle*>(t.level.cell(at.row, at.col)->getItemByType(ItemType::Icicle))->isOver);
    // Two melts of 7 frames make 14. If the arms took turns, the six icicles would need 42.
    t.level.frames(14);  // two icicles per arm, arms melting side by side
    for (const RowCol at : {RowCol(0, 2), RowCol(1, 2), RowCol(2, 3), RowCol(2, 4), RowCol(2, 0), RowCol(2, 1)})
        EXPECT_FALSE(t.icicleAt(at.row, at.col));
    // The group counts as dead once the last icicle has melted, while the crusher stays on its
    // cell for the 13 frames of its own delay.
    EXPECT_TRUE(t.group.isDead());
    EXPECT_NE(t.level.piece(2, 2), nullptr);
    t.level.frames(13);
    EXPECT_EQ(t.level.piece(2, 2), nullptr);
    EXPECT_EQ(t.crusher->progress.size(), 7u);  // set-up and each icicle as it starts to melt
}

}  // namespace ice_crusher_item_group_test
}  // namespace
}  // namespace Core
