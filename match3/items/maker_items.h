#pragma once
// The colour-bottle maker: a fixed two-by-two blocker that never leaves the
// board. Each time its level runs out it throws up to three colour bottles
// onto free cells nearby and recharges to level 3; once the bottles on the
// board cover the level's bottle goal, every maker closes for good.

#include <memory>
#include <string>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class ColorBottleItem;
class GameLogic;

class ColorBottleMakerItem : public FixedMultiCellItem<ColorBottleMakerItem, ItemType::ColorBottleMaker>,
                             public ILevelSubIncome {
public:
    static constexpr int32_t BottleGoal = 67;
    // Ids 365 to 367 give levels 1 to 3.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ColorBottleMakerItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    // The bottles come from the level's first maker record at the root.
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(ColorBottleMakerItem& copy) const;

    std::vector<int32_t> flyItems;
    bool closeTag = false;
    bool isInFly = false;

    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    void runSelectAction() override;
    bool IsDontDestroy() const override { return true; }
    void LevelSubIncome(int32_t& itemLevel, std::string& key) const override;
    void GetViewData() override;
    void execItemLogic(HitProperty hitProperty) override;
    // Closes the maker now, or after its throw when bottles are in flight.
    void SetOver();
    // One bottle thrown to the cell; it lands after its flight and forbidCellTime,
    // its cell held until then.
    std::shared_ptr<ColorBottleItem> createColorBottleItem(int32_t id, RowCol position, float forbidCellTime);
    void reuse() override;

private:
    // Bottles to throw now: 3, or what the bottle goal still lacks.
    int32_t bottlesWanted() const;
    static bool GoalCovered();
};

// The furnace: a fixed two-by-two blocker, closed until its first hit; when
// its five levels are gone it fires three rockets, each at a different 3 x 3
// area chosen by the cell scores, and leaves the board.
class FurnaceItem : public FixedMultiCellItem<FurnaceItem, ItemType::Furnace> {
public:
    static constexpr int32_t MaxLevel = 5;
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<FurnaceItem> getItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(FurnaceItem& copy) const;

    // It destroys itself after its last level, never its cell.
    bool IsUseUniversalDestroy() const override { return false; }
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void Fire();
};

}  // namespace Core
