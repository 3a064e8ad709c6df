#pragma once
// The water lily: a one-cell collectable beside or on water. Any hit it takes
// removes it 40 frames later; when the cover above it goes, it wakes the water
// around it so that the water reaches it.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;

class NymphaeaItem : public FixedItem<NymphaeaItem, ItemType::Nymphaea>, public IWholeIncome {
public:
    // Id 107, level 1.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool IsUseUniversalDestroy() const override { return false; }
    // The lily goes 40 frames after the first hit it takes.
    void execItemLogic(HitProperty hitProperty) override;
    // The water cells beside it hit it (and the lilies around them).
    void BeOnTop() override;
    // A water cell's lily at once, the lilies beside it after the water's delay.
    static void HitAroundAndSelfNymphaea(RowCol waterCell);
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;

private:
    bool destroyPending_ = false;
    int32_t lastFrames = -1;
    std::vector<RowCol> framCacheList;
};

}  // namespace Core
