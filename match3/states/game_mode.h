#pragma once
// The level's mode: its move count and booster state. Goals, targets and the
// rest of the move rules come with the move state machine; this holds what the
// level engine reads.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/logic/level_event.h"
#include "match3/states/game_states.h"
#include "match3/states/tool_vo.h"

namespace Core {

class GameLogic;

struct StepMode {
    int32_t steps = 0;       // moves the level gives
    int32_t useStepNum = 0;  // moves used so far
    int32_t leftStep() const { return steps - useStepNum; }
};

class GameMode {
public:
    GameMode(GameLogic* level, std::vector<ToolVo> tools);
    ~GameMode();
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // Drops the mode's event handlers; the level's tear-down calls it.
    void Release();

    StepMode stepMode;
    std::unique_ptr<ToolState> toolState = std::make_unique<ToolState>();
    PostSuccessState* postSuccessState = nullptr;
    std::vector<ToolVo> tools;
    int32_t failCount = 0;

private:
    GameLogic* level_;
    LevelEvent<>::Token useStepToken_ = 0;
};

}  // namespace Core
