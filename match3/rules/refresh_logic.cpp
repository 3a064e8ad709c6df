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

RefreshLogic::RefreshLogic(GameLogic* level)
    : matchLogic(std::make_unique<MatchLogic>(this, nullptr)),
      swapTipLogic(std::make_unique<SwapTipLogic>(this, level)),
      level_(level) {}

RefreshLogic::~RefreshLogic() = default;

int32_t RefreshLogic::indexOfPosition(int32_t row, int32_t col) const {
    if (row < 0 || col < 0 || col >= indexCols_) return -1;
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(indexCols_) + static_cast<size_t>(col);
    return at < positionIndex_.size() ? positionIndex_[at] : -1;
}

GameCell* RefreshLogic::getCell(int32_t row, int32_t col) const {
    const int32_t i = indexOfPosition(row, col);
    if (i >= 0) return refreshCells[static_cast<size_t>(i)];
    return level_->getCell(row, col);
}

void RefreshLogic::initDatas() {
    matchLogic->setMatchRect(level_->matchMinRow, level_->matchMaxRow, level_->matchMinCol, level_->matchMaxCol);
    swapTipLogic->setMatchRect(level_->matchMinRow, level_->matchMaxRow, level_->matchMinCol, level_->matchMaxCol);
    oriCells.clear();
    refreshCells.clear();
    randCells.clear();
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

void RefreshLogic::shuffle() {
    scratch_ = refreshCells;
    // j never equals i: every piece leaves its cell, in one single cycle.
    for (int32_t i = static_cast<int32_t>(scratch_.size()) - 1; i >= 1; --i) {
        const int32_t j = level_->rand(0, i - 1, "RefreshLogic1");
        std::swap(scratch_[static_cast<size_t>(i)], scratch_[static_cast<size_t>(j)]);
    }
    for (size_t i = 0; i < randCells.size(); ++i) randCells[i] = Cell{oriCells[i]->row, oriCells[i]->col};
    refreshCells.swap(scratch_);
}

bool RefreshLogic::emptyCellIsValid() const {
    // Only cells with pieces take part, so no shuffled position is empty.
    return std::none_of(refreshCells.begin(), refreshCells.end(), [](const GameCell* c) { return c->isEmpty(); });
}

bool RefreshLogic::itemIsNotEmptyAndCanNotSwap(const GameCell* cell) {
    return cell != nullptr && !cell->isEmpty() && cell->item()->isForbidSwap();
}

bool RefreshLogic::forceRefresh(bool& needAni) {
    initDatas();
    if (oriCells.empty()) return false;
    if (isValidRefresh()) {
        for (int32_t attempt = 0; attempt < MaxShuffleTimes; ++attempt) {
            shuffle();
            // Both tests only read the virtual board; the cheaper rejection goes first.
            if (!matchLogic->hasMatch() && swapTipLogic->hasSwapTip() && emptyCellIsValid()) {
                needAni = true;
                return true;
            }
        }
    }
    // Clear the virtual board before the colours are regenerated on the real one.
    positionIndex_.assign(positionIndex_.size(), -1);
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
