/*
 * Keeps one shared mark view and moves it from cell to cell, creating another when none is held or
 * the held one was removed. Stop hides the mark but keeps the pointer, so the next Play can reuse
 * it.
 */
#include "match3/view/game_item_select_view.h"

#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

void GameItemSelectView::Play(int32_t row, int32_t col) {
    int32_t lod = 0;
    if (selectView == nullptr || selectView->isRemoved)
        selectView = NewViewManager::CreateEffectViewByEngineViewId(static_cast<EngineViewId>(SelectViewId), row, col, lod);
    if (selectView == nullptr) return;
    const Point p = NewViewManager::CellPoint(row, col);
    selectView->setPosition(p.x, p.y);
    selectView->setOpacity(1);
    // Showing needs a count below 0 and hiding needs exactly 0, so a mark already at 0 gets no
    // second setActive(true).
    if (selectView->hiddenCount < 0) selectView->setActive(true);
    selectView->RePlay();
}

void GameItemSelectView::Stop() {
    if (selectView != nullptr && selectView->hiddenCount == 0) selectView->setActive(false);
}

}  // namespace Core
