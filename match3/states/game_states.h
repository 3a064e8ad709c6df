#pragma once
// The move states that own the board's timed actions, and the machine that
// says which one is current. Their move rules (swap, fall-and-match, stable
// phase, refresh, success, fail, tools) build on these shells.

#include "match3/states/base_state.h"

namespace Core {

// The states that wait for the player add logic time only while they or the
// level's logic runner have timed actions.
class WaitingState : public BaseState {
public:
    explicit WaitingState(StateName name) : BaseState(name) {}
    bool isNeedAddTime() const override;
};

class InitState : public BaseState {
public:
    InitState() : BaseState(StateName::InitState) {}
};

class FallMatchState : public BaseState {
public:
    FallMatchState() : BaseState(StateName::FallMatchState) {}
};

class RunActionState : public BaseState {
public:
    RunActionState() : BaseState(StateName::RunActionState) {}
};

class RefreshState : public BaseState {
public:
    RefreshState() : BaseState(StateName::RefreshState) {}
};

class StableState : public BaseState {
public:
    StableState() : BaseState(StateName::StableState) {}
};

class SwapState : public WaitingState {
public:
    SwapState() : WaitingState(StateName::SwapState) {}
    bool canTouch() const override { return true; }
    // Counts the level's swap-state entries.
    void enter() override;
    // Allows the next failed swap to be played; set at creation.
    bool canSwap = true;
};

class SuccessState : public WaitingState {
public:
    SuccessState() : WaitingState(StateName::SuccessState) {}
};

class FailState : public WaitingState {
public:
    FailState() : WaitingState(StateName::FailState) {}
};

class PostSuccessState : public WaitingState {
public:
    PostSuccessState() : WaitingState(StateName::PostSuccessState) {}
};

// The booster state: while it waits in its start pause the board is not idle.
class ToolState : public BaseState {
public:
    ToolState() : BaseState(StateName::ToolState) {}
    bool startPauseTag = false;
    bool isToolUse = false;
    bool needEnterFallMatchState = false;
    int32_t currToolType = 0;
};

class StateMachine {
public:
    BaseState* currentState() const { return current_; }
    // Leaves the current state and enters the given one.
    void setCurrentState(BaseState* state);
    // Enters the init state.
    void start(BaseState* initState) { setCurrentState(initState); }
    bool isSuccessState() const { return current_ != nullptr && current_->stateName == StateName::SuccessState; }
    bool isSwapState() const { return current_ != nullptr && current_->stateName == StateName::SwapState; }
    bool isToolState() const { return current_ != nullptr && current_->stateName == StateName::ToolState; }
    bool canTouch() const { return current_ != nullptr && current_->canTouch(); }
    void touchCells(const std::vector<RowCol>& rowCols) {
        if (canTouch()) current_->touchCells(rowCols);
    }
    void updateAction() {
        if (current_ != nullptr) current_->updateAction();
    }
    void updateLogic() {
        if (current_ != nullptr) current_->updateLogic();
    }

private:
    BaseState* current_ = nullptr;
};

}  // namespace Core
