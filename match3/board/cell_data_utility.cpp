#include "match3/board/cell_data_utility.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/reused_records.h"
#include "match3/bus/message_structs.h"
#include "match3/items/game_item.h"
#include "match3/items/item.h"
#include "match3/items/map_items.h"

namespace Core {

namespace {

ItemData BorderData(const GameBorderCell* slot) {
    const Item* item = slot != nullptr ? slot->borderItem() : nullptr;
    return item != nullptr ? ItemData{item->itemType, item->level()} : ItemData{};
}

// Every cell of the board each time the swap state is entered: each field is
// written in place and the item list, which the cell keeps highest type first,
// is sorted only when it is not in that order already. In line in the board's
// loop, which calls it for every cell.
[[gnu::always_inline]] inline void FillCellData(const GameCell* cell, CellData& out) {
    if (cell == nullptr) {
        out.itemDatas.clear();
        out.leftBorder = out.topBorder = out.rightBorder = out.bottomBorder = ItemData{};
        out.isEmpty = out.isHidden = out.isUsed = false;
        out.row = out.col = 0;
        out.itemData = ItemData{};
        return;
    }
    const Item* top = cell->item();
    out.isEmpty = top == nullptr;
    out.isUsed = cell->isUsed();
    out.isHidden = false;
    out.row = cell->row;
    out.col = cell->col;
    out.itemData = top != nullptr ? ItemData{top->itemType, top->level()} : ItemData{};
    const auto& items = cell->getAllItemList();
    out.itemDatas.clear();
    // The snapshots are reused, so the room is mostly there already.
    if (out.itemDatas.capacity() < items.size()) out.itemDatas.reserve(items.size());
    bool ordered = true;
    int32_t lastType = std::numeric_limits<int32_t>::max();
    for (const Item* item : items) {
        if (item == nullptr) continue;
        const ItemType type = item->itemType;
        // Water lies under whole boards: its exact class is read here, without a call.
        if (type == ItemType::WaterMap &&
            !(typeid(*item) == typeid(WaterMapItem) ? static_cast<const WaterMapItem*>(item)->hasCreateView
                                                     : CellDataUtility::WaterCheck(item)))
            continue;
        // The first entry passes: lastType starts above every type.
        ordered &= ToInt(type) <= lastType;
        lastType = ToInt(type);
        out.itemDatas.push_back(ItemData{type, item->level()});
    }
    out.leftBorder = BorderData(cell->leftBorderCell);
    out.rightBorder = BorderData(cell->rightBorderCell);
    out.topBorder = BorderData(cell->topBorderCell);
    out.bottomBorder = BorderData(cell->bottomBorderCell);
    if (!ordered) out.Sort();
}

}  // namespace

void CellDataUtility::ProduceCellMsg() {
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return;
    // Snapshots the view has let go of are filled again.
    static ReusedRecords<InSwapCellMsgShareData> records;
    std::shared_ptr<InSwapCellMsgShareData> data =
        records.take(!GameLogic::isThreadLogic.load(std::memory_order_acquire));
    FillInSwapCellMsgShareData(*data);
    InSwapCellMsgViewConsumeStruct message;
    message.shareDataInstanceId = level->ProducerAddShareData(std::move(data));
    level->ProducerAddMessage(message);
}

std::shared_ptr<InSwapCellMsgShareData> CellDataUtility::GetInSwapCellMsgShareData() {
    auto data = std::make_shared<InSwapCellMsgShareData>();
    FillInSwapCellMsgShareData(*data);
    return data;
}

void CellDataUtility::FillInSwapCellMsgShareData(InSwapCellMsgShareData& data) {
    data.itemCounts.clear();
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) {
        data.cells.clear();
        return;
    }
    // Filling a record changes nothing on the board: its size is read once.
    const int32_t rows = level->rows;
    const int32_t cols = level->cols;
    data.cells.resize(static_cast<size_t>(rows));
    // getCell's answers, read along each row: columns past the board's have no cell.
    const int32_t colLimit = level->cellColLimit();
    for (int32_t r = 0; r < rows; ++r) {
        std::vector<CellData>& row = data.cells[static_cast<size_t>(r)];
        row.resize(static_cast<size_t>(cols));
        GameCell* const* line = level->cellRow(r);
        const int32_t withCells = line != nullptr ? std::min(cols, colLimit) : 0;
        CellData* out = row.data();
        int32_t c = 0;
        for (; c < withCells; ++c, ++out) FillCellData(line[c], *out);
        for (; c < cols; ++c, ++out) FillCellData(nullptr, *out);
    }
    // The level's lists have a type each, and the counts start empty: each is appended unsearched.
    for (const auto& [type, items] : level->ItemLists())
        if (!items.empty()) data.itemCounts.append(static_cast<ItemType>(type), static_cast<int32_t>(items.size()));
    // Water maps count by the water group's visible cells, or not at all.
    data.itemCounts.set(ItemType::WaterMap, 0);
    if (waterGroupWaterNum)
        if (std::optional<int32_t> n = waterGroupWaterNum()) data.itemCounts.set(ItemType::WaterMap, *n);
}

ItemData CellDataUtility::ItemToItemData(const Item* item) {
    if (item == nullptr) return ItemData{};
    return ItemData{item->itemType, item->level()};
}

bool CellDataUtility::WaterCheck(const Item* item) {
    if (item == nullptr) return false;
    if (item->itemType != ItemType::WaterMap) return true;
    // Water fills whole boards: the exact type is checked first, the cast is the fallback.
    const auto* water = typeid(*item) == typeid(WaterMapItem) ? static_cast<const WaterMapItem*>(item)
                                                              : dynamic_cast<const WaterMapItem*>(item);
    return water != nullptr && water->hasCreateView;
}

CellData CellDataUtility::GameCellToCellData(const GameCell* cell) {
    CellData data;
    GameCellToCellData(cell, data);
    return data;
}

void CellDataUtility::GameCellToCellData(const GameCell* cell, CellData& out) { FillCellData(cell, out); }

}  // namespace Core
