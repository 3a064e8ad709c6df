/*
 * Keeps lists of the map items that belong together and updates them when one leaves. Iron nets
 * join from the record's dynamicPath during Init; blankets join through the add calls. The lists
 * hold plain pointers without ownership, so an item has to be reported through ItemNoticeGroup
 * before it is freed.
 */
#include "match3/effects/groups/map_item_groups.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/item.h"
#include "match3/level/item_data.h"

namespace Core {

namespace {
// Null and repeated items are ignored, so an item that joins twice is still listed once.
void AddOnce(std::vector<Item*>& list, Item* item) {
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
void Remove(std::vector<Item*>& list, Item* item) { list.erase(std::remove(list.begin(), list.end(), item), list.end()); }
}  // namespace

void IronNetworkGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    pathData = record;
    if (record != nullptr && record->dynamicPath.has_value()) initPathItems(*record->dynamicPath);
}

void IronNetworkGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol rc : cells) {
        GameCell* cell = logic->getCell(rc);
        Item* net = cell != nullptr ? cell->getItemByType(ItemType::IronNetwork) : nullptr;
        // A path cell without a net is passed over; the others still join.
        if (net == nullptr) continue;
        net->InitGroup(this);
        AddItemToGroup(net);
    }
}

void IronNetworkGroup::AddItemToGroup(Item* item) { AddOnce(m_list, item); }

void IronNetworkGroup::ItemNoticeGroup(Item* item, StableExeState) {
    // The leaving net is taken out first, so it is not asked to redraw itself.
    Remove(m_list, item);
    for (Item* net : m_list) {
        net->setItemState(ItemState::OnRefresh);
        net->setItemState(ItemState::None);
    }
}

void PicnicBlanketMapGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    // Both lists are emptied, so a second Init starts without the earlier members.
    m_list.clear();
    m_Viewlist.clear();
    pathData = record;
    if (record != nullptr && record->dynamicPath.has_value()) initPathItems(*record->dynamicPath);
}

void PicnicBlanketMapGroup::initPathItems(std::span<const RowCol> ) {}

void PicnicBlanketMapGroup::AddItemToGroup(Item* item) { AddOnce(m_list, item); }

void PicnicBlanketMapGroup::AddItemToViewGroup(Item* item) { AddOnce(m_Viewlist, item); }

void PicnicBlanketMapGroup::ItemNoticeGroup(Item* item, StableExeState) {
    // An item may be in one list, both or neither; removing an absent one changes nothing.
    Remove(m_list, item);
    Remove(m_Viewlist, item);
    // The blankets' own redraw does nothing; nothing to ask of the others.
}

}  // namespace Core
