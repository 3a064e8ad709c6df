/*
 * Advances a belt of roses by one cell for each used step. Init takes the path from the level
 * record and binds the roses, borders and quads on it, then a step listener sets isUseStep.
 * CanExeStableEffect lets StableEffect run while that flag is set and the state is ESESNull.
 * StableEffect starts the moves, the roses report back through ItemNoticeGroup, and
 * checkAdvanceEnd turns the state to ESESExeEnd. RefreshStatus must reset the state before the
 * belt can advance again.
 */
#include "match3/effects/groups/rose_conveyor_item_group.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/items/map_items.h"
#include "match3/items/multi_part_items.h"
#include "match3/level/item_data.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {
// Stands for a missing neighbour at the open end of a belt; no path index leads to it.
const RowCol kNoCell(-1, -1);

RoseConveyorItem* RoseAt(GameLogic* logic, RowCol at) {
    return dynamic_cast<RoseConveyorItem*>(groups::ItemAt(logic, at, ItemType::RoseConveyor));
}
}  // namespace

// The listener's callback captures this, so it must not outlive the group.
RoseConveyorItemGroup::~RoseConveyorItemGroup() { useStep_.reset(); }

// A record without a path returns before anything is set, which leaves an empty group that
// CanExeStableEffect reports as finished.
void RoseConveyorItemGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    if (record == nullptr || !record->path.has_value() || record->path->empty()) return;
    pathData = record;
    path_.assign(record->path->begin(), record->path->end());
    roseConveyorList.clear();
    roseConveyorOriList.clear();
    roseBackList.clear();
    roseQuadList.clear();
    backItems_.clear();
    quadItems_.clear();
    GameLogic* logic = GameLogic::Instance;
    // The lookup uses the first cell as recorded, so it has to come before the reversal. An
    // inverse path (0,0), (0,1), (0,2) becomes (0,2), (0,1), (0,0), and the rose at (0,2) then
    // steps to (0,1).
    if (logic != nullptr && logic->levelData != nullptr)
        if (const auto* rose = logic->levelData->getRoseConveyorData(path_.front().row, path_.front().col))
            if (rose->isInverse) std::reverse(path_.begin(), path_.end());
    initPathItems(path_);
}

// A closed path repeats its first cell as its last entry, so a ring of four cells has five
// entries. A single cell does not count as a loop.
bool RoseConveyorItemGroup::checkIsLoop() const { return path_.size() > 1 && path_.front() == path_.back(); }

void RoseConveyorItemGroup::initPathItems(std::span<const RowCol> path) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const int32_t shownIndex = indexID + 1;
    for (std::size_t i = 0; i < path.size(); ++i) {
        GameCell* cell = logic->getCell(path[i]);
        auto* rose = cell != nullptr ? dynamic_cast<RoseConveyorItem*>(cell->item()) : nullptr;
        if (rose == nullptr) continue;
        rose->InitGroup(this);
        rose->setViewDataBase();
        // A closed path comes back to its first cell; the search keeps that rose from being listed
        // twice, so a ring of five entries lists four roses.
        if (std::find(roseConveyorOriList.begin(), roseConveyorOriList.end(), rose) == roseConveyorOriList.end()) {
            roseConveyorList.push_back(rose);
            roseConveyorOriList.push_back(rose);
        }
        if (cell->getItemByType(ItemType::RoseBack) == nullptr) {
            std::shared_ptr<RoseBackItem> back = RoseBackItem::getItem(path[i].row, path[i].col, shownIndex, i == 0);
            cell->addItem(back.get());
            roseBackList.push_back(back.get());
            backItems_.push_back(back.get());
            // The other lists and the cell are given raw pointers; this shared reference keeps the
            // item alive for as long as the group.
            owned_.push_back(back);
        }
        if (cell->getItemByType(ItemType::RoseQuad) == nullptr) {
            std::shared_ptr<RoseQuadItem> quad = RoseQuadItem::getItem(path[i].row, path[i].col, shownIndex);
            roseQuadList.push_back(quad.get());
            quadItems_.push_back(quad.get());
            cell->addItem(quad.get());
            ViewBridge::CreateItemView(quad.get());
            quad->initView();
            owned_.push_back(quad);
        }
    }

    const bool loop = checkIsLoop();
    const int32_t count = static_cast<int32_t>(roseBackList.size());
    const int32_t length = static_cast<int32_t>(path.size());
    for (int32_t k = 0; k < count; ++k) {
        RoseBackItem* back = roseBackList[static_cast<std::size_t>(k)];
        back->checkIsSmallCorner(path, k, roseBackList);
        back->checkOtherIsSmallCorner(path, k, roseBackList, loop);
        if (!loop) back->isStartOrEnd(k, count);
        auto entry = [&](int32_t at) { return at >= 0 && at < length ? path[static_cast<std::size_t>(at)] : kNoCell; };
        RowCol previous = kNoCell, next = kNoCell;
        if (k == 0) {
            // The last entry of a ring is the first cell again, so the cell before the start is
            // the one at length - 2. For (0,0), (0,1), (1,1), (1,0), (0,0) that is entry 3, (1,0).
            if (loop && length > 4) previous = entry(length - 2);
            next = entry(1);
        } else {
            previous = entry(k - 1);
            next = entry(k + 1);
        }
        back->setPreAndNextPath(previous, next);
    }

    for (RoseConveyorItem* rose : roseConveyorOriList) rose->groupId = indexID;
    isUseStep = false;
    useStep_.listen(logic, [this] { isUseStep = true; });
}

// Goes through the full list, so roses that already left the live list are pulsed as well.
void RoseConveyorItemGroup::onRoseConveyorHit() {
    for (RoseConveyorItem* rose : roseConveyorOriList) groups::Pulse(rose, ItemState::OnShake);
    for (RoseBackItem* back : roseBackList) {
        // A border a hit destroyed has no view left to shake.
        if (back->containStatus(GameItemStatus::Destroy)) continue;
        back->setItemState(ItemState::OnShake);
        back->setSecondCustomData(0);
        back->setItemState(ItemState::None);
    }
}

// Acts only on a rose worn down to level 0 that is still live, so a second call for it does
// nothing. The rose stays in roseConveyorOriList.
void RoseConveyorItemGroup::RemoveDestroyedConveyorItem(RoseConveyorItem* rose) {
    if (rose == nullptr || rose->level() != 0) return;
    auto at = std::find(roseConveyorList.begin(), roseConveyorList.end(), rose);
    if (at == roseConveyorList.end()) return;
    roseConveyorList.erase(at);
    // The shorter list may already be satisfied: with three live roses and two reports in, losing
    // one makes the needed count two, and no later report has to come.
    checkAdvanceEnd();
}

// Sums the live roses only; three roses of level 2 give 6.
int32_t RoseConveyorItemGroup::getGroupLevel() const {
    int32_t sum = 0;
    for (const RoseConveyorItem* rose : roseConveyorList) sum += rose->level();
    return sum;
}

void RoseConveyorItemGroup::ItemNoticeGroup(Item*, StableExeState state) {
    if (state != StableExeState::ESESExeEnd) return;
    ++NoticeCount;
    checkAdvanceEnd();
}

// A rose dropped from the live list mid-advance can leave more reports than
// live roses, and a belt stopped at a gap fewer, so the count is reached, not
// matched, and a stopped belt waits only for the roses it moved.
void RoseConveyorItemGroup::checkAdvanceEnd() {
    // Reports that arrive after the advance has ended change nothing.
    if (!advancing_) return;
    // Reaching either bound is enough. With two live roses and only one moved before a gap, the
    // first report ends the advance.
    if (NoticeCount < static_cast<int32_t>(roseConveyorList.size()) && NoticeCount < moving_) return;
    advancing_ = false;
    m_StableExeState = StableExeState::ESESExeEnd;
}

// The row is compared first, so two equal cells give LeftToRight. Cells that share neither row nor
// column give None.
int32_t RoseConveyorItemGroup::getDirection(RowCol from, RowCol to) {
    if (from.row == to.row) return to.col < from.col ? RightToLeft : LeftToRight;
    if (from.col == to.col) return to.row < from.row ? BottomToTop : TopToBottom;
    return None;
}

// Closed paths and paths under two cells have no start direction; the same holds for the end
// direction below.
int32_t RoseConveyorItemGroup::getStartDirection(std::span<const RowCol> path) {
    if (path.size() < 2 || path.front() == path.back()) return None;
    return getDirection(path[0], path[1]);
}

int32_t RoseConveyorItemGroup::getEndDirection(std::span<const RowCol> path) {
    if (path.size() < 2 || path.front() == path.back()) return None;
    return getDirection(path[path.size() - 2], path.back());
}

// Also changes state: a belt with no live roses is marked finished here, since StableEffect will
// not run to do it.
bool RoseConveyorItemGroup::CanExeStableEffect() {
    if (!isUseStep) return false;
    if (roseConveyorList.empty()) {
        m_StableExeState = StableExeState::ESESExeEnd;
        return false;
    }
    return m_StableExeState == StableExeState::ESESNull;
}

void RoseConveyorItemGroup::StableEffect() {
    NoticeCount = 0;
    // Clearing the flag here limits the belt to one advance per used step, however many stable
    // phases follow.
    isUseStep = false;
    advancing_ = true;
    moving_ = 0;
    GameLogic* logic = GameLogic::Instance;
    const std::size_t length = path_.size();
    // Every rose is read from its cell before any has moved.
    if (checkIsLoop()) {
        std::vector<RoseConveyorItem*> roses;
        // Stops one entry early because the last entry repeats the first cell. An empty cell
        // leaves a null that is skipped below, so a closed belt moves on around its gaps.
        for (std::size_t j = 0; j + 1 < length; ++j) roses.push_back(RoseAt(logic, path_[j]));
        for (std::size_t j = 0; j < roses.size(); ++j)
            if (roses[j] != nullptr) {
                ++moving_;
                roses[j]->moveCell(path_[j], path_[j + 1], false, None, None);
            }
    } else {
        std::vector<RoseConveyorItem*> roses;
        for (std::size_t i = 0; i < length; ++i) {
            RoseConveyorItem* rose = RoseAt(logic, path_[i]);
            // A gap in the belt stops the advance there.
            if (rose == nullptr) break;
            roses.push_back(rose);
        }
        const int32_t start = getStartDirection(path_), end = getEndDirection(path_);
        // Only the roses ahead of the first gap move. With cells 0 and 2 filled and cell 1 empty,
        // the count is 1 and the rose on cell 2 stays.
        moving_ = static_cast<int32_t>(roses.size());
        for (std::size_t i = 0; i < roses.size(); ++i) {
            if (i + 1 < length)
                roses[i]->moveCell(path_[i], path_[i + 1], false, None, None);
            else
                roses[i]->moveCell(path_[i], path_[0], true, start, end);
        }
        if (roses.size() < length) {
            // If the first cell is empty nothing moves and no report will come, so the advance has
            // to end here.
            checkAdvanceEnd();
            return;
        }
    }
    for (RoseBackItem* back : roseBackList)
        if (!back->containStatus(GameItemStatus::Destroy)) back->setCurrentState();
    checkAdvanceEnd();
}

// Leaves isUseStep alone, so a step used since the last advance still counts.
void RoseConveyorItemGroup::RefreshStatus() {
    m_StableExeState = StableExeState::ESESNull;
    advancing_ = false;
    for (RoseConveyorItem* rose : roseConveyorList) rose->_isSetStableEnd = false;
}

void RoseConveyorItemGroup::OnDestroy() { useStep_.reset(); }

}  // namespace Core
