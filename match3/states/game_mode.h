#pragma once
// The level's mode: its move count and booster state. Goals, targets and the
// rest of the move rules come with the move state machine; this holds what the
// level engine reads.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/board/level_mode.h"
#include "match3/core/level_event.h"
#include "match3/states/game_states.h"
#include "match3/core/tool_vo.h"

namespace Core {

class GameLogic;
class Item;
class ToolLogic;

struct StepMode {
    int32_t steps = 0;       // moves the level gives
    int32_t useStepNum = 0;  // moves used so far
    int32_t leftStep() const { return steps - useStepNum; }
};

class GameMode : public ILevelMode {
public:
    GameMode(GameLogic* level, std::vector<ToolVo> tools);
    ~GameMode() override;
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // Drops the mode's event handlers; the level's tear-down calls it.
    void Release();

    StepMode stepMode;
    std::unique_ptr<ToolState> toolState = std::make_unique<ToolState>();
    PostSuccessState* postSuccessState = nullptr;
    std::vector<ToolVo> tools;
    int32_t failCount = 0;
    bool isGameOver = false;
    // The level's goals, from the record.
    std::vector<Target> targets;
    const std::vector<Target>& getCurrTargets() const override { return targets; }
    // Every goal is met.
    bool isSuccess() const override;
    // The item, or the item it holds, counts toward a current goal.
    bool isTargetItem(const Item* item) const override;
    int32_t usedSteps() const override { return stepMode.useStepNum; }
    int32_t leftSteps() const override { return stepMode.leftStep(); }
    bool toolHoldsSwap() const override { return toolState && toolState->startPauseTag; }
    std::unique_ptr<ToolLogic> toolLogic;

private:
    GameLogic* level_;
    LevelEvent<>::Token useStepToken_ = 0;
    LevelEvent<>::Token refreshToken_ = 0;
};

}  // namespace Core
