#pragma once
// The level's move state machine: the current state, its entry and exit
// (announced to the view and the level's events) and the touch forwarding.
// The states themselves belong to the layers above the board.

#include <vector>

#include "match3/core/base_state.h"
#include "match3/core/row_col.h"

namespace Core {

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
    BaseState* current_ = nullptr;
};

}  // namespace Core
