#pragma once
// Level events. An observer that throws is logged and the others still run.

#include <functional>
#include <vector>

namespace Core {

class Item;

class GameEvents {
public:
    using ItemObserver = std::function<void(Item*)>;
    int addItemDestroyObserver(ItemObserver observer);
    void removeItemDestroyObserver(int handle);
    // Raised when an item leaves the board.
    void onItemDestroy(Item* item);

private:
    std::vector<std::pair<int, ItemObserver>> itemDestroy_;
    int nextHandle_ = 0;
};

}  // namespace Core
