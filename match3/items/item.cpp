/*
 * Turns changes to an item into view notifications and carries it through setup, hits, timed
 * protection and destruction. Setup runs with notifications off, and the init pulses switch them
 * on. A hit passes canHit, then subLevel records its guid, lowers the level, arms hit protection
 * and pulses the view. subLevel only reports that the item is finished; RunDestroy does the
 * removal, the destroy logic, the view pulse and the cleanup, in that order. Items are pooled, so
 * state left from one life has to be reset in reuse or in setUpItemData before the next.
 */
#include "match3/items/item.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "match3/items/game_item.h"
#include "match3/items/items_manager.h"
#include "match3/core/action_manager.h"
#include "match3/core/game_action.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/hash_code_generator.h"
#include "match3/board/logic2_view_controller.h"
#include "match3/core/base_state.h"
#include "match3/core/data_buff_streams_manager.h"

namespace Core {
namespace {
// Turns a protection flag into its index in _protectActions and _protectArming. None or a
// combination of flags gives -1, which temporarySetProtect takes as nothing to arm.
int ProtectSlot(ProtectEnum kind) {
    switch (kind) {
        case ProtectEnum::GenerateProtect: return 0;
        case ProtectEnum::DestructionProtect: return 1;
        case ProtectEnum::HitProtect: return 2;
        default: return -1;
    }
}
}  // namespace

// The receiver tells the values apart by position alone, so their order here is part of the
// contract with the view.
std::array<int32_t, ItemBaseData::kValueCount> ItemBaseData::BaseValues() const {
    return {static_cast<int32_t>(m_itemState), m_level, static_cast<int32_t>(m_color),
            static_cast<int32_t>(m_itemStage), static_cast<int32_t>(m_hitSource), m_firstCustomData,
            m_secondCustomData, m_thirdlyCustomData};
}

void Item::GenGUID() { guid = HashCodeGenerator::GenHashCode(); }

// Refreshes viewDatabases before sending, so the values and the data beside them describe the same
// moment. While the switch is off a change is stored but not announced, and it is not sent later
// by itself.
void Item::OnItemBaseDataChange() {
    if (!isItemBaseDataNeedChange) return;
    GetViewData();
    Logic2ViewController::OnItemBaseDataChange(this, BaseValues(), viewDatabases);
}

// Writes _row straight into each held item instead of calling its setter, which would walk the
// rest of the chain again at every step. A move sends no view notification.
void Item::setRow(int32_t value) {
    _row = value;
    GameItem* g = asGameItem();
    while (g != nullptr && g->hasChildItem()) {
        g = g->subItem();
        g->_row = value;
    }
}

void Item::setCol(int32_t value) {
    _col = value;
    GameItem* g = asGameItem();
    while (g != nullptr && g->hasChildItem()) {
        g = g->subItem();
        g->_col = value;
    }
}

void Item::setRowCol(int32_t row, int32_t col) {
    _row = row;
    _col = col;
    GameItem* g = asGameItem();
    while (g != nullptr && g->hasChildItem()) {
        g = g->subItem();
        g->_row = row;
        g->_col = col;
    }
}

void Item::setLevel(int32_t value) {
    if (m_level == value) return;
    m_level = value;
    OnItemBaseDataChange();
}

// Hit data depends on type and stage together, so the new row is fetched first:
// execGenerateProtection reads its protection time from that row. The view is told last.
void Item::setItemStage(ItemStage value) {
    if (m_itemStage == value) return;
    _itemHitData = HitManager::getItemHitData(itemType, value);
    m_itemStage = value;
    execGenerateProtection();
    OnItemBaseDataChange();
}

void Item::setItemState(ItemState value) {
    if (m_itemState == value) return;
    m_itemState = value;
    OnItemBaseDataChange();
}

void Item::setHitSource(HitSource value) {
    if (m_hitSource == value) return;
    m_hitSource = value;
    OnItemBaseDataChange();
}

void Item::setFirstCustomData(int32_t value) {
    if (m_firstCustomData == value) return;
    m_firstCustomData = value;
    OnItemBaseDataChange();
}

void Item::setSecondCustomData(int32_t value) {
    if (m_secondCustomData == value) return;
    m_secondCustomData = value;
    OnItemBaseDataChange();
}

void Item::setThirdlyCustomData(int32_t value) {
    if (m_thirdlyCustomData == value) return;
    m_thirdlyCustomData = value;
    OnItemBaseDataChange();
}

void Item::setColor(ColorType value) {
    if (m_color == value) return;
    m_color = value;
    OnItemBaseDataChange();
}

// Rebuilds the data sent along with the base values. An item whose cell cannot be found counts as
// not on top.
void Item::GetViewData() {
    GameCell* cell = getCell();
    viewDatabases.itemHashCode = GetHashCode();
    viewDatabases.row = _row;
    viewDatabases.col = _col;
    viewDatabases.itemType = itemType;
    viewDatabases.isTopItem = cell != nullptr && cell->getTopItem() == this;
    viewDatabases.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(color()));
    viewDatabases.AddSingleRowCol(ViewDatabasesKey::ItemRangeCellList, getRowCol());
}

// Sends the state and then None, two notifications in a row. The return to None matters:
// setItemState ignores an unchanged value, so without it a second pulse of the same state would go
// unseen.
void Item::pulse(ItemState state) {
    setItemState(state);
    setItemState(ItemState::None);
}

void Item::initView() {
    // Must come before the pulse, since setUpItemData left the switch off and OnItemBaseDataChange
    // would drop both notifications.
    isItemBaseDataNeedChange = true;
    pulse(ItemState::Init);
}

void Item::initReleaseView() {
    isItemBaseDataNeedChange = true;
    pulse(ItemState::OnReleaseInit);
}

void Item::SetOnCover() {
    isItemBaseDataNeedChange = true;
    pulse(ItemState::OnCover);
}

void Item::initGenView() {
    isItemBaseDataNeedChange = true;
    pulse(ItemState::OnGen);
}

// Destroy is final: a destroyed item takes another status only when forced, as setUpItemData does
// for a new life. The board change is noted only if the status really differs.
void Item::SetCurItemStatus(GameItemStatus value, bool force) {
    if (status_ == GameItemStatus::Destroy && !force) return;
    if (status_ == value) return;
    status_ = value;
    ItemsManager::NoteBoardChange();
}

// Clones are left out of the board's item count. destroy makes the same distinction when it
// subtracts, so isClone has to keep its value in between or the count drifts.
void Item::initItemData(int32_t row, int32_t col, int32_t w, int32_t h, int32_t level, ItemType type, bool clone) {
    setUpItemData(row, col, w, h, level, type, clone);
    if (!isClone && GameLogic::Instance != nullptr) GameLogic::Instance->AddItemCount(this);
}

void Item::setUpItemData(int32_t row, int32_t col, int32_t w, int32_t h, int32_t level, ItemType type, bool clone) {
    // Switched off first, so the stage change made further down does not reach the view of an item
    // still half set up.
    isItemBaseDataNeedChange = false;
    setRowCol(row, col);
    width = w;
    height = h;
    m_level = level;
    itemType = type;
    isClone = clone;
    // Forced, because an item back from the pool still has the Destroy status that reuse gave it.
    SetCurItemStatus(GameItemStatus::HalfStable, true);
    SetItemGenMark(0);
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->addStableHandleByItemType) logic->addStableHandleByItemType(itemType);
    // Comes last because it looks up hit data by itemType and may arm the generate protection,
    // which is skipped for clones; both fields must be set by now.
    initItemHitData();
}

// In builds with asserts, catches a kind that implements IStableItem but forgot the override.
// Without the override initData would not queue it and execDestroy would not take it out.
IStableItem* Item::asStableItem() {
    assert(dynamic_cast<IStableItem*>(this) == nullptr && "a stable kind must override asStableItem");
    return nullptr;
}

void Item::initData() {
    if (auto* stable = asStableItem()) DataBuffStreamsManager::Instance().AddIStableBuff(stable);
}

void Item::initItemHitData() {
    // Cleared before the stage is set, because setItemStage may arm the generate protection;
    // clearing afterwards would wipe the flag just raised.
    _protectCount = 0;
    _protectActions.fill(nullptr);
    setItemStage(ItemStage::DefaultStage);
    // Looked up again because setItemStage returns early when the stage already is DefaultStage,
    // which would leave the row of an earlier type in place.
    _itemHitData = HitManager::getItemHitData(itemType, m_itemStage);
    _hitGuidList.clear();
    execDestroySelfRange.clear();
    execDestroyRange.clear();
    execLogicRange.clear();
    swapWithItem = nullptr;
    viewDatabases.Reset();
}

// Zero empties the list and any other mark is appended, so a 0 is not stored as a mark and
// GetItemGenMark can return 0 for an index out of range.
void Item::SetItemGenMark(int32_t mark) {
    if (mark == 0)
        itemGenMark_.clear();
    else
        itemGenMark_.push_back(mark);
}

int32_t Item::GetItemGenMark(int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < itemGenMark_.size() ? itemGenMark_[index] : 0;
}

GameCell* Item::getCell() const {
    GameLogic* logic = GameLogic::Instance;
    return logic == nullptr ? nullptr : logic->getCell(_row, _col);
}

bool Item::isOnTopInCellHasHitData() const {
    GameCell* cell = getCell();
    return cell != nullptr && cell->getTopItemHasHitData() == this;
}

bool Item::canHit(HitProperty hitProperty, int32_t hitInfoId, bool isIgnoreProtection) {
    return canHit(hitProperty, HitManager::getHitInfo(hitInfoId), isIgnoreProtection);
}

// Cheap refusals come first: no row, a row that takes no damage, or level 0 and below. A null
// hitInfo skips the row's hit list and the guards, protection included, and the kind's own test
// then gets id 0.
bool Item::canHit(HitProperty hitProperty, const HitInfo* hitInfo, bool isIgnoreProtection) {
    if (_itemHitData == nullptr || !_itemHitData->needReceiveDamage || m_level <= 0) return false;
    if (hitInfo != nullptr) {
        if (!_itemHitData->takesHit(hitInfo->id)) return false;
        // Most rows ignore nothing on top and most items are unprotected: the
        // guards stay out of line, and the common ask saves fewer registers.
        if ((!_itemHitData->topItemDamageIgnore.empty() || (!isIgnoreProtection && _protectCount != 0)) &&
            !passesHitGuards(*hitInfo, isIgnoreProtection))
            return false;
    }
    // Any stable bit is enough: FallStart is 4, and 4 & 3 is 0, so the item is refused, while
    // Stable_HalfStable_FallEnd is 11, and 11 & 3 is 3, so it passes. Destroy is tested apart
    // because it could be set beside a stable bit.
    if (!containStatus(GameItemStatus::Stable_HalfStable) || containStatus(GameItemStatus::Destroy)) return false;
    return canHitByHitProperty(hitProperty, hitInfo != nullptr ? hitInfo->id : 0);
}

// Expects _itemHitData to be set; canHit has checked that before calling.
[[gnu::noinline]] bool Item::passesHitGuards(const HitInfo& hitInfo, bool isIgnoreProtection) const {
    const int32_t id = hitInfo.id;
    const auto& ignore = _itemHitData->topItemDamageIgnore;
    // The list is short and mostly empty: it goes before the walk over the cell.
    if (!ignore.empty() && std::find(ignore.begin(), ignore.end(), id) != ignore.end() && isOnTopInCellHasHitData())
        return false;
    // Protection lifted by the hit's own list; without any there is nothing to lift.
    if (!isIgnoreProtection && _protectCount != 0) {
        int32_t remaining = _protectCount;
        // The list holds bit numbers, not flag values. With generate (2) and hit (8) protection
        // up, _protectCount is 10; a list of {1} leaves 8 and the hit is refused, while {1, 3}
        // leaves 0 and it goes through. Numbers outside 0 to 30 are skipped to keep the shift
        // within a positive int.
        for (int32_t n : hitInfo.ignoreProtection)
            if (n >= 0 && n < 31) remaining &= ~(1 << n);
        if (remaining != 0) return false;
    }
    return true;
}

HitResult Item::subLevel(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty, RowCol position) {
    return subLevel(hitGuid, hitInfo, hitProperty, position, HitManager::getItemHitData(itemType, m_itemStage));
}

// Applies one hit and reports the outcome without destroying anything; the caller acts on
// Destroyed. The row must belong to the item's current type and stage, as canHit and the damage
// rules below read it from _itemHitData.
HitResult Item::subLevel(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty, RowCol position,
                         const ItemHitData* row) {
    _itemHitData = row;
    if (!canHit(hitProperty, hitInfo, false)) return HitResult::None;
    // One guid damages an item once, unless the row allows more. The guid is recorded only after
    // canHit agrees, so a hit refused now can still land later under the same guid.
    bool seen = std::find(_hitGuidList.begin(), _hitGuidList.end(), hitGuid) != _hitGuidList.end();
    if (seen && !_itemHitData->canDamageMore) return HitResult::None;
    _hitGuidList.push_back(hitGuid);
    if (_itemHitData->needSubLevel && hitInfo != nullptr) {
        switch (hitInfo->damageType) {
            case DamageType::Normal:
                // The level is not held at 0: level 1 less a damage of 3 gives -2. That is why the
                // tests for a finished item ask for less than 1 and not for exactly 0.
                if (hitInfo->damageMete > 0) setLevel(m_level - hitInfo->damageMete);
                break;
            case DamageType::CalculateDamage: {
                // The base CalculateLevel returns 0, so a kind that does not override it loses its
                // whole level to this damage type.
                int32_t v = CalculateLevel(position);
                if (v != m_level) setLevel(v);
                break;
            }
            case DamageType::Destroy:
                if (m_level != 0) setLevel(0);
                break;
            case DamageType::None: break;
        }
    }
    // Armed after the level drops, so this hit is not blocked by its own protection, and only if
    // some level is left.
    if (!GameLogic::isNewMatch && m_level > 0) temporarySetProtect(_itemHitData->hitProtection, ProtectEnum::HitProtect);
    execItemLogic(hitProperty);
    // A kind that opts out of universal destroy reports Hited even with its level used up.
    return m_level < 1 && IsUseUniversalDestroy() ? HitResult::Destroyed : HitResult::Hited;
}

// Raises a protection flag for a number of frames at 60 per second. Arming a kind that is already
// running restarts its timer with the longer of the two times, so a protection is not cut short by
// a new request.
void Item::temporarySetProtect(int32_t frames, ProtectEnum kind) {
    if (frames == 0) return;
    const int slot = ProtectSlot(kind);
    GameLogic* logic = GameLogic::Instance;
    if (slot < 0 || logic == nullptr) return;
    if (GameAction* running = _protectActions[slot]) {
        // A timer of 500 ms with 200 ms elapsed has 300 ms left, which is 18 frames; a request for
        // 10 frames is then raised to 18.
        const int32_t leftMs = running->getDuration() - running->elapsed;
        const int32_t leftFrames = static_cast<int32_t>(std::lround(static_cast<double>(leftMs) * 60.0 / 1000.0));
        frames = std::max(frames, leftFrames);
        running->stop();  // runs its expiry now
    }
    // Set after the old timer was stopped, because its expiry clears _protectCount and would take
    // the new flag with it.
    _protectCount |= static_cast<int32_t>(kind);
    // The callback keeps a copy of this number, so an older timer that expires late does not erase
    // the pointer to a newer one. The callback also holds a bare this, which is why destroy and
    // reuse stop the timers.
    const uint32_t arming = ++_protectArming[slot];
    _protectActions[slot] = logic->logicRunner.delay(GameLogic::OriFrameToTime(frames), [this, slot, arming] {
        // Any expiry clears every flag; only the slot's own timer forgets the slot.
        _protectCount = 0;
        if (_protectArming[slot] == arming) _protectActions[slot] = nullptr;
    });
}

void Item::execGenerateProtection() {
    if (isClone || _itemHitData == nullptr || _itemHitData->generateProtection == 0) return;
    temporarySetProtect(_itemHitData->generateProtection, ProtectEnum::GenerateProtect);
}

void Item::execDestructionProtection(int32_t frames) {
    if (frames == 0 || isClone) return;
    temporarySetProtect(frames, ProtectEnum::DestructionProtect);
}

// Shows a hit to the view. The hit source is set before the pulse so that the notifications carry
// it, and it goes back to None afterwards.
void Item::execItemLogic(HitProperty hitProperty) {
    viewDatabases.hitProperty = hitProperty;
    if (hitProperty.hitSource != m_hitSource) setHitSource(hitProperty.hitSource);
    GameItem* g = asGameItem();
    bool skipPulse = hitProperty.hitSource == HitSource::EffectOnlySwap && g != nullptr && g->isEffect();
    if (!skipPulse) {
        // Already in OnHit, the item only needs to fall back to None.
        if (m_itemState == ItemState::OnHit)
            setItemState(ItemState::None);
        else
            pulse(ItemState::OnHit);
    }
    if (m_hitSource != HitSource::None) setHitSource(HitSource::None);
}

void Item::execDestroy(HitProperty) {
    // Set before the event goes out, so handlers of onItemDestroy meet an item already marked as
    // destroyed.
    SetCurItemStatus(GameItemStatus::Destroy);
    if (auto* stable = asStableItem()) DataBuffStreamsManager::Instance().RemoveIStableItem(stable);
    if (GameLogic::Instance != nullptr) GameLogic::Instance->gameEvents.onItemDestroy(this);
}

// Lets the destroyed item hit other cells, starting from its own. The hit goes out with the source
// ItemDestroy and no colour, whatever destroyed the item.
void Item::execDestroyHit(HitProperty) {
    execDestroySelfRange.push_back(getRowCol());
    HitManager::execDestroyHitInfo(ToInt(itemType), static_cast<int32_t>(m_itemStage), execDestroySelfRange,
                                   execDestroyRange,
                                   HitProperty(HitSource::ItemDestroy, ColorType::None, HitSource::None, -1));
}

void Item::execDestroyView(HitProperty) { pulse(ItemState::OnDestroy); }

// Takes the item out of its cell first, so the destroy event and the follow-up hit run with it
// gone from there.
void Item::execDestroyLogic(HitProperty hitProperty, bool needExecDestroyHit, bool removeItem) {
    std::shared_ptr<Item> keep = self();  // the cell may hold the last handle
    if (removeItem) {
        GameCell* cell = getCell();
        if (cell != nullptr) cell->removeItem(this, true);
    }
    execDestroy(hitProperty);
    if (needExecDestroyHit) execDestroyHit(hitProperty);
}

void Item::RunDestroy(HitProperty hitProperty, bool needExecDestroyHit, bool removeItem) {
    std::shared_ptr<Item> keep = self();
    execDestroyLogic(hitProperty, needExecDestroyHit, removeItem);
    // Pulsed before destroy, which for an item that is not a clone unlinks the objects related to
    // its guid.
    execDestroyView(hitProperty);
    destroy();
}

// Ends the timers and forgets them, but leaves _protectCount as it is; initItemHitData zeroes it
// for the next life.
void Item::stopProtectActions() {
    for (GameAction*& a : _protectActions) {
        if (a != nullptr) a->setDestroyed();
        a = nullptr;
    }
}

void Item::destroy() {
    stopProtectActions();
    // A clone shares its original's guid and was not counted, so unlinking or subtracting here
    // would strike the original.
    if (!isClone) {
        if (GameLogic::Instance != nullptr) GameLogic::Instance->SubItemCount(this);
        ActionManager::UnlinkRelationObjByKey(guid);
    }
    isClone = false;
}

// Writes the fields directly, so nothing is sent to the view. The stage goes to None so that the
// next setItemStage(DefaultStage) is a real change and can arm the generate protection. Level,
// type and position keep their old values until setUpItemData.
void Item::reuse() {
    isItemBaseDataNeedChange = false;
    stopProtectActions();
    m_color = ColorType::None;
    m_itemStage = ItemStage::None;
    m_itemState = ItemState::None;
    m_hitSource = HitSource::None;
    m_firstCustomData = m_secondCustomData = m_thirdlyCustomData = -1;
    status_ = GameItemStatus::Destroy;
    isClone = false;
    _itemGroup = nullptr;
    swapWithItem = nullptr;
}

namespace {
// Kinds whose items may wait at level 0 while the player moves.
bool RestsAtLevelZero(ItemType t) {
    switch (t) {
        case ItemType::Strawberry:
        case ItemType::BetterStrawberry:
        case ItemType::BirdCage:
        case ItemType::Toy:
        case ItemType::Owl:
        case ItemType::CatBall:
        case ItemType::StreetLamp:
        case ItemType::StreetLampNew:
        case ItemType::Cropper:
        case ItemType::CupBoard:
        case ItemType::Oven:
        case ItemType::Bookcase:
        case ItemType::RoseConveyor:
        case ItemType::CandyCane: return true;
        default: return false;
    }
}
}  // namespace

bool Item::mayRestAtLevelZero() const { return isMapItem() || RestsAtLevelZero(itemType); }

namespace {
// Apart, so the check every item takes each frame saves no registers.
[[gnu::noinline, gnu::cold]] void LevelZeroMessage(ItemType type, std::string& errorlog) {
    // A type without a name is reported by its number.
    const char* name = ItemTypeName(type);
    errorlog = std::string("[AssertLevel] type ") + (name != nullptr ? name : std::to_string(ToInt(type)));
}
}  // namespace

bool Item::StateAsserted(const BaseState* state) {
    return state != nullptr && state->stateName == StateName::SwapState;
}

// True means the item passes. AssertState has already emptied the log and let through levels other
// than 0, so only a failure writes a message.
bool Item::AssertLevelZero(const BaseState* state, std::string& errorlog) const {
    if (!StateAsserted(state) || mayRestAtLevelZero()) return true;
    LevelZeroMessage(itemType, errorlog);
    return false;
}

// Several fields answer to two spellings, with and without the prefix. An unknown name gives
// nullopt, which keeps it apart from a real value of 0.
std::optional<int64_t> Item::GetValue(std::string_view name) const {
    if (name == "guid") return guid;
    if (name == "_row" || name == "row") return _row;
    if (name == "_col" || name == "col") return _col;
    if (name == "width") return width;
    if (name == "height") return height;
    if (name == "level" || name == "m_level") return m_level;
    if (name == "itemType") return ToInt(itemType);
    if (name == "isClone") return isClone ? 1 : 0;
    if (name == "status") return static_cast<int32_t>(status_);
    if (name == "color" || name == "m_color") return static_cast<int32_t>(color());
    if (name == "itemStage" || name == "m_itemStage") return static_cast<int32_t>(m_itemStage);
    if (name == "itemState" || name == "m_itemState") return static_cast<int32_t>(m_itemState);
    if (name == "hitSource" || name == "m_hitSource") return static_cast<int32_t>(m_hitSource);
    if (name == "firstCustomData" || name == "m_firstCustomData") return m_firstCustomData;
    if (name == "secondCustomData" || name == "m_secondCustomData") return m_secondCustomData;
    if (name == "thirdlyCustomData" || name == "m_thirdlyCustomData") return m_thirdlyCustomData;
    if (name == "_protectCount") return _protectCount;
    return std::nullopt;
}

void Item::returnToPool() {
    // Hands over a shared handle, so the item must already be owned by a shared_ptr.
    if (pool != nullptr) pool->recycle(shared_from_this());
}

}  // namespace Core
