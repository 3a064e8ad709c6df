/*
 * Runs two blankets on one small board and checks how far a hit cuts them, when the freed cells
 * may fall again and when the last cell goes. BlanketLevel owns the level, and its hitCell gives a
 * hit in the order the group relies on, first the level and then onHit, inside a frame. The timed
 * checks step whole frames of 16 ms afterwards.
 */
#include "match3/effects/groups/hard_blanket_item_group.h"

#include <gtest/gtest.h>

#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace hard_blanket_item_group_test {

using namespace testing;

// Blanket 0 over row 0 from (0,0) to (0,5); blanket 1 over column 5 from (2,5) down to (4,5).
struct BlanketLevel {
    // Constructed before the level and destroyed after it; initPathItems lays nothing while the
    // hardBlanket maker is unset.
    FakeMembers members;
    std::unique_ptr<GroupLevel> level = std::make_unique<GroupLevel>(
        std::vector<std::string>{"######", "121212", "23231#", "31313#", "12121#"}, [](LevelData& d) {
            AddRecord<LevelData::DirPathItemData>(d, ItemType::HardBlanket,
                                                  {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
            AddRecord<LevelData::DirPathItemData>(d, ItemType::HardBlanket, {{2, 5}, {3, 5}, {4, 5}});
        });
    HardBlanketItemGroup* blanket(int32_t i) { return level->group<HardBlanketItemGroup>(EItemGroup::EIGHardBlanket, i); }
    bool covers(int32_t r, int32_t c, int32_t i) {
        // The null check matters because a cell without a blanket would equal a group without one.
        return level->cell(r, c)->getItemByType(ItemType::HardBlanket) == blanket(i)->blanket() &&
               blanket(i)->blanket() != nullptr;
    }
    // A hit on a cell as the item base gives it: the level from the cell, then the group.
    void hitCell(int32_t i, RowCol at) {
        level->inFrame([&] {
            Item* b = blanket(i)->blanket();
            b->setLevel(blanket(i)->CalculateLevel(at));
            blanket(i)->onHit(HitProperty(HitSource::Match, ColorType::None, HitSource::None, 1));
        });
    }
};

TEST(HardBlanketGroup, EveryRecordLaysOneItemOverAllItsCells) {
    BlanketLevel t;
    for (int32_t c = 0; c < 6; ++c) EXPECT_TRUE(t.covers(0, c, 0)) << c;
    for (int32_t r = 2; r < 5; ++r) EXPECT_TRUE(t.covers(r, 5, 1)) << r;
    // The level is one less than the cells covered: 6 give 5 and 3 give 2.
    EXPECT_EQ(t.blanket(0)->blanket()->level(), 5);
    EXPECT_EQ(t.blanket(1)->blanket()->level(), 2);
    EXPECT_EQ(t.blanket(0)->direction, 4);
    EXPECT_EQ(t.blanket(1)->direction, 2);
}

TEST(HardBlanketGroup, AHitCutsAtTheStruckCellAndFreesTheCellsBeyondForEightFramesOfNoFalls) {
    BlanketLevel t;
    t.hitCell(0, {0, 3});
    EXPECT_EQ(t.blanket(0)->blanket()->level(), 2);
    EXPECT_EQ(t.blanket(0)->paths().size(), 3u);
    for (int32_t c = 0; c < 3; ++c) EXPECT_TRUE(t.covers(0, c, 0));
    for (int32_t c = 3; c < 6; ++c) {
        EXPECT_FALSE(t.covers(0, c, 0));
        EXPECT_TRUE(t.level->cell(0, c)->isForbidFall()) << c;
    }
    // 8 frames at 60 a second are 133 ms, which 9 frames of 16 ms, or 144 ms, have passed.
    t.level->frames(9);
    for (int32_t c = 3; c < 6; ++c) EXPECT_FALSE(t.level->cell(0, c)->isForbidFall()) << c;

    // A hit that leaves the level as it is frees nothing.
    t.level->inFrame([&] { t.blanket(0)->onHit(HitProperty(HitSource::Match, ColorType::None, HitSource::None, 2)); });
    EXPECT_EQ(t.blanket(0)->paths().size(), 3u);
}

TEST(HardBlanketGroup, AHitOnTheFirstCellsEndsTheBlanketAfterItsFlight) {
    // Index 0 and index 1 both give level 0, so either hit leaves one cell and starts the flight.
    for (RowCol struck : {RowCol(2, 5), RowCol(3, 5)}) {
        BlanketLevel t;
        t.hitCell(1, struck);
        EXPECT_EQ(t.blanket(1)->paths().size(), 1u);
        EXPECT_TRUE(t.covers(2, 5, 1));
        // 68 frames are 1088 ms, just short of the flight; the next one makes 1104 ms.
        t.level->frames(68);  // 1.0997 s is 1100 ms
        EXPECT_TRUE(t.covers(2, 5, 1));
        t.level->frames(1);
        EXPECT_EQ(t.level->cell(2, 5)->getItemByType(ItemType::HardBlanket), nullptr);
        // The other blanket is untouched.
        EXPECT_EQ(t.blanket(0)->paths().size(), 6u);
    }
}

TEST(HardBlanketGroup, LevelOfACellCountsFromTheFirstCell) {
    BlanketLevel t;
    const int32_t want[] = {0, 0, 1, 2, 3, 4};
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(t.blanket(0)->CalculateLevel({0, c}), want[c]);
    // A cell off the path counts like the first one.
    EXPECT_EQ(t.blanket(0)->CalculateLevel({4, 4}), 0);
}

TEST(HardBlanketGroup, EveryFreedCellRefreshesTheLevelsWater) {
    struct FakeWater : IWaterItemGroup {
        int refreshes = 0;
        void HideOneWaterWave(int32_t, int32_t) override {}
        void refreshAllWaterItems() override { ++refreshes; }
    } water;
    BlanketLevel t;
    t.level->groups.byKind[EItemGroup::WaterMap] = {&water};
    // The group finds the water through the level's itemGroups, so that has to point at the
    // fixture's groups, where the fake is entered.
    t.level->L().itemGroups = &t.level->groups;
    t.hitCell(0, {0, 3});  // frees three cells
    EXPECT_EQ(water.refreshes, 3);
    t.hitCell(0, {0, 1});  // frees two, and the first cell as the blanket flies off
    EXPECT_EQ(water.refreshes, 6);
    // Set back before the level is torn down.
    t.level->L().itemGroups = &ItemGroupManager::GetInstance();
}

}  // namespace hard_blanket_item_group_test
}  // namespace
}  // namespace Core
