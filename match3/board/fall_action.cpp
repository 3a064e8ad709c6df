/*
 * Carries out the falls of pieces: straight down, diagonally, out of a producer and through a
 * transmit pair. A getAction call finds the cells, takes a pooled action, marks the piece
 * FallStart and hands the motion to the view; except in the view-only transmit, the piece changes
 * cells in the logic right there, before the motion is played. stepLogicEnd closes the fall later
 * by updating the frame counters and setting FallEnd. Those counters live on the piece, not on the
 * action, so speed carries over from one fall to the next. Where a getAction can return null, it
 * does so before an action is taken from the pool.
 */
#include "match3/board/fall_action.h"

#include <algorithm>
#include <type_traits>

#include "match3/core/class_cast.h"
#include "match3/items/color_item.h"
#include "match3/items/fall_interfaces.h"
#include "match3/items/game_item.h"
#include "match3/items/map_items.h"
#include "match3/items/stack_items.h"
#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"

namespace Core {

// Each pool is created on first use and never deleted, so it stays valid for actions released
// late, even during program exit.
#define TESSILY_ACTION_POOL(Kind)                  \
    ActionPool<Kind>& Kind::ObjectPool() {         \
        static auto* p = new ActionPool<Kind>();   \
        return *p;                                 \
    }
TESSILY_ACTION_POOL(UpFallAction)
TESSILY_ACTION_POOL(LeftUpFallAction)
TESSILY_ACTION_POOL(RightUpFallAction)
TESSILY_ACTION_POOL(ProduceFallAction)
TESSILY_ACTION_POOL(TransmitFallAction)
TESSILY_ACTION_POOL(TransmitFallJustViewAction)
#undef TESSILY_ACTION_POOL

namespace {

// The colour item's short cuts below hold while it keeps the base classes' calls.
static_assert(std::is_same_v<decltype(&ColorItem::SetCurItemStatus), void (Item::*)(GameItemStatus, bool)>);
// The type of a member pointer names the class that declares the member. An override added in
// ColorItem therefore breaks the build here, where the qualified calls below would otherwise
// silently bypass it.
static_assert(std::is_same_v<decltype(&ColorItem::hasChildItem), bool (GameItem::*)() const>);
static_assert(std::is_same_v<decltype(&ColorItem::onFallEnd), void (GameItem::*)()>);

// Marks the piece and then each child below it. The qualified calls avoid virtual dispatch for the
// head only; its children go through the general loop, as they may be of another kind.
void SetStatusOnChain(GameItem* item, GameItemStatus status) {
    // A plain colour item, most of what falls, overrides neither call.
    if (IsPlainColorPiece(item)) {
        item->Item::SetCurItemStatus(status);
        if (!item->GameItem::hasChildItem()) return;
        item = item->subItem();
    }
    for (GameItem* g = item; g != nullptr; g = g->hasChildItem() ? g->subItem() : nullptr) g->SetCurItemStatus(status);
}

// For callers that have already set the head's own status. A null or childless piece is left
// alone.
void SetStatusOnSubChain(GameItem* item, GameItemStatus status) {
    if (item != nullptr && item->hasChildItem()) SetStatusOnChain(item->subItem(), status);
}

// Gives a carried child the pace of its carrier, so that both views cover the same path in the
// same time.
void TakeOverFallFrames(GameItem* from, GameItem* to) {
    to->fallActionFrames = from->fallActionFrames;
    to->fallActionFramesIndex = from->fallActionFramesIndex;
    to->fallActionTotalFrames = from->fallActionTotalFrames;
}

}  // namespace

// The area is looked up only when there is a source cell, since a piece without one has no cells
// to vacate.
void FallAction::initFall(BaseState* s, GameItem* item, GameCell* receiving, GameCell* source) {
    initFall(s, item, source != nullptr ? AreaOf(item) : nullptr, receiving, source);
}

void FallAction::initFall(BaseState* s, GameItem* item, IAreaItem* area, GameCell* receiving, GameCell* source) {
    initFallInline(s, item, area, receiving, source);
}

// Moves the piece in the logic at once, while the action's duration only covers the motion. An
// area piece shifts all its cells by one offset; a single piece goes from source to receiving. The
// duration is read from the piece's current frame count, so the counters must not be advanced
// before this call.
[[gnu::always_inline]] inline void FallAction::initFallInline(BaseState* s, GameItem* item, IAreaItem* area,
                                                              GameCell* receiving, GameCell* source) {
    init(GameLogic::TimeToFallMsTime(item->fallActionFrames), s, false);
    GameLogic* logic = GameLogic::Instance;
    if (area != nullptr && source != nullptr) {
        // Receiving (5, 2) and source (4, 2) give the offset (1, 0), which is then applied to
        // every cell of the area.
        const RowCol offset = receiving->getRowCol() - source->getRowCol();
        const std::vector<RowCol>& cells = area->Area();
        // Runs backwards so that an area listed from the top frees its lower cells first. With
        // rows 3 and 4 falling by one, row 4 moves to 5 and then row 3 to 4; the other way round,
        // row 3 would replace the content of row 4 before it had moved.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            GameCell* from = logic->getCell(*it);
            GameCell* target = logic->getCell(*it + offset);
            if (from == nullptr || target == nullptr) continue;
            // The shared reference keeps the piece alive while it is taken out of one cell and put
            // into another.
            std::shared_ptr<Item> moved = from->item() != nullptr ? from->item()->self() : nullptr;
            target->removeGameItem(false);
            if (moved != nullptr) target->addItem(moved.get());
            from->removeGameItem(false);
            if (moved != nullptr) moved->setRowCol(target->row, target->col);
        }
        // One part stands for the whole area from here on, as the end step and the view calls work
        // on a single item.
        GameItem* part = area->PartItem();
        fallItem = part != nullptr ? std::static_pointer_cast<GameItem>(part->self()) : nullptr;
        item->SetCurItemStatus(GameItemStatus::FallStart);
        return;
    }
    fallItem = std::static_pointer_cast<GameItem>(item->self());
    SetStatusOnChain(item, GameItemStatus::FallStart);
    // The source is cleared only while it still holds this very piece, so a different occupant is
    // not thrown out.
    if (source != nullptr && source->item() == item) source->removeGameItem(false);
    item->setRowCol(receiving->row, receiving->col);
    // A fall lands in an empty cell nearly always: removing nothing is no call.
    if (!receiving->isEmpty()) receiving->removeGameItem(false);
    receiving->addItem(item);
}

// Drops the reference so that an action waiting in the pool doesn't keep its last piece alive.
void FallAction::reuse() {
    fallItem.reset();
    GameAction::reuse();
}

// Picks the speed of the next fall before closing this one. The counters advance even if the
// status has changed meanwhile, but only a piece still in FallStart is moved to FallEnd.
void FallAction::stepLogicEnd() {
    GameItem* item = fallItem.get();
    if (item == nullptr) return;
    const int32_t last = static_cast<int32_t>(GameConfig::FallActionFramesArray.size()) - 1;
    // The index stops at the last entry: with five entries it goes 3, 4, 4, and the piece keeps
    // its final speed.
    item->fallActionFramesIndex = std::min(item->fallActionFramesIndex + 1, last);
    // Must come before the frame count is replaced, since it adds the fall just finished. From a
    // total of 0, a fall of 4 frames followed by one of 3 makes the next view call receive 4 and
    // 3.
    item->fallActionTotalFrames += item->fallActionFrames;
    item->fallActionFrames = GameConfig::FallActionFramesArray[static_cast<std::size_t>(item->fallActionFramesIndex)];
    if (!item->isStatus(GameItemStatus::FallStart)) return;
    if (IsPlainColorPiece(item)) {
        // Its status, fall end and child calls are the base class's.
        item->Item::SetCurItemStatus(GameItemStatus::FallEnd);
        // This path makes no onFallEnd call, so work added to the base class's version would have
        // to be added here too.
        if (item->GameItem::hasChildItem()) SetStatusOnChain(item->subItem(), GameItemStatus::FallEnd);
        return;
    }
    item->SetCurItemStatus(GameItemStatus::FallEnd);
    // Runs after the piece's own status is set but before its children's, so the hook still finds
    // them in FallStart.
    item->onFallEnd();
    SetStatusOnSubChain(item, GameItemStatus::FallEnd);
}

void FallAction::cellToCellFall(GameCell* source, GameCell* receiving, bool hooksOnlyOnUsedSource) {
    cellToCellFallInline(source, receiving, hooksOnlyOnUsedSource);
}

// Tells the covers and hooks of both cells about the move, then starts the view motion. It needs
// fallItem, so initFall has to run first.
[[gnu::always_inline]] inline void FallAction::cellToCellFallInline(GameCell* source, GameCell* receiving,
                                                                    bool hooksOnlyOnUsedSource) {
    GameItem* item = fallItem.get();
    const bool sourceUsed = source->isUsed();
    if (sourceUsed) {
        // The value passes through 1 and comes to rest at -1 again, so the pulse can be repeated
        // for each piece that leaves.
        const auto pulse = [](Item* cover) {
            if (cover == nullptr) return;
            cover->setFirstCustomData(-1);
            cover->setFirstCustomData(1);
            cover->setFirstCustomData(-1);
        };
        // Each kind spelled out: its registry lookup folds to a constant bit test.
        pulse(source->getItemByType(ItemType::CloudMap));
        pulse(source->getItemByType(ItemType::IronNetwork));
    }
    // Straight falls pass true and skip the hooks when the source is not in use; diagonal falls
    // pass false and look at them in either case.
    if (sourceUsed || !hooksOnlyOnUsedSource) {
        IItemFallLogic* sourceHook = FallHookOf(source->getTopItem());
        IItemFallLogic* receivingHook = FallHookOf(receiving->getTopItem());
        GameItem* sub = item->hasChildItem() ? item->subItem() : nullptr;
        // Only crossing a border counts. Between two hooked cells neither Exit nor Enter is
        // called, so the piece stays inside throughout. A carried child is reported along with its
        // carrier.
        if (sourceHook != nullptr && receivingHook == nullptr) {
            sourceHook->Exit(item);
            if (sub != nullptr) sourceHook->Exit(sub);
        } else if (receivingHook != nullptr && sourceHook == nullptr) {
            receivingHook->Enter(item);
            if (sub != nullptr) receivingHook->Enter(sub);
        }
    }
    ViewBridge::GenericFallViewActionRun(item->fallActionTotalFrames, item->fallActionFrames, item->GetHashCode(),
                                         source->x, receiving->x, source->y, receiving->y, false);
    if (item->hasChildItem()) {
        GameItem* sub = item->subItem();
        // Has to precede the child's view call, which reads the counters from the child itself.
        TakeOverFallFrames(item, sub);
        ViewBridge::GenericFallViewActionRun(sub->fallActionTotalFrames, sub->fallActionFrames, sub->GetHashCode(),
                                             source->x, receiving->x, source->y, receiving->y, false);
    }
}

std::shared_ptr<UpFallAction> UpFallAction::getAction(BaseState* state, int32_t row, int32_t col) {
    return getAction(state, GameLogic::Instance->getCell(row, col));
}

std::shared_ptr<UpFallAction> UpFallAction::getAction(BaseState* state, GameCell* receiving) {
    GameLogic* logic = GameLogic::Instance;
    if (receiving == nullptr) return nullptr;
    GameCell* source = receiving->topCell;
    if (source == nullptr || source->item() == nullptr) return nullptr;
    IAreaItem* area = AreaOf(source->item());
    // An area piece may be found from any column beneath it, so the fall is re-anchored on its
    // part: a part at (3, 2) makes (4, 2) the receiving cell. Source and area are read again
    // because they belong to the new cell.
    if (area != nullptr) {
        GameItem* part = area->PartItem();
        receiving = logic->getCell(part->row() + 1, part->col());
        if (receiving == nullptr) return nullptr;
        source = receiving->topCell;
        if (source == nullptr || source->item() == nullptr) return nullptr;
        area = AreaOf(source->item());
    }
    auto a = ObjectPool().getItem();
    a->initFallInline(state, source->item(), area, receiving, source);
    a->cellToCellFallInline(source, receiving, true);
    return a;
}

namespace {
// Shared by both diagonal falls, which differ only in the upper neighbour they start from.
template <class Action>
std::shared_ptr<Action> DiagonalFall(BaseState* state, int32_t row, int32_t col, bool left) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* receiving = logic->getCell(row, col);
    if (receiving == nullptr) return nullptr;
    GameCell* source = left ? receiving->leftTopCell : receiving->rightTopCell;
    // Area pieces don't fall diagonally, so the walk climbs over them to the first other piece. An
    // empty cell or the end of the column ends it with no fall.
    while (source != nullptr && source->item() != nullptr && AreaOf(source->item()) != nullptr)
        source = source->topCell;
    if (source == nullptr || source->item() == nullptr) return nullptr;
    // The walk above stops only at a plain piece.
    auto a = Action::ObjectPool().getItem();
    a->initFallInline(state, source->item(), nullptr, receiving, source);
    a->cellToCellFallInline(source, receiving, false);
    return a;
}
}  // namespace

std::shared_ptr<LeftUpFallAction> LeftUpFallAction::getAction(BaseState* state, int32_t row, int32_t col) {
    return DiagonalFall<LeftUpFallAction>(state, row, col, true);
}

std::shared_ptr<RightUpFallAction> RightUpFallAction::getAction(BaseState* state, int32_t row, int32_t col) {
    return DiagonalFall<RightUpFallAction>(state, row, col, false);
}

std::shared_ptr<ProduceFallAction> ProduceFallAction::getAction(BaseState* state, int32_t row, int32_t col) {
    // The new piece has no source cell: it is placed one row above for its view, and the null
    // source then makes initFall put it straight into the producer's cell.
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic->getCell(row, col);
    auto* producer =
        cell != nullptr ? ClassCast<UpDownProduceMapItem>(cell->getItemByType(ItemType::ProduceMap)) : nullptr;
    if (producer == nullptr) return nullptr;
    std::shared_ptr<GameItem> item = producer->getItem();
    if (item == nullptr) return nullptr;
    // Set before the view is created, and overwritten with the real cell by the init below.
    item->setRowCol(row - 1, col);
    ViewBridge::CreateItemView(item.get());
    auto a = ObjectPool().getItem();
    a->initFallInline(state, item.get(), nullptr, cell, nullptr);
    if (item->hasChildItem()) item->subItem()->initView();
    item->initView();
    // For a producer in row 0 this asks for row -1, a point one cell above the board.
    const Point start = logic->getXY(row - 1, col);
    ViewBridge::ProduceFallItemMoveViewActionPlay(item->fallActionFrames, item->GetHashCode(), start.x, cell->x,
                                                  start.y, cell->y, item.get(), cell->m_isHidden, 1.0f);
    if (item->hasChildItem()) {
        GameItem* sub = item->subItem();
        // Only a child inside an ice ball is scaled, by a factor that depends on the child's type.
        const float scale = item->itemType == ItemType::IceBall ? IceBallItem::GetScale(sub->itemType) : 1.0f;
        ViewBridge::ProduceFallItemMoveViewActionPlay(sub->fallActionFrames, sub->GetHashCode(), start.x, cell->x,
                                                      start.y, cell->y, sub, cell->m_isHidden, scale);
    }
    return a;
}

// Plays the motion for the piece and its child. The area is read from the exit cell, so a moved
// piece must already be there.
void PlayTransmitFall(GameItem* item, TransmitData& data, GameCell* exit) {
    if (IAreaItem* area = AreaOf(exit->item()); area != nullptr && !area->Area().empty()) {
        const std::vector<RowCol>& cells = area->Area();
        int32_t maxCol = cells.front().col, maxRow = cells.front().row;
        for (RowCol rc : cells) {
            maxCol = std::max(maxCol, rc.col);
            maxRow = std::max(maxRow, rc.row);
        }
        // Shifts the exit points from the area's first cell to its centre. A first cell (3, 3) and
        // a furthest one (4, 4) give half a cell width right and half a cell down, where down is
        // negative y.
        const float dx = GameLogic::CellWidth * static_cast<float>(maxCol - cells.front().col) * 0.5f;
        const float dy = -GameLogic::CellWidth * static_cast<float>(maxRow - cells.front().row) * 0.5f;
        data.toCellStartXy = Point(data.toCellStartXy.x + dx, data.toCellStartXy.y + dy);
        data.toCellXy = Point(data.toCellXy.x + dx, data.toCellXy.y + dy);
    }
    data.isOriUseOneScale = false;
    ViewBridge::SetViewAniEnable(item->GetHashCode(), false);
    const bool hidden = exit->isHidden();
    if (item->hasChildItem()) {
        GameItem* sub = item->subItem();
        ViewBridge::SetViewAniEnable(sub->GetHashCode(), false);
        TakeOverFallFrames(item, sub);
        if (item->itemType == ItemType::IceBall) data.isOriUseOneScale = true;
        // Copied after the scale flag is set, so child and carrier agree on it, while changes to
        // the copy don't reach the carrier's data.
        TransmitData copy = data;
        ViewBridge::TransmitFallPlay(sub, copy, hidden);
    }
    ViewBridge::TransmitFallPlay(item, data, hidden);
}

std::shared_ptr<TransmitFallAction> TransmitFallAction::getAction(BaseState* state, GameCell* entrance,
                                                                  GameCell* exit) {
    GameLogic* logic = GameLogic::Instance;
    GameItem* item = entrance->item();
    if (item == nullptr) return nullptr;
    auto a = ObjectPool().getItem();
    a->initFall(state, item, exit, entrance);
    TransmitData& d = a->transmitData;
    // Pooled actions keep their old data, so it is cleared before being filled.
    d = TransmitData{};
    d.durationTime = static_cast<float>(a->getDuration());
    d.fromCellXy = Point(entrance->x, entrance->y);
    // The piece slides out below the entrance and comes in from above the exit: from (5, 2) to (1,
    // 6) it heads for (6, 2), then goes from (0, 6) to (1, 6).
    d.fromCellEndXy = logic->getXY(entrance->row + 1, entrance->col);
    d.toCellStartXy = logic->getXY(exit->row - 1, exit->col);
    d.toCellXy = Point(exit->x, exit->y);
    d.enterMapItem = entrance->GetTransmitMapItem(true);
    d.exitMapItem = exit->GetTransmitMapItem(false);
    PlayTransmitFall(a->fallItem.get(), d, exit);
    return a;
}

// Leaves the cells untouched and sets only status and view, so placing the piece is up to the
// caller. Its duration also comes from a different conversion than that of the other falls.
std::shared_ptr<TransmitFallJustViewAction> TransmitFallJustViewAction::getAction(BaseState* state,
                                                                                 GameCell* entrance, GameCell* exit,
                                                                                 GameItem* item, bool isDown) {
    GameLogic* logic = GameLogic::Instance;
    auto a = ObjectPool().getItem();
    a->init(GameLogic::TimeToMsTime(item->fallActionFrames), state, false);
    a->fallItem = std::static_pointer_cast<GameItem>(item->self());
    item->SetCurItemStatus(GameItemStatus::FallStart);
    TransmitData& d = a->transmitData;
    d = TransmitData{};
    d.durationTime = static_cast<float>(a->getDuration());
    d.fromCellXy = Point(entrance->x, entrance->y);
    // Upwards, both signs flip: an entrance at row 5 is left towards row 4, and an exit at row 1
    // is entered from row 2.
    d.fromCellEndXy = logic->getXY(entrance->row + (isDown ? 1 : -1), entrance->col);
    d.toCellStartXy = logic->getXY(exit->row + (isDown ? -1 : 1), exit->col);
    d.toCellXy = Point(exit->x, exit->y);
    d.enterMapItem = entrance->GetTransmitMapItem(true);
    d.exitMapItem = exit->GetTransmitMapItem(false);
    PlayTransmitFall(item, d, exit);
    return a;
}

void TransmitFallJustViewAction::reuse() {
    fallItem.reset();
    GameAction::reuse();
}

void TransmitFallJustViewAction::stepLogicEnd() {
    GameItem* item = fallItem.get();
    if (item == nullptr) return;
    // The counters are reset instead of advanced, so the next fall doesn't inherit speed from this
    // one.
    item->ResetFallFrames();
    if (item->isStatus(GameItemStatus::FallStart)) {
        item->SetCurItemStatus(GameItemStatus::FallEnd);
        SetStatusOnSubChain(item, GameItemStatus::FallEnd);
        // Here the children are set to FallEnd before the hook runs, the reverse of the order in
        // FallAction.
        item->onFallEnd();
    }
}

}  // namespace Core
