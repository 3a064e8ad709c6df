#pragma once
// The typed key-value store through which a board item tells its view what to
// show: eight independent tables (ints, floats, int arrays, cells, points,
// cell lists, point lists, colour lists) under one set of keys, plus the
// item's cell, hash code, type, hit property and top flag. Written on the
// logic thread; the view reads clones, which share no array with the source.

#include <cstdint>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "match3/core/small_vector.h"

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

// One table of a store. A freed entry keeps its place and its array's storage
// for the next key, so that a store reset and filled again (an item back from
// its pool) does not allocate. A value found stays where it is until its key
// is removed or the table grows by a new key.
template <class T>
class ViewDatabasesTable {
public:
    ViewDatabasesTable() = default;
    // A copy holds the live entries only.
    ViewDatabasesTable(const ViewDatabasesTable& other) {
        size_t live = 0;
        for (const auto& e : other.slots_)
            if (e.first != kFree) ++live;
        slots_.reserve(live);
        for (const auto& e : other.slots_)
            if (e.first != kFree) slots_.push_back(e);
    }
    // Written over this table's entries, which keep their storage; the ones
    // left over are freed.
    ViewDatabasesTable& operator=(const ViewDatabasesTable& other) {
        if (this == &other) return *this;
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Plain values own no storage worth keeping: the live entries in
            // order, in this table's buffer.
            slots_.assignKept(other.slots_, [](const auto& e) { return e.first != kFree; });
            return *this;
        }
        auto* to = slots_.begin();
        auto* last = slots_.end();
        for (const auto& e : other.slots_) {
            if (e.first == kFree) continue;
            if (to != last) {
                to->first = e.first;
                CopyValue(to->second, e.second);
                ++to;
            } else {
                slots_.push_back(e);  // may move the entries: past the end from now on
                to = last = slots_.end();
            }
        }
        for (; to != last; ++to)
            if (to->first != kFree) Blank(*to);
        return *this;
    }
    ViewDatabasesTable(ViewDatabasesTable&&) noexcept = default;
    ViewDatabasesTable& operator=(ViewDatabasesTable&&) noexcept = default;

    // What operator= does when each table holds the one live entry under the
    // same key with an array of one element (an item's own cell, copied at
    // every data change): that element copied, inline. False, with nothing
    // done, for any other shape.
    bool assignSingle(const ViewDatabasesTable& other) {
        if constexpr (requires { typename T::value_type; }) {
            if (slots_.size() != 1 || other.slots_.size() != 1) return false;
            auto& to = slots_[0];
            const auto& from = other.slots_[0];
            if (to.first != from.first || from.first == kFree || to.second.size() != 1 || from.second.size() != 1)
                return false;
            to.second[0] = from.second[0];
            return true;
        } else {
            (void)other;
            return false;
        }
    }

    // The value of the key when it is in the first entry, else null: the one
    // check a refresh of a store's only key needs.
    T* firstIf(ViewDatabasesKey key) {
        return !slots_.empty() && slots_[0].first == key ? &slots_[0].second : nullptr;
    }
    const T* find(ViewDatabasesKey key) const {
        for (const auto& e : slots_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // The key's value, or a blank one made for it.
    // The key is looked for before any free entry: most writes refresh a key
    // already there.
    T& at(ViewDatabasesKey key) {
        auto* const first = slots_.begin();
        auto* const last = slots_.end();
        for (auto* e = first; e != last; ++e)
            if (e->first == key) return e->second;
        for (auto* e = first; e != last; ++e)
            if (e->first == kFree) {
                e->first = key;
                return e->second;
            }
        return slots_.emplace_back(key, T{}).second;
    }
    // A copy of value under the key; value may be one of this table's own.
    void assign(ViewDatabasesKey key, const T& value) {
        for (const auto& e : slots_)
            if (&e.second == &value) {
                if (e.first == key) return;
                T copy = value;  // the table may grow under it
                at(key) = std::move(copy);
                return;
            }
        at(key) = value;
    }
    void erase(ViewDatabasesKey key) {
        for (auto& e : slots_)
            if (e.first == key) {
                Blank(e);
                return;
            }
    }
    void clear() {
        if (slots_.empty()) return;  // most tables of a store: nothing to blank
        for (auto& e : slots_)
            if (e.first != kFree) Blank(e);
    }

private:
    static constexpr ViewDatabasesKey kFree = static_cast<ViewDatabasesKey>(-1);
    // An array of the same length is written over in place (the usual case:
    // a store refreshed from the same kind of item).
    static void CopyValue(T& to, const T& from) {
        if constexpr (requires { typename T::value_type; }) {
            if constexpr (std::is_trivially_copyable_v<typename T::value_type>) {
                // Read once: the stores below would otherwise reload the length.
                const size_t n = from.size();
                if (to.size() == n) {
                    auto* d = to.data();
                    const auto* s = from.data();
                    for (size_t i = 0; i < n; ++i) d[i] = s[i];
                    return;
                }
            }
        }
        to = from;
    }
    static void Blank(std::pair<ViewDatabasesKey, T>& e) {
        e.first = kFree;
        if constexpr (std::is_arithmetic_v<T>) {
            e.second = T{};
        } else if constexpr (requires(T& v) { v.clear(); }) {
            e.second.clear();
        } else {
            e.second = T{};
        }
    }
    // Plain values keep two entries in place, arrays one.
    SmallVector<std::pair<ViewDatabasesKey, T>, std::is_trivially_copyable_v<T> ? 2 : 1> slots_;
};

// The fields of a store beside its tables: plain values, copied as one block.
struct ViewDatabasesHeader {
    int32_t row = 0;
    int32_t col = 0;
    int32_t itemHashCode = 0;
    ItemType itemType = ItemType::None;
    HitSystem::HitProperty hitProperty{};
    bool isTopItem = false;
};

class ViewDatabases : public ViewDatabasesHeader {
public:

    // Each replaces the key's value in its own table. A bool is stored as 1 or
    // 0 and an enumeration as its integer, both among the ints. Arrays are
    // copied (or taken over when moved in); a null array pointer stores nothing.
    void AddValue(ViewDatabasesKey key, int32_t value) { write(kInts, datas_).at(key) = value; }
    void AddValue(ViewDatabasesKey key, float value) { write(kFloats, dataFloats_).at(key) = value; }
    void AddValue(ViewDatabasesKey key, bool value) { write(kInts, datas_).at(key) = value ? 1 : 0; }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    void AddValue(ViewDatabasesKey key, E value) {
        write(kInts, datas_).at(key) = static_cast<int32_t>(value);
    }
    void AddValue(ViewDatabasesKey key, RowCol value) { write(kCells, rowColDatas_).at(key) = value; }
    void AddValue(ViewDatabasesKey key, Point value) { write(kPoints, pointsDatas_).at(key) = value; }
    void AddValue(ViewDatabasesKey key, std::vector<int32_t> value) {
        write(kIntArrays, intArrayDatas_).at(key) = std::move(value);
    }
    void AddValue(ViewDatabasesKey key, std::vector<RowCol> value) {
        write(kCellLists, rowColArrayDatas_).at(key) = std::move(value);
    }
    void AddValue(ViewDatabasesKey key, std::vector<Point> value) {
        write(kPointLists, pointArrayDatas_).at(key) = std::move(value);
    }
    void AddValue(ViewDatabasesKey key, std::vector<ColorType> value) {
        write(kColorLists, colorArrayDatas_).at(key) = std::move(value);
    }
    // A list of the one cell, written over the key's list in place so that a
    // store refreshed every frame keeps its array.
    void AddSingleRowCol(ViewDatabasesKey key, RowCol value) {
        // Inline for an item's own cell, refreshed at every data change.
        if (std::vector<RowCol>* first = write(kCellLists, rowColArrayDatas_).firstIf(key);
            first != nullptr && first->size() == 1) {
            (*first)[0] = value;
            return;
        }
        addSingleRowColSlow(key, value);
    }

private:
    [[gnu::noinline]] void addSingleRowColSlow(ViewDatabasesKey key, RowCol value) {
        std::vector<RowCol>& list = rowColArrayDatas_.at(key);
        if (list.size() == 1) {
            list[0] = value;
        } else {
            list.assign(1, value);
        }
    }

public:
    void AddValue(ViewDatabasesKey key, const std::vector<int32_t>* value) {
        if (value != nullptr) write(kIntArrays, intArrayDatas_).assign(key, *value);
    }
    void AddValue(ViewDatabasesKey key, const std::vector<RowCol>* value) {
        if (value != nullptr) write(kCellLists, rowColArrayDatas_).assign(key, *value);
    }
    void AddValue(ViewDatabasesKey key, const std::vector<Point>* value) {
        if (value != nullptr) write(kPointLists, pointArrayDatas_).assign(key, *value);
    }
    void AddValue(ViewDatabasesKey key, const std::vector<ColorType>* value) {
        if (value != nullptr) write(kColorLists, colorArrayDatas_).assign(key, *value);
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
    // Copying assigns over this store's tables, which keep their storage;
    // tables neither store has written are not visited.
    ViewDatabases() = default;
    ViewDatabases(const ViewDatabases&) = default;
    ViewDatabases& operator=(const ViewDatabases& other);
    ViewDatabases(ViewDatabases&&) noexcept = default;
    ViewDatabases& operator=(ViewDatabases&&) noexcept = default;
    // Back to a fresh store (an item going back to its pool).
    void Reset();

private:
    // A bit per table, set by its first write and kept: a clear bit means the
    // table has no entry, free or live, so a copy may pass it by. Most stores
    // write two of the eight tables.
    enum : uint8_t {
        kInts = 1 << 0,
        kFloats = 1 << 1,
        kIntArrays = 1 << 2,
        kCells = 1 << 3,
        kPoints = 1 << 4,
        kCellLists = 1 << 5,
        kPointLists = 1 << 6,
        kColorLists = 1 << 7,
    };
    // The table, marked as written.
    template <class T>
    ViewDatabasesTable<T>& write(uint8_t bit, ViewDatabasesTable<T>& table) {
        written_ |= bit;
        return table;
    }

    uint8_t written_ = 0;
    ViewDatabasesTable<int32_t> datas_;
    ViewDatabasesTable<float> dataFloats_;
    ViewDatabasesTable<std::vector<int32_t>> intArrayDatas_;
    ViewDatabasesTable<RowCol> rowColDatas_;
    ViewDatabasesTable<Point> pointsDatas_;
    ViewDatabasesTable<std::vector<RowCol>> rowColArrayDatas_;
    ViewDatabasesTable<std::vector<Point>> pointArrayDatas_;
    ViewDatabasesTable<std::vector<ColorType>> colorArrayDatas_;
};

// Inline: a data change copies the store twice on its way to the view.
inline ViewDatabases& ViewDatabases::operator=(const ViewDatabases& other) {
    static_assert(std::is_trivially_copyable_v<ViewDatabasesHeader>);
    static_cast<ViewDatabasesHeader&>(*this) = other;
    // This store's own entries are blanked even where the other has none.
    const uint8_t tables = written_ | other.written_;
    written_ = tables;
    // Most stores hold ints and cell lists only (a colour and the item's cell).
    if ((tables & ~(kInts | kCellLists)) == 0) {
        if (tables & kInts) datas_ = other.datas_;
        if ((tables & kCellLists) && !rowColArrayDatas_.assignSingle(other.rowColArrayDatas_))
            rowColArrayDatas_ = other.rowColArrayDatas_;
        return *this;
    }
    if (tables & kInts) datas_ = other.datas_;
    if (tables & kFloats) dataFloats_ = other.dataFloats_;
    if (tables & kIntArrays) intArrayDatas_ = other.intArrayDatas_;
    if (tables & kCells) rowColDatas_ = other.rowColDatas_;
    if (tables & kPoints) pointsDatas_ = other.pointsDatas_;
    if (tables & kCellLists) rowColArrayDatas_ = other.rowColArrayDatas_;
    if (tables & kPointLists) pointArrayDatas_ = other.pointArrayDatas_;
    if (tables & kColorLists) colorArrayDatas_ = other.colorArrayDatas_;
    return *this;
}

}  // namespace Core
