// The water lily: removed 40 frames after its first hit, once, and the cells
// it scores on.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/water_lily_item.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace water_lily_item_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kWaterHit = 3004;

TEST(WaterLily, GoesFortyFramesAfterItsFirstHitAndOnlyOnce) {
    HitTables tables;
    tables.hit(kWaterHit);
    ItemHitData& row = tables.row(ItemType::Nymphaea, {kWaterHit});
    row.canDamageMore = true;
    tables.apply();
    ItemLevel level({"###", "###"});
    auto made = std::static_pointer_cast<NymphaeaItem>(
        DataIdMaps::newByDataId(ItemType::Nymphaea, 107, DataIdSource::Init, 0, 0));
    auto* lily = level.place(made, 0, 0);
    EXPECT_TRUE(lily->isForbidFall());
    int destroyed = 0;
    level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
    const HitProperty water(HitSource::Water, ColorType::None, HitSource::None, -1);
    level.hit(kWaterHit, 0, 0, water);
    EXPECT_EQ(level.piece(0, 0), lily);  // its cell does not destroy it
    level.frames(20);
    lily->setLevel(1);
    level.hit(kWaterHit, 0, 0, water);
    level.frames(22);
    EXPECT_EQ(level.piece(0, 0), nullptr);
    EXPECT_EQ(destroyed, 1);
    level.frames(40);
    EXPECT_EQ(destroyed, 1);
    // In the corner of the matching area it scores only on the cells inside it.
    auto corner = level.place(std::static_pointer_cast<NymphaeaItem>(
                                  DataIdMaps::newByDataId(ItemType::Nymphaea, 107, DataIdSource::Init, 1, 2)),
                              1, 2);
    std::vector<RowCol> cells;
    corner->GetWholeAddIncomeCells(cells);
    EXPECT_EQ(cells, (std::vector<RowCol>{{0, 2}, {1, 1}}));
}

}  // namespace water_lily_item_test
}  // namespace
}  // namespace Core
