#pragma once
// The move states that own the board's timed actions, and the machine that
// says which one is current. Their move rules (swap, fall-and-match, stable
// phase, refresh, success, fail, tools) build on these shells.

#include <memory>

#include "match3/board/state_machine.h"
#include "match3/core/base_state.h"

namespace Core {

class GameCell;
class GameItem;
class SelectCellLogic;
class SwapTouchLogic;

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
    // The first board settles in the fall-and-match state.
    void updateLogic() override;

private:
    int32_t framesSeen_ = 0;
};

class FallMatchState : public BaseState {
public:
    FallMatchState() : BaseState(StateName::FallMatchState) {}
    // A fall step; while any timed action runs nothing more; else a match
    // scan, and with no action and no match the move settles.
    void updateLogic() override;
    void updateFall();
    bool updateMatch();
};

class RunActionState : public BaseState {
public:
    RunActionState() : BaseState(StateName::RunActionState) {}
    // Back to the fall-and-match state once its moves have ended.
    void updateLogic() override;
};

class RefreshState : public BaseState {
public:
    RefreshState() : BaseState(StateName::RefreshState) {}
    // With no move left: the reshuffle, or the fail state when none is found.
    void updateLogic() override;
};

class StableState : public BaseState {
public:
    StableState() : BaseState(StateName::StableState) {}
};

class SwapState : public WaitingState {
public:
    SwapState();
    ~SwapState() override;
    bool canTouch() const override { return true; }
    // Counts the level's swap-state entries, starts the move's cascade count
    // and sends the move list to the view.
    void enter() override;
    void leave() override;
    void touchCells(const std::vector<RowCol>& rowCols) override;
    void touchCellStart(RowCol rowCol) override;
    void touchCellEnd(RowCol rowCol) override;

    void handleSwapCells(GameCell* cell1, GameCell* cell2);
    void handlePossibleMatch(GameCell* cell1, GameCell* cell2);
    void handleDoubleClick(GameCell* cell);
    void handleOtherEffectAndEmptyCell(GameCell* cell1, GameCell* cell2, GameItem* effect);
    bool handlePossibleMatchWithEmptyCell(GameCell* cell1, GameCell* cell2);
    void swapFail(GameCell* cell1, GameCell* cell2);
    void swapFailByBorder() {}
    void moveToBoundary(GameCell* cell, int32_t row, int32_t col);

    // Allows the next failed swap to be played; set at creation.
    bool canSwap = true;
    GameCell* swapCell1 = nullptr;
    GameCell* swapCell2 = nullptr;
    std::unique_ptr<SwapTouchLogic> swapTouchLogic;
    std::unique_ptr<SelectCellLogic> selectCellLogic;

    // Frames between a swap request and the swap itself.
    static constexpr int32_t SwapDelayFrames = 8;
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

    // A booster waiting to be placed: kind, cell and moves.
    struct PendingTool {
        int32_t type = 0;
        int32_t row = -1;
        int32_t col = -1;
        int32_t step = 0;
    };
    std::vector<PendingTool> pendingTools;
    bool pauseToolLogic = false;
    bool superPinwheelChanged = false;

    bool canTouch() const override { return true; }
    // Selects a tool, or cancels it when chosen again (back to the swap state).
    void useTool(int32_t toolType);
    void cancleTool();
    void addTool(int32_t type, int32_t row, int32_t col, int32_t step);
    void addTool(int32_t type) { addTool(type, -1, -1, 0); }
    bool isNeedEnterToolState() const { return !pauseToolLogic && !pendingTools.empty(); }
    void changeToSuperPinwheel();
    void enter() override;
    // Back to the swap state when no tool is in hand.
    void updateLogic() override;
};

}  // namespace Core
