#pragma once
// The tables that turn level-data ids into item types, the item factory that
// builds an item of a type from an id through the kind's own factory, the
// tests that tell whether a board item is what a produce or target id stands
// for, and each item type's view id. Tables are dense arrays indexed by id,
// built once before the first level and only read afterwards; item kinds
// register their factories as they join the build.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/color_type.h"
#include "match3/board/data_id_maps_data.h"
#include "match3/core/data_ids.h"
#include "match3/board/game_border_cell.h"
#include "match3/core/engine_view_id.h"

namespace Core {

class GameItem;
class GameLogic;
class Item;

// A map with unique keys over the ids MinId..MaxId, stored densely.
template <class V, int32_t MinId, int32_t MaxId>
class DenseIdTable {
public:
    static constexpr int32_t kSize = MaxId - MinId + 1;
    bool has(int32_t id) const { return id >= MinId && id <= MaxId && present_[id - MinId]; }
    // The reader's error for an absent key.
    const V& at(int32_t id) const;
    const V* find(int32_t id) const { return has(id) ? &values_[id - MinId] : nullptr; }
    // A key added twice is an error.
    void add(int32_t id, const V& value);
    int32_t Count() const { return count_; }

private:
    std::array<V, kSize> values_{};
    std::array<bool, kSize> present_{};
    int32_t count_ = 0;
};

// Whether an item counts for a goal.
struct TargetTest {
    std::vector<ItemType> types;
    ColorType color = ColorType::None;  // colour goals: a Color piece of this colour
    bool operator()(const Item* item) const;
};

class DataIdMaps {
public:
    using KindFactory = std::shared_ptr<Item> (*)(int32_t dataId, DataIdSource source, GameLogic* logic,
                                                  int32_t row, int32_t col, BorderDirection dir);

    static const DenseIdTable<ItemType, 0, ItemDataId::Max>& ItemDataIdMap();
    static const DenseIdTable<ItemType, 0, StackDataId::Max>& StackDataIdMap();
    static const DenseIdTable<ItemType, 0, CanCageStackDataId::Max>& CanCageStackDataIdMap();
    static const DenseIdTable<ItemType, -1, 1>& MapDataIdMap();
    static const DenseIdTable<bool, 0, ItemDataId::Max>& IsRandColorItemMap();
    static const DenseIdTable<bool, 0, ItemDataId::Max>& IsNormalRandColorItemMap();
    static const DenseIdTable<bool, 0, ItemDataId::Max>& IsFixedRandColorItemMap();
    static const DenseIdTable<ProduceTest, 0, ProduceItemDataId::Max>& IsProduceItemDataIdMap();
    static const DenseIdTable<ItemType, 0, ProduceItemDataId::Max>& ProduceItemDataIdMap();
    static const DenseIdTable<ItemType, 0, BorderItemDataId::Max>& BorderDataIdMap();
    static const DenseIdTable<TargetTest, 0, TargetDataId::Max>& IsTargetItemMap();
    // None when the type has no view id.
    static bool HasViewId(ItemType type);
    static EngineViewId ItemTypeViewId(ItemType type);
    static int32_t ItemTypeViewIdCount();

    // The item factory: the kind's factory builds the item, or null for a type
    // without one; ids a kind does not take give null or fail, by kind.
    static std::shared_ptr<Item> newByDataId(ItemType type, int32_t dataId, DataIdSource source, int32_t row,
                                             int32_t col, BorderDirection dir = BorderDirection::Horizontal);
    // The special piece of a random-effect cell (dataId and source are not read).
    static std::shared_ptr<GameItem> GetRandEffectSubItem(int32_t dataId, DataIdSource source, GameLogic* logic,
                                                          int32_t row, int32_t col);

    static bool isProduceItemByColor(const GameItem* item, int32_t id);
    static bool isProduceItemByEffect(const GameItem* item, int32_t id);
    static bool IsProduceItem(int32_t produceId, const GameItem* item);
    static bool isColorTarget(const Item* item, ColorType color);
    static std::vector<ItemType>& GetTargetItemType(int32_t targetId, std::vector<ItemType>& itemTypes);
    static std::vector<ItemType> GetTargetGameItemType(int32_t targetId);
    static std::vector<ItemType>& GetTargetGameItemType(int32_t targetId, std::vector<ItemType>& itemTypes);

    // Item kinds join the factory here.
    static void RegisterKind(ItemType type, KindFactory factory);
    static bool HasKind(ItemType type);
    // Builds the tables and registers the built-in kinds; idempotent, thread-safe.
    static void EnsureBuilt();

    // Fill operations used while building (a key added twice is an error).
    template <class Table>
    static void gameItemtoMap(Table& map, ItemType type, const std::vector<int32_t>& ids) {
        for (int32_t id : ids) map.add(id, type);
    }
};

}  // namespace Core
