/*
 * Gives ItemGroupManager a maker for each group kind listed here, so that the manager can build a
 * group from its EItemGroup value without knowing the class. Registering builds no group; a maker
 * creates a new one each time it is called.
 */
#include "match3/effects/groups/board_group_kinds.h"

#include <memory>

#include "match3/effects/groups/butterfly_item_group.h"
#include "match3/effects/groups/candy_cane_item_group.h"
#include "match3/effects/groups/color_palette_item_group.h"
#include "match3/effects/groups/cover_item_groups.h"
#include "match3/effects/groups/curtain_item_group.h"
#include "match3/effects/groups/field_item_group.h"
#include "match3/effects/groups/jam_item_group.h"
#include "match3/effects/groups/machine_tool_group.h"
#include "match3/effects/groups/map_item_groups.h"
#include "match3/effects/groups/plane_fly_item_group.h"
#include "match3/effects/groups/rose_conveyor_item_group.h"
#include "match3/effects/item_group_manager.h"

namespace Core {

namespace {
// T needs a default constructor, because a group starts blank and gets its level data later
// through Init. The lambda captures nothing, so it stays valid after Register returns.
template <class T>
void Register(EItemGroup kind) {
    ItemGroupManager::RegisterGroupClass(kind, [] { return std::make_unique<T>(); });
}
}  // namespace

void RegisterBoardGroupKinds() {
    // Class and kind are paired by hand, and the compiler accepts a group class under any kind, so
    // a mixed-up pair shows only at run time.
    Register<ReelItemGroup>(EItemGroup::EIGReel);
    Register<CurtainItemGroup>(EItemGroup::EIGCurtain);
    Register<JamItemGroup>(EItemGroup::EIGJam);
    Register<PicnicBlanketMapGroup>(EItemGroup::EIPicnicBlanketMap);
    Register<IronNetworkGroup>(EItemGroup::EIGIronNetworkMap);
    Register<PlaneFlyItemGroup>(EItemGroup::EIGPlaneFlyItemGroup);
    Register<ButterflyItemGroup>(EItemGroup::EIGButterflyItemGroup);
    Register<FieldItemGroup>(EItemGroup::EIField);
    Register<FireworkRocketItemGroup>(EItemGroup::EIGFireworkRocketItemGroup);
    Register<CandyCaneItemGroup>(EItemGroup::EIGCandyCane);
    Register<ColorPaletteItemGroup>(EItemGroup::EIColorPalette);
    Register<MachineToolGroup>(EItemGroup::EIGMachineToolGroup);
    Register<MatItemGroup>(EItemGroup::EIGMatGroup);
    Register<GlassCoverGroup>(EItemGroup::EIGGlassCoverGroup);
    Register<RoseConveyorItemGroup>(EItemGroup::EIGRoseConveyor);
}

}  // namespace Core
