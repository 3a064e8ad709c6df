// The furnace: opened by its first hit, it destroys itself 4 frames and
// "FurnaceDelay" after its last level and fires three rockets, each striking
// a different 3 x 3 area.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "match3/board/data_id_maps.h"
#include "match3/effects/groups/plane_fly_item_group.h"
#include "match3/effects/groups/testing/fake_cell_incomes.h"
#include "match3/items/maker_items.h"
#include "match3/testing/hit_recorder.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace furnace_fire_test {

using namespace testing;

constexpr int32_t kHit = 1005, kArea = 2007;

TEST(Furnace, OpensOnItsFirstHitAndFiresThreeRocketsAtDifferentCentresAfterItsLastLevel) {
    HitTables tables;
    tables.hit(kHit);
    tables.hit(kArea);
    // The closed stage and the opened one are entered in separate rows, so kHit is listed for
    // both.
    tables.row(ItemType::Furnace, {kHit}, ItemStage::ClosedStage);
    tables.row(ItemType::Furnace, {kHit});
    tables.row(ItemType::Color, {kArea});
    tables.apply();
    ViewParams params;
    params.set(ItemType::Furnace, {{"FurnaceDelay", 0.1f}});
    params.set(ItemType::FurnaceRocket, {{"FurnaceRocketCircleTime", 0.2f}, {"FurnaceRocketDelay", 0.0f}});
    // The ## cells at rows 3 and 4, columns 5 and 6, leave room for the furnace, which is placed
    // by its corner (3, 5) and covers all four.
    ItemLevel level({"1234512", "2345123", "3451234", "45123##", "51234##"});
    FakeIncomes incomes(level.L());
    level.L().setMatchRect(0, 4, 0, 6);
    PlaneFlyItemGroup plane;
    level.groups.byKind[EItemGroup::EIGPlaneFlyItemGroup] = {&plane};
    auto made = std::static_pointer_cast<FurnaceItem>(
        DataIdMaps::newByDataId(ItemType::Furnace, 306, DataIdSource::Init, 3, 5));
    FurnaceItem* furnace = level.place(made, 3, 5);
    EXPECT_EQ(furnace->level(), 5);
    EXPECT_EQ(furnace->itemStage(), ItemStage::ClosedStage);
    EXPECT_EQ(level.cell(4, 6)->item(), furnace);

    level.hit(kHit, 4, 6);
    EXPECT_EQ(furnace->itemStage(), ItemStage::DefaultStage);
    // Four more hits after the opening one bring level 5 to 0, so the opening hit takes a level
    // too.
    for (int i = 0; i < 4; ++i) level.hit(kHit, 3, 5);
    EXPECT_EQ(furnace->level(), 0);
    HitRecorder recorder(&level.time);
    auto& pool = FurnaceItem::ObjectPool();
    // Read before the furnace goes, so that one more in the count below shows it went back to the
    // pool.
    const int32_t idle = pool.Count();

    // 4 frames + 0.1 s is 167 ms: gone by the 11th frame of 16 ms, not before the 10th.
    level.frames(9);
    EXPECT_EQ(level.cell(3, 5)->item(), furnace);
    level.frames(2);
    for (RowCol at : {RowCol(3, 5), RowCol(3, 6), RowCol(4, 5), RowCol(4, 6)})
        EXPECT_EQ(level.cell(at.row, at.col)->item(), nullptr);
    EXPECT_EQ(pool.Count(), idle + 1);
    EXPECT_TRUE(recorder.cells(kArea).empty());

    // 15 frames of 16 ms are 240 ms, enough for the 0.2 s circle with its delay of 0.
    level.frames(15);
    // Hits are grouped by guid, one per rocket, and the set counts a cell once however often it is
    // struck.
    std::map<int32_t, std::set<std::pair<int32_t, int32_t>>> areas;
    for (const RecordedHit& h : recorder.hits)
        if (h.id == kArea) areas[h.guid].insert({h.row, h.col});
    ASSERT_EQ(areas.size(), 3u);
    std::set<std::pair<int32_t, int32_t>> centres;
    for (const auto& [guid, cells] : areas) {
        EXPECT_EQ(cells.size(), 9u);
        // The centre is the middle of the nine.
        int32_t r = 0, c = 0;
        // For rows 1 to 3 the nine cells sum to 18, and 18 / 9 gives the centre row 2.
        for (auto [row, col] : cells) {
            r += row;
            c += col;
        }
        centres.insert({r / 9, c / 9});
    }
    EXPECT_EQ(centres.size(), 3u);
    // The count on each of the 35 cells has to be back at 0 once the rockets have struck.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 7; ++c) EXPECT_EQ(level.cell(r, c)->FourFlyPossiblyHit(), 0);
}

}  // namespace furnace_fire_test
}  // namespace
}  // namespace Core
