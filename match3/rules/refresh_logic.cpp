/*
 * Permutes a list of cells instead of moving pieces: position i of the shuffle takes its piece
 * from refreshCells[i], and getCell answers the match and swap tests as if that had already
 * happened. initDatas gathers the cells and resets the permutation, so it runs first. forceRefresh
 * then tries up to 1000 permutations, on a compact colour grid or on the cells, and asks for new
 * colours when none is accepted. The two run methods afterwards turn the lists that are left into
 * movement actions.
 */
#include "match3/rules/refresh_logic.h"

#include <algorithm>

#include "match3/items/game_item.h"
#include "match3/core/item_type.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/board/move_game_item_action.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/board/view_bridge.h"

namespace Core {

// Both helpers take this object as their board and read it through getCell. They are given the
// parameter level because members are initialised in declaration order and level_ comes after
// them.
RefreshLogic::RefreshLogic(GameLogic* level)
    : matchLogic(std::make_unique<MatchLogic>(this, nullptr)),
      swapTipLogic(std::make_unique<SwapTipLogic>(this, level)),
      level_(level) {}

// Defined here because the header only declares SwapTipLogic, and unique_ptr needs the complete
// type to destroy it.
RefreshLogic::~RefreshLogic() = default;

int32_t RefreshLogic::indexOfPosition(int32_t row, int32_t col) const {
    // A column past the end would wrap into the next row: with 6 columns, (1,6) gives 12, which is
    // the index of (2,0). A row past the end is caught by the size test below.
    if (row < 0 || col < 0 || col >= indexCols_) return -1;
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(indexCols_) + static_cast<size_t>(col);
    return at < positionIndex_.size() ? positionIndex_[at] : -1;
}

// Returns the cell that supplies the piece, so its own row and col may differ from those asked
// for. If position 0 is (0,0) and refreshCells[0] is the cell at (2,3), getCell(0,0) returns the
// cell at (2,3). Positions outside the shuffle give the real cell.
GameCell* RefreshLogic::getCell(int32_t row, int32_t col) const {
    const int32_t i = indexOfPosition(row, col);
    if (i >= 0) return refreshCells[static_cast<size_t>(i)];
    return level_->getCell(row, col);
}

// Walks the match rectangle row by row and fills four parallel lists: entry i of oriCells,
// refreshCells, randCells and oriPositions_ starts out describing the same cell, which is the
// identity permutation. Shuffling reorders refreshCells alone.
void RefreshLogic::initDatas() {
    matchLogic->setMatchRect(level_->matchMinRow, level_->matchMaxRow, level_->matchMinCol, level_->matchMaxCol);
    swapTipLogic->setMatchRect(level_->matchMinRow, level_->matchMaxRow, level_->matchMinCol, level_->matchMaxCol);
    oriCells.clear();
    refreshCells.clear();
    randCells.clear();
    oriPositions_.clear();
    validColorItemDic.clear();
    indexCols_ = std::max(level_->cols, 0);
    positionIndex_.assign(static_cast<size_t>(std::max(level_->rows, 0)) * static_cast<size_t>(indexCols_), -1);

    for (int32_t row = level_->matchMinRow; row <= level_->matchMaxRow; ++row) {
        for (int32_t col = level_->matchMinCol; col <= level_->matchMaxCol; ++col) {
            GameCell* cell = level_->getCell(row, col);
            if (cell == nullptr || !cell->isUsed() || cell->isEmpty()) continue;
            GameItem* piece = cell->item();
            if (!piece->isOnTopInCellHasHitData()) continue;
            if (piece->itemType == ItemType::Color) {
                const size_t at = static_cast<size_t>(row) * static_cast<size_t>(indexCols_) + static_cast<size_t>(col);
                if (at < positionIndex_.size()) positionIndex_[at] = static_cast<int32_t>(oriCells.size());
                oriCells.push_back(cell);
                refreshCells.push_back(cell);
                randCells.push_back(Cell{row, col});
                oriPositions_.push_back(Cell{row, col});
            }
            const ColorType color = piece->color();
            if (color >= ColorType::Color1 && color <= ColorType::Color6) ++validColorItemDic[color];
        }
    }
}

bool RefreshLogic::isValidRefresh() const {
    return std::any_of(validColorItemDic.begin(), validColorItemDic.end(),
                       [](const auto& entry) { return entry.second >= 3; });
}

namespace {

// The exchanges of one shuffle: i with draws[n - 1 - i], for i from n - 1 down to 1.
template <class T>
void Exchange(T* list, size_t n, const int32_t* draws) {
    // With n of 4 and draws 1, 1, 0, the list A B C D becomes A D C B, then A C D B, then C A D B.
    // n must be at least 1, since n - 1 would wrap at 0.
    for (size_t i = n - 1; i >= 1; --i) std::swap(list[i], list[draws[n - 1 - i]]);
}

}  // namespace

void RefreshLogic::drawExchanges(size_t n) {
    // j in [0, i - 1] for i from the last entry down to 1: j never equals i,
    // so every piece leaves its cell, in one single cycle. One batch, the
    // same draws in the same order as one call each.
    draws_.resize(n - 1);
    level_->randDescending(static_cast<int32_t>(n - 1), draws_.data(), "RefreshLogic1");
}

void RefreshLogic::shuffle() {
    const size_t n = refreshCells.size();
    if (n >= 2) {
        drawExchanges(n);
        // Each call permutes the arrangement the last one left, not the original, so after two or
        // more calls a piece can be back at its starting cell.
        Exchange(refreshCells.data(), n, draws_.data());
    }
    randCells.assign(oriPositions_.begin(), oriPositions_.end());
}

bool RefreshLogic::prepareShapeGrid() {
    if (!matchLogic->needDelayMatch.empty()) return false;
    gridRow0_ = level_->matchMinRow;
    gridCol0_ = level_->matchMinCol;
    gridRows_ = level_->matchMaxRow - level_->matchMinRow + 1;
    // gridCols_ includes the two border columns but gridRows_ leaves out the border rows, hence
    // the + 2 in the size below. A 9 x 12 rectangle gives 9 and 14, so 11 * 14 = 154 entries.
    gridCols_ = level_->matchMaxCol - level_->matchMinCol + 3;
    if (gridRows_ <= 0 || gridCols_ <= 2) return false;
    shapeGrid_.assign(static_cast<size_t>(gridRows_ + 2) * static_cast<size_t>(gridCols_), ShapeCell{});
    // Right after initDatas the permutation is the identity: the virtual
    // board is the real one, and the match logic's own tests read it.
    for (int32_t row = gridRow0_; row <= level_->matchMaxRow; ++row) {
        for (int32_t col = gridCol0_; col <= level_->matchMaxCol; ++col) {
            GameCell* cell = getCell(row, col);
            if (cell == nullptr || cell->isEmpty()) continue;
            GameItem* piece = cell->item();
            if (piece->containStatus(GameItemStatus::FallStart | GameItemStatus::FallEnd)) return false;
            ShapeCell& view = shapeGrid_[gridIndex(row, col)];
            const ColorType color = piece->color();
            if (matchLogic->canTestAsCentre(cell)) view.centre = static_cast<int8_t>(color);
            if (matchLogic->getCanMatchCell(row, col, color) != nullptr) view.joins = static_cast<int8_t>(color);
        }
    }
    oriView_.resize(oriCells.size());
    shuffledAt_.resize(oriCells.size());
    order_.resize(oriCells.size());
    for (size_t i = 0; i < oriCells.size(); ++i) {
        shuffledAt_[i] = gridIndex(oriPositions_[i].row, oriPositions_[i].col);
        // The view is copied out because it travels with the piece from attempt to attempt, while
        // shuffledAt_ keeps naming the fixed place. Grid entries outside the shuffle are written
        // once above and stay valid throughout.
        oriView_[i] = shapeGrid_[shuffledAt_[i]];
        order_[i] = static_cast<int32_t>(i);
    }
    return true;
}

bool RefreshLogic::gridHasMatch() const {
    const ShapeCell* grid = shapeGrid_.data();
    const ptrdiff_t w = gridCols_;
    // The scan of hasMatch: the first centre with a fitting shape.
    for (int32_t r = 1; r <= gridRows_; ++r) {
        for (int32_t c = 1; c < gridCols_ - 1; ++c) {
            const ptrdiff_t p = r * w + c;
            const int8_t color = grid[p].centre;
            // Skipping these is also what ends the walks below: a colour above 0 cannot equal the
            // -1 in the border, whereas a centre of -1 would match it and run off the grid.
            if (color <= 0) continue;
            auto arm = [&](ptrdiff_t step) {
                int32_t n = 0;
                for (ptrdiff_t q = p + step; grid[q].joins == color; q += step) ++n;
                return n;
            };
            MatchArms arms;
            arms.l = arm(-1);
            arms.r = arm(1);
            arms.t = arm(-w);
            arms.b = arm(w);
            arms.lt = grid[p - w - 1].joins == color;
            arms.rt = grid[p - w + 1].joins == color;
            arms.lb = grid[p + w - 1].joins == color;
            arms.rb = grid[p + w + 1].joins == color;
            if (MatchConfigs::AnyFits(arms)) return true;
        }
    }
    return false;
}

bool RefreshLogic::searchOnGrid() {
    // The attempts shuffle() and matchLogic->hasMatch() would make, done on
    // the oriCells indices; refreshCells follows where it is read.
    const size_t n = order_.size();
    ShapeCell* grid = shapeGrid_.data();
    auto follow = [this]() {
        for (size_t i = 0; i < order_.size(); ++i) refreshCells[i] = oriCells[static_cast<size_t>(order_[i])];
        randCells.assign(oriPositions_.begin(), oriPositions_.end());
    };
    int32_t* order = order_.data();
    const ShapeCell* view = oriView_.data();
    const size_t* at = shuffledAt_.data();
    for (int32_t attempt = 0; attempt < MaxShuffleTimes; ++attempt) {
        if (n >= 2) {
            drawExchanges(n);
            // Exchange, as shuffle() does; position i is final once exchanged.
            for (size_t i = n - 1; i >= 1; --i) {
                const size_t j = static_cast<size_t>(draws_[n - 1 - i]);
                const int32_t moved = order[j];
                order[j] = order[i];
                order[i] = moved;
                grid[at[i]] = view[moved];
            }
        }
        if (n >= 1) grid[at[0]] = view[order[0]];
        if (gridHasMatch()) continue;
        // hasSwapTip reads refreshCells through getCell, so the list must catch up first. Attempts
        // dropped above for a ready match are spared that cost.
        follow();
        if (swapTipLogic->hasSwapTip() && emptyCellIsValid()) return true;
    }
    follow();
    return false;
}

bool RefreshLogic::emptyCellIsValid() const {
    // Only cells with pieces take part, so no shuffled position is empty.
    return std::none_of(refreshCells.begin(), refreshCells.end(), [](const GameCell* c) { return c->isEmpty(); });
}

bool RefreshLogic::itemIsNotEmptyAndCanNotSwap(const GameCell* cell) {
    return cell != nullptr && !cell->isEmpty() && cell->item()->isForbidSwap();
}

// needAni is only ever set to true here, so the caller passes it in as false. It then comes back
// true only for an accepted permutation; a true result with needAni still false means the pieces
// got new colours instead.
bool RefreshLogic::forceRefresh(bool& needAni) {
    initDatas();
    if (oriCells.empty()) return false;
    if (isValidRefresh()) {
        // On a settled board the shape test reads a grid of the pieces' colours.
        if (prepareShapeGrid()) {
            if (searchOnGrid()) {
                needAni = true;
                return true;
            }
        } else {
            for (int32_t attempt = 0; attempt < MaxShuffleTimes; ++attempt) {
                shuffle();
                // Both tests only read the virtual board; the cheaper rejection goes first.
                if (!matchLogic->hasMatch() && swapTipLogic->hasSwapTip() && emptyCellIsValid()) {
                    needAni = true;
                    return true;
                }
            }
        }
    }
    // Clear the virtual board before the colours are regenerated on the real one.
    positionIndex_.assign(positionIndex_.size(), -1);
    // refreshCells still holds the last rejected permutation at this point, if one was tried, so
    // the movement actions belong to a refresh that set needAni.
    return level_->dataInitLogic->refreshGameItems();
}

bool RefreshLogic::refresh(bool& needAni) {
    const bool done = forceRefresh(needAni);
    if (done && needAni) {
        ViewBridge::RefreshViewCommandPlay();
        ViewBridge::PlayCommandSoundEffect(200033);
    }
    return done;
}

void RefreshLogic::runRefreshActions() {
    BaseState* state = level_->runActionRunner;
    const int32_t duration = GameLogic::TimeToMsTime(GameConfig::RefreshItemDuration);
    for (GameCell* from : oriCells) {
        auto it = std::find(refreshCells.begin(), refreshCells.end(), from);
        if (it == refreshCells.end() || from->isEmpty()) continue;
        // The list index of a source cell gives its piece's destination. With oriCells A B C and
        // refreshCells C A B, cell A is found at index 1, so its piece goes to randCells[1], the
        // place of B.
        const Cell to = randCells[static_cast<size_t>(it - refreshCells.begin())];
        state->addAction(RefreshItemGameAction::getAction(state, to.row, to.col, from->item(), duration));
    }
}

void RefreshLogic::runFanRefreshActions() {
    BaseState* state = level_->runActionRunner;
    for (GameCell* from : oriCells) {
        auto it = std::find(refreshCells.begin(), refreshCells.end(), from);
        if (it == refreshCells.end() || from->isEmpty()) continue;
        const Cell to = randCells[static_cast<size_t>(it - refreshCells.begin())];
        state->addAction(FanRefreshItemGameAction::getAction(state, to.row, to.col, from->item()));
    }
}

}  // namespace Core
