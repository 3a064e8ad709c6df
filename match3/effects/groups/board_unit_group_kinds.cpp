/*
 * Gives ItemGroupManager the makers for a second set of group kinds, each tied to the class that
 * serves it. RegisterBoardUnitGroupKinds only fills in these pairs; a group comes into being when
 * its maker is called. The kinds here differ from those of RegisterBoardGroupKinds, so neither
 * function replaces an entry of the other.
 */
#include "match3/effects/groups/board_unit_group_kinds.h"

#include <memory>

#include "match3/effects/groups/cat_item_group.h"
#include "match3/effects/groups/cropper_item_group.h"
#include "match3/effects/groups/dog_item_group.h"
#include "match3/effects/groups/hard_blanket_item_group.h"
#include "match3/effects/groups/ice_crusher_item_group.h"
#include "match3/effects/groups/linked_item_groups.h"
#include "match3/effects/groups/magnet_group.h"
#include "match3/effects/groups/pot_stand_item_group.h"
#include "match3/effects/groups/rainbow_tube_item_group.h"
#include "match3/effects/item_group_manager.h"

namespace Core {

namespace {

template <class Group>
void Register(EItemGroup kind) {
    // Every call makes a separate group, so state kept in one group object is not shared with the
    // next one of its kind.
    ItemGroupManager::RegisterGroupClass(kind, [] { return std::make_unique<Group>(); });
}

}  // namespace

void RegisterBoardUnitGroupKinds() {
    Register<ButtonsItemGroup>(EItemGroup::EIGButtons);
    Register<CatItemGroup>(EItemGroup::EICat);
    Register<StreetLampGroup>(EItemGroup::EIStreetLamp);
    Register<MailerItemGroup>(EItemGroup::EIGMailer);
    Register<CropperItemGroup>(EItemGroup::EIGCropper);
    // StreetLampGroup serves this kind and EIStreetLamp above, so a change to the class reaches
    // both.
    Register<StreetLampGroup>(EItemGroup::EIStreetLampNew);
    Register<HardBlanketItemGroup>(EItemGroup::EIGHardBlanket);
    Register<MagnetGroup>(EItemGroup::EIGMagnet);
    Register<DogItemGroup>(EItemGroup::EIGDog);
    Register<LampItemGroup>(EItemGroup::EIGLampGroup);
    Register<IceCrusherItemGroup>(EItemGroup::EIIceCrusher);
    Register<RainbowTubeItemGroup>(EItemGroup::EIGRainbowTubeGroup);
    Register<PotStandItemGroup>(EItemGroup::EIGPotStandGroup);
    Register<PowerLinkItemGroup>(EItemGroup::EIGPowerLinkGroup);
    Register<BookCaseItemGroup>(EItemGroup::EIBookCase);
    Register<CupBoardItemGroup>(EItemGroup::EIGCupBoard);
}

}  // namespace Core
