/*
 * Removes a lily some time after its first hit and passes water on to lilies. Uncovering a lily
 * looks for wet cells beside it, and each of those sends water hits to its own cell and, after a
 * delay, to its neighbours, which include the uncovered lily. Those hits come back through
 * execItemLogic, where a flag allows one pending removal per lily. Delayed steps look up the board
 * again when they run.
 */
#include "match3/items/water_lily_item.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
const HitProperty kWater(HitSource::Water, ColorType::None, HitSource::None, -1);

bool HasLily(GameLogic* logic, RowCol pos) {
    GameCell* cell = logic->getCell(pos.row, pos.col);
    return cell != nullptr && cell->getItemByType(ItemType::Nymphaea) != nullptr;
}
}  // namespace

std::shared_ptr<Item> NymphaeaItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 1);
}

void NymphaeaItem::execItemLogic(HitProperty hitProperty) {
    // Later hits still reach the base logic but do not start a second countdown.
    if (!destroyPending_) {
        destroyPending_ = true;
        auto keep = std::static_pointer_cast<NymphaeaItem>(self());
        // Keeps the lily out of the pool until the callback has run; the captured pointer alone
        // only keeps the object alive. Every add needs its matching sub.
        recycleLockAdd();
        SplitPlacement::OnFallMatchState(GameLogic::OriFrameToTime(40), [keep, hitProperty] {
            // Something else may destroy the lily during the wait. The lock is released in either
            // case.
            if (!keep->containStatus(GameItemStatus::Destroy)) keep->RunDestroy(hitProperty, false, true);
            keep->recycleLockSub();
        });
    }
    GameItem::execItemLogic(hitProperty);
}

// For water at (2, 3), a lily there is hit at once, and lilies at (1, 3), (3, 3), (2, 2) and (2,
// 4) after the delay.
void NymphaeaItem::HitAroundAndSelfNymphaea(RowCol waterCell) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    if (HasLily(logic, waterCell)) HitManager::execHitInfo(3004, waterCell, kWater);
    const float delay = GameLogic::GetCustomData(ItemType::WaterMap, "HitSideNymphaeaDelay");
    SplitPlacement::OnFallMatchState(delay, [waterCell] {
        // Fetched again because the board may be gone by the time the delay ends.
        GameLogic* at = GameLogic::Instance;
        if (at == nullptr) return;
        for (RowCol d : HitManager::Round4RowCols) {
            const RowCol pos = waterCell + d;
            // Checked when the delay ends, so a lily that has left by then is not hit.
            if (HasLily(at, pos)) HitManager::execHitInfo(3004, pos, kWater);
        }
    });
}

void NymphaeaItem::BeOnTop() {
    GameItem::BeOnTop();
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol d : HitManager::Round4RowCols) {
        const RowCol pos = getRowCol() + d;
        if (!logic->inMatchRect(pos.row, pos.col)) continue;
        GameCell* cell = logic->getCell(pos.row, pos.col);
        // Two wet neighbours both send water to this lily; the pending flag turns that into one
        // removal.
        if (cell != nullptr && cell->isUsed() && cell->isWater()) HitAroundAndSelfNymphaea(pos);
    }
}

void NymphaeaItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // The neighbour list is rebuilt once per logic frame; further calls in that frame append the
    // stored one.
    if (lastFrames != logic->fixframes) {
        lastFrames = logic->fixframes;
        framCacheList.clear();
        for (RowCol d : HitManager::Round4RowCols) {
            const RowCol pos = getRowCol() + d;
            if (!logic->inMatchRect(pos.row, pos.col)) continue;
            GameCell* cell = logic->getCell(pos.row, pos.col);
            if (cell != nullptr && cell->isUsed()) framCacheList.push_back(pos);
        }
    }
    cells.insert(cells.end(), framCacheList.begin(), framCacheList.end());
}

void NymphaeaItem::reuse() {
    // Left set, this flag would stop a lily taken from the pool from ever starting its removal.
    destroyPending_ = false;
    // Forces a rebuild even within the same frame, as the reused lily may stand on another cell.
    lastFrames = -1;
    framCacheList.clear();
    GameItem::reuse();
}

}  // namespace Core
