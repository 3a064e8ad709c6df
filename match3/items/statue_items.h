#pragma once
// Fixed multi-cell blockers worn down layer by layer: the large statue and the
// stone totem count themselves for their goals; the can box opens on its first
// ordinary hit and then gives out one bottle per hit, a cat taking them all.

#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameLogic;

class LargeStatueItem : public FixedMultiCellItem<LargeStatueItem, ItemType::LargeStatue> {
public:
    // Ids 154 to 159 give levels 1 to 6.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<LargeStatueItem> getItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone) { initAt(row, col, 2, 2, level, isClone); }
    void initCopy(LargeStatueItem& copy) const { copy.init(row(), col(), level(), true); }
};

class StoneTotemItem : public FixedMultiCellItem<StoneTotemItem, ItemType::StoneTotem> {
public:
    // Ids 392 to 395 give levels 1 to 4; one wide, two high.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<StoneTotemItem> getItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone) { initAt(row, col, 1, 2, level, isClone); }
    void initCopy(StoneTotemItem& copy) const { copy.init(row(), col(), level(), true); }
};

class CanBoxItem : public FixedMultiCellItem<CanBoxItem, ItemType::CanBox> {
public:
    // Ids 333 to 339 give levels 1 to 7; the box starts closed.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CanBoxItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(CanBoxItem& copy) const;

    int32_t initialLevel = 0;
    int32_t leftBottleNum = 0;

    // Opens the box or gives out bottles; the common hit reaction does not run.
    void execItemLogic(HitProperty hitProperty) override;
    // One bottle: an OnHit pulse and one item-hit event.
    void hitThis(GameLogic* logic);
    void GetViewData() override;
    // The goal counts the bottles, so the box raises no item-destroyed event.
    void execDestroy(HitProperty hitProperty) override;
    // The box keeps its status at its death; it still goes back to its pool.
    void destroy() override;
    void reuse() override;
};

}  // namespace Core
