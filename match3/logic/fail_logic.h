#pragma once
// Reactions to the level's end states: a lost attempt is counted and shown;
// a won level moves on into the end-of-level bonus two frames later.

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

class PostSuccessLogic {
public:
    PostSuccessLogic(GameLogic* level, GameMode* gameMode);
    ~PostSuccessLogic();
    PostSuccessLogic(const PostSuccessLogic&) = delete;
    PostSuccessLogic& operator=(const PostSuccessLogic&) = delete;
    void onSuccessStateEnter(BaseState* state);

private:
    GameLogic* level_;
    GameMode* gameMode_;
    int32_t token_ = 0;
};

}  // namespace Core
