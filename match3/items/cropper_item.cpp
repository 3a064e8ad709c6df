/*
 * Collects pieces of one colour until its target is met, then drives in a straight line to the
 * edge of the board, striking each cell on the way. The level holds the number still to collect.
 * The drive is a chain of timed callbacks: StartMove launches it, and setMoveData moves one cell
 * on, strikes it through OnHitGameCell and schedules itself again until ToLimitEdge ends the run.
 * Through all of this the item stays registered at its starting cell and only Index advances. A
 * recycle lock spans the drive, so that the pool cannot hand the object out while callbacks still
 * hold it.
 */
#include "match3/items/cropper_item.h"

#include <algorithm>
#include <cmath>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/bus/message_structs.h"
#include "match3/items/item_group.h"
#include "match3/items/split_placement.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {
// All strikes of the drive and the item's own destruction at its end carry this property: source
// Cat and no colour.
const HitProperty kDrive(HitSource::Cat, ColorType::None, HitSource::None, -1);

float SegmentDuration() { return GameLogic::OriFrameToTime(CropperItem::segmentDurationFrame); }
}  // namespace

// Level 1 is only a starting value; initData replaces it with the number still to collect.
// forbidMatch keeps the item out of matches, although initData gives it the target colour.
std::shared_ptr<Item> CropperItem::newByDataId(int32_t id, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->dataId = id;
    item->_waterHalfLineLogicExtHandler = WalkerWaterHook::Make();
    item->PooledItem::init(row, col, 1, false);
    item->forbidMatch = true;
    return item;
}

// Carries over the progress and the state of the drive, but gives the copy a water hook of its own
// instead of sharing one. The cell lists cached per frame are not copied.
void CropperItem::initCopy(CropperItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    copy._waterHalfLineLogicExtHandler = WalkerWaterHook::Make();
    copy.forbidMatch = true;
    copy._liftValue = _liftValue;
    copy._dir = _dir;
    copy.dataId = dataId;
    copy.TargetColorType = TargetColorType;
    copy.SortId = SortId;
    copy.TargetNum = TargetNum;
    copy.curCollectNum = curCollectNum;
    copy._moveState = _moveState;
    copy.Index = Index;
}

void CropperItem::initData() {
    GameItem::initData();
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->levelData != nullptr && logic->levelData->CropperItemDatas) {
        const auto& records = *logic->levelData->CropperItemDatas;
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Records are matched by position. The loop does not stop at a match, so if two
            // records name the same cell, the later one wins and SortId is its index.
            if (records[i].row != row() || records[i].col != col()) continue;
            SortId = static_cast<int32_t>(i);
            // A 0 in the record means the default: six pieces, and Color6 below.
            TargetNum = records[i].Num == 0 ? 6 : records[i].Num;
            TargetColorType = records[i].corlor == 0 ? ColorType::Color6 : static_cast<ColorType>(records[i].corlor);
        }
    }
    setColor(TargetColorType);
    switch (dataId) {
        case 110: _dir = AroundDir::Left; break;
        case 111: _dir = AroundDir::Right; break;
        case 112: _dir = AroundDir::Top; break;
        case 113: _dir = AroundDir::Bottom; break;
        // Other ids leave _dir as it was, and the custom data is then not written either.
        default: break;
    }
    if (dataId >= 110 && dataId <= 113) setSecondCustomData(static_cast<int32_t>(_dir));
    setLevel(TargetNum - curCollectNum);
    // The lift grows evenly, reaching 0.75 above the start when all are collected. With 2 of 6 it
    // is 0.75 / 6 * 2 = 0.25 above StartLiftValue. The test for TargetNum 0 avoids dividing by
    // zero.
    _liftValue = curCollectNum == 0 || TargetNum == 0
                     ? StartLiftValue
                     : 0.75f / static_cast<float>(TargetNum) * static_cast<float>(curCollectNum) + StartLiftValue;
}

// Waits one frame for each 0.01 of lift still missing, but at least 22 frames. A gap of 0.5 gives
// 50 frames; a gap of 0.1 would give 10 and is raised to 22.
float CropperItem::getDelayTime() const {
    if (_liftValue >= EndLiftValue) return GameLogic::OriFrameToTime(22);
    const int32_t frames = static_cast<int32_t>(std::floor((EndLiftValue - _liftValue) * 100.0f));
    return GameLogic::OriFrameToTime(std::max(22, frames));
}

// The piece is counted at once, before its flight has landed, so game logic does not wait for the
// view. Pieces beyond the target are still counted but do not fly: with a target of 6, the seventh
// brings the level to -1 and returns.
void CropperItem::GetNeedColor(GameItem* piece) {
    ++curCollectNum;
    setLevel(TargetNum - curCollectNum);
    if (curCollectNum > TargetNum || piece == nullptr) return;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const float distance = Point::Distance(logic->getXY(piece->row(), piece->col()), logic->getXY(row(), col()));
    const float t = GameLogic::GetCustomData(ItemType::Cropper, "CropperItemCollectTime1") +
                    distance * GameLogic::GetCustomData(ItemType::Cropper, "CropperItemCollectTime2");
    auto keep = std::static_pointer_cast<CropperItem>(self());
    // The pulse comes two frames before the piece lands. On a very short flight the subtraction
    // would go below zero, so it is held at 0.
    SplitPlacement::OnLogicRunner(std::max(0.0f, t - GameLogic::OriFrameToTime(2)),
                                  [keep] { keep->pulse(ItemState::OnHit); });
    const Point end = logic->getXY(row(), col());
    ViewBridge::FlightCollectViewActionPlay(piece->row(), piece->col(), piece->itemType, piece->color(), t,
                                            Vector3f{end.x, end.y, 0.0f}, 0.0f);
}

void CropperItem::collectOne() {
    ++curCollectNum;
    setLevel(TargetNum - curCollectNum);
    pulse(ItemState::OnHit);
}

// A hammer counts as one collected piece. Once nothing is left to collect, lift and count are set
// to their full values before the base logic runs, which also undoes any surplus counted by
// GetNeedColor.
void CropperItem::execItemLogic(HitProperty hitProperty) {
    if (hitProperty.hitSource == HitSource::Hammer) collectOne();
    if (level() < 1) {
        _liftValue = EndLiftValue;
        curCollectNum = TargetNum;
    }
    GameItem::execItemLogic(hitProperty);
}

// Needs a direction set by initData: without one, ToLimitEdge never returns true and the drive
// would not end.
void CropperItem::StartMove() {
    _moveState = MoveState::EMSMove;
    // Index is the position along the line of travel: a row for a vertical drive, a column
    // otherwise.
    Index = isVertical() ? row() : col();
    setItemStage(ItemStage::TriggerStage);
    setItemStage(ItemStage::None);
    if (_waterHalfLineLogicExtHandler != nullptr) {
        _waterHalfLineLogicExtHandler->SwapItem(this, nullptr);
        _waterHalfLineLogicExtHandler->BeforeHitCell(getCell());
    }
    HitManager::execHitInfo(3001, getRowCol(), kDrive);
    auto keep = std::static_pointer_cast<CropperItem>(self());
    // Paired with the recycleLockSub at the end of the last segment in setMoveData. A new way of
    // ending the drive must release it too.
    recycleLockAdd();  // out of the pool until the drive is over
    // Falls due at the same time as the first segment below, 0.4 plus one segment, and strikes the
    // border of the starting cell on the side the item leaves by.
    SplitPlacement::OnFallMatchState(SegmentDuration() + 0.4f, [keep] {
        HitManager::execHitInfoToBorder(3002, keep->getRowCol(), kDrive, static_cast<int32_t>(keep->_dir));
    });
    setMoveData(0.4f, SegmentDuration());
}

// Index counts as at the edge from the last row or column on: with 9 columns, a drive to the right
// ends at 8 or beyond.
bool CropperItem::ToLimitEdge(int32_t index) const {
    GameLogic* logic = GameLogic::Instance;
    switch (_dir) {
        case AroundDir::Top:
        case AroundDir::Left: return index < 1;
        case AroundDir::Bottom: return logic != nullptr && index >= logic->rows - 1;
        case AroundDir::Right: return logic != nullptr && index >= logic->cols - 1;
        default: return false;
    }
}

void CropperItem::setMoveData(float lead, float duration) {
    // Index moves ahead now, but the cell is struck only when the segment's time is up. From
    // column 6 of 9 to the right, it strikes 7, then 8, and stops. Starting at column 8 it aims at
    // 9, where OnHitGameCell finds no cell and the drive ends.
    Index += (_dir == AroundDir::Bottom || _dir == AroundDir::Right) ? 1 : -1;
    auto keep = std::static_pointer_cast<CropperItem>(self());
    SplitPlacement::OnFallMatchState(lead + duration, [keep] {
        keep->OnHitGameCell();
        if (!keep->ToLimitEdge(keep->Index)) {
            // Only the first segment has a lead; the later ones follow without a pause.
            keep->setMoveData(0.0f, SegmentDuration());
            return;
        }
        keep->_moveState = MoveState::EMSMoceEnd;
        // The group hears of the end before the item is destroyed, and the lock goes last because
        // the steps before it still use the item. RunDestroy is skipped if something else
        // destroyed the item during the drive.
        if (ItemGroup* group = keep->m_itemGroup()) group->ItemNoticeGroup(keep.get(), StableExeState::ESESExeEnd);
        if (!keep->containStatus(GameItemStatus::Destroy)) keep->RunDestroy(kDrive, false, true);
        keep->recycleLockSub();
    });
}

void CropperItem::OnHitGameCell() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // row() and col() still give the starting cell, so only the coordinate along the drive comes
    // from Index.
    const RowCol at = isVertical() ? RowCol(Index, col()) : RowCol(row(), Index);
    GameCell* cell = logic->getCell(at.row, at.col);
    if (cell == nullptr) return;
    // The water hook must see the cell before the strikes below can change it.
    if (_waterHalfLineLogicExtHandler != nullptr) _waterHalfLineLogicExtHandler->BeforeHitCell(cell);
    const AroundDir side = GameLogic::GetDirByCells(getRowCol(), at);
    HitManager::execHitInfoToBorder(3002, at, kDrive, static_cast<int32_t>(side));
    HitManager::execHitInfo(3002, at, kDrive);
    // Keeps pieces from dropping into the struck cell for 25 frames.
    cell->temporaryForbidFall(GameLogic::OriFrameToTime(25));
}

void CropperItem::GetViewData() {
    GameItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::ProgressCurrent, curCollectNum);
    viewDatabases.AddValue(ViewDatabasesKey::ProgressTotal, TargetNum);
}

// Only plain Color pieces of the target colour count; a missing cell or one without a piece gives
// false.
bool CropperItem::CellIsHasTarget(const GameCell* cell) const {
    const GameItem* piece = cell != nullptr ? cell->item() : nullptr;
    return piece != nullptr && piece->itemType == ItemType::Color && piece->color() == TargetColorType;
}

void CropperItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // The board is scanned once per logic frame, and further calls in that frame return the same
    // list even if pieces have changed since. The result is appended, so what the caller already
    // has in cells is kept.
    if (lastFrames != logic->fixframes) {
        lastFrames = logic->fixframes;
        framCacheList.clear();
        for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
            for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
                GameCell* cell = logic->getCell(r, c);
                if (cell == nullptr || !cell->isUsed() || !CellIsHasTarget(cell)) continue;
                if (std::find(framCacheList.begin(), framCacheList.end(), RowCol(r, c)) == framCacheList.end())
                    framCacheList.emplace_back(r, c);
            }
    }
    cells.insert(cells.end(), framCacheList.begin(), framCacheList.end());
}

// Lists the cells ahead in the direction of travel, without the item's own, up to the first
// position that has no cell. At row 2, column 6 of 9, facing right, that is 2, 7 and 2, 8.
void CropperItem::GetExWholeCells(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    if (lastFrames2 != logic->fixframes) {
        lastFrames2 = logic->fixframes;
        framCacheList2.clear();
        const int32_t dr = _dir == AroundDir::Top ? -1 : _dir == AroundDir::Bottom ? 1 : 0;
        const int32_t dc = _dir == AroundDir::Left ? -1 : _dir == AroundDir::Right ? 1 : 0;
        // Without a direction both steps are 0 and the loop would stay on one cell forever.
        if (dr != 0 || dc != 0)
            for (int32_t r = row() + dr, c = col() + dc; logic->getCell(r, c) != nullptr; r += dr, c += dc)
                framCacheList2.emplace_back(r, c);
    }
    cells.insert(cells.end(), framCacheList2.begin(), framCacheList2.end());
}

// Clears what the previous use left behind. curCollectNum has to be 0 here because initData works
// out level and lift from it without resetting it. The water hook and forbidMatch are set again by
// newByDataId.
void CropperItem::reuse() {
    GameItem::reuse();
    _moveState = MoveState::EMSNull;
    Index = 0;
    curCollectNum = 0;
    _liftValue = StartLiftValue;
    _dir = AroundDir::None;
    dataId = SortId = TargetNum = 0;
    TargetColorType = ColorType::None;
    // Marks both lists as belonging to no frame, so that the first query scans again instead of
    // trusting the emptied list.
    lastFrames = lastFrames2 = -1;
    framCacheList.clear();
    framCacheList2.clear();
}

}  // namespace Core
