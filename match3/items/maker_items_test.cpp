// The colour-bottle maker: bottles thrown to free cells when its level runs
// out, their cells held until they land, the bottle goal that closes every
// maker, and a closed maker that takes no hit.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/bottle_items.h"
#include "match3/items/maker_items.h"
#include "match3/items/split_placement.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace maker_items_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kHit = 1005;
constexpr float kForbid = 0.1f, kCloseDelay = 0.2f;

const std::vector<std::string> kBoard = {"##312", "##534", "12312", "34534", "12312"};

// The record keeps its default position, which has to match the maker's root at (0, 0), or init
// finds no bottle for it.
void Configure(LevelData& d) {
    LevelData::ColorBottleMakerData record;
    record.items = std::vector<int16_t>{171};
    d.colorBottleMaker.push_back(record);
}

// A five-by-five level with a level 1 maker on the four ## cells, so that one hit uses up its
// level and starts a throw. The record must be in the level before the maker is created, because
// init copies the bottle ids from it.
struct MakerLevel {
    MakerLevel() : level(kBoard, Configure) {
        tables.hit(kHit);
        // The closed stage gets a table row as well, so when a closed maker ignores a hit it is by
        // its own check and not for want of a row.
        for (ItemStage s : {ItemStage::DefaultStage, ItemStage::TriggerStage, ItemStage::ClosedStage})
            tables.row(ItemType::ColorBottleMaker, {kHit}, s);
        tables.row(ItemType::Color, {kHit});
        tables.apply();
        params.set(ItemType::ColorBottleMaker, {{"ForbidCellTime", kForbid}, {"CloseDelayTime", kCloseDelay}});
        auto made = std::static_pointer_cast<ColorBottleMakerItem>(
            DataIdMaps::newByDataId(ItemType::ColorBottleMaker, 365, DataIdSource::Init, 0, 0));  // level 1
        maker = level.place(made, 0, 0);
        level.goals.onMakersClose = [this] { maker->SetOver(); };
    }
    // The default cell is the lower right one of the block, so the hit also shows that the maker
    // is reached away from its root.
    void hit(int32_t r = 1, int32_t c = 1) { level.hit(kHit, r, c); }
    int bottles() {
        int n = 0;
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t c = 0; c < 5; ++c)
                n += level.piece(r, c) != nullptr && level.piece(r, c)->itemType == ItemType::ColorBottle;
        return n;
    }
    HitTables tables;
    testing::ViewParams params;
    ItemLevel level;
    ColorBottleMakerItem* maker = nullptr;
};

// Turns seconds into frames of 16 ms, rounds down and adds two to be past the moment: 0.1 s gives
// 6 + 2 = 8 and 0.2 s gives 12 + 2 = 14.
int FramesFor(float seconds) { return static_cast<int>(seconds * 1000.0f / 16.0f) + 2; }

TEST(BottleMaker, ThrowsThreeBottlesAndRechargesAndEachCellIsHeldUntilItsBottleLands) {
    MakerLevel m;
    EXPECT_EQ(m.maker->flyItems, std::vector<int32_t>{171});
    EXPECT_TRUE(m.maker->IsDontDestroy());
    m.hit();
    EXPECT_EQ(m.maker->level(), 3);
    EXPECT_EQ(m.maker->itemStage(), ItemStage::TriggerStage);
    EXPECT_EQ(m.level.piece(0, 0), m.maker);  // it stays
    std::vector<RowCol> held;
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c)
            if (m.level.cell(r, c)->isSplitCell) held.emplace_back(r, c);
    ASSERT_EQ(held.size(), 3u);
    // Every held cell stays held for as long as its bottle is in the air.
    for (int frame = 0; frame < 200 && m.bottles() < 3; ++frame) {
        for (RowCol p : held) {
            GameCell* cell = m.level.cell(p.row, p.col);
            const bool landed = cell->item() != nullptr && cell->item()->itemType == ItemType::ColorBottle;
            if (!landed) {
                EXPECT_TRUE(cell->isForbidFall()) << p.row << "," << p.col << " frame " << frame;
            }
        }
        m.level.frame();
    }
    // The loop above also stops after 200 frames, so this is the check that fails if a bottle has
    // not landed.
    EXPECT_EQ(m.bottles(), 3);
    for (RowCol p : held) EXPECT_FALSE(m.level.cell(p.row, p.col)->isSplitCell);
    m.level.frames(FramesFor(kForbid));
    EXPECT_EQ(m.maker->itemStage(), ItemStage::DefaultStage);
}

TEST(BottleMaker, ThrowsOnlyWhatTheGoalLacksAndThenEveryMakerCloses) {
    MakerLevel m;
    Target goal;
    goal.id = ColorBottleMakerItem::BottleGoal;
    // Two wanted and one on the board leave 2 - 1 = 1 bottle to throw, hence the single held cell
    // below.
    goal.needNum = 2;
    m.level.goals.targets = {goal};
    auto lone = ColorBottleItem::GetItem(171, DataIdSource::Init, 4, 4);  // one bottle already counted
    m.level.place(lone, 4, 4);
    m.hit();
    int held = 0;
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c) held += m.level.cell(r, c)->isSplitCell;
    EXPECT_EQ(held, 1);
    // The bottle just thrown already counts, which makes two of two. Closing is requested at once,
    // yet the stage stays at TriggerStage while the throw runs.
    EXPECT_TRUE(m.maker->closeTag);
    EXPECT_EQ(m.level.goals.makerClosings, 1);  // through the goals, which close every maker once
    EXPECT_EQ(m.maker->itemStage(), ItemStage::TriggerStage);
    m.level.frames(FramesFor(kForbid));
    // The throw time is over, but with closeTag set the maker skips its default stage and waits
    // for the close delay as well.
    EXPECT_NE(m.maker->itemStage(), ItemStage::DefaultStage);
    m.level.frames(FramesFor(kCloseDelay));
    EXPECT_EQ(m.maker->itemStage(), ItemStage::ClosedStage);
    // Closed for good: no hit reaches it.
    const int32_t before = m.maker->level();
    m.hit(0, 1);
    EXPECT_EQ(m.maker->level(), before);
}

TEST(BottleMaker, WithoutARecordItOnlyRecharges) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::ColorBottleMaker, {kHit});
    tables.apply();
    // Built without Configure, so the level has no maker record and flyItems stays empty. The hit
    // then takes the early way out of execItemLogic, which marks no cell and leaves the stage
    // alone.
    ItemLevel level(kBoard);
    auto made = std::static_pointer_cast<ColorBottleMakerItem>(
        DataIdMaps::newByDataId(ItemType::ColorBottleMaker, 365, DataIdSource::Init, 0, 0));
    auto* maker = level.place(made, 0, 0);
    EXPECT_TRUE(maker->flyItems.empty());
    level.hit(kHit, 0, 0);
    EXPECT_EQ(maker->level(), 3);
    EXPECT_EQ(maker->itemStage(), ItemStage::DefaultStage);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c) EXPECT_FALSE(level.cell(r, c)->isSplitCell);
}

}  // namespace maker_items_test
}  // namespace
}  // namespace Core
