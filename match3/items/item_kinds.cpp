#include "match3/items/item_kinds.h"

#include "match3/items/color_item.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/items/wall_items.h"
#include "match3/board/data_id_maps.h"

namespace Core {

namespace {
// Adapts a kind's factory of the common form.
template <std::shared_ptr<Item> (*F)(int32_t, DataIdSource, GameLogic*, int32_t, int32_t)>
std::shared_ptr<Item> WithLogic(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row, int32_t col,
                                BorderDirection) {
    return F(dataId, source, logic, row, col);
}
template <std::shared_ptr<Item> (*F)(int32_t, DataIdSource, int32_t, int32_t, BorderDirection)>
std::shared_ptr<Item> Border(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col,
                             BorderDirection dir) {
    return F(dataId, source, row, col, dir);
}
std::shared_ptr<Item> RandEffect(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row, int32_t col,
                                 BorderDirection) {
    return DataIdMaps::GetRandEffectSubItem(dataId, source, logic, row, col);
}
}  // namespace

void RegisterBuiltInItemKinds() {
    DataIdMaps::RegisterKind(ItemType::Color, &WithLogic<&ColorItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Four, &WithLogic<&FourItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Line, &WithLogic<&LineItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Bomb, &WithLogic<&BombItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Five, &WithLogic<&FiveItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Butterfly, &WithLogic<&ButterflyItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cherry, &WithLogic<&DiamondItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::MilkBox, &WithLogic<&MilkBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Jelly, &WithLogic<&SoilItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::IceBall, &WithLogic<&IceBallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cage, &WithLogic<&CageItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Pot, &WithLogic<&PotItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::MysteryBag, &WithLogic<&MysteryBagItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::FishTank, &WithLogic<&FishTankItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::IronChain, &WithLogic<&IronChainItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::RopeWallBorder, &Border<&BreakingWallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::WallBorder, &Border<&WallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::RandEffect, &RandEffect);
}

}  // namespace Core
