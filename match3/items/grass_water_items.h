#pragma once
// Fixed blockers that, when their last level goes, spread grass or water over
// the cells around them in a wave that reaches farther cells later (five
// frames per cell of distance): the haystack (2 x 2, grass on its cells and
// the ring around them), the grass spreader (3 x 3, grass on the whole match
// rectangle after a pause) and the water bomb (2 x 2, water hits on its cells
// and the ring, after a pause).

#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameCell;
class GameLogic;

namespace GrassWave {
// Grass of level 2 on a cell the item covered, at once.
void OnOwnCell(GameLogic* logic, int32_t row, int32_t col);
// Grass of level 2 on another cell: laid now, shown and protected after delayFrames.
void OnOtherCell(GameLogic* logic, int32_t row, int32_t col, int32_t delayFrames);
}  // namespace GrassWave

// What the three share: the data id base, the size and the spreading at level 0.
template <class Self, ItemType Type, int32_t Size, int32_t IdBase>
class SpreaderBlockItem : public FixedMultiCellItem<Self, Type> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
        return getItem(row, col, dataId - IdBase);
    }
    static std::shared_ptr<Self> getItem(int32_t row, int32_t col, int32_t level) {
        auto item = Self::ObjectPool().getItem();
        item->init(row, col, level, false);
        return item;
    }
    void init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
        this->initAt(row, col, Size, Size, level, isCloneItem);
    }
    void initCopy(Self& copy) const { copy.init(this->row(), this->col(), this->level(), true); }
    void execItemLogic(HitProperty hitProperty) override {
        if (this->level() < 1) static_cast<Self*>(this)->spread();
        GameItem::execItemLogic(hitProperty);
    }
};

class HaystackItem : public SpreaderBlockItem<HaystackItem, ItemType::Haystack, 2, 320> {
public:
    // Grass for the cell at (i, j) from the root, after delay frames.
    void GenMap(GameLogic* logic, int32_t i, int32_t j, int32_t delay);
    void spread();
};

// The two whose view outlives them by "DelayRemoveTime".
template <class Self, ItemType Type, int32_t Size, int32_t IdBase>
class DelayedViewSpreaderItem : public SpreaderBlockItem<Self, Type, Size, IdBase> {
public:
    void execDestroyView(HitProperty hitProperty) override;
};

class GrassSpreaderItem : public DelayedViewSpreaderItem<GrassSpreaderItem, ItemType::GrassSpreader, 3, 373> {
public:
    void GenMap(GameLogic* logic, int32_t row, int32_t col, int32_t delay);
    void spread();
};

class WaterBombItem : public DelayedViewSpreaderItem<WaterBombItem, ItemType::WaterBomb, 2, 395> {
public:
    void spread();

private:
    void waterStep(RowCol at, bool own, int32_t effectId);
};

}  // namespace Core
