#pragma once
// The stable-phase queue: items and item groups that act once per move, run
// priority index by priority index, each index waiting until every item it
// started has finished. Board set-up resets it and clears its game-start flag.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Core {

// Where a between-moves actor stands in the current stable phase.
enum class StableExeState : int32_t { ESESNull = 0, ESESExe = 1, ESESExeEnd = 2 };

// An item or group that acts between moves; the stable phase runs the queue.
class IStableItem {
public:
    virtual ~IStableItem() = default;
    virtual bool IsDead() = 0;
    virtual void StableEffect() = 0;
    virtual int32_t GetIndex() = 0;
    virtual bool isOneTime() = 0;
    virtual void RefreshStatus() = 0;
    virtual StableExeState CurExecuteState() = 0;
    virtual bool CanExeStableEffect() = 0;
};

class DataBuffStreamsManager {
public:
    static DataBuffStreamsManager& Instance();
    // A new empty queue for the level being set up.
    void Init();
    // While false the queue skips its items that act only once.
    bool isGameStartOneTime = true;
    int initCount = 0;
    // One logic frame, after the state machine's step.
    void Update();
    // The level is torn down: nothing of it is kept for the next one.
    void OnDestry();
    int updateCount = 0;

    // Queued once under its index; the queue refers to its actors, it does not own them.
    void AddIStableBuff(IStableItem* item);
    void RemoveIStableItem(IStableItem* item);
    const std::vector<IStableItem*>& stableItems() const { return stableItems_; }

    // The stable state was entered: the first index starts.
    void OnStableStateEnter();
    // The stable state's handler pass has ended in this visit.
    void CallbackOldStableEnd() { oldStableEnd = true; }
    void QueueRunIStableBuff(int32_t index);
    void AllQueueRunIStableEnd();
    void ResetStableState();
    void RefreshStable(bool oneTime);
    bool CanExeStableEffect();

    StableExeState m_StableExeState() const { return stableExeState; }
    void set_m_StableExeState(StableExeState s) { stableExeState = s; }

    // Told when every index of the visit has finished.
    std::function<void()> onAllEnd;

    std::map<int32_t, std::vector<IStableItem*>> IstableItemList;
    std::vector<int32_t> IStableIiemIndex;
    std::vector<IStableItem*> m_StableExeList;
    StableExeState stableExeState = StableExeState::ESESNull;
    int32_t Index = 0;
    bool IsEnterEnd = false;
    bool oldStableEnd = false;

private:
    std::vector<IStableItem*> stableItems_;  // registration order, for the whole-queue calls
    std::vector<IStableItem*> refreshCopy_;  // RefreshStable's copy of the queue
    bool refreshing_ = false;
};

}  // namespace Core
