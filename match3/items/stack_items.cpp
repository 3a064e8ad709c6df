#include "match3/items/stack_items.h"

#include <string>

#include "match3/board/game_logic.h"
#include "match3/board/level_record_lookups.h"
#include "match3/core/match3_exception.h"

namespace Core {

#define TESSILY_ITEM_POOL(Kind)                \
    ItemPool<Kind>& Kind::ObjectPool() {       \
        static auto* p = new ItemPool<Kind>(); \
        return *p;                             \
    }
TESSILY_ITEM_POOL(SoilItem)
TESSILY_ITEM_POOL(IceBallItem)
TESSILY_ITEM_POOL(CageItem)
TESSILY_ITEM_POOL(PotItem)
TESSILY_ITEM_POOL(MysteryBagItem)
TESSILY_ITEM_POOL(FishTankItem)
TESSILY_ITEM_POOL(IronChainItem)
#undef TESSILY_ITEM_POOL

namespace {
template <class T>
std::shared_ptr<T> Take(int32_t row, int32_t col, int32_t level, ItemType type) {
    auto item = T::ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, level, type, false);
    return item;
}
}  // namespace

std::shared_ptr<Item> SoilItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    int32_t level = dataId >= 1 && dataId <= 4 ? dataId : dataId == StackDataId::Jelly5 ? 5 : 6;
    return Take<SoilItem>(row, col, level, ItemType::Jelly);
}

std::shared_ptr<Item> IceBallItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                               int32_t col) {
    // Layout ids 8 and 9; producer ids 68 and 69.
    int32_t level = source == DataIdSource::UpDownProduce ? dataId - 67 : dataId - 7;
    return Take<IceBallItem>(row, col, level < 1 ? 1 : level, ItemType::IceBall);
}

float IceBallItem::GetScale(ItemType) { return 1.0f; }

std::shared_ptr<Item> CageItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col) {
    if (source != DataIdSource::Init || dataId < 5 || dataId > 7)
        throw Match3Exception("CageItem Error DataId" + std::to_string(dataId));
    return Take<CageItem>(row, col, dataId - 4, ItemType::Cage);
}

std::shared_ptr<Item> PotItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return Take<PotItem>(row, col, 1, ItemType::Pot);
}

std::shared_ptr<Item> MysteryBagItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                  int32_t col) {
    // Stack ids 22-24, cage-able ids 2-4, producer ids 70-72.
    int32_t level = source == DataIdSource::UpDownProduce ? dataId - 69 : dataId >= 22 ? dataId - 21 : dataId - 1;
    return Take<MysteryBagItem>(row, col, level < 1 ? 1 : level, ItemType::MysteryBag);
}

std::shared_ptr<Item> FishTankItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    int32_t level = dataId - 12;
    return Take<FishTankItem>(row, col, level < 1 ? 1 : level, ItemType::FishTank);
}

std::shared_ptr<Item> IronChainItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    int32_t chains = IronChainSource::ChainBits(row, col);
    int32_t level = 0;
    for (int32_t bit : {1, 2, 4, 8})
        if (chains > 0 && (chains & bit) != 0) ++level;
    if (level == 0) throw Match3Exception("IronChainItem Error DataId" + std::to_string(dataId));
    auto item = Take<IronChainItem>(row, col, level, ItemType::IronChain);
    item->chains = chains;
    return item;
}

}  // namespace Core
