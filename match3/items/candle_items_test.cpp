// Candle boxes and candle gift boxes: where their candles and boxes land,
// landings whose target changed, and a gift box with nowhere to land.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/candle_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace candle_items_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kHit = 1005;

void Tables(HitTables& tables) {
    tables.hit(kHit);
    for (ItemType t : {ItemType::CandleGiftBox, ItemType::CandleBox, ItemType::Color}) tables.row(t, {kHit});
    tables.apply();
}

template <class T>
T* Put(ItemLevel& level, ItemType type, int32_t dataId, int32_t r, int32_t c) {
    auto made = std::static_pointer_cast<T>(DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

std::vector<RowCol> CellsOf(ItemLevel& level, ItemType type, int32_t rows, int32_t cols) {
    std::vector<RowCol> out;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (level.piece(r, c) != nullptr && level.piece(r, c)->itemType == type) out.emplace_back(r, c);
    return out;
}

void Settle(ItemLevel& level) { level.frames(60); }

TEST(CandleBox, SendsItsCandlesToTwoDifferentEmptyCells) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##12", "2121", "##12", "2###"});
    auto* box = Put<CandleBoxItem>(level, ItemType::CandleBox, 257, 0, 0);  // horizontal, level 1
    EXPECT_EQ(level.piece(0, 1), box);
    EXPECT_FALSE(box->isForbidFall());
    int counted = 0;
    level.L().gameEvents.onItemDestroy += [&](Item* item) { counted += item->itemType == ItemType::Candle; };
    level.hit(kHit, 0, 1);
    EXPECT_EQ(level.piece(0, 0), nullptr);
    int held = 0;
    for (RowCol p : std::vector<RowCol>{{2, 0}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {0, 0}, {0, 1}})
        held += level.cell(p.row, p.col)->isForbidMatch();
    EXPECT_EQ(held, 2);
    Settle(level);
    const std::vector<RowCol> candles = CellsOf(level, ItemType::Candle, 4, 4);
    ASSERT_EQ(candles.size(), 2u);
    EXPECT_NE(candles[0], candles[1]);
    for (RowCol p : candles) {
        EXPECT_FALSE(level.cell(p.row, p.col)->isForbidMatch());
        EXPECT_TRUE(p.row >= 2 || p == RowCol(0, 0) || p == RowCol(0, 1));  // empty cells only
    }
    EXPECT_EQ(counted, 0);
}

TEST(CandleBox, OnAFullBoardItsCandlesReplacePlainPieces) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"1212", "2121", "1212"});
    Put<CandleBoxItem>(level, ItemType::CandleBox, 259, 0, 0);  // vertical: (0,0) and (1,0)
    level.inFrame([&] {
        level.cell(1, 0)->removeGameItem(false);
        level.cell(1, 0)->addItem(level.piece(0, 0));
    });
    level.hit(kHit, 1, 0);
    Settle(level);
    EXPECT_EQ(CellsOf(level, ItemType::Candle, 3, 4).size(), 2u);
}

TEST(CandleBox, ACandleWhoseTargetChangedIsCountedInstead) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "12"});
    Put<CandleBoxItem>(level, ItemType::CandleBox, 257, 0, 0);
    int counted = 0;
    level.L().gameEvents.onItemDestroy += [&](Item* item) { counted += item->itemType == ItemType::Candle; };
    // Its own cells are the only empty ones once it is gone; fill them before the candles land.
    level.hit(kHit, 0, 0);
    std::vector<RowCol> targets;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            if (level.cell(r, c)->isForbidMatch()) targets.emplace_back(r, c);
    ASSERT_EQ(targets.size(), 2u);
    for (RowCol t : targets) {
        if (level.piece(t.row, t.col) != nullptr) {
            level.hit(kHit, t.row, t.col);  // the piece is blasted away
        } else {
            auto piece = DataIdMaps::newByDataId(ItemType::Color, 4, DataIdSource::Init, t.row, t.col);
            level.place(std::static_pointer_cast<GameItem>(piece), t.row, t.col);  // something falls in
        }
    }
    Settle(level);
    EXPECT_EQ(counted, 2);
    EXPECT_TRUE(CellsOf(level, ItemType::Candle, 2, 2).empty());
}

TEST(CandleGiftBox, LandsTwoLevelTwoCandleBoxesThatNeverOverlap) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##1212", "##2121", "######", "121212"});
    auto* gift = Put<CandleGiftBoxItem>(level, ItemType::CandleGiftBox, 251, 0, 0);  // horizontal, level 1
    EXPECT_EQ(gift->firstCustomData(), 0);
    EXPECT_TRUE(gift->isForbidFall());
    int destroyed = 0;
    level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
    level.hit(kHit, 1, 1);
    EXPECT_EQ(destroyed, 0);  // the gift box counts nothing itself
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(level.piece(r, c), nullptr);
    Settle(level);
    std::set<const GameItem*> boxes;
    for (RowCol p : CellsOf(level, ItemType::CandleBox, 4, 6)) boxes.insert(level.piece(p.row, p.col));
    ASSERT_EQ(boxes.size(), 2u);
    for (const GameItem* b : boxes) {
        EXPECT_EQ(b->level(), 2);
        EXPECT_EQ(b->width, 2);
        EXPECT_EQ(b->height, 1);
    }
    EXPECT_EQ(CellsOf(level, ItemType::CandleBox, 4, 6).size(), 4u);
    EXPECT_EQ(destroyed, 0);
}

TEST(CandleGiftBox, WithNowhereToLandItsCandlesAreCountedAtOnce) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    Put<CandleGiftBoxItem>(level, ItemType::CandleGiftBox, 254, 0, 0);  // vertical
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) level.cell(r, c)->isSplitCell = true;
    int counted = 0;
    level.L().gameEvents.onItemDestroy += [&](Item* item) { counted += item->itemType == ItemType::Candle; };
    level.hit(kHit, 0, 0);
    EXPECT_EQ(counted, 4);
    Settle(level);
    EXPECT_EQ(counted, 4);
    EXPECT_TRUE(CellsOf(level, ItemType::CandleBox, 2, 2).empty());
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) EXPECT_FALSE(level.cell(r, c)->isForbidMatch());
}

}  // namespace candle_items_test
}  // namespace
}  // namespace Core
