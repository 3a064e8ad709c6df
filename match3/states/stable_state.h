#pragma once
// The stable handlers: one per kind of board object that acts between moves,
// registered when the first item of its kind is created.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/core/item_type.h"

namespace Core {

class GameCell;
class GameLogic;
class Item;

enum class StableHandlerRunType : int32_t { EveryTime = 1, OneTime = 2 };

class StableHandler {
public:
    StableHandler(int32_t index, StableHandlerRunType type) : runIndex(index), runType(type) {}
    virtual ~StableHandler() = default;
    virtual bool onToolStateNeedRun() const { return true; }
    // True when the board changed and the pass ends.
    virtual bool run() { return false; }
    virtual bool forceEnter(GameLogic* level) {
        (void)level;
        return false;
    }
    // Set by the level's move-used event where the handler listens to it.
    virtual void onUseStep() {}
    virtual std::string name() const = 0;
    int32_t runIndex;
    StableHandlerRunType runType;
};

// The handler the item type registers, or none.
std::unique_ptr<StableHandler> MakeStableHandler(ItemType type);

}  // namespace Core
