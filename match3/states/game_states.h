#pragma once
// The level's move states: from the first fall through swaps, the stable
// phase, refreshes and boosters to success or failure. The machine that says
// which one is current is the board's StateMachine.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match3/board/reused_records.h"
#include "match3/board/state_machine.h"
#include "match3/bus/message_structs.h"
#include "match3/core/base_state.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
#include "match3/core/match_config.h"
#include "match3/core/swap_tip.h"
#include "match3/core/tool_vo.h"

namespace Core {

class GameCell;
class GameItem;
class GameLogic;
class GameMode;
class SelectCellLogic;
class SetSwapTipsShareData;
class SwapLogicExt;
class SwapLogicExtParam;
class SwapTouchLogic;
class StableHandler;

using StateFun = std::function<void()>;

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
    void updateLogic() override;
    bool isInited = false;
};

class FallMatchState : public BaseState {
public:
    FallMatchState() : BaseState(StateName::FallMatchState) {}
    // A fall step; while any timed action runs nothing more; else a match
    // scan, and with no action and no match the move settles.
    void updateLogic() override;
    void leave() override;
    void updateFall();
    bool updateMatch();
    bool hasFallAction() const;
};

class RunActionState : public BaseState {
public:
    RunActionState() : BaseState(StateName::RunActionState) {}
    // Hands next over and switches here; a second one before the first ran throws.
    void toRunAction(StateFun next);
    // Steps the list; once it is empty the stored next state follows.
    void updateAction() override;
    StateFun toNextStateFunc;
    void updateLogic() override;
};

class RefreshState : public BaseState {
public:
    RefreshState() : BaseState(StateName::RefreshState) {}
    void enter() override;
    // With no move left: the reshuffle, or the fail state when none is found.
    void updateLogic() override;
    bool needAni = false;
    bool hasSwapTip = false;
};

// The between-moves phase: stable handlers by run index, then the queue of
// once-per-move items (DataBuffStreamsManager).
class StableState : public BaseState {
public:
    StableState();
    ~StableState() override;
    void enter() override;
    void updateLogic() override;
    // Registers the handler kind the item type needs, once.
    void addStableHandleByItemType(ItemType type);
    void addStableHandle(std::unique_ptr<StableHandler> handler);
    void initHasRunMap();
    bool needEnter();
    void runStableHandle();
    // Leaving the swap state: every handler and the queue may act again.
    void refreshHandler();
    // After a tool: every handler but the rising ones may act again.
    void refreshHandlerOnToolState();
    void setCanToFallMatch(bool value) { canToFallMatch = value; }

    int32_t stableIndex = 0;
    std::vector<std::unique_ptr<StableHandler>> stableHandlers;
    std::vector<bool> hasRunMap;
    std::vector<std::string> stableHandlersStringList;
    bool canToFallMatch = false;
    bool runStableHandleEnd = false;

private:
    int32_t useStepToken_ = 0;
};

class SwapState : public WaitingState {
public:
    SwapState();
    ~SwapState() override;
    bool canTouch() const override;
    // Tap-to-fire is suspended while the count is above 0.
    void pauseDoubleClickLogic();
    void resumeDoubleClickLogic();
    int32_t isPauseDoubleClickLogicCount = 0;
    // Counts the level's swap-state entries, starts the move's cascade count
    // and sends the move list to the view.
    void enter() override;
    void leave() override;
    void touchCells(const std::vector<RowCol>& rowCols) override;
    void touchCellStart(RowCol rowCol) override;
    void touchCellEnd(RowCol rowCol) override;

    void handleSwapCells(GameCell* cell1, GameCell* cell2);
    // Chooses the handler by the matches each side of the swap would make.
    void handlePossibleMatch(GameCell* cell1, GameCell* cell2);
    // One side matches, no special: the swap hooks learn which side.
    void handleOneMatch(GameCell* cell1, GameCell* cell2, MatchType m1, MatchType m2);
    void handleTwoMatch(GameCell* cell1, GameCell* cell2);
    // One side matches and a special moved: the match resolves around the
    // special's cell, then the special fires by the swap.
    void handleEffectAndMatch(GameCell* cell1, GameCell* cell2);
    // No side matches: only a pair that fires by a swap is a move.
    void handleNoneMatch(GameCell* cell1, GameCell* cell2);
    void handleDoubleClick(GameCell* cell);
    void handleOtherEffectAndEmptyCell(GameCell* cell1, GameCell* cell2, GameItem* effect);
    bool handlePossibleMatchWithEmptyCell(GameCell* cell1, GameCell* cell2);
    void swapFail(GameCell* cell1, GameCell* cell2);
    void swapFailByBorder() {}
    void moveToBoundary(GameCell* cell, int32_t row, int32_t col);

    // The move list made on entering, for a player that chooses within this
    // move; null once the state is left, or when a designated move narrowed it.
    const std::vector<SwapTip>* tipsOfThisMove() const { return tipsOfThisMove_.get(); }
    std::shared_ptr<const std::vector<SwapTip>> tipsOfThisMove_;
    // Move-list records kept for the next moves: one the view has let go of is
    // filled again, its tips' arrays reused.
    ReusedRecords<SetSwapTipsShareData> tipsRecords_;

    // Allows the next failed swap to be played; set at creation, off from a
    // swap back until 16 frames later.
    bool canSwap = true;
    // The pair of the last swap back.
    GameCell* onSwapCell1 = nullptr;
    GameCell* onSwapCell2 = nullptr;
    GameCell* swapCell1 = nullptr;
    GameCell* swapCell2 = nullptr;
    std::unique_ptr<SwapTouchLogic> swapTouchLogic;
    std::unique_ptr<SelectCellLogic> selectCellLogic;

    // Frames between a swap request and the swap itself.
    static constexpr int32_t SwapDelayFrames = 8;

private:
    // Counts an accepted move: the swap hooks before it, the move, the view's swap.
    std::shared_ptr<SwapLogicExt> countMove(GameCell* cell1, GameCell* cell2, const SwapLogicExtParam* params);
    // A counted swap whose completion resolves the match over the two cells.
    void swapAndMatch(GameCell* cell1, GameCell* cell2, const SwapLogicExtParam* params);
    static void sendTopItemTypes(GameLogic* level);
    static void sendGuideItem(GameLogic* level);
};

class SuccessState : public WaitingState {
public:
    SuccessState() : WaitingState(StateName::SuccessState) {}
    void enter() override;
};

class FailState : public WaitingState {
public:
    FailState() : WaitingState(StateName::FailState) {}
    void enter() override;
};

// Bonus time: moves left become specials, which are fired; each earns a coin.
class PostSuccessState : public BaseState {
public:
    PostSuccessState() : BaseState(StateName::PostSuccessState) {}
    void enter() override;
    void updateLogic() override;
    bool hasAction() const override;
    bool isNeedAddTime() const override;
    // The host has shown the success.
    void startBonusLogic();
    void DestroyGenCoin(GameItem* gameItem);
    static int32_t CalcCoinNum(ItemType itemType);

    StateFun updateLogicAction;
    bool execed_destroyAllEffectItems = false;
    bool execed_skipTargetFinishView = false;
    bool execed_genStepEffectItems = false;
    bool execed_destroyFiveItems = false;

private:
    bool settledStep();
    void skipTargetFinishView();
    void genStepEffectItems();
    void genEffectItemLogic();
    void destroyFiveItems();
    void destroyAllEffectItems();
    void hitAllEffectItem();
    void endBonus();
    std::vector<GameCell*> hittableEffectCells() const;
};

class BattlePassToolLogic;

// Boosters outside a swap: start boosters placed on plain pieces, the
// continue's moves, the super pinwheel, the counted pause and the in-level tools.
class ToolState : public BaseState {
public:
    ToolState();
    ~ToolState() override;
    // The level's booster charger, when the booster was taken.
    std::unique_ptr<BattlePassToolLogic> battlePassToolLogic;
    // The level and mode the state serves; set by the game mode.
    GameLogic* level = nullptr;
    GameMode* gameMode = nullptr;

    std::vector<ToolVo> toolList;
    std::vector<ToolVo> activityToolList;
    std::vector<GameCell*> canGenEffectCells;
    bool isLocked = false;
    bool needEnterFallMatchState = false;
    std::string handleToolsString;
    std::map<ItemType, std::vector<ItemType>> toolControlDic{{ItemType::Five, {ItemType::Five}}};
    bool needChangeSuperFive = false;
    bool startPauseTag = true;
    int32_t isPauseToolLogicCount = 1;
    std::vector<int32_t> pauseFrom{0};
    ToolType currToolType = ToolType::None;
    bool isToolUse = false;
    static constexpr const char* jewelryStreakEvent = "JewelryStreakEvent";

    bool isPauseToolLogic() const { return isPauseToolLogicCount > 0; }
    int32_t IsPauseToolLogicCount() const { return isPauseToolLogicCount; }
    std::string GetPauseFromStr() const;
    const std::vector<ToolVo>& ToolList() const { return toolList; }
    const std::vector<ToolVo>& ActivityToolList() const { return activityToolList; }

    // Start boosters.
    void addTool(int32_t type, RowCol rowCol, int32_t step);
    void addTool(int32_t type) { addTool(type, RowCol{-1, -1}, 5); }
    void plusFive(int32_t step);
    void addSuperBoosterTool();
    void sortTool();
    bool isNeedEnterToolState();
    bool isExistValidItem();
    std::vector<GameCell*> getCanGenEffectCells() const;
    // The same written over out, which keeps its storage.
    void getCanGenEffectCells(std::vector<GameCell*>& out) const;
    void changeToSuperPinwheel();
    std::string getHandleToolsString() const;
    static bool isActivityTool(int32_t type) { return type >= 201 && type <= 207; }
    static int32_t GetItemTypeByToolType(int32_t type);

    // Counted pause of guides and the host.
    void pauseToolLogic(int32_t from);
    void resumeToolLogic(int32_t from);
    void resetToolLogic();

    // In-level tools.
    void useTool(ToolType type);
    void cancleTool();
    void ExecCleaner();
    bool canTouch() const override;
    void touchCells(const std::vector<RowCol>& rowCols) override;

    void updateLogic() override;
    bool isNeedAddTime() const override;

    // The reward level after the win-streak prefix; a malformed one gives 0.
    static int32_t ParseRewardLevel(const std::string& symbol);

private:
    void setToolPosition();
    void shuffleToolPosition(std::vector<ToolVo>& list);
    void ShuffleCanGenEffectCells();
    bool checkToolPosition(const std::vector<ToolVo>& list) const;
    float handOutTool();
    float handOutActivityJewelryStreakEventTool(float delaySeconds, int32_t rewardLevel);
    bool handleTool(const ToolVo& tool);
    bool genEffect(GameCell* cell, int32_t type);
    std::shared_ptr<GameItem> genEffectItem(int32_t type, int32_t row, int32_t col);
    void EffectReplaceItem(GameItem* oldItem, const std::shared_ptr<GameItem>& special);
    void removeCandidate(GameCell* cell);

    void logCancel();
    void hammerHit(RowCol rc);
    void hammerHitItem(GameCell* cell);
    bool acceptsHit(RowCol rc, int32_t hitInfo, HitSource source) const;
    // The rake sweeps the tapped cell's row, the glove its column.
    void rakeHit(RowCol rc);
    void gloveSwapCell(RowCol rc);
    void lineToolHit(RowCol rc, bool column);
    void execCleaner();
    bool RefreshShuffle();
    bool GetRefreshShuffleResult(std::vector<std::pair<GameCell*, std::shared_ptr<GameItem>>>& result);
    static int32_t toolCode(ToolType type);
};

}  // namespace Core
