#include "match3/effects/item_group_manager.h"

namespace Core {

ItemGroupManager& ItemGroupManager::GetInstance() {
    static auto* m = new ItemGroupManager();
    return *m;
}

void ItemGroupManager::OnDestroy() { groupCount = 0; }

void ItemGroupManager::init(GameLogic*) { ++initCount; }

}  // namespace Core
