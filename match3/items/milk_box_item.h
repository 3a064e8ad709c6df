#pragma once
// A fixed two-by-two crate of milk bottles, one per level, optionally behind a
// shell. Every level it loses is queued and handed out at a configured pace as
// an item-hit event carrying a copy of the box with the new bottle count; a
// cat hands them all out at once. Pending steps keep the box out of its pool.

#include <deque>
#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameLogic;

class MilkBoxItem : public FixedMultiCellItem<MilkBoxItem, ItemType::MilkBox> {
public:
    // Ids 57 to 66 give 1 to 10 bottles.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<MilkBoxItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(MilkBoxItem& copy) const { copy.init(row(), col(), level(), true); }

    int32_t initialLevel = 0;
    int32_t hitCount = 0;
    int32_t decreaseCount = 0;
    bool collectTag = false;
    std::deque<int32_t> levelQueue;
    std::deque<int32_t> curtainLevelQueue;
    int32_t lastHitLevel = 0;

    void GetViewData() override;
    void execItemLogic(HitProperty hitProperty) override;
    // Hands out one queued bottle and schedules the next step.
    void updateLevelDecrease();
    // The next queued level, or -1.
    int32_t getItemLevel();
    // The next level for a curtain collecting the box, or -1.
    int32_t getCurtainCollectLevel();
    static Point getBottlePosOffest(int32_t bottleNum);
    void reuse() override;

private:
    void queueLostLevel();
};

}  // namespace Core
