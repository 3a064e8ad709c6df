#pragma once
// Counts and shows a lost attempt when the level enters its fail state.

#include <cstdint>

namespace Core {

class BaseState;
class GameLogic;
class GameMode;

class FailLogic {
public:
    FailLogic(GameLogic* level, GameMode* gameMode);
    ~FailLogic();
    FailLogic(const FailLogic&) = delete;
    FailLogic& operator=(const FailLogic&) = delete;
    void OnFailStateEnter(BaseState* state);

private:
    GameLogic* level_;
    GameMode* gameMode_;
    int32_t token_ = 0;
};


}  // namespace Core
