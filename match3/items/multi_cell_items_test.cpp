// Items over several cells: placement, one hit per hit id, clearing every
// covered cell that still holds the item, falling as a block; the statue,
// totem and can box, and the two-cell boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/box_items.h"
#include "match3/items/color_item.h"
#include "match3/items/multi_cell_item.h"
#include "match3/items/statue_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace multi_cell_items_test {

using testing::HitTables;
using testing::ItemLevel;

// The hit id that Tables() registers for every kind it is given, so HitAll can damage any of them
// without further setup.
constexpr int32_t kHit = 1005;

HitProperty From(HitSource source, ColorType color = ColorType::None) {
    return HitProperty(source, color, HitSource::None, -1);
}

// The cast is unchecked: T has to be the class newByDataId builds for this type, or one of its
// bases. GameItem therefore works for every kind, while a wrong derived class would go unnoticed
// here.
template <class T>
std::shared_ptr<T> Make(ItemType type, int32_t dataId, int32_t row = 0, int32_t col = 0) {
    std::shared_ptr<Item> made = DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, row, col);
    return std::static_pointer_cast<T>(made);
}

// Hits every listed cell under one hit id.
void HitAll(ItemLevel& level, const std::vector<RowCol>& cells, HitProperty prop = From(HitSource::Match)) {
    level.inFrame([&] {
        // The id is drawn once, outside the loop, because an item takes damage once per hit id.
        // Four cells of one statue hit in this call cost it one level; four calls with one cell
        // each cost it four.
        const int32_t guid = HitManager::GenHitGuid();
        for (RowCol pos : cells) HitManager::execHitInfo(kHit, pos, prop, guid);
    });
}

// Gives each listed type a row for kHit, and CanBox one more for ClosedStage, the stage a new can
// box starts in. Rows are gathered first and apply() comes last, so a row added after it would not
// be part of that call.
void Tables(HitTables& tables, std::initializer_list<ItemType> types) {
    tables.hit(kHit);
    for (ItemType t : types) tables.row(t, {kHit});
    tables.row(ItemType::CanBox, {kHit}, ItemStage::ClosedStage);
    tables.row(ItemType::Color, {kHit});
    tables.apply();
}

// The cells of a 2 x 2 block in row-major order, the order in which GetWholeCellPos is expected to
// list them. Reordering them breaks the comparison in the first test.
std::vector<RowCol> Square(int32_t r, int32_t c) { return {{r, c}, {r, c + 1}, {r + 1, c}, {r + 1, c + 1}}; }

// ---- what every multi-cell kind shares ----------------------------------------------------------

TEST(MultiCell, AnItemRegistersInItsFreeCellsAndLeavesOnlyThoseItHolds) {
    HitTables tables;
    Tables(tables, {ItemType::LargeStatue});
    ItemLevel level({"###", "##1", "###"});
    // The drawing puts the piece at (1, 2), which is the lower-right cell of a 2 x 2 statue rooted
    // at (0, 1). The item is remembered to show later that it is still the same object.
    GameItem* piece = level.piece(1, 2);
    ASSERT_NE(piece, nullptr);
    auto* statue = level.place(Make<LargeStatueItem>(ItemType::LargeStatue, 154, 0, 1), 0, 1);
    // The lower-right cell already holds a piece: it keeps it.
    EXPECT_EQ(level.piece(0, 1), statue);
    EXPECT_EQ(level.piece(0, 2), statue);
    EXPECT_EQ(level.piece(1, 1), statue);
    EXPECT_EQ(level.piece(1, 2), piece);
    // The list is purely the area of the item: it includes (1, 2) although the statue does not
    // hold that cell. Clearing must therefore compare the item in each cell before emptying it.
    EXPECT_EQ(*statue->GetWholeCellPos(), Square(0, 1));
    int32_t index = -1, count = -1;
    // The index counts from 1 in row-major order, so (1, 2) is cell 4 of 4, again without regard
    // to who holds it.
    statue->GetNeedAverageLevelData(RowCol(1, 2), index, count);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(count, 4);
    // A hit on the piece's cell does not reach the statue; one on its lower-left cell destroys it.
    int destroyed = 0;
    // Only statues are counted, so the destruction of any other item would not disturb the
    // expected 1.
    level.L().gameEvents.onItemDestroy += [&](Item* item) { destroyed += item->itemType == ItemType::LargeStatue; };
    HitAll(level, {RowCol(1, 1)});
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(level.piece(0, 1), nullptr);
    EXPECT_EQ(level.piece(0, 2), nullptr);
    EXPECT_EQ(level.piece(1, 1), nullptr);
    EXPECT_EQ(level.piece(1, 2), piece);  // an unrelated item stays
}

TEST(MultiCell, OneHitIdLowersTheItemOnceAndSeparateHitsOncePerCell) {
    HitTables tables;
    Tables(tables, {ItemType::LargeStatue});
    ItemLevel level({"###", "###"});
    auto* statue = level.place(Make<LargeStatueItem>(ItemType::LargeStatue, 159), 0, 0);  // level 6
    // Four cells under one id: level 6 becomes 5, not 2.
    HitAll(level, Square(0, 0));
    EXPECT_EQ(statue->level(), 5);
    // Each turn calls HitAll anew and so draws a new id: 5 - 4 = 1, which leaves exactly one level
    // for the final hit.
    for (RowCol pos : Square(0, 0)) HitAll(level, {pos});
    EXPECT_EQ(statue->level(), 1);
    // The last hit, on the lower-right cell, clears all four cells.
    HitAll(level, {RowCol(1, 1)});
    for (RowCol pos : Square(0, 0)) EXPECT_EQ(level.piece(pos.row, pos.col), nullptr) << pos.row << "," << pos.col;
}

TEST(MultiCell, TheLevelIsSpreadOverTheCellsInRowMajorOrder) {
    struct Case {
        int32_t level, count;
        std::vector<int32_t> shares;
    };
    // The remainder of the division goes to the first cells: 5 over 4 is 1 each with 1 left over,
    // giving 2, 1, 1, 1, and 3 over 2 gives 2, 1. The shares add up to the level again.
    const Case cases[] = {{5, 4, {2, 1, 1, 1}}, {3, 2, {2, 1}}, {0, 4, {0, 0, 0, 0}}, {8, 4, {2, 2, 2, 2}}};
    for (const Case& c : cases) {
        for (int32_t i = 1; i <= c.count; ++i)
            EXPECT_EQ(MultiCell::AverageLevelShare(c.level, i, c.count), c.shares[static_cast<std::size_t>(i - 1)])
                << c.level << " over " << c.count << " at " << i;
        // Index 0 is not a share but yields the whole level. It is also the index
        // GetNeedAverageLevelData reports for a cell outside the item.
        EXPECT_EQ(MultiCell::AverageLevelShare(c.level, 0, c.count), c.level);
    }
}

TEST(MultiCell, ReleaseFlightsTakeThreeFramesPerUnitAndTen) {
    ItemLevel level({"####"});
    const Point start = level.L().getXY(0, 0);
    // No distance leaves only the fixed part of 10 frames.
    EXPECT_EQ(MultiCell::ReleaseFlightFrames(start, RowCol(0, 0)), 10);
    // 2.4 x 3 = 7.2, plus 10 is 17.2, and the fraction is dropped to give 17.
    EXPECT_EQ(MultiCell::ReleaseFlightFrames(start, RowCol(0, 3)), 17);  // 2.4 apart
}

TEST(MultiCell, AFallingBoxListsItsAreaColumnByColumnAndFollowsItsRoot) {
    ItemLevel level({"##", "##", "##"});
    auto* vertical = level.place(Make<PresentBoxVerticalItem>(ItemType::PresentBoxVertical, 357), 0, 0);
    EXPECT_EQ(vertical->Area(), (std::vector<RowCol>{{0, 0}, {1, 0}}));
    EXPECT_EQ(vertical->PartItem(), vertical);
    // The box may fall but may not be swapped, unlike the totem further down, which is also barred
    // from falling.
    EXPECT_FALSE(vertical->isForbidFall());
    EXPECT_TRUE(vertical->isForbidSwap());
    // One row down: the list follows, the old upper cell is no longer one of its cells.
    vertical->setRow(1);
    // The cells are derived from the current row: after setRow(1) the list is rows 1 and 2,
    // without placing the box again.
    EXPECT_EQ(*vertical->GetWholeCellPos(), (std::vector<RowCol>{{1, 0}, {2, 0}}));
    int32_t index = -1, count = -1;
    vertical->GetNeedAverageLevelData(RowCol(0, 0), index, count);
    // (0, 0) is now outside the box, so the index falls to 0 while the count stays at the full 2.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 2);
    // This box is made but never placed; its area comes from the row and column given at creation.
    auto horizontal = Make<PresentBoxHorizontalItem>(ItemType::PresentBoxHorizontal, 353, 2, 0);
    EXPECT_EQ(horizontal->Area(), (std::vector<RowCol>{{2, 0}, {2, 1}}));
    // The offset leads from the root cell to the middle of the box: half the step between the two
    // columns, and nothing vertically because the box is one row high.
    const Point offset = horizontal->getOffset();
    EXPECT_FLOAT_EQ(offset.x, (level.L().getXY(2, 1).x - level.L().getXY(2, 0).x) / 2);
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
}

TEST(MultiCell, EveryKindCopiesItselfAsAnUnregisteredClone) {
    ItemLevel level({"##", "##"});
    struct Case {
        ItemType type;
        int32_t dataId;
        int32_t level, width, height;
    };
    // The orientation of a bomb box follows from its data id: 368 is 2 x 1 and 373 is 1 x 2, both
    // under the single type BombBox. The other two-cell boxes have a separate type for each
    // direction.
    const Case cases[] = {{ItemType::LargeStatue, 157, 4, 2, 2},         {ItemType::StoneTotem, 394, 3, 1, 2},
                          {ItemType::CanBox, 335, 3, 2, 2},              {ItemType::PresentBoxHorizontal, 356, 4, 2, 1},
                          {ItemType::PresentBoxVertical, 358, 2, 1, 2},  {ItemType::TreeHoleHorizontal, 387, 2, 2, 1},
                          {ItemType::TreeHoleVertical, 391, 3, 1, 2},    {ItemType::BombBox, 368, 2, 2, 1},
                          {ItemType::BombBox, 373, 4, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataId));
        auto item = Make<GameItem>(c.type, c.dataId);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemType, c.type);
        EXPECT_EQ(item->level(), c.level);
        EXPECT_EQ(item->width, c.width);
        EXPECT_EQ(item->height, c.height);
        EXPECT_TRUE(item->isForbidSwap());
        auto copy = std::static_pointer_cast<GameItem>(item->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), item.get());
        EXPECT_TRUE(copy->isClone);
        // The clone is a different object with the same hash code, so the hash code alone cannot
        // tell a clone from its source; isClone can.
        EXPECT_EQ(copy->GetHashCode(), item->GetHashCode());
        EXPECT_EQ(copy->level(), c.level);
        EXPECT_EQ(copy->width, c.width);
        EXPECT_EQ(copy->height, c.height);
        // Item and clone both carry position (0, 0), yet neither may appear in that cell, since
        // only placing an item registers it.
        EXPECT_EQ(level.piece(0, 0), nullptr);
    }
}

// ---- statue, totem and can box ------------------------------------------------------------------

TEST(StatueKinds, TheTotemCoversTwoRowsAndCountsItselfAtTheEnd) {
    HitTables tables;
    Tables(tables, {ItemType::StoneTotem});
    ItemLevel level({"#", "#", "#"});
    // The root is the upper cell: placed at row 1, the totem covers rows 1 and 2 and leaves row 0
    // empty.
    auto* totem = level.place(Make<StoneTotemItem>(ItemType::StoneTotem, 393), 1, 0);  // level 2
    EXPECT_TRUE(totem->isForbidFall());
    EXPECT_EQ(level.piece(2, 0), totem);
    EXPECT_EQ(level.piece(0, 0), nullptr);
    int destroyed = 0;
    level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
    // Both cells share one id, so level 2 drops to 1; the next hit, on the lower cell alone,
    // finishes the totem.
    HitAll(level, {RowCol(1, 0), RowCol(2, 0)});
    EXPECT_EQ(totem->level(), 1);
    HitAll(level, {RowCol(2, 0)});
    // One event for the whole totem, not one for each cell it covered.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(level.piece(1, 0), nullptr);
    EXPECT_EQ(level.piece(2, 0), nullptr);
}

// One script of hits on a fresh can box with the result expected after the last of them.
struct CanCase {
    const char* name;
    int32_t dataId;
    // Played in order, each in its own frame and under its own hit id.
    std::vector<HitSource> hits;
    int32_t events;   // item-hit events (bottles)
    bool gone;        // the box left the board
    // Compared only when gone is false; the rows with gone set carry 0 as a filler.
    int32_t bottles;  // bottles left when it stays
};

TEST(StatueKinds, ACanBoxOpensOnItsFirstOrdinaryHitThenGivesOneBottlePerHit) {
    const HitSource M = HitSource::Match, Cat = HitSource::Cat, Tap = HitSource::DoubleClick,
                    Swap = HitSource::Swap;
    // A box holds one bottle fewer than its level, so 336 at level 4 has 3. Three matches open it
    // and then take two: 2 events, 1 bottle left. Two matches and a cat give 1 + 2 = 3 events. At
    // level 1 there is no bottle, so the cat removes the box without an event.
    const CanCase cases[] = {
        {"closed level 4, cat", 336, {Cat}, 3, true, 0},
        {"tap and swap do not open", 336, {Tap, Swap, M}, 0, false, 3},
        {"opening hit gives nothing", 336, {M}, 0, false, 3},
        {"open, one bottle per hit", 336, {M, M, M}, 2, false, 1},
        {"open with two left, cat", 336, {M, M, Cat}, 3, true, 0},
        {"level 1 has no bottle", 333, {Cat}, 0, true, 0},
    };
    constexpr int32_t kCat = 2005, kTouch = 2006;
    for (const CanCase& c : cases) {
        SCOPED_TRACE(c.name);
        HitTables tables;
        // The rows are built by hand because Tables() knows only kHit, while these scripts need
        // three hit ids with different damage.
        tables.hit(kHit);
        tables.hit(kCat, 1, 0, {}, DamageType::Destroy);
        tables.hit(kTouch, 0);
        // One level per ordinary hit, the opening one included; a cat empties it; touches take none.
        for (ItemStage stage : {ItemStage::DefaultStage, ItemStage::ClosedStage})
            tables.row(ItemType::CanBox, {kHit, kCat, kTouch}, stage);
        tables.apply();
        ItemLevel level({"##", "##"});
        auto* box = level.place(Make<CanBoxItem>(ItemType::CanBox, c.dataId), 0, 0);
        EXPECT_EQ(box->itemStage(), ItemStage::ClosedStage);
        int hits = 0, destroyed = 0;
        level.L().gameEvents.onItemHit += [&](Item*) { ++hits; };
        level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
        for (HitSource s : c.hits) {
            // Any source that is neither a cat nor a match counts as a touch, so a new source in
            // the table would get the id without damage.
            const int32_t id = s == Cat ? kCat : s == M ? kHit : kTouch;
            // The hits land on the lower-right cell, not on the root, so each one also shows that
            // a covered cell passes its hit to the box.
            level.inFrame([&] { HitManager::execHitInfo(id, RowCol(1, 1), From(s), HitManager::GenHitGuid()); });
            // Touches have to leave the box closed. This fits only scripts whose touches come
            // before the first match; one placed after the opening would fail here.
            if (s != M && s != Cat) {
                EXPECT_EQ(box->itemStage(), ItemStage::ClosedStage);
            }
        }
        EXPECT_EQ(hits, c.events);
        EXPECT_EQ(destroyed, 0);  // the goal counts bottles, not the box
        EXPECT_EQ(level.piece(0, 0) == nullptr, c.gone);
        EXPECT_EQ(level.piece(1, 1) == nullptr, c.gone);
        // The box is read through a raw pointer, so its bottles are looked at only while it is
        // still on the board.
        if (!c.gone) {
            EXPECT_EQ(box->leftBottleNum, c.bottles);
        }
    }
}

TEST(StatueKinds, ANewCanBoxShowsItsBottleCount) {
    ItemLevel level({"##", "##"});
    auto box = Make<CanBoxItem>(ItemType::CanBox, 337);  // level 5
    box->GetViewData();
    // Level 5 less one gives 4, and the view data has to carry the same number under Count.
    EXPECT_EQ(box->leftBottleNum, 4);
    int32_t shown = -1;
    ASSERT_TRUE(box->viewDatabases.TryGetValue(ViewDatabasesKey::Count, shown));
    EXPECT_EQ(shown, 4);
}

// ---- two-cell boxes -----------------------------------------------------------------------------

TEST(TwoCellBoxes, APresentBoxLosesOneLayerPerHitIdAndLeavesBothCells) {
    HitTables tables;
    Tables(tables, {ItemType::PresentBoxHorizontal});
    ItemLevel level({"##"});
    auto* box = level.place(Make<PresentBoxHorizontalItem>(ItemType::PresentBoxHorizontal, 356), 0, 0);  // level 4
    EXPECT_EQ(level.piece(0, 1), box);
    HitAll(level, {RowCol(0, 0), RowCol(0, 1)});
    // One id over both cells takes one layer, 4 to 3. The three single hits that follow bring it
    // to 0, whichever cell they land on.
    EXPECT_EQ(box->level(), 3);
    HitAll(level, {RowCol(0, 1)});
    HitAll(level, {RowCol(0, 0)});
    HitAll(level, {RowCol(0, 1)});
    EXPECT_EQ(level.piece(0, 0), nullptr);
    EXPECT_EQ(level.piece(0, 1), nullptr);
}

TEST(TwoCellBoxes, ATreeHoleRegrowsAtEverySecondCallUnlessItWasHit) {
    HitTables tables;
    Tables(tables, {ItemType::TreeHoleVertical});
    ItemLevel level({"#", "#"});
    auto* hole = level.place(Make<TreeHoleVertical>(ItemType::TreeHoleVertical, 390), 0, 0);  // level 2
    // A pass visits both cells: the first call acts, the second does nothing.
    EXPECT_TRUE(hole->onStableHandler());
    EXPECT_FALSE(hole->onStableHandler());
    // The hole grew from 2 to 3, which is its upper limit: the next pass must not add a level.
    EXPECT_EQ(hole->level(), 3);
    // Full: no growth and no recover pulse.
    level.watchBaseData();
    level.drain();
    level.inFrame([&] {
        EXPECT_FALSE(hole->onStableHandler());
        EXPECT_FALSE(hole->onStableHandler());
    });
    for (const auto& values : level.baseData(hole->GetHashCode()))
        EXPECT_NE(values[testing::kState], static_cast<int32_t>(ItemState::OnRecover));
    EXPECT_EQ(hole->level(), 3);
    // Hit during every move: the mark clears at the pass and the next hit sets it again.
    for (int move = 0; move < 2; ++move) {
        // Each move costs one level and the pass adds none: 3 to 2, then 2 to 1. The first call of
        // the pass uses up the mark instead of growing, and the second is the idle one.
        HitAll(level, {RowCol(1, 0)});
        EXPECT_FALSE(hole->onStableHandler());
        EXPECT_FALSE(hole->onStableHandler());
        if (move == 0) {
            EXPECT_EQ(hole->level(), 2);
        }
    }
    EXPECT_EQ(hole->level(), 1);  // hit twice, never regrown
    // Only one cell visited per pass: the hole acts every second pass.
    EXPECT_TRUE(hole->onStableHandler());  // the mark of the last hit is gone: grows
    EXPECT_EQ(hole->level(), 2);
    // The calls simply alternate, whichever cell they come from. The call before this one acted
    // and took the level from 1 to 2, so this one is idle and the next grows to 3.
    EXPECT_FALSE(hole->onStableHandler());
    EXPECT_TRUE(hole->onStableHandler());
    EXPECT_EQ(hole->level(), 3);
    int32_t factor = 0;
    std::string key;
    hole->LevelSubIncome(factor, key);
    EXPECT_EQ(factor, 1);
    EXPECT_EQ(key, "Snail_Decay");
}

TEST(TwoCellBoxes, ABombBoxLeavesTheItemsOfItsRecordInItsCellsOneFrameAfterItBreaks) {
    HitTables tables;
    Tables(tables, {ItemType::BombBox});
    // The callback adds the record to the level data while the level is being set up, so it is
    // there before the box is made. Its row and column have to match the root of the box, here (4,
    // 2).
    ItemLevel level({"####", "####", "####", "####", "####"}, [](LevelData& d) {
        LevelData::BombBoxItemData record;
        record.row = 4;
        record.col = 2;
        record.item1 = 8;
        record.item2 = 11;
        d.bombBox.push_back(record);
    });
    auto* box = level.place(Make<BombBoxItem>(ItemType::BombBox, 368, 4, 2), 4, 2);
    ASSERT_EQ(box->level(), 2);
    // 0 for a horizontal box; the vertical one in the next test reports 1.
    EXPECT_EQ(box->firstCustomData(), 0);
    box->GetViewData();
    int32_t shown = 0;
    ASSERT_TRUE(box->viewDatabases.TryGetValue(ViewDatabasesKey::TargetRow, shown));
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(box->viewDatabases.TryGetValue(ViewDatabasesKey::TargetCol, shown));
    EXPECT_EQ(shown, 4);
    // Two hits with separate ids take the box from level 2 to 0, one on each of its cells.
    HitAll(level, {RowCol(4, 2)});
    HitAll(level, {RowCol(4, 3)});
    EXPECT_EQ(level.piece(4, 2), nullptr);
    EXPECT_EQ(level.piece(4, 3), nullptr);
    // Between breaking and building, the cells are empty but marked as split, and the right one
    // also refuses falling. The marks have to go once the items have arrived, as checked below.
    EXPECT_TRUE(level.cell(4, 2)->isSplitCell);
    EXPECT_TRUE(level.cell(4, 3)->isForbidFall());
    level.frames(2);  // one frame's time, in whole milliseconds
    ASSERT_NE(level.piece(4, 2), nullptr);
    ASSERT_NE(level.piece(4, 3), nullptr);
    // item1 ends up in the root cell and item2 in the cell to its right.
    EXPECT_EQ(level.piece(4, 2)->itemType, ItemType::Line);
    EXPECT_EQ(level.piece(4, 3)->itemType, ItemType::Bomb);
    EXPECT_FALSE(level.cell(4, 2)->isSplitCell);
    EXPECT_FALSE(level.cell(4, 3)->isSplitCell);
    EXPECT_FALSE(level.cell(4, 3)->isForbidFall());
}

TEST(TwoCellBoxes, ABombBoxWithoutARecordBreaksAndBuildsNothing) {
    HitTables tables;
    Tables(tables, {ItemType::BombBox});
    ItemLevel level({"#", "#"});
    auto* box = level.place(Make<BombBoxItem>(ItemType::BombBox, 371), 0, 0);  // vertical, level 2
    EXPECT_EQ(box->firstCustomData(), 1);
    EXPECT_FALSE(box->hasRecord);
    HitAll(level, {RowCol(0, 0)});
    HitAll(level, {RowCol(1, 0)});
    // Five frames are more than the two after which a box with a record has built its items, so a
    // late build would still be seen.
    for (int i = 0; i < 5; ++i) level.frame();
    EXPECT_EQ(level.piece(0, 0), nullptr);
    EXPECT_EQ(level.piece(1, 0), nullptr);
    // With nothing to build, no split mark may remain on the cells, just as after a finished
    // build.
    EXPECT_FALSE(level.cell(0, 0)->isSplitCell);
    EXPECT_FALSE(level.cell(1, 0)->isSplitCell);
}

}  // namespace multi_cell_items_test
}  // namespace
}  // namespace Core
