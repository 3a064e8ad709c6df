#pragma once
// Raw rows of the item factory tables, from which DataIdMaps builds its dense tables.

#include <cstdint>
#include <utility>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/color_type.h"

namespace Core {

// The test that recognises a produced item on the board.
struct ProduceTest {
    enum class Kind : uint8_t { None, ByColor, ByEffect, ByType };
    Kind kind = Kind::None;
    ItemType type = ItemType::None;
};

namespace DataIdMapsData {

struct KindIds {
    ItemType type;
    std::vector<int32_t> ids;
};
struct ProduceRow {
    ItemType created;  // None: the id has a test but makes nothing
    ProduceTest::Kind test;
    ItemType testType;
    std::vector<int32_t> ids;
};
struct TargetRow {
    int32_t id;
    bool counts;  // has an entry in IsTargetItemMap
    ColorType color;
    std::vector<ItemType> countTypes;
    std::vector<ItemType> targetItemTypes;
    std::vector<ItemType> targetGameItemTypes;
};

extern const std::vector<KindIds> kItemDataIds;
extern const std::vector<ProduceRow> kProduceIds;
extern const std::vector<TargetRow> kTargets;
extern const std::vector<std::pair<ItemType, int32_t>> kViewIds;

}  // namespace DataIdMapsData
}  // namespace Core
