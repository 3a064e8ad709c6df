#pragma once
// The pattern most one-cell kinds follow: a pool of the kind's own class, an
// initialisation at a size of one cell with the kind's item type, and a copy
// made from the pool as a clone at the same cell and level.

#include <memory>

#include "match3/items/game_item.h"
#include "runtime/pools/pool.h"

namespace Core {

template <class Self, ItemType Type>
class PooledItem : public GameItem {
public:
    static constexpr ItemType kItemType = Type;
    static ItemPool<Self>& ObjectPool() {
        static auto* p = new ItemPool<Self>();
        return *p;
    }
    // One cell of the kind at the level.
    void init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
        GameItem::init(row, col, 1, 1, level, Type, isCloneItem);
    }
    static std::shared_ptr<Self> getItem(int32_t row, int32_t col, int32_t level) {
        auto item = ObjectPool().getItem();
        item->init(row, col, level, false);
        return item;
    }
    std::shared_ptr<Item> clone() override {
        auto copy = ObjectPool().getItem();
        static_cast<const Self*>(this)->initCopy(*copy);
        GameItem::CopyData(this, copy.get());
        return copy;
    }

    // Initialises a copy as a clone at this item's cell and level; kinds with
    // more to copy (colour, stage, own fields) hide it.
    void initCopy(Self& copy) const { copy.PooledItem::init(this->row(), this->col(), this->level(), true); }
};

// A fixed blocker: it neither falls nor swaps.
template <class Self, ItemType Type>
class FixedItem : public PooledItem<Self, Type> {
public:
    bool isForbidFall() const override { return true; }
    bool isForbidSwap() const override { return true; }
};

// A movable collectable: it falls and swaps like a piece, and a special may swap with it.
template <class Self, ItemType Type>
class MovableItem : public PooledItem<Self, Type> {
public:
    bool IsCanSwapWithEffect() const override { return true; }
};

}  // namespace Core
