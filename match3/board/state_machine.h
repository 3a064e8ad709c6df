#pragma once
// The level's move state machine: the current state, its entry and exit
// (announced to the view and the level's events) and the touch forwarding.
// The states themselves belong to the layers above the board.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "match3/core/base_state.h"
#include "match3/core/row_col.h"

namespace Core {

class StateMachine {
public:
    StateMachine();

    BaseState* currentState() const { return current_; }
    StateName stateName = StateName::BaseState;
    // Leaves the current state and enters the given one; the same state is
    // ignored, a switch from inside an enter or leave throws.
    void setCurrentState(BaseState* state);
    // Enters the init state.
    void start(BaseState* initState) { setCurrentState(initState); }
    void toInitState();
    void toFallMatch();
    void toStable();
    void toRefresh();
    void toSwap();
    void toSuccess();
    void toFail();
    // Bonus time, not the success state itself.
    bool isSuccessState() const;
    bool isFailState() const;
    bool isSwapState() const;
    bool isStableState() const;
    bool isToolState() const;
    int32_t IsStateLock() const { return isStateLock_; }
    // The level's one object per state name, as the level builds them.
    void registerState(BaseState* state) {
        if (state != nullptr) named_[static_cast<std::size_t>(state->stateName)] = state;
    }
    BaseState* stateByName(StateName name) const { return named_[static_cast<std::size_t>(name)]; }
    bool canTouch() const { return current_ != nullptr && current_->canTouch(); }
    void touchCells(const std::vector<RowCol>& rowCols) {
        if (canTouch()) current_->touchCells(rowCols);
    }
    void touchCellStart(RowCol rowCol) {
        if (canTouch()) current_->touchCellStart(rowCol);
    }
    void touchCellEnd(RowCol rowCol) {
        if (canTouch()) current_->touchCellEnd(rowCol);
    }
    void updateAction() {
        if (current_ != nullptr) current_->updateAction();
    }
    void updateLogic() {
        if (current_ != nullptr) current_->updateLogic();
    }

private:
    // Identity, not the name: the view's runner carries names of its own.
    bool is(StateName name) const { return current_ != nullptr && current_ == stateByName(name); }
    BaseState* current_ = nullptr;
    std::array<BaseState*, 12> named_{};
    int32_t isStateLock_ = 0;
};

}  // namespace Core
