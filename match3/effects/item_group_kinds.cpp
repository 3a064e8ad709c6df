// The group classes of the built-in kinds, one line per kind. A kind not
// listed makes no group (the manager logs it).
#include "match3/board/cell_data_utility.h"
#include "match3/effects/groups/board_group_kinds.h"
#include "match3/effects/item_group_manager.h"
#include "match3/effects/groups/board_unit_group_kinds.h"
#include "match3/effects/water_and_nymphaea_group.h"
#include "match3/effects/water_logic_ext_handlers.h"

namespace Core {

namespace {

template <class Group>
void Kind(EItemGroup kind) {
    ItemGroupManager::RegisterGroupClass(kind, [] { return std::make_unique<Group>(); });
}

}  // namespace

void RegisterItemGroupKinds() {
    Kind<WaterAndNymphaeaGroup>(EItemGroup::WaterMap);
    RegisterBoardGroupKinds();
    RegisterBoardUnitGroupKinds();

    // The board snapshot reports the wet water of the level's water group.
    CellDataUtility::waterGroupWaterNum = []() -> std::optional<int32_t> {
        auto* water = dynamic_cast<WaterAndNymphaeaGroup*>(
            ItemGroupManager::GetInstance().GetCurDicItemGroup(EItemGroup::WaterMap, 0));
        if (water == nullptr) return std::nullopt;
        return water->GetWaterNum();
    };
    InstallWalkerWaterHook();
}

}  // namespace Core
