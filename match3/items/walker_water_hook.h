#pragma once
// The water a walker carries along its drive: crossing a wet cell, it waters
// every cell it hits after it with the forced water hit. The effects layer
// installs the maker; without one a walker carries no water.

#include <functional>
#include <memory>

namespace Core {

class GameCell;
class Item;

class IWalkerWaterHook {
public:
    virtual ~IWalkerWaterHook() = default;
    // Once when the drive starts, with the walker (it carries water when it stands on water).
    virtual void SwapItem(Item* item1, Item* item2) = 0;
    // Before each cell the drive hits.
    virtual void BeforeHitCell(GameCell* cell) = 0;
};

namespace WalkerWaterHook {
using Maker = std::function<std::unique_ptr<IWalkerWaterHook>()>;
void SetMaker(Maker maker);
// A fresh hook, or null when none is installed.
std::unique_ptr<IWalkerWaterHook> Make();
}  // namespace WalkerWaterHook

}  // namespace Core
