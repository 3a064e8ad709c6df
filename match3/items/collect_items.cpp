/*
 * Collects owls and toys that reach a collecting floor, works out which cells below them are worth
 * clearing, and handles the two ways a balloon leaves the board. The scoring walks down the fall
 * path, follows portals, and reduces the result to one cell per item. Owl and toy keep that result
 * for the current logic frame, so repeated questions within a frame get the same answer. Objects
 * come from pools, so reuse must wipe the flags and the cached cells before the next life.
 */
#include "match3/items/collect_items.h"

#include <algorithm>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/match3_exception.h"
#include "match3/items/color_item.h"
#include "match3/items/map_items.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
std::string BadSource(int32_t dataId) { return "BubbleItem Error DataId" + std::to_string(dataId); }

bool Listed(const std::vector<RowCol>& cells, RowCol rc) {
    return std::find(cells.begin(), cells.end(), rc) != cells.end();
}

// The destroy status is checked first, so a piece that is already going is not collected again. It
// must also be in a cell and lie on top there among the items with hit data.
bool OnCollectFloor(const GameItem* item) {
    GameCell* cell = item->getCell();
    return !item->containStatus(GameItemStatus::Destroy) && cell != nullptr &&
           cell->containItemType(ItemType::FallCollectMap) && item->isOnTopInCellHasHitData();
}

void Collect(GameItem* item) {
    // Holds a reference over all three steps, since destroy may give up the last other one while
    // the item is still in use.
    std::shared_ptr<Item> keep = item->self();
    const HitProperty none{};
    item->execDestroyLogic(none, false, true);
    item->execDestroyView(none);
    item->destroy();
}
}  // namespace

// ---- scoring cells ------------------------------------------------------------------------------

void FallPathIncome::GetFallBottomCell(GameCell* start, std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = start;
    // Each usable cell on the way is added, the start included, not just the last one. The walk
    // ends at the board's edge, at an unused cell or at a cell already listed. The last test stops
    // portals that lead back into the path, and also stops a second walk where it joins an earlier
    // one.
    while (cell != nullptr && cell->isUsed() && !Listed(cells, cell->getRowCol())) {
        cells.push_back(cell->getRowCol());
        TransmitMapItem* portal = cell->isTransmitEnter() ? cell->GetTransmitMapItem(true) : nullptr;
        // A portal entrance continues at its exit instead of the row below; an entrance without a
        // portal item falls through to the cell beneath.
        cell = logic == nullptr     ? nullptr
               : portal != nullptr  ? logic->getCell(portal->connectRowCol)
                                    : logic->getCell(cell->row + 1, cell->col);
    }
}

// Walks the list from its end, so of several cells with the same top item the last one listed
// wins. For cells a, b, c with items X, X, Y it meets c, then b, skips a, and returns b, c in the
// original order. Cells without a top item are dropped.
void FallPathIncome::KeepLowestCellOfEachItem(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    std::vector<int32_t> met;
    std::vector<RowCol> kept;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        GameCell* cell = logic->getCell(*it);
        Item* top = cell != nullptr ? cell->getTopItem() : nullptr;
        if (top == nullptr || std::find(met.begin(), met.end(), top->GetHashCode()) != met.end()) continue;
        met.push_back(top->GetHashCode());
        kept.push_back(*it);
    }
    cells.assign(kept.rbegin(), kept.rend());
}

// Only a result of the current logic frame counts. The cells are appended, so what the caller
// already has in the list stays. A board change later in the same frame is not seen until the next
// one.
bool FallPathIncome::cached(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || lastFrames != logic->fixframes) return false;
    cells.insert(cells.end(), framCacheList.begin(), framCacheList.end());
    return true;
}

void FallPathIncome::store(const std::vector<RowCol>& found, std::vector<RowCol>& out) {
    GameLogic* logic = GameLogic::Instance;
    // Without a board the frame is set to -1, which marks the stored list as belonging to no
    // frame.
    lastFrames = logic != nullptr ? logic->fixframes : -1;
    framCacheList = found;
    out.insert(out.end(), found.begin(), found.end());
}

// ---- owl ----------------------------------------------------------------------------------------

std::shared_ptr<Item> OwlItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col) {
    // An owl may come only from the level's start data or from the up-down producer; any other
    // source throws.
    if (source != DataIdSource::Init && source != DataIdSource::UpDownProduce) throw Match3Exception(BadSource(dataId));
    return GetItem(row, col, 1, true, false);
}

std::shared_ptr<OwlItem> OwlItem::GetItem(int32_t row, int32_t col, int32_t level, bool up, bool inDrop) {
    auto item = ObjectPool().getItem();
    item->init(level, row, col);
    // Set after init, because init clears the drop flag and would undo the caller's value.
    item->canUp = up;
    item->isInDrop = inDrop;
    return item;
}

void OwlItem::init(int32_t level, int32_t row, int32_t col) {
    isInDrop = false;
    PooledItem::init(row, col, level, false);
}

void OwlItem::initCopy(OwlItem& copy) const {
    // The copy's flag is false while the base sets it up and gets the source's value last.
    copy.isInDrop = false;
    copy.PooledItem::init(row(), col(), level(), true);
    copy.canUp = canUp;
    copy.isInDrop = isInDrop;
}

void OwlItem::SetCurItemStatus(GameItemStatus value, bool force) {
    GameItem::SetCurItemStatus(value, force);
    // Reads the status back instead of using the argument, so the reaction follows what the base
    // actually stored. The drop flag lets each view value go out once per fall: 3 at the start,
    // and 4 at the first stable or half-stable status after it.
    const GameItemStatus now = GetCurItemStatus();
    if (now == GameItemStatus::FallStart && !isInDrop) {
        isInDrop = true;
        setFirstCustomData(3);
    } else if ((now == GameItemStatus::Stable || now == GameItemStatus::HalfStable) && isInDrop) {
        isInDrop = false;
        setFirstCustomData(4);
    }
}

void OwlItem::onFallEnd() {
    // Has to come before the collection check, which may destroy the owl.
    canUp = false;
    checkCollected();
}

bool OwlItem::onStableHandler() {
    // Gives the current answer and arms the next one. After a fall the first call returns false
    // and the second true, so a landing costs the owl one stable round.
    const bool answer = canUp;
    canUp = true;
    return answer;
}

void OwlItem::checkCollected() {
    if (OnCollectFloor(this)) Collect(this);
}

void OwlItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (cached(cells)) return;
    GameLogic* logic = GameLogic::Instance;
    GameCell* own = getCell();
    std::vector<RowCol> found;
    // An owl that is covered, or has no cell, offers just its own position.
    if (logic == nullptr || own == nullptr || own->getTopItem() != this) {
        found.push_back(getRowCol());
    } else {
        GetFallBottomCell(logic->getCell(row() + 1, col()), found);
        // The diagonals below count only when the cell straight below gives nothing. Both walks
        // fill one list, so a cell that they share is entered once.
        if (found.empty()) {
            GetFallBottomCell(logic->getCell(row() + 1, col() - 1), found);
            GetFallBottomCell(logic->getCell(row() + 1, col() + 1), found);
        }
        KeepLowestCellOfEachItem(found);
    }
    store(found, cells);
}

void OwlItem::reuse() {
    canUp = true;
    isInDrop = false;
    // A new life could begin in the same frame, and without this it would be given the old owl's
    // cells.
    lastFrames = -1;
    framCacheList.clear();
    GameItem::reuse();
}

// ---- toy ----------------------------------------------------------------------------------------

std::shared_ptr<Item> ToyItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col);
}

std::shared_ptr<ToyItem> ToyItem::GetItem(int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

void ToyItem::init(int32_t row, int32_t col, bool isCloneItem) { PooledItem::init(row, col, 1, isCloneItem); }

void ToyItem::checkCollected() {
    if (!OnCollectFloor(this)) return;
    // Held for a frame, so the landing plays before the toy goes.
    recycleLockAdd();
    auto keep = std::static_pointer_cast<ToyItem>(self());
    // The callback owns a reference, so the toy exists until it has run.
    SplitPlacement::OnFallMatchState(GameLogic::OriFrameToTime(1), [keep] {
        // Released before the check, so the lock is given back even if the toy was destroyed
        // during the wait.
        keep->recycleLockSub();
        if (!keep->containStatus(GameItemStatus::Destroy)) Collect(keep.get());
    });
}

void ToyItem::execItemLogic(HitProperty hitProperty) {
    // Only the hammer lowers the level here, from 1 to 0 for a new toy, and it does so before the
    // base logic looks at it.
    if (hitProperty.hitSource == HitSource::Hammer) setLevel(level() - 1);
    GameItem::execItemLogic(hitProperty);
}

void ToyItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (cached(cells)) return;
    GameLogic* logic = GameLogic::Instance;
    GameCell* own = getCell();
    std::vector<RowCol> found;
    if (logic == nullptr || own == nullptr || own->getTopItem() != this) {
        found.push_back(getRowCol());
    } else {
        // Starts in the toy's own cell, not below it, so a portal entrance under the toy is
        // followed. The own cell is then taken out of the result.
        GetFallBottomCell(own, found);
        found.erase(std::remove(found.begin(), found.end(), getRowCol()), found.end());
        if (found.empty()) {
            // With no way down, the walk tries both side cells and then removes them, leaving what
            // lies beneath. A toy at (4,2) walks from (4,1) and (4,3) and keeps cells such as
            // (5,1) and (5,3).
            const RowCol left(row(), col() - 1), right(row(), col() + 1);
            GetFallBottomCell(logic->getCell(left), found);
            GetFallBottomCell(logic->getCell(right), found);
            found.erase(std::remove_if(found.begin(), found.end(),
                                       [&](RowCol rc) { return rc == left || rc == right; }),
                        found.end());
        }
        KeepLowestCellOfEachItem(found);
    }
    store(found, cells);
}

void ToyItem::reuse() {
    lastFrames = -1;
    framCacheList.clear();
    GameItem::reuse();
}

// ---- balloon ------------------------------------------------------------------------------------

std::shared_ptr<Item> NewBalloonItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                  int32_t col) {
    if (source != DataIdSource::Init) throw Match3Exception(BadSource(dataId));
    // The colour is the id minus 161, so id 163 gives the colour with value 2.
    return GetItem(row, col, 1, static_cast<ColorType>(dataId - 161), false);
}

std::shared_ptr<NewBalloonItem> NewBalloonItem::GetItem(int32_t row, int32_t col, int32_t level, ColorType color,
                                                        bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, color, isCloneItem);
    return item;
}

void NewBalloonItem::init(int32_t row, int32_t col, int32_t level, ColorType color, bool isCloneItem) {
    // The colour is set first, so the base init already runs with it.
    setColor(color);
    PooledItem::init(row, col, level, isCloneItem);
}

int32_t NewBalloonItem::onMatch(MatchType matchType, int32_t hitGuid) {
    return ColorItem::MatchHits(this, matchType, hitGuid);
}

void NewBalloonItem::DestroyedByHitGuid(int32_t hitGuid) {
    if (GameLogic* logic = GameLogic::Instance) logic->AddBattlePassToolEnergy(hitGuid, row(), col());
}

void NewBalloonItem::MoveOut() {
    // Leaving the board uses the normal destroy call; the hit source is what execDestroy later
    // tells it apart by.
    RunDestroy(HitProperty(HitSource::MoveOut, ColorType::None, HitSource::None, -1), false, true);
}

void NewBalloonItem::execDestroy(HitProperty hitProperty) {
    // The balloon comes off the producer's count whichever way it goes, so this stands before the
    // branch.
    if (GameLogic* logic = GameLogic::Instance) logic->produceNewBalloonContext.RemoveNum(1);
    if (hitProperty.hitSource != HitSource::MoveOut) {
        GameItem::execDestroy(hitProperty);
        return;
    }
    // A balloon that moves out skips the base destruction, so its status and its removal from the
    // stable items are handled here.
    SetCurItemStatus(GameItemStatus::Destroy);
    if (auto* stable = asStableItem()) DataBuffStreamsManager::Instance().RemoveIStableItem(stable);
}

}  // namespace Core
