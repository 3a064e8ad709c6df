/*
 * Gathers the level's curtains, sorts them by index and credits destroyed, hit or
 * cleaner-collected items to them. An event goes to onGameItemCollect or onMapItemCollect, which
 * ask Matches curtain by curtain and stop at the first that accepts. The matching collect method
 * then plays the view action, raises the count and finishes the curtain when its goal is reached.
 */
#include "match3/effects/groups/curtain_item_group.h"

#include <algorithm>
#include <memory>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/effects/groups/group_timers.h"
#include "match3/items/game_item.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/level/item_data.h"

namespace Core {

namespace {
constexpr int32_t kEffectTargetFloor = 100;

// The two types are crossed through the object's dynamic type, so the result is null when the
// curtain is no Item.
Item* AsItem(ICurtainItem* curtain) { return dynamic_cast<Item*>(curtain); }
}  // namespace

void CurtainItemGroup::Init(const ItemGroupInitData& data) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    if (data.records != nullptr)
        for (const std::unique_ptr<itemData>& record : *data.records) {
            if (record == nullptr) continue;
            GameCell* cell = logic->getCell(record->row, record->col);
            if (cell != nullptr) addCurtain(cell->getItemByType(ItemType::CurtainMap));
        }
    logic->gameEvents.onItemDestroy += [this](Item* item) {
        if (item == nullptr) return;
        if (GameItem* g = item->asGameItem())
            onGameItemCollect(g);
        else if (item->isMapItem())
            onMapItemCollect(item);
    };
    logic->gameEvents.onItemHit += [this](Item* item) {
        if (item == nullptr) return;
        if (GameItem* g = item->asGameItem())
            onGameItemCollect(g);
        else if (item->isMapItem())
            onMapItemCollect(item);
    };
    logic->gameEvents.onGameItemCollectByCleaner += [this](GameItem* item, int32_t) { onGameItemCollect(item); };
}

void CurtainItemGroup::addCurtain(Item* item) {
    auto* curtain = dynamic_cast<ICurtainItem*>(item);
    // A cell without a curtain passes null in; the cast keeps it null and it is dropped here.
    if (curtain == nullptr) return;
    item->InitGroup(this);
    curtainOwners_.push_back(item->self());
    m_curtain.push_back(curtain);
    // These ids stay in record order while m_curtain is re-sorted by index, so position i in one
    // list need not belong to position i in the other.
    curtainTargetIds.push_back(curtain->curtainTargetId());
    std::stable_sort(m_curtain.begin(), m_curtain.end(),
                     [](const ICurtainItem* a, const ICurtainItem* b) { return a->curtainIndex() < b->curtainIndex(); });
}

void CurtainItemGroup::ItemNoticeGroup(Item* item, StableExeState) {
    auto* curtain = dynamic_cast<ICurtainItem*>(item);
    GameLogic* logic = GameLogic::Instance;
    if (curtain != nullptr && logic != nullptr) logic->gameEvents.GameCurtainItemDead(curtain->curtainIndex());
}

void CurtainItemGroup::collectOne(ICurtainItem* curtain) {
    if (curtain == nullptr) return;
    curtain->setCollectedNum(curtain->collectedNum() + 1);
    curtain->runHitAction();
}

// A complete curtain refuses further items, which lets a later curtain with the same goal receive
// them.
bool CurtainItemGroup::Matches(const ICurtainItem* curtain, const Item* item, bool isMapItem) {
    if (curtain == nullptr || item == nullptr || curtain->collectedNum() == curtain->needNum()) return false;
    const int32_t id = curtain->curtainTargetId();
    // An id of 101 is judged by the curtain itself, and for game items only. An id of 100 or less
    // is looked up in the target table, and an id missing there matches nothing.
    if (id > kEffectTargetFloor) return !isMapItem && curtain->isEffectTarget(item);
    const TargetTest* test = DataIdMaps::IsTargetItemMap().find(id);
    return test != nullptr && (*test)(item);
}

void CurtainItemGroup::onGameItemCollect(GameItem* item) {
    for (ICurtainItem* curtain : m_curtain)
        if (Matches(curtain, item, false)) {
            collectGameItem(item, curtain);
            // One item is worth one credit, even if several curtains want it.
            return;
        }
}

void CurtainItemGroup::onMapItemCollect(Item* item) {
    for (ICurtainItem* curtain : m_curtain)
        if (Matches(curtain, item, true)) {
            collectMapItem(item, curtain);
            return;
        }
}

void CurtainItemGroup::collectGameItem(GameItem* item, ICurtainItem* curtain) {
    Item* self = AsItem(curtain);
    if (self == nullptr) return;
    // The delayed call owns the curtain item through this pointer, so it can still be touched when
    // the timer fires. The value goes to 1 and straight back to 0, a pulse rather than a lasting
    // state.
    std::shared_ptr<Item> keep = self->self();
    GroupTimers::Later(GameLogic::GetCustomData(ItemType::CurtainMap, "CollectDelayTime"), [keep] {
        keep->setSecondCustomData(1);
        keep->setSecondCustomData(0);
    });
    ViewBridge::CurtainCollectActionPlay(self->GetHashCode(), item);
    curtain->setCollectedNum(curtain->collectedNum() + 1);
    curtain->runHitAction();
    // Equality is enough, because Matches turns items away once the counts are equal: with a need
    // of 3 the third credit finishes the curtain and a fourth is not accepted.
    if (curtain->collectedNum() == curtain->needNum()) curtain->CollectFinish();
}

void CurtainItemGroup::collectMapItem(Item* item, ICurtainItem* curtain) {
    Item* self = AsItem(curtain);
    if (self == nullptr) return;
    ViewBridge::CurtainCollectActionPlay(self->GetHashCode(), item);
    curtain->setCollectedNum(curtain->collectedNum() + 1);
    // The finish comes before the hit action here, while a game item runs the hit action first.
    if (curtain->collectedNum() == curtain->needNum()) curtain->CollectFinish();
    curtain->runHitAction();
}

}  // namespace Core
