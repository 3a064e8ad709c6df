#pragma once
// The typed key-value store through which a board item tells its view what to
// show: eight independent tables (ints, floats, int arrays, cells, points,
// cell lists, point lists, colour lists) under one set of keys, plus the
// item's cell, hash code, type, hit property and top flag. Written on the
// logic thread; the view reads clones, which share no array with the source.

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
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
    SelectAllRowCol = 10,
    SelectAllRowColDelayFrame = 11,
    IsCloseTriggerEffect = 12,
    ItemSplitNum = 13,
    ItemSplitRowColArray = 14,
    ProgressCurrent = 15,
    ProgressTotal = 16,
    CollectFlyTargetRow = 17,
    CollectFlyTargetCol = 18,
    X = 19,
    Y = 20,
    Colors = 21,
    Color = 22,
    PreLevel = 23,
    Level = 24,
    TargetRow = 25,
    TargetCol = 26,
    BoardSideDir = 27,
    Dir = 28,
    ItemSplitPointArray = 29,
    ItemSplitStartPointArray = 30,
    HitColor = 31,
    SplitNeedRotation = 32,
    LargeItemWidth = 33,
    LargeItemHeight = 34,
    ItemCollectTargetId = 35,
    ItemCollectTargetNum = 36,
    ItemRangeCellList = 37,
    SubItemType = 38,
    NumInfo = 39,
    PreDir = 40,
    CandleItemSplitDir = 41,
    IsInit = 42,
    Count = 43,
    isSmallCorner = 44,
    IsStartOrEnd = 45,
    candyCanefirstLevelAroundClip = 46,
    candyCanesecondLevelAroundClip = 47,
    candyCaneDir = 48,
    isStart = 49,
    isEnd = 50,
    MatWidth = 51,
    MatHeight = 52,
    MatDir = 53,
    MatX = 54,
    MatY = 55,
    EffectRange = 56,
    LampColor = 57,
    RoseConveyorGroupIndex = 58,
    RoseConveyorHideSign = 59,
    GlassCoverShowSweep = 60,
    GlassCoverWidth = 61,
    GlassCoverHeight = 62,
    RainbowTubeColor = 63,
    IsLastOne = 64,
};

class ViewDatabases {
public:
    int32_t row = 0;
    int32_t col = 0;
    int32_t itemHashCode = 0;
    ItemType itemType = ItemType::None;
    HitSystem::HitProperty hitProperty{};
    bool isTopItem = false;

    // Each replaces the key's value in its own table. A bool is stored as 1 or
    // 0 and an enumeration as its integer, both among the ints. Arrays are
    // copied (or taken over when moved in); a null array pointer stores nothing.
    void AddValue(ViewDatabasesKey key, int32_t value) { datas_[key] = value; }
    void AddValue(ViewDatabasesKey key, float value) { dataFloats_[key] = value; }
    void AddValue(ViewDatabasesKey key, bool value) { datas_[key] = value ? 1 : 0; }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    void AddValue(ViewDatabasesKey key, E value) {
        datas_[key] = static_cast<int32_t>(value);
    }
    void AddValue(ViewDatabasesKey key, RowCol value) { rowColDatas_[key] = value; }
    void AddValue(ViewDatabasesKey key, Point value) { pointsDatas_[key] = value; }
    void AddValue(ViewDatabasesKey key, std::vector<int32_t> value) { intArrayDatas_[key] = std::move(value); }
    void AddValue(ViewDatabasesKey key, std::vector<RowCol> value) { rowColArrayDatas_[key] = std::move(value); }
    void AddValue(ViewDatabasesKey key, std::vector<Point> value) { pointArrayDatas_[key] = std::move(value); }
    void AddValue(ViewDatabasesKey key, std::vector<ColorType> value) { colorArrayDatas_[key] = std::move(value); }
    // A list of the one cell, written over the key's list in place so that a
    // store refreshed every frame keeps its array.
    void AddSingleRowCol(ViewDatabasesKey key, RowCol value) { rowColArrayDatas_[key].assign(1, value); }
    void AddValue(ViewDatabasesKey key, const std::vector<int32_t>* value) {
        if (value != nullptr) intArrayDatas_[key] = *value;
    }
    void AddValue(ViewDatabasesKey key, const std::vector<RowCol>* value) {
        if (value != nullptr) rowColArrayDatas_[key] = *value;
    }
    void AddValue(ViewDatabasesKey key, const std::vector<Point>* value) {
        if (value != nullptr) pointArrayDatas_[key] = *value;
    }
    void AddValue(ViewDatabasesKey key, const std::vector<ColorType>* value) {
        if (value != nullptr) colorArrayDatas_[key] = *value;
    }

    // Each reads its own table and says whether the key was there. Absent
    // values read as 0, (0, 0), the enumeration's zero or a null array. A bool
    // is true only for a stored 1.
    bool TryGetValue(ViewDatabasesKey key, int32_t& out) const;
    bool TryGetValue(ViewDatabasesKey key, float& out) const;
    bool TryGetValue(ViewDatabasesKey key, bool& out) const;
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    bool TryGetValue(ViewDatabasesKey key, E& out) const {
        int32_t v = 0;
        const bool found = TryGetValue(key, v);
        out = static_cast<E>(v);
        return found;
    }
    bool TryGetValue(ViewDatabasesKey key, RowCol& out) const;
    bool TryGetValue(ViewDatabasesKey key, Point& out) const;
    bool TryGetValue(ViewDatabasesKey key, const std::vector<int32_t>*& out) const;
    bool TryGetValue(ViewDatabasesKey key, const std::vector<RowCol>*& out) const;
    bool TryGetValue(ViewDatabasesKey key, const std::vector<Point>*& out) const;
    bool TryGetValue(ViewDatabasesKey key, const std::vector<ColorType>*& out) const;

    // The key leaves all eight tables.
    void RemoveValue(ViewDatabasesKey key);

    // A deep copy: the same fields and every entry of every table, arrays copied.
    std::unique_ptr<ViewDatabases> Clone() const;
    // Back to a fresh store (an item going back to its pool).
    void Reset();

private:
    std::map<ViewDatabasesKey, int32_t> datas_;
    std::map<ViewDatabasesKey, float> dataFloats_;
    std::map<ViewDatabasesKey, std::vector<int32_t>> intArrayDatas_;
    std::map<ViewDatabasesKey, RowCol> rowColDatas_;
    std::map<ViewDatabasesKey, Point> pointsDatas_;
    std::map<ViewDatabasesKey, std::vector<RowCol>> rowColArrayDatas_;
    std::map<ViewDatabasesKey, std::vector<Point>> pointArrayDatas_;
    std::map<ViewDatabasesKey, std::vector<ColorType>> colorArrayDatas_;
};

}  // namespace Core
