#pragma once
// What the board reads of the level's mode (goals, moves, tools). The game mode
// of the states layer implements it and the level points at it once the mode
// exists.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Core {

class Item;

// One goal: what it counts and how many of it.
struct Target {
    int32_t id = 0;
    int32_t needNum = 0;
    int32_t hasNum = 0;
    // Reached its needed count; the bonus coin goal (49) never completes.
    bool isComplete() const { return id != 49 && hasNum >= needNum; }
    // Still needed; for goal 49 the collected count.
    int32_t remain() const { return id == 49 ? hasNum : needNum - hasNum; }
};

class ILevelMode {
public:
    virtual ~ILevelMode() = default;
    virtual const std::vector<Target>& getCurrTargets() const = 0;
    // Every goal is met.
    virtual bool isSuccess() const = 0;
    // The item, or the item it holds, counts toward a current goal.
    virtual bool isTargetItem(const Item* item) const = 0;
    // Moves used so far, and moves left.
    virtual int32_t usedSteps() const = 0;
    virtual int32_t leftSteps() const = 0;
    // A tool in hand holds the swap state still.
    virtual bool toolHoldsSwap() const = 0;

    // Start boosters wait and the tool state may hand them out (told with every state entry).
    virtual bool isNeedEnterToolState() const { return false; }

    // What items report to the goals; the mode overrides what it keeps.
    // Moves a pocket watch gives.
    virtual void pocketWatchAddStep(int32_t steps) { (void)steps; }
    // An item changed the count of a goal.
    virtual void targetChange(int32_t targetIndex, const Target& target, Item* item) {
        (void)targetIndex;
        (void)target;
        (void)item;
    }
    // Every oven stops baking (the cookie goal is covered).
    virtual void setAllOvenClose() {}
    // Every colour-bottle maker of the board closes, once per level (the bottle goal is covered).
    virtual void setAllColorBottleMakerClose() {}
    // One more cloud whose creation takes nothing back from the cloud goal.
    virtual void cloudNeedSubAdd() {}
    // Progress of a collection the difficulty tracker follows (kind, amount).
    virtual void DDACollectProgress(int32_t kind, int32_t amount) {
        (void)kind;
        (void)amount;
    }
    // The height offset of a goal's icon on the goal bar, where collect flights end.
    virtual float getTargetIndexPositionY(int32_t targetId) const {
        (void)targetId;
        return 0.0f;
    }
};

// A part of the level made by a layer above the board (rules, states, mode).
// The level owns it and destroys it through the function its maker stored, so
// the board needs no complete type of it.
template <class T>
struct LevelPartDeleter {
    void (*destroy)(T*) = nullptr;
    void operator()(T* p) const {
        if (destroy != nullptr) destroy(p);
    }
};
template <class T>
using LevelPart = std::unique_ptr<T, LevelPartDeleter<T>>;

// Made where T is complete (the layer that owns T).
template <class T, class... Args>
LevelPart<T> MakeLevelPart(Args&&... args) {
    return LevelPart<T>(new T(std::forward<Args>(args)...), LevelPartDeleter<T>{[](T* p) { delete p; }});
}

}  // namespace Core
