/*
 * Keeps item-destroy observers in a vector of handle and callback pairs and calls them in the
 * order they were added.
 */
#include "match3/logic/game_events.h"

#include <exception>
#include <string>

#include "runtime/logging/zb_debug.h"

namespace Core {

int GameEvents::addItemDestroyObserver(ItemObserver observer) {
    // The counter is raised before use, so handles start at 1, and removal never lowers it.
    itemDestroy_.emplace_back(++nextHandle_, std::move(observer));
    return nextHandle_;
}

void GameEvents::removeItemDestroyObserver(int handle) {
    for (auto it = itemDestroy_.begin(); it != itemDestroy_.end(); ++it)
        if (it->first == handle) {
            itemDestroy_.erase(it);
            return;
        }
}

void GameEvents::onItemDestroy(Item* item) {
    for (std::size_t i = 0; i < itemDestroy_.size(); ++i) {
        try {
            itemDestroy_[i].second(item);
        } catch (const std::exception& e) {
            ZBDebug::LogException(std::string("onItemDestroy observer: ") + e.what());
        }
    }
}

}  // namespace Core
