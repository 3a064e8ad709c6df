#pragma once
// Per-item keyed view data handed to the view with an item's clips: the cell,
// item hash, type, hit property, top flag and typed values by key.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"

namespace Core {

enum class ViewDatabasesKey : int32_t {
    AroundUsedCells = 1,
    HasSwapWithItem = 2,
    SwapWithItemType = 3,
    SwapWithItemRow = 4,
    SwapWithItemCol = 5,
    SwapWithItemLineIsRow = 6,
    LineIsRow = 7,
    SelectItemRow = 8,
    SelectItemCol = 9,
    ItemSplitNum = 13,
    ItemSplitRowColArray = 14,
    CollectFlyTargetRow = 17,
    CollectFlyTargetCol = 18,
    X = 19,
    Y = 20,
    Color = 22,
    PreLevel = 23,
    Level = 24,
    TargetRow = 25,
    TargetCol = 26,
    BoardSideDir = 27,
    Dir = 28,
    ItemCollectTargetNum = 36,
    ItemRangeCellList = 37,
    SubItemType = 38,
    NumInfo = 39,
    PreDir = 40,
    IsInit = 42,
    candyCanefirstLevelAroundClip = 46,
    candyCanesecondLevelAroundClip = 47,
    candyCaneDir = 48,
    isStart = 49,
    isEnd = 50,
    LampColor = 57,
};

class ViewDatabases {
public:
    int32_t row = 0;
    int32_t col = 0;
    int32_t itemHashCode = 0;
    ItemType itemType = ItemType::None;
    HitProperty hitProperty{};
    bool isTopItem = false;

    void AddValue(ViewDatabasesKey key, int32_t value) { intValues_[key] = value; }
    void AddValue(ViewDatabasesKey key, bool value) { intValues_[key] = value ? 1 : 0; }
    void AddValue(ViewDatabasesKey key, float value) { floatValues_[key] = value; }
    void AddValue(ViewDatabasesKey key, std::vector<RowCol> value) { rowColArrays_[key] = std::move(value); }

    // Drops the key's value, whatever its kind.
    void Remove(ViewDatabasesKey key) {
        intValues_.erase(key);
        floatValues_.erase(key);
        rowColArrays_.erase(key);
    }
    bool TryGetInt(ViewDatabasesKey key, int32_t& out) const;
    bool TryGetFloat(ViewDatabasesKey key, float& out) const;
    const std::vector<RowCol>* TryGetRowCols(ViewDatabasesKey key) const;

    // A deep copy, rebuilt entry by entry.
    std::unique_ptr<ViewDatabases> Clone() const;
    void Reset();

private:
    std::map<ViewDatabasesKey, int32_t> intValues_;
    std::map<ViewDatabasesKey, float> floatValues_;
    std::map<ViewDatabasesKey, std::vector<RowCol>> rowColArrays_;
};

}  // namespace Core
