#pragma once
// A colour bomb swapped with another special: with a colour bomb, waves of
// hits over the five-five ring table and then every border; with a rocket,
// bomb or Four, the pieces of the most frequent colour marked, turned into
// specials of the partner's kind and set off; with a butterfly, every
// butterfly marked. The marking and setting-off steps serve the super
// pinwheel's pairs too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "match3/effects/effect_support.h"

namespace Core {

class FiveItem;
class GameCell;

// The fall and match locks a run holds on its target cells, one per target:
// a target dropped while marking is let go then, the rest when set off, never
// both.
class FiveTargetLocks {
public:
    explicit FiveTargetLocks(size_t count) : held_(count, true) {}
    // Lets target i go the first time only.
    void release(size_t i, GameCell* cell);
    bool isHeld(size_t i) const { return i < held_.size() && held_[i]; }

private:
    std::vector<bool> held_;
};
using FiveTargetLocksPtr = std::shared_ptr<FiveTargetLocks>;

class FiveOtherLogic {
public:
    static void exec(FiveItem* fiveItem, GameItem* otherItem);
    static void execWithFive(const Effects::Clone& fiveItem, GameItem* otherItem, int32_t tickNum);
    static void execWithEffect(const Effects::Clone& fiveItem, GameItem* otherItem);
    static void execWithEffect(const Effects::Clone& fiveItem, GameItem* otherItem, std::vector<GameCell*> cells);
    // Marks the cells one after the other and converts them into the partner's kind.
    static void genAllEffectItem(const std::vector<RowCol>& cells, RowCol fiveItemCell, GameItem* otherItem,
                                 const Effects::Clone& fiveItemClone, const FiveTargetLocksPtr& locks);
    static std::shared_ptr<GameItem> genEffectItemRandom(ItemType type, int32_t row, int32_t col,
                                                         const std::vector<int32_t>& itemGenMarks);
    static void hitAllEffectItem(const std::vector<RowCol>& cells, RowCol fiveItemCell,
                                 const Effects::Clone& fiveItemClone, GameItem* otherItem,
                                 const FiveTargetLocksPtr& locks);
    static void hitAllEffectItemAtOneTime(const std::vector<RowCol>& cells, RowCol fiveItemCell,
                                          const Effects::Clone& fiveItemClone, GameItem* otherItem,
                                          const FiveTargetLocksPtr& locks);
    static void hitAllBombItem(const std::vector<RowCol>& cells, RowCol fiveItemCell,
                               const Effects::Clone& fiveItemClone, GameItem* otherItem,
                               const FiveTargetLocksPtr& locks);
    // Clears the cell's selection and lifts its fall and match holds.
    static void releaseCell(GameCell* cell);
};

}  // namespace Core
