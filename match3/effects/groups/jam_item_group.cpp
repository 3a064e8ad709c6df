/*
 * Keeps the list of jams on the board and makes the jams around a cell redraw. Init fills the list
 * from the record's dynamic path, later jams join through AddItemToGroup, and a notice from a jam
 * takes it out again. The list only points at the items and does not own them.
 */
#include "match3/effects/groups/jam_item_group.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/level/item_data.h"

namespace Core {

void JamItemGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    pathData = record;
    indexID = kIndexId;
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onUseStep += [this] { isNeedRun = true; };
    if (record != nullptr && record->dynamicPath.has_value()) initPathItems(*record->dynamicPath);
    canExeStableEffect = true;
    round4Rowcols = {RowCol(0, -1), RowCol(-1, 0), RowCol(1, 0), RowCol(0, 1)};
}

void JamItemGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol rc : cells) {
        GameCell* cell = logic->getCell(rc);
        GameItem* jam = cell != nullptr ? cell->item() : nullptr;
        if (jam == nullptr) continue;
        jam->InitGroup(this);
        AddItemToGroup(jam);
    }
}

void JamItemGroup::AddItemToGroup(Item* item) {
    // Adding a jam twice changes nothing, so callers need not check whether it is listed.
    if (item == nullptr || std::find(m_curJamItem.begin(), m_curJamItem.end(), item) != m_curJamItem.end()) return;
    m_curJamItem.push_back(item);
}

// The state is not looked at: whatever the notice says, the item leaves the list.
void JamItemGroup::ItemNoticeGroup(Item* item, StableExeState) { RemoveItem(item); }

void JamItemGroup::RemoveItem(Item* item) {
    if (item == nullptr) return;
    // Items are matched by hash code, not by address. Removing a from [a, b, c] leaves [c, b].
    for (std::size_t i = m_curJamItem.size(); i-- > 0;) {
        if (m_curJamItem[i]->GetHashCode() != item->GetHashCode()) continue;
        // Order is not kept: the last entry fills the gap.
        m_curJamItem[i] = m_curJamItem.back();
        m_curJamItem.pop_back();
        return;
    }
}

void JamItemGroup::OnDestroy() { m_curJamItem.clear(); }

void JamItemGroup::refreshAroundItems(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc) {
            // All eight neighbours are visited, diagonals included; only the centre is left out.
            if (dr == 0 && dc == 0) continue;
            const int32_t r = row + dr, c = col + dc;
            if (!logic->inMatchRect(r, c)) continue;
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr || cell->isEmpty()) continue;
            GameItem* jam = cell->item();
            if (jam->itemType != ItemType::Jam) continue;
            // The state is set and taken back at once, so the jam does not stay in the refresh
            // state.
            jam->setItemState(ItemState::OnRefresh);
            jam->setItemState(ItemState::None);
        }
}

}  // namespace Core
