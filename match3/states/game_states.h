#pragma once
// The move states that own the board's timed actions, and the machine that
// says which one is current. Their move rules (swap, fall-and-match, stable
// phase, refresh, success, fail, tools) build on these shells.

#include "match3/states/base_state.h"

namespace Core {

class FallMatchState : public BaseState {
public:
    FallMatchState() : BaseState(StateName::FallMatchState) {}
};

class RunActionState : public BaseState {
public:
    RunActionState() : BaseState(StateName::RunActionState) {}
};

class StableState : public BaseState {
public:
    StableState() : BaseState(StateName::StableState) {}
};

class SwapState : public BaseState {
public:
    SwapState() : BaseState(StateName::SwapState) {}
    // Allows the next failed swap to be played; set at creation.
    bool canSwap = true;
};

class SuccessState : public BaseState {
public:
    SuccessState() : BaseState(StateName::SuccessState) {}
};

class PostSuccessState : public BaseState {
public:
    PostSuccessState() : BaseState(StateName::PostSuccessState) {}
};

class StateMachine {
public:
    BaseState* currentState() const { return current_; }
    void setCurrentState(BaseState* state) { current_ = state; }
    bool isSuccessState() const { return current_ != nullptr && current_->stateName == StateName::SuccessState; }

private:
    BaseState* current_ = nullptr;
};

}  // namespace Core
