#pragma once
// The items of one cell, at most one per kind, kept sorted from the top layer
// down, with the cell's one game item.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/items/inline_list.h"
#include "match3/board/hit_manager.h"
#include "match3/core/row_col.h"
#include "match3/core/small_vector.h"

namespace Core {

class Item;
class GameItem;

// A set of item kinds as bits. Game items (layer 4) own the low 128 bits, one
// per kind; every other layer has 16 bits at the top, keyed by the low bits of
// the kind. Two kinds may share a bit (none of the named ones do): a set bit
// only means "may hold", a clear bit means "holds none".
class ItemKindMask {
public:
    // Unsigned: asked at run time on every item move, and cheaper so.
    static constexpr uint32_t Bit(ItemType t) {
        const uint32_t v = static_cast<uint32_t>(ToInt(t));
        const uint32_t layer = v / 10000;
        const uint32_t offset = v - layer * 10000;
        if (layer == 4) return offset & 127;
        return (128 + ((layer - (layer > 4 ? 1 : 0)) << 4) + (offset & 15)) & 255;
    }
    constexpr void add(ItemType t) { addBit(Bit(t)); }
    constexpr void addBit(uint32_t bit) { words_[bit >> 6] |= uint64_t{1} << (bit & 63); }
    constexpr bool has(ItemType t) const { return hasBit(Bit(t)); }
    constexpr bool hasBit(uint32_t bit) const { return ((words_[bit >> 6] >> (bit & 63)) & 1u) != 0; }
    constexpr bool any(const ItemKindMask& other) const {
        return ((words_[0] & other.words_[0]) | (words_[1] & other.words_[1]) | (words_[2] & other.words_[2]) |
                (words_[3] & other.words_[3])) != 0;
    }
    constexpr void clear() { words_ = {}; }
    constexpr bool operator==(const ItemKindMask&) const = default;

    template <class... Kinds>
    static constexpr ItemKindMask Of(Kinds... kinds) {
        ItemKindMask m;
        (m.add(kinds), ...);
        return m;
    }

private:
    std::array<uint64_t, 4> words_{};
};

class ItemsManager {
public:
    // Most cells hold up to four items: they stay inside the cell.
    using ItemList = SmallVector<Item*, 4>;
    ItemsManager(int32_t row, int32_t col) : row(row), col(col) {}

    const int32_t row;
    const int32_t col;

    void addItem(Item* item);
    void removeItem(Item* item, bool isDestructionProtection);
    static void SwapItem(ItemsManager* a, ItemsManager* b);
    void addInStackItem(Item* item);
    void removeInStackItem(Item* item);
    void onHit(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty);

    Item* getTopItem() const { return itemsSortList_.empty() ? nullptr : itemsSortList_[0]; }
    Item* getTopItemHasHitData() const;
    bool isItemOnTop(const Item* item) const;
    bool isItemOnTopHasHitData(const Item* item) const;
    Item* getNextItem(ItemType itemType) const;
    Item* getNextItemHasHitData(ItemType itemType) const;
    GameItem* getGameItem() const { return selfGameItem_; }
    Item* getItem(ItemType itemType) const {
        // The map is asked for most (every cell, many times a frame): it is kept aside.
        if (itemType == ItemType::NormalMap) return mapItem_;
        return kinds_.has(itemType) ? getItemOfKind(itemType) : nullptr;
    }
    Item* getMapItem() const { return mapItem_; }
    bool containType(ItemType itemType) const { return getItem(itemType) != nullptr; }
    // Whether it may hold one of the kinds (exact when no two of them share a bit).
    bool mayContainAny(const ItemKindMask& mask) const { return kinds_.any(mask); }
    // The kinds of the items it holds, kept beside the list.
    const ItemKindMask& kindMask() const { return kinds_; }
    Item* getItemByFunc(const std::function<bool(Item*)>& predicate) const;

    const ItemList& getAllItemList() const { return itemsSortList_; }
    void getAllItemList(std::vector<Item*>& outList) const;
    void getAllItemList(const std::function<void(ItemType, Item*)>& action) const;
    void getAllItemList(const std::function<bool(ItemType, Item*)>& func) const;

    bool containDontDestroyItem() const;
    bool containUnderItemSingle() const;
    std::vector<int32_t> getMapHashCodes() const;
    RowCol getRowCol() const { return RowCol(row, col); }
    void runSelectAction() {}

    void initItemsData();
    void initItemsView();
    void allItemsInitViewAfter();
    void createItemsView();

    // Whether the hit tables hold an entry for the item's kind and stage.
    static bool HasHitData(const Item* item);

    // Moves on with every change a fall pass reads: an item into or out of a
    // cell, an item's status, a cell's fall ban or hidden flag, a border. Equal
    // counts mean the board a pass saw is still there.
    static uint64_t BoardChanges() { return boardChanges_.load(std::memory_order_relaxed); }
    static void NoteBoardChange() { boardChanges_.fetch_add(1, std::memory_order_relaxed); }

private:
    // bit: the item kind's mask bit, when the caller has it already.
    void OnItemIn(Item* item);
    void OnItemIn(Item* item, uint32_t bit);
    // containType for a kind whose mask bit the caller has worked out.
    bool holdsKind(ItemType itemType, uint32_t bit) const {
        if (itemType == ItemType::NormalMap) return mapItem_ != nullptr;
        return kinds_.hasBit(bit) && getItemOfKind(itemType) != nullptr;
    }
    // Takes out the entry at the index (the item's); also hands over the
    // registry's reference to the item.
    int32_t OnItemOut(std::size_t index, Item* item, std::shared_ptr<Item>& owner);
    bool isAnchoredHere(const Item* item) const;
    Item* getItemOfKind(ItemType itemType) const;
    // The index of the kind's entry, or the list's size when it holds none.
    std::size_t indexOfKind(ItemType itemType) const;

    // A kind with its mask bit, worked out once when it comes in.
    struct SortedKind {
        ItemType type = ItemType::None;
        uint32_t bit = 0;  // full width: the pair moves as one word
    };
    ItemList itemsSortList_;
    InlineList<SortedKind, 8> sortTypes_;  // itemsSortList_'s kinds, index for index
    ItemKindMask kinds_;                   // the bits of sortTypes_
    // The registry holds its items, as the board does while they are in play.
    InlineList<std::shared_ptr<Item>, 4> owners_;
    GameItem* selfGameItem_ = nullptr;
    // The entry of the list whose kind is the map (at most one), or null.
    Item* mapItem_ = nullptr;
    static inline std::atomic<uint64_t> boardChanges_{0};
};

}  // namespace Core
