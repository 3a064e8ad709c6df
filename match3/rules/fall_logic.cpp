#include "match3/rules/fall_logic.h"

#include <algorithm>
#include <type_traits>

#include "match3/items/color_item.h"
#include "match3/items/fall_interfaces.h"
#include "match3/items/game_item.h"
#include "match3/items/items_manager.h"
#include "match3/core/item_type.h"
#include "match3/level/level_data.h"
#include "match3/items/map_items.h"
#include "match3/items/stack_items.h"
#include "match3/board/fall_action.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"

namespace Core {

namespace {

constexpr GameItemStatus kCanFallStatus = GameItemStatus::Stable_HalfStable_FallEnd;

bool HasWall(const GameBorderCell* slot) { return slot != nullptr && slot->borderItem() != nullptr; }

// A plain colour item always falls (no kind derives from it): most items
// asked are such, and they need no virtual call.
bool BarsFall(const GameItem* item) { return !IsPlainColorPiece(item) && item->isForbidFall(); }
static_assert(std::is_same_v<decltype(&ColorItem::isForbidFall), bool (GameItem::*)() const>);

}  // namespace

FallLogic::FallLogic(GameLogic* gameLogic) : gameLogic_(gameLogic) { initEvents(); }

void FallLogic::initEvents() {}

void FallLogic::setFallRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol) {
    fallMinRow = minRow;
    fallMaxRow = maxRow;
    fallMinCol = minCol;
    fallMaxCol = maxCol;
}

GameCell* FallLogic::cellAt(int32_t row, int32_t col) const { return gameLogic_->getCell(row, col); }

GameCell* FallLogic::below(const GameCell* cell) const { return cellAt(cell->row + 1, cell->col); }

bool FallLogic::hasTopWall(const GameCell* cell) { return HasWall(cell->topBorderCell); }
bool FallLogic::hasBottomWall(const GameCell* cell) { return HasWall(cell->bottomBorderCell); }
bool FallLogic::hasLeftWall(const GameCell* cell) { return HasWall(cell->leftBorderCell); }
bool FallLogic::hasRightWall(const GameCell* cell) { return HasWall(cell->rightBorderCell); }

[[gnu::always_inline]] inline bool FallLogic::closesPath(const GameCell* cell) {
    return cell->isReelOrCurtain() || cell->isHardBlanket() || cell->isMat() || cell->isGlassCover() ||
           cell->isRainbowTube();
}

bool FallLogic::isRowColUsed(int32_t row, int32_t col) const {
    if (row < fallMinRow || row > fallMaxRow || col < fallMinCol || col > fallMaxCol) return false;
    const GameCell* cell = cellAt(row, col);
    return cell != nullptr && cell->isUsed();
}

bool FallLogic::isCelllUsed(const GameCell* cell) const {
    // The board answers a cell's own place with that cell (neighbours are linked
    // from it too), so only the rectangle and the map are left to ask.
    return cell != nullptr && cell->row >= fallMinRow && cell->row <= fallMaxRow && cell->col >= fallMinCol &&
           cell->col <= fallMaxCol && cell->isUsed();
}

size_t FallLogic::indexOf(const GameCell* cell) const {
    return static_cast<size_t>(cell->row) * static_cast<size_t>(std::max(gameLogic_->cols, 1)) +
           static_cast<size_t>(cell->col);
}

void FallLogic::initCache() {
    const size_t cells = static_cast<size_t>(std::max(gameLogic_->rows, 0)) * static_cast<size_t>(std::max(gameLogic_->cols, 1));
    // The four caches are sized together: one comparison stands for them all.
    if (cells != fallPathCache.stamp.size()) {
        fallPathCache.resize(cells);
        fallPathUpCache.resize(cells);
        fallPathLeftUpCache.resize(cells);
        fallPathRightUpCache.resize(cells);
    }
    if (++step_ == 0) {
        // The stamp wrapped: forget every answer for real.
        for (PathCache* c : {&fallPathCache, &fallPathUpCache, &fallPathLeftUpCache, &fallPathRightUpCache}) {
            c->stamp.assign(c->stamp.size(), 0);
        }
        step_ = 1;
    }
    fallAreaItemCache.clear();
    fallEndCells_.clear();
    if (gameLogic_->cellsVersion() != scanCellsVersion_ || scanRect_[0] != fallMinRow || scanRect_[1] != fallMaxRow ||
        scanRect_[2] != fallMinCol || scanRect_[3] != fallMaxCol)
        updateScanCells();
}

void FallLogic::updateScanCells() {
    scanCellsVersion_ = gameLogic_->cellsVersion();
    scanRect_[0] = fallMinRow;
    scanRect_[1] = fallMaxRow;
    scanRect_[2] = fallMinCol;
    scanRect_[3] = fallMaxCol;
    scanCells_.clear();
    if (fallMaxRow >= fallMinRow && fallMaxCol >= fallMinCol)
        scanCells_.reserve(static_cast<size_t>(fallMaxRow - fallMinRow + 1) * static_cast<size_t>(fallMaxCol - fallMinCol + 1));
    for (int32_t row = fallMaxRow; row >= fallMinRow; --row)
        for (int32_t col = fallMinCol; col <= fallMaxCol; ++col)
            if (GameCell* cell = cellAt(row, col)) scanCells_.push_back(cell);
}

bool FallLogic::sameAsQuietPass() const {
    return quietValid_ && quietChanges_ == ItemsManager::BoardChanges() &&
           quietCellsVersion_ == gameLogic_->cellsVersion() && quietRect_[0] == fallMinRow &&
           quietRect_[1] == fallMaxRow && quietRect_[2] == fallMinCol && quietRect_[3] == fallMaxCol;
}

void FallLogic::handleFall() {
    if (sameAsQuietPass()) return;
    quietValid_ = false;
    started_ = false;
    refilled_ = true;
    const uint64_t changesBefore = ItemsManager::BoardChanges();
    initCache();
    // The loops stay inside the fall rectangle, so a cell there is used when it has a map.
    // Nothing in a fall builds or drops cells, so the list holds for the whole pass.
    // The same walk notes the pieces that ended a step: a fall begun in this pass
    // marks what it moves as starting, so no other cell can hold one to land by the
    // end, unless an area item fell (its other parts keep their state). The landing
    // loop asks again whether the cell is used and still holds such a piece.
    // Most cells hold an item that is still on its way or at rest: unrolled,
    // the walk spends little besides those two reads.
#pragma GCC unroll 4
    for (GameCell* cell : scanCells_) {
        if (GameItem* piece = cell->item()) {
            if (piece->isStatus(GameItemStatus::FallEnd)) fallEndCells_.push_back(cell);
            continue;
        }
        if (!cell->isUsed()) continue;
        if (!fallFromUpInline(cell)) emptyCells.push_back(cell);
    }

    const bool noneLeftEmpty = emptyCells.empty();
    // The slides go top row first, each row left to right: the walk listed the
    // empty cells bottom row first, so its rows are taken from the end.
    for (size_t end = emptyCells.size(); end > 0;) {
        size_t first = end - 1;
        const int32_t row = emptyCells[first]->row;
        while (first > 0 && emptyCells[first - 1]->row == row) --first;
        for (size_t i = first; i < end; ++i)
            if (!pathUpAnswer(emptyCells[i], false)) slideInto(emptyCells[i]);
        end = first;
    }
    emptyCells.clear();

    // Landing changes only statuses, from fall end to half stable, which no
    // question of a pass tells apart: a pass that did nothing else is followed
    // by a quiet one, so it counts as quiet from the board it leaves.
    const uint64_t changesBeforeLanding = ItemsManager::BoardChanges();
    int32_t landed = 0;
    const std::vector<GameCell*>& landing = fallAreaItemCache.empty() ? fallEndCells_ : scanCells_;
    for (GameCell* cell : landing) {
        if (!cell->isUsed() || cell->isEmpty()) continue;
        GameItem* piece = cell->item();
        if (!piece->isStatus(GameItemStatus::FallEnd)) continue;
        land(piece);
        ++landed;
    }
    fallEndCells_.clear();
    if (landed > 0) PlayFallSound();
    // A fresh piece turning ordinary needs no count: such a pass had already
    // tried every slide with fresh pieces allowed.
    // A pass that filled every empty cell it met with straight drops and made
    // pieces counts as quiet too: a drop's source sits a row up and is met
    // after it, what falls or is made starts its fall, and every piece met at
    // the end of a fall has landed. The next pass on that board would find no
    // empty cell and nothing to land.
    const bool refilledAll = started_ && refilled_ && noneLeftEmpty && fallAreaItemCache.empty();
    if ((!started_ && changesBeforeLanding == changesBefore) || refilledAll) {
        quietValid_ = true;
        quietChanges_ = ItemsManager::BoardChanges();
        quietCellsVersion_ = gameLogic_->cellsVersion();
        quietRect_[0] = fallMinRow;
        quietRect_[1] = fallMaxRow;
        quietRect_[2] = fallMinCol;
        quietRect_[3] = fallMaxCol;
    }
}

void FallLogic::slideInto(GameCell* c) {
    // The slide questions below ask each side up to four times; until a fall
    // starts nothing they read changes, so a side's answer is kept, except
    // when it booked a multi-cell block (asked again, it says no).
    int32_t slides[2] = {-1, -1};
    const auto canSlide = [&](bool left, bool allowFresh) {
        int32_t& kept = slides[left ? 0 : 1];
        int32_t slide = kept;
        if (slide < 0) {
            bool again = true;
            slide = diagonalSlide(c, left, again);
            if (again) kept = slide;
        }
        return slide == 1 || (slide == 2 && allowFresh);
    };
    const auto slideFrom = [&](bool left, bool allowFresh) {
        if (!canSlide(left, allowFresh)) return false;
        if (left) {
            createLeftUpAction(c);
        } else {
            createRightUpAction(c);
        }
        return true;
    };
    const bool both = (canSlide(true, false) && canSlide(false, false)) ||
                      (canSlide(true, true) && canSlide(false, true));
    if (both) {
        started_ = true;
        if (gameLogic_->rand(0, 1, "FallLogic2") == 1) {
            createRightUpAction(c);
        } else {
            createLeftUpAction(c);
        }
        return;
    }
    if (slideFrom(true, false) || slideFrom(false, false)) return;

    GameCell* L = c->leftTopCell;
    GameCell* R = c->rightTopCell;
    int order = 0;  // 1: left first, 2: right first
    if (L == nullptr) {
        if (R != nullptr && !R->isEmpty()) order = 2;
    } else if (R == nullptr) {
        if (!L->isEmpty()) order = 1;
    } else if (!L->isEmpty() && R->isEmpty()) {
        order = 1;
    } else if (L->isEmpty() && !R->isEmpty()) {
        order = 2;
    } else if (!L->isEmpty() && !R->isEmpty()) {
        const GameItem* lp = L->item();
        const GameItem* rp = R->item();
        if (lp->beProducedIndex <= rp->beProducedIndex) {
            order = lp->isForbidFall() || hasBottomWall(L) ? 2 : 1;
        } else {
            order = rp->isForbidFall() || hasBottomWall(R) ? 1 : 2;
        }
    }
    if (order == 1) {
        if (!slideFrom(true, true)) slideFrom(false, true);
    } else if (order == 2) {
        if (!slideFrom(false, true)) slideFrom(true, true);
    }
}

void FallLogic::land(GameItem* piece) {
    for (GameItem* p = piece; p != nullptr; p = p->subItem()) p->SetCurItemStatus(GameItemStatus::HalfStable, false);
    ViewBridge::NewFallShakeViewActionPlay(piece->GetHashCode(), -1.0f);
    if (piece->hasChildItem()) {
        GameItem* child = piece->subItem();
        const float scale = piece->itemType == ItemType::IceBall ? IceBallItem::GetScale(child->itemType) : -1.0f;
        ViewBridge::NewFallShakeViewActionPlay(child->GetHashCode(), scale);
    }
}

void FallLogic::PlayFallSound() {
    // Drawn on every landing step: the draw is part of the replay.
    const int32_t audioId = gameLogic_->rand(200014, 200018, "FallLogic1");
    if (!audioIsPlaying) {
        ViewBridge::PlayCommandSoundEffect(audioId);
        audioIsPlaying = true;
    }
    gameLogic_->logicRunner.delay(GameLogic::OriFrameToTime(10), [this]() { audioIsPlaying = false; });
}

bool FallLogic::canFall(int32_t row, int32_t col) {
    GameCell* cell = cellAt(row, col);
    return cell != nullptr && canFallCell(cell);
}

// Asked of the cell above every empty cell of every pass: a few plain reads, kept in line.
[[gnu::always_inline]] inline bool FallLogic::canFallCell(GameCell* cell) {
    // The board answers a place with the cell built for it, so the rectangle and the
    // map are all that isCelllUsed would still ask.
    const int32_t row = cell->row;
    const int32_t col = cell->col;
    if (row < fallMinRow || row > fallMaxRow || col < fallMinCol || col > fallMaxCol || !cell->isUsed() ||
        cell->isForbidFall() || cell->isEmpty())
        return false;
    GameItem* item = cell->item();
    if (IAreaItem* area = AreaOf(item)) return canFallAreaLogic(row, col, item, area);
    return !BarsFall(item) && item->containStatus(kCanFallStatus);
}

bool FallLogic::canFallAreaLogic(int32_t row, int32_t col, GameItem* item, IAreaItem* area) {
    const std::vector<RowCol>& positions = area->Area();
    if (positions.empty() || item == nullptr) return false;
    const RowCol first = positions.front();
    GameCell* cell = cellAt(row, col);
    bool pass = true;
    if (cell != nullptr && cell->isTransmitEnter()) {
        // Leaving through the exit: the first row of the area must land on exits.
        bool found = false;
        RowCol exit;
        if (LevelData* data = gameLogic_->levelData) {
            if (auto* portal = data->getPortalData(row, col)) {
                exit = RowCol(portal->exitRow, portal->exitCol);
                found = true;
            }
            if (auto* shaft = data->getShaftData(row, col)) {
                exit = RowCol(shaft->exitRow, shaft->exitCol);
                found = true;
            }
        }
        pass = found;
        for (size_t i = 0; pass && i < positions.size(); ++i) {
            const RowCol p = positions[i];
            const GameCell* target = cellAt(exit.row + p.row - first.row, exit.col + p.col - col);
            pass = target != nullptr && target->isUsed() && !target->isForbidFall() &&
                   (target->isEmpty() || target->item() == item) && (p.row != first.row || target->isTransmitExit());
        }
    } else {
        for (size_t i = 0; pass && i < positions.size(); ++i) {
            const RowCol p = positions[i];
            const GameCell* target = cellAt(p.row + 1, p.col);
            pass = target != nullptr && target->isUsed() && !target->isForbidFall() &&
                   (target->isEmpty() || target->item() == item);
        }
    }
    if (!pass) return false;
    const int32_t hash = item->GetHashCode();
    if (std::find(fallAreaItemCache.begin(), fallAreaItemCache.end(), hash) != fallAreaItemCache.end()) return false;
    for (const RowCol& p : positions) {
        const GameCell* own = cellAt(p.row, p.col);
        if (own != nullptr && own->isForbidFall()) return false;
    }
    GameItem* part = area->PartItem();
    if (part == nullptr || !part->containStatus(kCanFallStatus)) return false;
    fallAreaItemCache.push_back(hash);
    return true;
}

bool FallLogic::hasFallPathUp(GameCell* cell, bool ignoreCache, bool ignoreSelf) {
    if (cell == nullptr) return false;
    // Asked afresh, the answer needs no place in the cache.
    if (ignoreCache) return pathUpAnswer(cell, ignoreSelf);
    const size_t at = indexOf(cell);
    const int cached = fallPathUpCache.find(at, step_);
    if (cached >= 0) return cached == 1;
    fallPathUpCache.store(at, step_, false);
    const bool result = pathUpAnswer(cell, ignoreSelf);
    fallPathUpCache.store(at, step_, result);
    return result;
}

[[gnu::always_inline]] inline bool FallLogic::pathUpAnswer(GameCell* cell, bool ignoreSelf) {
    if (!isCelllUsed(cell)) return false;
    if (!ignoreSelf) {
        if (cell->isUpDownProduce()) return true;
        if (cell->isTransmitExit()) {
            auto* portal = cell->GetTransmitMapItem(false);
            return portal != nullptr && canFallPortalMapOrShaftMap(portal->connectRowCol.row, portal->connectRowCol.col);
        }
    }
    if (hasTopWall(cell)) return false;
    GameCell* up = cell->topCell;
    if (!isCelllUsed(up) || up->isHaveForbidFallItem()) return false;
    if (up->isEmpty()) return hasFallPath(up);
    GameItem* piece = up->item();
    if (BarsFall(piece)) return false;
    if (IAreaItem* area = AreaOf(piece)) {
        // May grant the area item its fall for this step.
        canFallAreaLogic(piece->row(), piece->col(), piece, area);
        return false;
    }
    return true;
}

bool FallLogic::canFallPortalMapOrShaftMap(int32_t row, int32_t col) {
    GameCell* cell = cellAt(row, col);
    // Portals may chain; a loop of them ends the walk instead of spinning.
    const int32_t limit = (gameLogic_->rows + 1) * (gameLogic_->cols + 1) * 2;
    for (int32_t steps = 0; steps < limit; ++steps) {
        if (!isCelllUsed(cell) || cell->isForbidFall()) return false;
        if (!cell->isEmpty()) return !cell->item()->isForbidFall();
        if (hasTopWall(cell)) return false;
        if (cell->isTransmitExit()) {
            if (auto* portal = cell->GetTransmitMapItem(false)) {
                cell = cellAt(portal->connectRowCol.row, portal->connectRowCol.col);
                continue;
            }
        }
        cell = cell->topCell;
    }
    return false;
}

bool FallLogic::hasFallPath(int32_t row, int32_t col) { return hasFallPath(cellAt(row, col)); }

bool FallLogic::hasFallPath(GameCell* cell) {
    if (cell == nullptr) return false;
    const size_t at = indexOf(cell);
    const int cached = fallPathCache.find(at, step_);
    if (cached >= 0) return cached == 1;
    fallPathCache.store(at, step_, false);
    bool result = false;
    if (!isCelllUsed(cell) || closesPath(cell)) {
        result = false;
    } else if (!cell->isEmpty()) {
        result = !BarsFall(cell->item());
    } else if (cell->isHidden()) {
        result = false;
    } else {
        result = cell->isUpDownProduce() || hasFallPathUp(cell, false, false) ||
                 (!cell->isTransmitExit() && (hasFallPathLeftUp(cell) || hasFallPathRightUp(cell)));
    }
    fallPathCache.store(at, step_, result);
    return result;
}

bool FallLogic::hasFallPathLeftUp(GameCell* cell) {
    if (cell == nullptr) return false;
    const size_t at = indexOf(cell);
    const int cached = fallPathLeftUpCache.find(at, step_);
    if (cached >= 0) return cached == 1;
    fallPathLeftUpCache.store(at, step_, false);
    bool result = false;
    GameCell* src = cell->leftTopCell;
    if (isCelllUsed(cell) && isCelllUsed(src) && !hasLeftWall(cell) &&
        !(cell->leftCell != nullptr && hasTopWall(cell->leftCell)) && !src->isHaveForbidFallItem()) {
        if (src->isEmpty()) {
            result = hasFallPath(src);
        } else {
            GameItem* piece = src->item();
            result = !piece->isForbidFall() && AreaOf(piece) == nullptr;
        }
    }
    fallPathLeftUpCache.store(at, step_, result);
    return result;
}

bool FallLogic::hasFallPathRightUp(GameCell* cell) {
    if (cell == nullptr) return false;
    const size_t at = indexOf(cell);
    const int cached = fallPathRightUpCache.find(at, step_);
    if (cached >= 0) return cached == 1;
    fallPathRightUpCache.store(at, step_, false);
    bool result = false;
    GameCell* src = cell->rightTopCell;
    if (isCelllUsed(cell) && isCelllUsed(src) && !hasRightWall(cell) &&
        !(cell->rightCell != nullptr && hasTopWall(cell->rightCell)) && !src->isHaveForbidFallItem()) {
        if (src->isEmpty()) {
            result = hasFallPath(src);
        } else {
            GameItem* piece = src->item();
            result = !piece->isForbidFall() && AreaOf(piece) == nullptr;
        }
    }
    fallPathRightUpCache.store(at, step_, result);
    return result;
}

bool FallLogic::hasLeftUpBorder(GameCell* cell) {
    const GameCell* up = cell->topCell;
    const GameCell* side = cell->leftCell;
    const bool cellSide = hasLeftWall(cell);
    const bool cellTop = hasTopWall(cell);
    const bool upSide = up != nullptr && hasLeftWall(up);
    const bool sideTop = side != nullptr && hasTopWall(side);
    return (cellSide && upSide) || (sideTop && cellTop) || (sideTop && upSide) || (cellSide && cellTop);
}

bool FallLogic::hasRightUpBorder(GameCell* cell) {
    const GameCell* up = cell->topCell;
    const GameCell* side = cell->rightCell;
    const bool cellSide = hasRightWall(cell);
    const bool cellTop = hasTopWall(cell);
    const bool upSide = up != nullptr && hasRightWall(up);
    const bool sideTop = side != nullptr && hasTopWall(side);
    return (cellSide && upSide) || (sideTop && cellTop) || (sideTop && upSide) || (cellSide && cellTop);
}

bool FallLogic::colStable(GameCell* cell) {
    GameCell* cur = cell;
    while (true) {
        if (cur->row >= fallMaxRow) return true;
        if (hasBottomWall(cur)) return true;
        GameCell* next = below(cur);
        if (!isCelllUsed(next)) return true;
        if (!next->isEmpty() && next->item()->isForbidFall()) return true;
        if (closesPath(next) || next->isHidden()) return true;
        if (!cur->isEmpty() && AreaOf(cur->item()) != nullptr && next->isEmpty()) return true;
        if (next->isEmpty() || next->item()->isStatus(GameItemStatus::FallStart)) return false;
        cur = next;
    }
}

int32_t FallLogic::diagonalSlide(GameCell* cell, bool left, bool& again) {
    again = true;
    if (cell->isForbidFall()) return 0;
    if (left ? hasLeftUpBorder(cell) : hasRightUpBorder(cell)) return 0;
    GameCell* src = left ? cell->leftTopCell : cell->rightTopCell;
    if (src == nullptr) return 0;
    if (!cell->isEmpty() && AreaOf(cell->item()) != nullptr) return 0;
    if (!src->isEmpty() && AreaOf(src->item()) != nullptr) again = false;
    if (!canFallCell(src)) return 0;
    if (!colStable(src)) return 0;
    if (cell->isHidden() && !src->isHidden()) return 0;
    return src->item()->beProducedIndex <= 0 ? 1 : 2;
}

bool FallLogic::canFallFromDiagonal(GameCell* cell, bool allowFresh, bool left) {
    bool again = true;
    const int32_t slide = diagonalSlide(cell, left, again);
    return slide == 1 || (slide == 2 && allowFresh);
}

bool FallLogic::canFallFromLeftUp(GameCell* cell, bool allowFresh) { return canFallFromDiagonal(cell, allowFresh, true); }

bool FallLogic::canfallFromRightUp(GameCell* cell, bool allowFresh) {
    return canFallFromDiagonal(cell, allowFresh, false);
}

bool FallLogic::fallFromLeftUp(GameCell* cell, bool allowFresh) {
    if (!canFallFromLeftUp(cell, allowFresh)) return false;
    createLeftUpAction(cell);
    return true;
}

bool FallLogic::fallFromRightUp(GameCell* cell, bool allowFresh) {
    if (!canfallFromRightUp(cell, allowFresh)) return false;
    createRightUpAction(cell);
    return true;
}

void FallLogic::createLeftUpAction(GameCell* cell) {
    started_ = true;
    BaseState* state = gameLogic_->fallMatchRunner;
    state->addAction(LeftUpFallAction::getAction(state, cell->row, cell->col));
}

void FallLogic::createRightUpAction(GameCell* cell) {
    started_ = true;
    BaseState* state = gameLogic_->fallMatchRunner;
    state->addAction(RightUpFallAction::getAction(state, cell->row, cell->col));
}

bool FallLogic::fallFromUp(GameCell* cell) { return fallFromUpInline(cell); }

// The scan asks it of every empty cell: in line there, it costs no call.
[[gnu::always_inline]] inline bool FallLogic::fallFromUpInline(GameCell* cell) {
    if (cell->isForbidFall()) return false;
    BaseState* state = gameLogic_->fallMatchRunner;
    if (cell->isTransmitExit()) {
        auto* portal = cell->GetTransmitMapItem(false);
        if (portal == nullptr) return false;
        GameCell* entry = cellAt(portal->connectRowCol.row, portal->connectRowCol.col);
        if (entry != nullptr && canFallCell(entry)) {
            GameCell* source = entry;
            if (IAreaItem* area = AreaOf(entry->item())) {
                if (GameItem* part = area->PartItem()) source = cellAt(part->row(), part->col());
            }
            if (source != nullptr) {
                started_ = true;
                refilled_ = false;
                state->addAction(TransmitFallAction::getAction(state, source, cell));
                return true;
            }
        }
    }
    if (cell->isUpDownProduce() && !hasFallPathUp(cell, false, true)) {
        // The producer may draw or count even when it makes nothing.
        started_ = true;
        state->addAction(ProduceFallAction::getAction(state, cell->row, cell->col));
        if (cell->isEmpty()) refilled_ = false;
        return true;
    }
    if (hasTopWall(cell)) return false;
    GameCell* up = cell->topCell;
    if (up == nullptr || (cell->isHidden() && !up->isHidden()) || !canFallCell(up)) return false;
    started_ = true;
    auto action = UpFallAction::getAction(state, cell);
    if (action == nullptr) return false;
    state->addAction(std::move(action));
    return true;
}

}  // namespace Core
