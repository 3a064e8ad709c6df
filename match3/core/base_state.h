#pragma once
// A move state with its ordered list of timed actions, stepped once per logic
// frame while it runs. A plain BaseState is the level's logic runner.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "match3/core/hash_object.h"
#include "match3/core/row_col.h"

namespace Core {

class GameAction;

enum class StateName : int32_t {
    BaseState = 0,
    FailState = 1,
    FallMatchState = 2,
    InitState = 3,
    PostSuccessState = 4,
    RefreshState = 5,
    RunActionState = 6,
    StableState = 7,
    SuccessState = 8,
    SwapState = 9,
    ToolState = 10,
    AnimRunnerState = 11,
};

class BaseState : public HashObject {
public:
    explicit BaseState(StateName name = StateName::BaseState);
    ~BaseState() override;
    BaseState(const BaseState&) = delete;
    BaseState& operator=(const BaseState&) = delete;

    StateName stateName;

    // The state's next action id; the counter starts at 1, so the first id is 2.
    int32_t GenGUID() { return ++guidCounter_; }

    // Records the action, chains the callback into its end callbacks, places it
    // by remaining time and ties it to the object. Null for an empty action or
    // a stopped state (the action then goes back to its pool).
    GameAction* addAction(std::shared_ptr<GameAction> action, std::function<void()> callback = {},
                          const HashObject* o = nullptr);
    // A timed callback; 0 ms runs it at once and adds nothing.
    GameAction* delay(float seconds, std::function<void()> callback, const HashObject* o = nullptr);
    // A repeating action with the callback as its loop callback.
    GameAction* repeat(float seconds, std::function<void()> callback, const HashObject* o = nullptr);

    // Once per logic frame of the state.
    virtual void updateAction();
    // Empties the end callbacks of an action not yet destroyed, then stops it.
    void StopAction(GameAction* action);
    void StopAllActions();
    bool isStopped() const { return stopped_; }

    // How the state ties an action to an object; the view's runner overrides it.
    // addAction calls it only with an object: a tie ignores a null one.
    virtual void LinkRelationObj(GameAction* action, const HashObject* o);

    virtual void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);

    // Entered and left through the state machine. The base forms announce the
    // change (messages to the view, the level's enter and leave events) through
    // the hooks the board installs; a state that overrides them calls them.
    virtual void enter();
    virtual void leave();
    // 0 inside enter, 1 after it, 2 inside and after leave.
    int32_t _stateType = 1;
    using AnnounceHook = void (*)(BaseState* state, bool entering);
    static inline AnnounceHook announceHook = nullptr;
    int32_t actionCount() const { return static_cast<int32_t>(actions_.size()); }
    // Once per logic frame while current, after the action update.
    virtual void updateLogic() {}
    // Timed actions pending.
    virtual bool hasAction() const { return hasPendingAction(); }
    // Whether a frame in this state adds logic time; the states that wait for
    // the player answer whether they or the level's runner have actions.
    virtual bool isNeedAddTime() const { return true; }
    virtual bool canTouch() const { return false; }
    virtual void touchCells(const std::vector<RowCol>& rowCols) { (void)rowCols; }
    virtual void touchCellStart(RowCol rowCol) { (void)rowCol; }
    virtual void touchCellEnd(RowCol rowCol) { (void)rowCol; }

    const std::vector<std::shared_ptr<GameAction>>& actions() const { return actions_; }
    bool hasPendingAction() const { return !actions_.empty() || !lateAdditions_.empty(); }
    GameAction* findAction(int32_t id) const;

    // Drops every action into its pool (end of the attempt).
    void ReleaseAllActions();

    // Told by an action it holds that was cancelled or lost its object, so the
    // next pass looks for actions to drop; a pass told nothing skips the look.
    void noteDroppable() { dropCheck_ = true; }

protected:
    int32_t matchMinRow = 0, matchMaxRow = 8, matchMinCol = 0, matchMaxCol = 11;

private:
    // The pass itself, for a state with something to drop or step.
    void updatePass();
    void place(std::shared_ptr<GameAction>&& action);
    // The actions added during a pass, placed after it; out of line, as most passes add none.
    [[gnu::noinline]] void placeLateAdditions();
    // Drops mostly follow id order, so the entry after the last one forgotten
    // is tried first, in line; the rest search.
    void forget(int32_t id) {
        const std::size_t at = forgetHint_;
        if (at < byId_.size() && byId_[at].first == id && byId_[at].second != nullptr) {
            forgetAt(at);
            return;
        }
        forgetSearched(id);
    }
    void forgetSearched(int32_t id);
    void forgetAt(std::size_t at) {
        byId_[at].second = nullptr;
        forgetHint_ = at + 1;
        if (++forgottenIds_ > 32 && forgottenIds_ * 2 > byId_.size()) compactIds();
    }
    void compactIds();
    // Index of the first id entry not below id.
    std::size_t idSlot(int32_t id) const;
    // The id index kept from the first action held whose id another state gave.
    [[gnu::noinline]] void startIdIndex();
    void indexId(GameAction* action);

    std::vector<std::shared_ptr<GameAction>> actions_;
    std::vector<std::shared_ptr<GameAction>> lateAdditions_;
    // While every action held got its id from this state, no two of them share
    // one and an id is looked up in the lists; byId_ is then empty.
    bool ownIdsOnly_ = true;
    // Otherwise ascending ids. A forgotten id keeps its entry with a null action
    // until enough of them pile up, so dropping an action moves nothing.
    std::vector<std::pair<int32_t, GameAction*>> byId_;
    std::size_t forgottenIds_ = 0;
    // Where forget looks first; only a guess, checked against the id.
    std::size_t forgetHint_ = 0;
    // No action in actions_ has a larger id (ids mostly grow, so a new action
    // that ties on time with the front goes at the end without a scan).
    int32_t maxPlacedGuid_ = 0;
    int32_t guidCounter_ = 1;
    bool stopped_ = false;
    bool stepping_ = false;
    // An action may have been cancelled or lost its object since the last look.
    bool dropCheck_ = false;
    // Set once an action is held by two lists: it tells only one of them, so
    // both look on every pass.
    bool lookAlways_ = false;
};

}  // namespace Core
