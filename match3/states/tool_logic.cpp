/*
 * Gates the tools and passes them to the mode's tool state, which it reaches by queueing work
 * there and switching the level's state machine. It listens to state entries for as long as it
 * lives: entering the swap state with boosters queued leads on to the tool state.
 */
#include "match3/states/tool_logic.h"

#include "match3/board/game_logic.h"
#include "match3/states/game_mode.h"

namespace Core {

ToolLogic::ToolLogic(GameLogic* level, GameMode* mode) : gameMode(mode), level_(level) {
    token_ = level_->gameEvents.onStateEnter.add([this](BaseState* s) { OnSwapStateEnter(s); });
}

ToolLogic::~ToolLogic() { level_->gameEvents.onStateEnter.remove(token_); }

bool ToolLogic::isCanUseTool() const {
    ToolState* tool = gameMode->toolState.get();
    BaseState* current = level_->fsm.currentState();
    // While a view is still counted and a tool is in use, only the tool state itself may take
    // another.
    if (level_->ViewCount.load(std::memory_order_acquire) >= 1 && current != tool && tool->isToolUse) return false;
    if (current != nullptr && current == level_->swapState && !current->hasPendingAction()) return true;
    if (current != nullptr && current == tool && !tool->hasPendingAction() && !tool->needEnterFallMatchState) {
        return true;
    }
    return false;
}

void ToolLogic::take(ToolType type) {
    ToolState* tool = gameMode->toolState.get();
    tool->cancleTool();
    tool->useTool(type);
}

void ToolLogic::plusFive(int32_t from, const std::vector<int32_t>& extraTools, int32_t step) {
    level_->operLog.onFailBack(step, &extraTools, from);
    ToolState* tool = gameMode->toolState.get();
    tool->addTool(static_cast<int32_t>(ToolType::PlusFive), RowCol{-1, -1}, step);
    for (int32_t kind : extraTools) {
        // The moves are already queued by the call above, so PlusFive entries are skipped.
        if (kind != static_cast<int32_t>(ToolType::PlusFive)) tool->addTool(kind);
    }
    gameMode->isGameOver = false;
    level_->fsm.setCurrentState(tool);
}

void ToolLogic::OnSwapStateEnter(BaseState* state) {
    ToolState* tool = gameMode->toolState.get();
    if (tool == nullptr) return;
    if (state != nullptr && state == level_->swapState && tool->isNeedEnterToolState()) {
        GameLogic* level = level_;
        // The switch waits one frame instead of changing the state inside its own enter event.
        level_->swapState->delay(GameLogic::OriFrameToTime(1), [level, tool]() { level->fsm.setCurrentState(tool); });
    }
    tool->changeToSuperPinwheel();
}

}  // namespace Core
