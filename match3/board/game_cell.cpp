/*
 * Implements a board cell as a thin layer over its item list: it passes hits and removals on,
 * answers questions about what lies on top, and reaches the border slots on its four sides. Bans
 * on matching, falling, hitting and splitting come in pairs, where a temporary ban is lifted by a
 * delay on the fall-match runner. Code that needs the GameLogic instance copes with its absence,
 * so a cell also works without a running game.
 */
#include "match3/board/game_cell.h"

#include <algorithm>

#include "match3/core/class_cast.h"
#include "match3/items/game_item.h"
#include "match3/items/map_items.h"
#include "match3/items/stack_items.h"
#include "match3/core/dir_utility.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_logic.h"

namespace Core {
namespace {
Point CellXY(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    // Without a game the grid starts at the origin with cells 0.8 apart and y falling as rows
    // grow: row 2, column 3 gives (2.4, -1.6).
    return logic != nullptr ? logic->getXY(row, col) : Point(0.8f * col, -0.8f * row);
}
}  // namespace

GameCell::GameCell(int32_t r, int32_t c)
    : items(r, c), x(CellXY(r, c).x), y(CellXY(r, c).y), key(GetCellKey(r, c)), row(r), col(c) {}

void GameCell::setIsHidden(bool value) {
    if (m_isHidden != value) ItemsManager::NoteBoardChange();
    m_isHidden = value;
    // Walks a copy, so an item that changes the cell's list while refreshing cannot disturb the
    // loop. The refresh runs even when the value is unchanged.
    const ItemsManager::ItemList copy(items.getAllItemList());
    for (Item* it : copy) it->RefreshIsHidden(value);
}

std::vector<int32_t> GameCell::mapHashCodes() const { return items.getMapHashCodes(); }

void GameCell::removeItem(Item* item, bool isDestructionProtection) {
    // Read before the removal, because the cell is listed according to what was on top until now,
    // whichever item is being removed.
    Item* top = getTopItem();
    if (top != nullptr && top->asGameItem() != nullptr) {
        GameLogic* logic = GameLogic::Instance;
        if (logic != nullptr) {
            auto& list = logic->hasDestroyedItemCells;
            // The flag is raised only with the entry and dropped only with the
            // list's clearing: without it the cell is not listed, no walk needed.
            if (!isGameItemDestroy || std::find(list.begin(), list.end(), this) == list.end()) {
                list.push_back(this);
                isGameItemDestroy = true;
            }
        }
    }
    items.removeItem(item, isDestructionProtection);
}

void GameCell::removeGameItem(bool isDestructionProtection) { items.removeItem(item(), isDestructionProtection); }

void GameCell::replaceItem(Item* newItem) {
    // The old game item is destroyed by a forced hit before the new one is added; an empty cell
    // goes straight to the add.
    if (GameItem* g = item())
        g->RunDestroy(HitProperty(HitSource::Force, ColorType::None, HitSource::None, 0), false, true);
    addItem(newItem);
}

void GameCell::SwapItem(GameCell* cell1, GameCell* cell2) {
    ItemsManager::SwapItem(cell1 != nullptr ? &cell1->items : nullptr, cell2 != nullptr ? &cell2->items : nullptr);
}

bool GameCell::isWater() const {
    auto* water = dynamic_cast<WaterMapItem*>(getItemByType(ItemType::WaterMap));
    // Water counts only once its view has been created.
    return water != nullptr && water->hasCreateView;
}
bool GameCell::isHasCoverGameItem() const {
    Item* top = getTopItem();
    // Relies on the numeric order of ItemType: a type counts as a cover only if its value is above
    // 70000.
    return top != nullptr && ToInt(top->itemType) > 70000;
}
bool GameCell::isHasFallLogicInTop() const { return ClassCast<IItemFallLogic>(getTopItem()) != nullptr; }
bool GameCell::isFishTank() const { return isUsed() && dynamic_cast<FishTankItem*>(item()) != nullptr; }

bool GameCell::itemCanHit() {
    GameItem* g = item();
    // Another item with hit data above the game item would take the hit first, so the game item
    // must be the topmost one that has any.
    if (g == nullptr || getTopItemHasHitData() != g) return false;
    return g->canHit(HitProperty{}, 0, false);
}

bool GameCell::isBlockLineEffect() const {
    GameItem* g = item();
    return g != nullptr && g->isBlockLineEffect() && getTopItemHasHitData() == g;
}

TransmitMapItem* GameCell::GetTransmitMapItem(bool isEnter) const {
    for (Item* it : getAllItemList()) {
        auto* t = dynamic_cast<TransmitMapItem*>(it);
        if (t != nullptr && t->isEnter == isEnter) return t;
    }
    return nullptr;
}

// Bans are counted, and isSplitCell is true while at least one is held. After two bans and one
// release the count is 1 and the flag stays set.
void GameCell::forbidSplitCell() {
    ++forbidSplitCellCount;
    if (forbidSplitCellCount >= 1) isSplitCell = true;
}

void GameCell::enableSplitCell() {
    --forbidSplitCellCount;
    if (forbidSplitCellCount <= 0) isSplitCell = false;
}

namespace {
// Null without a game; the temporary bans then undo themselves at once, as nothing could release
// them later.
BaseState* ReleaseState() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->fallMatchRunner : nullptr;
}
}  // namespace

// Each release is its own small lambda (one pointer), so scheduling it does
// not allocate.
void GameCell::temporaryForbidMatch(float forbidTime) {
    forbidMatchAdd();
    // The delay keeps a bare pointer to this cell, so the cell must outlive it.
    if (BaseState* s = ReleaseState())
        s->delay(forbidTime, [this] { forbidMatchSub(); });
    else
        forbidMatchSub();
}

void GameCell::temporaryForbidFall(float forbidTime) {
    forbidFallAdd();
    if (BaseState* s = ReleaseState())
        s->delay(forbidTime, [this] { forbidFallSub(); });
    else
        forbidFallSub();
}

void GameCell::temporaryForbidFourFlyHit(float forbidTime) {
    forbidFourFlyHitAdd();
    if (BaseState* s = ReleaseState())
        s->delay(forbidTime, [this] { forbidFourFlyHitSub(); });
    else
        forbidFourFlyHitSub();
}

void GameCell::temporaryForbidSplitCell(float forbidTime) {
    forbidSplitCell();
    if (BaseState* s = ReleaseState())
        s->delay(forbidTime, [this] { enableSplitCell(); });
    else
        enableSplitCell();
}

void GameCell::temporaryForbidHit(int32_t forbidFrame) {
    forbidHitAdd();
    // This ban is given in frames and converted, while the others take a time.
    if (BaseState* s = ReleaseState())
        s->delay(GameLogic::OriFrameToTime(forbidFrame), [this] { forbidHitSub(); });
    else
        forbidHitSub();
}

void GameCell::temporaryForbid(float forbidTime) {
    temporaryForbidMatch(forbidTime);
    temporaryForbidFall(forbidTime);
}

void GameCell::onHit(int32_t guid, const HitInfo* hitInfo, HitProperty hitProperty) {
    // A banned hit is dropped, not kept for later.
    if (forbidHit > 0) return;
    hitProperty.guid = guid;
    items.onHit(guid, hitInfo, hitProperty);
}

// Takes exactly one side; a combination of sides matches no case and gives null.
GameBorderCell* GameCell::borderSlot(int32_t side) const {
    switch (side) {
        case static_cast<int32_t>(AroundDir::Top): return topBorderCell;
        case static_cast<int32_t>(AroundDir::Right): return rightBorderCell;
        case static_cast<int32_t>(AroundDir::Left): return leftBorderCell;
        case static_cast<int32_t>(AroundDir::Bottom): return bottomBorderCell;
        default: return nullptr;
    }
}

namespace {
// Sets the order in which sides are hit and which item wins a lookup over several sides.
constexpr AroundDir kSideOrder[4] = {AroundDir::Top, AroundDir::Right, AroundDir::Left, AroundDir::Bottom};
}

void GameCell::onHitBorderItem(int32_t guid, const HitInfo* hitInfo, HitProperty hitProperty, int32_t dir) {
    // A cover on the cell shields its borders as well.
    if (isHasCoverGameItem()) return;
    for (AroundDir side : kSideOrder) {
        if (!HasBits(dir, side)) continue;
        GameBorderCell* slot = borderSlot(static_cast<int32_t>(side));
        if (slot == nullptr || slot->borderItem() == nullptr) continue;
        // Asks with a default hit, so the answer does not depend on the source or colour of the
        // real one.
        if (!slot->borderItem()->canHit(HitProperty{}, 0, false)) continue;
        slot->onHit(guid, hitInfo, hitProperty);
    }
}

BorderItem* GameCell::GetBorderItemByDir(int32_t dir) const {
    // One side (the common question) needs no walk over the sides.
    switch (dir) {
        case static_cast<int32_t>(AroundDir::Top):
        case static_cast<int32_t>(AroundDir::Right):
        case static_cast<int32_t>(AroundDir::Left):
        case static_cast<int32_t>(AroundDir::Bottom): {
            const GameBorderCell* slot = borderSlot(dir);
            return slot != nullptr ? slot->borderItem() : nullptr;
        }
        default: break;
    }
    // For Top and Left together, with items on both, the top one is returned; the left one only if
    // the top slot is missing or empty.
    for (AroundDir side : kSideOrder) {
        if (!HasBits(dir, side)) continue;
        GameBorderCell* slot = borderSlot(static_cast<int32_t>(side));
        if (slot != nullptr && slot->borderItem() != nullptr) return slot->borderItem();
    }
    return nullptr;
}

}  // namespace Core
