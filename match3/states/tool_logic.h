#pragma once
// Entry point of the in-level tools (hammer, rake, glove, cleaner) and of the
// continue after a failed level; the tool state does the board work.

#include <cstdint>
#include <vector>

#include "match3/bus/message_structs.h"

namespace Core {

class BaseState;
class GameLogic;
class GameMode;

class ToolLogic {
public:
    ToolLogic(GameLogic* level, GameMode* gameMode);
    ~ToolLogic();
    ToolLogic(const ToolLogic&) = delete;
    ToolLogic& operator=(const ToolLogic&) = delete;

    bool isCanUseTool() const;
    void useHammer() { take(ToolType::Hammer); }
    void useRake() { take(ToolType::Rake); }
    void useGlove() { take(ToolType::Glove); }
    void useCleaner() { take(ToolType::Cleaner); }
    // Continue after a failure: the moves, then every extra tool but plus-five ones.
    void plusFive(int32_t from, const std::vector<int32_t>& extraTools, int32_t step);
    void OnSwapStateEnter(BaseState* state);

    GameMode* gameMode;

private:
    void take(ToolType type);
    GameLogic* level_;
    int32_t token_ = 0;
};

}  // namespace Core
