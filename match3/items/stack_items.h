#pragma once
// Game items that can hold another game item under them, and a few blockers
// the board set-up and the view bridge name.

#include <memory>

#include "match3/items/game_item.h"
#include "match3/items/milk_box_item.h"
#include "match3/core/data_ids.h"

namespace Core {

class GameLogic;

// The soil (jelly) cover: ids 1 to 4 give levels 1 to 4, 10 and 11 levels 5 and 6.
class SoilItem : public StackItem {
public:
    static ItemPool<SoilItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class IceBallItem : public StackItem {
public:
    static ItemPool<IceBallItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    // The display scale of an item kind shown inside an ice ball.
    static float GetScale(ItemType type);
};

// Fails with "CageItem Error DataId" + id for anything but the layout ids 5 to 7.
class CageItem : public StackItem {
public:
    static ItemPool<CageItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class PotItem : public StackItem {
public:
    static ItemPool<PotItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class MysteryBagItem : public StackItem {
public:
    static ItemPool<MysteryBagItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class FishTankItem : public StackItem {
public:
    static ItemPool<FishTankItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// The iron chain: its level is the number of chain bits (1, 2, 4, 8) of the
// cell's iron-chain entry; without one, "IronChainItem Error DataId" + id.
class IronChainItem : public StackItem {
public:
    static ItemPool<IronChainItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    int32_t chains = 0;
};

}  // namespace Core
