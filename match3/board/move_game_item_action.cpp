/*
 * Pooled actions that move a piece to another cell, as a conveyor step or as one of three kinds of
 * reshuffle. getAction takes an action from its pool, holds the piece and, except for the fan
 * kind, sends the view command at once, while the board itself changes later in a step hook: at
 * the start for the conveyor, at the end for the reshuffles. Holding the piece by shared pointer
 * is what lets pieces trade cells, since one that is removed from its cell by an arriving piece
 * must survive until its own action places it.
 */
#include "match3/board/move_game_item_action.h"

#include "match3/items/game_item.h"
#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/core/base_state.h"

namespace Core {

// Each class gets one pool, created on first use and deliberately left undeleted, so it stays
// usable while other statics are destroyed at exit.
#define TESSILY_ACTION_POOL(Kind)                \
    ActionPool<Kind>& Kind::ObjectPool() {       \
        static auto* p = new ActionPool<Kind>(); \
        return *p;                               \
    }
TESSILY_ACTION_POOL(MoveGameItemAction)
TESSILY_ACTION_POOL(RefreshItemGameAction)
TESSILY_ACTION_POOL(ToolRefreshItemGameAction)
TESSILY_ACTION_POOL(FanRefreshItemGameAction)
#undef TESSILY_ACTION_POOL

namespace {
// Marks the item and then each item nested inside it; a null item is a no-op.
void HalfStableOnChain(GameItem* item) {
    for (GameItem* g = item; g != nullptr; g = g->hasChildItem() ? g->subItem() : nullptr)
        g->SetCurItemStatus(GameItemStatus::HalfStable);
}

// Puts the item into the destination cell at the end of a reshuffle glide.
void PlaceAtDestination(int32_t row, int32_t col, GameItem* item, bool destructionProtection) {
    GameCell* cell = GameLogic::Instance->getCell(row, col);
    if (cell == nullptr || item == nullptr) return;
    // The current occupant has to leave before the new piece is added. In a swap of two cells,
    // that occupant is held by its own action and lands later.
    cell->removeGameItem(destructionProtection);
    cell->addItem(item);
    // Row and column are set on the item the cell now reports, which keeps the coordinates in step
    // with the cell.
    if (GameItem* placed = cell->item()) {
        placed->setRow(row);
        placed->setCol(col);
    }
    HalfStableOnChain(item);
    // The glide borrowed the fall timing for its own length; the piece's next
    // fall starts from rest, not at that (possibly zero) length.
    item->ResetFallFrames();
}

// Turns the raw pointer into shared ownership, with null giving an empty pointer.
std::shared_ptr<GameItem> Hold(GameItem* item) {
    return item != nullptr ? std::static_pointer_cast<GameItem>(item->self()) : nullptr;
}
}  // namespace

std::shared_ptr<MoveGameItemAction> MoveGameItemAction::getAction(BaseState* state, moveParam p) {
    auto a = ObjectPool().getItem();
    a->init(p.duration, state, false);
    a->fallItem = Hold(p.moveItem);
    a->toCell = p.toCell;
    a->fromCell = p.fromCell;
    GameItem* item = p.moveItem;
    // Without an item the action is still returned but does nothing, as stepLogicStart also checks
    // for it.
    if (item == nullptr) return a;
    if (p.moveInMask) {
        std::shared_ptr<Item> clone = item->clone();
        if (clone != nullptr) {
            // The clone needs an identity of its own before its view is created, because the view
            // commands tell item and clone apart by hash code.
            clone->GenGUID();
            ViewBridge::CreateItemView(clone.get());
            clone->initView();
            ViewBridge::ConveyorMoveEndItemView(item->GetHashCode(), clone->GetHashCode(),
                                                Point(p.fromCell->x, p.fromCell->y), p.fromCellEndXy,
                                                p.toCellStartXy, Point(p.toCell->x, p.toCell->y), p.duration);
            Item* raw = clone.get();
            // The clone's view stood in for the item entering at the start; at
            // the end it goes and the item's own view, slid out past the end,
            // takes its place.
            std::shared_ptr<GameItem> moved = a->fallItem;
            GameCell* to = p.toCell;
            // The callback captures the clone and the item themselves, not the action, which may
            // already be back in the pool with its fields cleared.
            state->delay(
                GameLogic::FrameToTime(p.duration),
                [clone, moved, to] {
                    ViewBridge::RemoveItemView(clone->GetHashCode());
                    clone->destroy();
                    // The view is snapped to the cell only if the item still lives and still
                    // occupies it; otherwise this late command would pull the view away from where
                    // the item has gone since.
                    if (moved != nullptr && !moved->containStatus(GameItemStatus::Destroy) && to->item() == moved.get())
                        ViewBridge::SetViewRowColPlay(moved->GetHashCode(), 0, to->getRowCol());
                },
                raw);
        }
    } else {
        ViewBridge::KeyFramesRawDataPlay(item->GetHashCode(), GameStatus::deltaTime, p.duration,
                                         Point(p.toCell->x, p.toCell->y), Point(p.fromCell->x, p.fromCell->y));
    }
    return a;
}

void MoveGameItemAction::reuse() {
    // A pooled action must not keep its last piece alive.
    fallItem.reset();
    toCell = nullptr;
    fromCell = nullptr;
    GameAction::reuse();
}

// The board moves at the first step, while the view is still gliding, so from then on the logic
// finds the item in the destination cell.
void MoveGameItemAction::stepLogicStart() {
    GameItem* item = fallItem.get();
    if (item == nullptr) return;
    HalfStableOnChain(item);
    item->setRow(toCell->row);
    item->setCol(toCell->col);
    toCell->removeGameItem(false);
    toCell->addItem(item);
}

std::shared_ptr<RefreshItemGameAction> RefreshItemGameAction::getAction(BaseState* state, int32_t row, int32_t col,
                                                                        GameItem* item, int32_t durationMs) {
    auto a = ObjectPool().getItem();
    a->init(durationMs, state, false);
    a->row = row;
    a->col = col;
    a->fromItem = Hold(item);
    // Borrowed for the length of the glide; PlaceAtDestination resets it. The item must not be
    // null here, although Hold would accept it.
    item->fallActionFrames = GameConfig::RefreshItemDuration;
    GameLogic* logic = GameLogic::Instance;
    // The start point comes from the item's present row and column, which change only when the
    // glide ends.
    const Point from = logic->getXY(item->row(), item->col());
    const Point to = logic->getXY(row, col);
    ViewBridge::GenericRefreshViewActionRun(item, from.x, to.x, from.y, to.y);
    return a;
}

void RefreshItemGameAction::reuse() {
    fromItem.reset();
    GameAction::reuse();
}

void RefreshItemGameAction::stepLogicEnd() {
    PlaceAtDestination(row, col, fromItem.get(), false);
    if (fromItem) ViewBridge::SetItemZOrderViewCommandPlay(fromItem.get(), 0);
}

std::shared_ptr<ToolRefreshItemGameAction> ToolRefreshItemGameAction::getAction(BaseState* state, int32_t row,
                                                                                int32_t col, GameItem* item,
                                                                                int32_t durationMs) {
    auto a = ObjectPool().getItem();
    a->init(durationMs, state, false);
    a->row = row;
    a->col = col;
    a->fromItem = Hold(item);
    item->fallActionFrames = GameConfig::RefreshItemDuration;
    // Raised before the glide starts and put back to 0 in stepLogicEnd.
    ViewBridge::SetItemZOrderViewCommandPlay(item, 10000);
    GameLogic* logic = GameLogic::Instance;
    const Point from = logic->getXY(item->row(), item->col());
    const Point to = logic->getXY(row, col);
    ViewBridge::GenericRefreshViewActionRun(item, from.x, to.x, from.y, to.y);
    return a;
}

void ToolRefreshItemGameAction::reuse() {
    fromItem.reset();
    GameAction::reuse();
}

void ToolRefreshItemGameAction::stepLogicEnd() {
    PlaceAtDestination(row, col, fromItem.get(), true);
    if (fromItem) ViewBridge::SetItemZOrderViewCommandPlay(fromItem.get(), 0);
}

std::shared_ptr<FanRefreshItemGameAction> FanRefreshItemGameAction::getAction(BaseState* state, int32_t row,
                                                                              int32_t col, GameItem* item) {
    auto a = ObjectPool().getItem();
    // With no duration and no glide, the fall timing is left alone and only the placement at the
    // end remains.
    a->init(0, state, false);
    a->row = row;
    a->col = col;
    a->fromItem = Hold(item);
    return a;
}

void FanRefreshItemGameAction::reuse() {
    fromItem.reset();
    GameAction::reuse();
}

void FanRefreshItemGameAction::stepLogicEnd() { PlaceAtDestination(row, col, fromItem.get(), false); }

}  // namespace Core
