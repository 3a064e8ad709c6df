#pragma once
// The stable-phase queue: items that act between moves. Board set-up resets
// it and clears its game-start flag; the stable phase sets the flag again.

#include <algorithm>
#include <cstdint>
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
    // A new empty queue, hooked to the running level's states.
    void Init();
    // While false the queue skips its items that act only once.
    bool isGameStartOneTime = true;
    int initCount = 0;
    // One frame of the between-moves queue.
    void Update() { ++updateCount; }
    // Unhooks the queue from the level.
    void OnDestry() {
        isGameStartOneTime = true;
        stableItems_.clear();
    }
    int updateCount = 0;

    // Queued once; the queue refers to its actors, it does not own them.
    void AddIStableBuff(IStableItem* item) {
        if (item != nullptr && std::find(stableItems_.begin(), stableItems_.end(), item) == stableItems_.end())
            stableItems_.push_back(item);
    }
    void RemoveIStableItem(IStableItem* item) {
        stableItems_.erase(std::remove(stableItems_.begin(), stableItems_.end(), item), stableItems_.end());
    }
    const std::vector<IStableItem*>& stableItems() const { return stableItems_; }

private:
    std::vector<IStableItem*> stableItems_;
};

}  // namespace Core
