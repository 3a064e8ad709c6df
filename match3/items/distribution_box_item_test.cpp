// The distribution box: stages by level, leaving at once with nothing to
// pick, and the picked cells struck together at the end of its window.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/distribution_box_item.h"
#include "match3/items/statue_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace distribution_box_item_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kHit = 1005, kDouble = 2002, kStrike = 2007, kHammer = 4002;

// Rows added by a test have to be set before this call, because it ends by applying the tables.
void Tables(HitTables& tables) {
    tables.hit(kHit);
    tables.hit(kDouble, 3);
    tables.hit(kStrike);
    tables.hit(kHammer);
    // The box changes stage with its level, so it needs a row for each stage to stay hittable all
    // the way down.
    for (ItemStage s : {ItemStage::DefaultStage, ItemStage::ClosedStage})
        tables.row(ItemType::DistributionBox, {kHit, kDouble}, s);
    tables.row(ItemType::Statue, {kStrike, kHammer});
    tables.apply();
}

DistributionBoxItem* Put(ItemLevel& level, int32_t dataId, int32_t r = 0, int32_t c = 0) {
    auto made = std::static_pointer_cast<DistributionBoxItem>(
        DataIdMaps::newByDataId(ItemType::DistributionBox, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

TEST(DistributionBox, ClosesOnlyAtExactlyFour) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    // This box is never placed or hit: 246 - 242 = 4, and the stage is set on creation.
    EXPECT_EQ(std::static_pointer_cast<GameItem>(
                  DataIdMaps::newByDataId(ItemType::DistributionBox, 246, DataIdSource::Init, 0, 0))
                  ->itemStage(),
              ItemStage::ClosedStage);  // level 4
    auto* box = Put(level, 248);        // level 6
    EXPECT_EQ(box->itemStage(), ItemStage::DefaultStage);
    // The two hits land on different cells of the same box, and each takes one level: 6, 5, 4.
    level.hit(kHit, 0, 0);
    level.hit(kHit, 1, 1);
    EXPECT_EQ(box->level(), 4);
    EXPECT_EQ(box->itemStage(), ItemStage::ClosedStage);
    ItemLevel other({"##", "##"});
    auto* skip = Put(other, 248);
    // The hit of 3 goes from 6 straight to 3, so the box is never seen at level 4 and keeps its
    // default stage.
    other.hit(kDouble, 0, 1);
    EXPECT_EQ(skip->level(), 3);
    EXPECT_EQ(skip->itemStage(), ItemStage::DefaultStage);
}

TEST(DistributionBox, WithNothingWantedItLeavesOneFrameLater) {
    HitTables tables;
    Tables(tables);
    // The only neighbours are plain colour pieces, which are an excluded type, and the level names
    // no target, so the count is 0.
    ItemLevel level({"##1", "##2"});
    auto* box = Put(level, 243);  // level 1
    level.hit(kHit, 0, 0);
    EXPECT_EQ(level.piece(0, 0), box);  // still in its cells
    // Enough for the one-frame wait after which the box clears its cells.
    level.frames(2);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(level.piece(r, c), nullptr);
    // On this path destroy gives back the lock that execDestroy took.
    EXPECT_EQ(box->recycleLock(), 0);
}

// Floors and other background layers are never picked, even when the strike could hit them.
TEST(DistributionBox, CountsNoCellForItsBackgroundLayers) {
    HitTables tables;
    // The floor accepts the strike here, so only the background check can keep its cells out of
    // the count.
    tables.row(ItemType::NormalMap, {kStrike});
    Tables(tables);
    ItemLevel level({"##1#", "##2#", "1212"});
    auto* box = Put(level, 243);
    level.place(std::static_pointer_cast<GameItem>(
                    DataIdMaps::newByDataId(ItemType::Statue, 74, DataIdSource::Init, 2, 3)),
                2, 3);
    level.inFrame([&] { box->getHitNums(); });
    // Eight cells lie outside the box, and only the one with the statue counts.
    EXPECT_EQ(box->hitNum, 1);
}

TEST(DistributionBox, StrikesEveryPickedCellTogetherAtTheEndOfItsWindow) {
    HitTables tables;
    Tables(tables);
    testing::ViewParams params;
    params.set(ItemType::DistributionBox, {{"DelayTime", 0.1f}, {"FallForbidTime", 0.3f}, {"LineEffectId", 7.0f}});
    ItemLevel level({"##1#", "##2#", "####", "1212"});
    auto* box = Put(level, 243);
    // At distances 3, 2 and 6 from the root, so they lie in different rings and are picked nearest
    // first: (2, 0), (0, 3), (3, 3).
    std::vector<RowCol> statues = {{0, 3}, {2, 0}, {3, 3}};
    for (RowCol p : statues)
        level.place(std::static_pointer_cast<GameItem>(
                        DataIdMaps::newByDataId(ItemType::Statue, 74, DataIdSource::Init, p.row, p.col)),
                    p.row, p.col);
    level.hit(kHit, 1, 1);
    // Past the one-frame wait, so hitNum is the fresh count and the delay before the spreading has
    // begun.
    level.frames(2);
    EXPECT_EQ(box->hitNum, 3);
    std::vector<int32_t> struck;
    level.L().gameEvents.onItemHit += [&](Item* item) { struck.push_back(item->itemType == ItemType::Statue); };
    // Picked cells are held still during the window and nothing is struck before its end.
    level.frames(6 + 10);
    // The first 6 frames use up DelayTime and the next 10 stay inside the window, long enough for
    // three rings to be reached.
    int held = 0;
    for (RowCol p : statues) held += level.cell(p.row, p.col)->isForbidFall();
    EXPECT_EQ(held, 3);
    // The box still fills its cells while it spreads.
    EXPECT_EQ(level.piece(0, 0), box);
    // Carries the test beyond the end of the window, where the strike, the releases and the box's
    // leaving all take place.
    level.frames(12);
    for (RowCol p : statues) {
        EXPECT_FALSE(level.cell(p.row, p.col)->isForbidFall());
        ASSERT_NE(level.piece(p.row, p.col), nullptr);
        EXPECT_LT(level.piece(p.row, p.col)->level(), 3);  // one hit per guid, hammer included
        EXPECT_EQ(level.piece(p.row, p.col)->level(), 2);
    }
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(level.piece(r, c), nullptr);
    // The view step comes one frame after the base destroy and releases the lock on this path, so
    // a few more frames are needed before the check.
    level.frames(3);
    EXPECT_EQ(box->recycleLock(), 0);
}

}  // namespace distribution_box_item_test
}  // namespace
}  // namespace Core
