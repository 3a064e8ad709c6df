/*
 * Grows at most one carrot per stable effect, on a cell of one of the group's fields. Init gathers
 * the Field items along the record's dynamic path and listens for used steps. Item notices and
 * RefreshStatus then close and reopen the gate that CanExeStableEffect reads. StableEffect shuts
 * that gate before it calls growCarrot, so another run has to wait for RefreshStatus. The field
 * list holds plain pointers, and a field leaves it through an ESESExeEnd notice.
 */
#include "match3/effects/groups/field_item_group.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/items/simple_items.h"
#include "match3/level/item_data.h"

namespace Core {

namespace {
// Judges by the numeric item type: a top item above 70000 is a cover, while a cell without a top
// item has none.
bool TopIsCover(const GameCell* cell) {
    const Item* top = cell->getTopItem();
    return top != nullptr && ToInt(top->itemType) > 70000;
}
}  // namespace

void FieldItemGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    pathData = record;
    if (record != nullptr && record->dynamicPath.has_value()) initPathItems(*record->dynamicPath);
    canExeStableEffect = true;
}

void FieldItemGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol rc : cells) {
        GameCell* cell = logic->getCell(rc);
        Item* field = cell != nullptr ? cell->getItemByType(ItemType::Field) : nullptr;
        if (field == nullptr) continue;
        field->InitGroup(this);
        AddItemToGroup(field);
    }
    isUseStep = false;
    logic->gameEvents.onUseStep += [this] { isUseStep = true; };
}

void FieldItemGroup::AddItemToGroup(Item* item) {
    if (item != nullptr && std::find(m_list.begin(), m_list.end(), item) == m_list.end()) m_list.push_back(item);
}

void FieldItemGroup::ItemNoticeGroup(Item* item, StableExeState state) {
    if (state == StableExeState::ESESNull) {
        canExeStableEffect = false;
    } else if (state == StableExeState::ESESExeEnd) {
        m_list.erase(std::remove(m_list.begin(), m_list.end(), item), m_list.end());
        canExeStableEffect = false;
    }
}

void FieldItemGroup::RefreshStatus() {
    // The first refresh leaves isLastRoundUseStep at its initial true, so growth need not wait for
    // a second round. Later calls must copy isUseStep before it is cleared below.
    if (firstEnter)
        firstEnter = false;
    else
        isLastRoundUseStep = isUseStep;
    m_StableExeState = StableExeState::ESESNull;
    canExeStableEffect = true;
    isUseStep = false;
}

bool FieldItemGroup::CanExeStableEffect() {
    return isUseStep && isLastRoundUseStep && canExeStableEffect && !m_list.empty() &&
           m_StableExeState == StableExeState::ESESNull;
}

void FieldItemGroup::StableEffect() {
    m_StableExeState = StableExeState::ESESExeEnd;
    canExeStableEffect = false;
    growCarrot();
}

void FieldItemGroup::growCarrot() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // The shuffles reorder m_list itself, and both passes below take the first field that fits, so
    // this order picks the winner.
    logic->shuffle(m_list, "FieldItem1");
    logic->shuffle(m_list, "FieldItem2");
    auto grow = [](GameCell* cell, bool replace) {
        std::shared_ptr<CarrotItem> carrot = CarrotItem::GetItem(cell->row, cell->col);
        if (!replace) cell->replaceItem(carrot.get());
        ViewBridge::CreateItemView(carrot.get());
        carrot->SetCarrotBaseDataNeedChange(true);
        carrot->setItemState(ItemState::OnRecover);
        carrot->setItemState(ItemState::None);
        // The old piece goes by force, without death hits.
        if (replace) cell->replaceItem(carrot.get());
    };
    for (Item* field : m_list) {
        GameCell* cell = logic->getCell(field->getRowCol());
        if (cell == nullptr || cell->containItemType(ItemType::CatLineMap)) continue;
        if (cell->isEmpty() && !TopIsCover(cell)) {
            grow(cell, false);
            return;
        }
    }
    // Reached when no field was free. If no uncovered Color or Butterfly piece is found either,
    // nothing grows and the round's turn is still spent.
    for (Item* field : m_list) {
        GameCell* cell = logic->getCell(field->getRowCol());
        if (cell == nullptr || TopIsCover(cell) || cell->containItemType(ItemType::CatLineMap)) continue;
        GameItem* piece = cell->item();
        if (piece != nullptr && (piece->itemType == ItemType::Color || piece->itemType == ItemType::Butterfly)) {
            grow(cell, true);
            return;
        }
    }
}

}  // namespace Core
