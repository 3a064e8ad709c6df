#include "match3/board/cell_data_utility.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bus/message_structs.h"
#include "match3/core/dir_utility.h"
#include "match3/items/game_item.h"
#include "match3/items/item.h"
#include "match3/items/map_items.h"

namespace Core {

void CellDataUtility::ProduceCellMsg() {
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return;
    InSwapCellMsgViewConsumeStruct message;
    message.shareDataInstanceId = level->ProducerAddShareData(GetInSwapCellMsgShareData());
    level->ProducerAddMessage(message);
}

std::shared_ptr<InSwapCellMsgShareData> CellDataUtility::GetInSwapCellMsgShareData() {
    auto data = std::make_shared<InSwapCellMsgShareData>();
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return data;
    data->cells.resize(static_cast<size_t>(level->rows));
    for (int32_t r = 0; r < level->rows; ++r) {
        data->cells[r].reserve(static_cast<size_t>(level->cols));
        for (int32_t c = 0; c < level->cols; ++c) data->cells[r].push_back(GameCellToCellData(level->getCell(r, c)));
    }
    for (const auto& [type, items] : level->ItemLists())
        if (!items.empty()) data->itemCounts.set(static_cast<ItemType>(type), static_cast<int32_t>(items.size()));
    // Water maps count by the water group's visible cells, or not at all.
    data->itemCounts.set(ItemType::WaterMap, 0);
    if (waterGroupWaterNum)
        if (std::optional<int32_t> n = waterGroupWaterNum()) data->itemCounts.set(ItemType::WaterMap, *n);
    return data;
}

ItemData CellDataUtility::ItemToItemData(const Item* item) {
    if (item == nullptr) return ItemData{};
    return ItemData{item->itemType, item->level()};
}

bool CellDataUtility::WaterCheck(const Item* item) {
    if (item == nullptr) return false;
    if (item->itemType != ItemType::WaterMap) return true;
    const auto* water = dynamic_cast<const WaterMapItem*>(item);
    return water != nullptr && water->hasCreateView;
}

CellData CellDataUtility::GameCellToCellData(const GameCell* cell) {
    CellData data;
    if (cell == nullptr) return data;
    data.isEmpty = cell->isEmpty();
    data.isUsed = cell->isUsed();
    data.isHidden = false;
    data.row = cell->row;
    data.col = cell->col;
    data.itemData = ItemToItemData(cell->item());
    data.itemDatas.reserve(cell->getAllItemList().size());
    for (const Item* item : cell->getAllItemList())
        if (WaterCheck(item)) data.itemDatas.push_back(ItemToItemData(item));
    data.leftBorder = ItemToItemData(cell->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Left)));
    data.rightBorder = ItemToItemData(cell->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Right)));
    data.topBorder = ItemToItemData(cell->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Top)));
    data.bottomBorder = ItemToItemData(cell->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Bottom)));
    data.Sort();
    return data;
}

}  // namespace Core
