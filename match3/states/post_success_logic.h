#pragma once
// Moves a won level on into the end-of-level bonus, two frames after it
// enters its success state.

#include <cstdint>

namespace Core {

class BaseState;
class GameLogic;
class GameMode;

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
