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
class Item;
class ToolLogic;

// One goal: what it counts and how many of it.
struct Target {
    int32_t id = 0;
    int32_t needNum = 0;
    int32_t hasNum = 0;
    // Reached its needed count; the bonus coin goal (49) never completes.
    bool isComplete() const { return id != 49 && hasNum >= needNum; }
    // Still needed; for goal 49 the collected count.
    int32_t remain() const { return id == 49 ? hasNum : needNum - hasNum; }
};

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
    bool isGameOver = false;
    // The level's goals, from the record.
    std::vector<Target> targets;
    const std::vector<Target>& getCurrTargets() const { return targets; }
    // Every goal is met.
    bool isSuccess() const;
    // The item, or the item it holds, counts toward a current goal.
    bool isTargetItem(const Item* item) const;
    std::unique_ptr<ToolLogic> toolLogic;

private:
    GameLogic* level_;
    LevelEvent<>::Token useStepToken_ = 0;
    LevelEvent<>::Token refreshToken_ = 0;
};

}  // namespace Core
