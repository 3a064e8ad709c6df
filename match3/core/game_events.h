#pragma once
// The level's events: parts of the engine that react to what happens
// elsewhere subscribe here instead of being called directly.

#include <cstdint>

#include "match3/core/level_event.h"

namespace Core {

class Item;
class GameItem;
class BaseState;

class GameEvents {
public:
    // Without a handler the fall-and-match state moves to the refresh state itself.
    LevelEvent<> beforeRefreshStateLogic{"beforeRefreshStateLogic", false};
    LevelEvent<> onUseStep{"onUseStep"};
    LevelEvent<Item*> onItemCreate{"onItemCreate"};
    LevelEvent<Item*> onItemHit{"onItemHit"};
    LevelEvent<Item*> onItemDestroy{"onItemDestroy"};
    LevelEvent<BaseState*> onStateEnter{"onStateEnter"};
    LevelEvent<BaseState*> onStateLeave{"onStateLeave"};
    LevelEvent<GameItem*, int32_t> onGameItemCollectByCleaner{"onGameItemCollectByCleaner"};
    LevelEvent<> onStableStateEnd{"onStableStateEnd"};
    LevelEvent<> GameNoticeGrass{"GameNoticeGrass"};
    LevelEvent<int32_t> GameCurtainItemDead{"GameCurtainItemDead"};
    LevelEvent<> GameLogicEnd{"GameLogicEnd"};
    LevelEvent<int32_t> UpdatePropNum{"UpdatePropNum"};
    LevelEvent<> Success{"Success"};
    LevelEvent<> InSwapAndCanTouch{"InSwapAndCanTouch"};

    // Shorthands of the item-destroyed event.
    using ItemObserver = LevelEvent<Item*>::Handler;
    int addItemDestroyObserver(ItemObserver observer) { return onItemDestroy.add(std::move(observer)); }
    void removeItemDestroyObserver(int handle) { onItemDestroy.remove(handle); }

    // Every event loses all its handlers (the level's tear-down).
    void clearEvents() {
        beforeRefreshStateLogic.clear();
        onUseStep.clear();
        onItemCreate.clear();
        onItemHit.clear();
        onItemDestroy.clear();
        onStateEnter.clear();
        onStateLeave.clear();
        onGameItemCollectByCleaner.clear();
        onStableStateEnd.clear();
        GameNoticeGrass.clear();
        GameCurtainItemDead.clear();
        GameLogicEnd.clear();
        UpdatePropNum.clear();
        Success.clear();
        InSwapAndCanTouch.clear();
    }
};

}  // namespace Core
