/*
 * Checks the records and whole-board snapshots made by CellDataUtility against small levels built
 * from text rows. The first test converts single cells, the second counts items over a snapshot,
 * and the third enters the swap state and reads back the message it sends. A RunningLevel has to
 * stay alive while snapshots are taken, because the utility finds the board through
 * GameLogic::Instance.
 */
#include "match3/board/cell_data_utility.h"

#include <gtest/gtest.h>

#include "match3/board/game_cell.h"
#include "match3/items/map_items.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace cell_data_utility_test {

using testing::MakeLevel;
using testing::RunningLevel;

// Reduces a record to the numbers of its item types in stored order, so one vector comparison
// checks both the content and the sorting.
std::vector<int32_t> Types(const CellData& cell) {
    std::vector<int32_t> out;
    for (const ItemData& d : cell.itemDatas) out.push_back(ToInt(d.itemType));
    return out;
}

TEST(CellDataUtility, ACellListsWhatCountsHighestTypeFirst) {
    auto record = MakeLevel({"1h", "#x"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    // Every board cell has a map and a water map whose view is not made.
    CellData piece = CellDataUtility::GameCellToCellData(level.cell(0, 0));
    // The cell holds three items but lists two: the water map is left out while hasCreateView is
    // false.
    EXPECT_EQ(Types(piece), (std::vector<int32_t>{ToInt(ItemType::Color), ToInt(ItemType::NormalMap)}));
    EXPECT_EQ(piece.getTopItem().itemType, ItemType::Color);
    EXPECT_EQ(piece.itemData.itemType, ItemType::Color);
    EXPECT_FALSE(piece.isEmpty);
    EXPECT_TRUE(piece.isUsed);
    EXPECT_FALSE(piece.isHidden);
    EXPECT_EQ(piece.leftBorder, ItemData{});
    auto* water = dynamic_cast<WaterMapItem*>(level.cell(0, 0)->getItemByType(ItemType::WaterMap));
    ASSERT_NE(water, nullptr);
    water->hasCreateView = true;
    EXPECT_EQ(Types(CellDataUtility::GameCellToCellData(level.cell(0, 0))),
              (std::vector<int32_t>{ToInt(ItemType::Color), ToInt(ItemType::WaterMap), ToInt(ItemType::NormalMap)}));

    // An item whose kind changed after it was placed is still listed by kind.
    Item* map = level.cell(0, 0)->getItemByType(ItemType::NormalMap);
    ASSERT_NE(map, nullptr);
    // Changing the type in place leaves the cell's own list out of order, so this record can only
    // come out right through the sort that FillCellData otherwise skips.
    map->itemType = ItemType::CloudMap;
    EXPECT_EQ(Types(CellDataUtility::GameCellToCellData(level.cell(0, 0))),
              (std::vector<int32_t>{ToInt(ItemType::CloudMap), ToInt(ItemType::Color), ToInt(ItemType::WaterMap)}));
    map->itemType = ItemType::NormalMap;

    CellData empty = CellDataUtility::GameCellToCellData(level.cell(1, 0));
    EXPECT_TRUE(empty.isEmpty);
    EXPECT_EQ(empty.itemData, ItemData{});
    CellData outside = CellDataUtility::GameCellToCellData(level.cell(1, 1));
    EXPECT_FALSE(outside.isUsed);
    EXPECT_EQ(outside.getTopItem(), ItemData{});
    // An unused cell still reports its own position, while a null cell is written as (0, 0).
    EXPECT_EQ(outside.GetRowCol(), RowCol(1, 1));

    // Written over the record of another cell, nothing of that cell stays.
    const auto same = [](const CellData& a, const CellData& b) {
        // Compares each field that FillCellData writes; a field added there needs a term here, or
        // stale values in it would go unnoticed.
        return a.itemDatas == b.itemDatas && a.leftBorder == b.leftBorder && a.topBorder == b.topBorder &&
               a.rightBorder == b.rightBorder && a.bottomBorder == b.bottomBorder && a.isEmpty == b.isEmpty &&
               a.isHidden == b.isHidden && a.isUsed == b.isUsed && a.row == b.row && a.col == b.col &&
               a.itemData == b.itemData;
    };
    const CellData full = CellDataUtility::GameCellToCellData(level.cell(0, 0));
    // An unused cell, an empty cell and no cell at all: each is written over a fresh copy of the
    // full record, so leftover items or flags would show.
    for (const GameCell* other : {level.cell(1, 1), level.cell(1, 0), static_cast<GameCell*>(nullptr)}) {
        CellData reused = full;
        CellDataUtility::GameCellToCellData(other, reused);
        EXPECT_TRUE(same(reused, CellDataUtility::GameCellToCellData(other)));
    }
    (void)logic;
}

TEST(CellDataUtility, TheSnapshotCountsItemsPresentAndWaterOnlyThroughItsGroup) {
    auto record = MakeLevel({"1h", "2#"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    Item* cherry = level.cell(0, 1)->item();
    ASSERT_EQ(cherry->itemType, ItemType::Cherry);
    logic.SubItemCount(cherry);  // the cherry's list stays, empty
    auto snapshot = CellDataUtility::GetInSwapCellMsgShareData();
    ASSERT_EQ(snapshot->cells.size(), static_cast<size_t>(logic.rows));
    ASSERT_EQ(snapshot->cells[0].size(), static_cast<size_t>(logic.cols));
    EXPECT_EQ(snapshot->cells[1][0].itemData.itemType, ItemType::Color);
    EXPECT_EQ(snapshot->cells[0][1].GetRowCol(), RowCol(0, 1));
    // A type whose list is empty gets no entry at all, unlike WaterMap below, which is present
    // with the value 0.
    EXPECT_FALSE(snapshot->itemCounts.contains(ItemType::Cherry));
    ASSERT_TRUE(snapshot->itemCounts.contains(ItemType::Color));
    EXPECT_EQ(*snapshot->itemCounts.find(ItemType::Color), 2);
    // Water maps lie in every cell, but without a water group none count.
    ASSERT_TRUE(snapshot->itemCounts.contains(ItemType::WaterMap));
    EXPECT_EQ(*snapshot->itemCounts.find(ItemType::WaterMap), 0);
    // The hook is a static member shared by the whole process, so it is put back to null below;
    // otherwise later tests would count 3 water cells too.
    CellDataUtility::waterGroupWaterNum = [] { return std::optional<int32_t>(3); };
    EXPECT_EQ(*CellDataUtility::GetInSwapCellMsgShareData()->itemCounts.find(ItemType::WaterMap), 3);
    CellDataUtility::waterGroupWaterNum = nullptr;
}

TEST(CellDataUtility, EnteringTheSwapStateSendsTheSnapshot) {
    auto record = MakeLevel({"12", "21"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    testing::TakeMessages<int>(logic);
    logic.beginProducerFrame(0, 16);
    // Entering the state is what sends the snapshot; the test never calls ProduceCellMsg itself.
    // The frame is opened around it because messages may only be produced inside one.
    logic.fsm.setCurrentState(logic.swapState);
    logic.endProducerFrame();
    auto sent = testing::TakeMessages<InSwapCellMsgViewConsumeStruct>(logic);
    ASSERT_EQ(sent.size(), 1u);
    auto snapshot = testing::ReadShareData<InSwapCellMsgShareData>(logic, sent[0].shareDataInstanceId);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->cells[1][1].itemData.itemType, ItemType::Color);
}

}  // namespace cell_data_utility_test
}  // namespace
}  // namespace Core
