#pragma once
// Movable one-cell blockers with a rule of their own: the colour bottle
// takes only hits of its colour (or strong hits) until it is open, and the
// snail regains a level after every move in which it was not hit.

#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;

// Closed at level 2, open (TriggerStage) at level 1.
class ColorBottleItem : public MovableItem<ColorBottleItem, ItemType::ColorBottle> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ColorBottleItem> GetItem(int32_t dataId, DataIdSource source, int32_t row, int32_t col);
    void init(int32_t row, int32_t col, ColorType color, int32_t level, bool isClone);
    void initCopy(ColorBottleItem& copy) const { copy.init(row(), col(), color(), level(), true); }
    bool isDestroyHitAround() const override { return false; }
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    void execItemLogic(HitProperty hitProperty) override;
};

class SnailItem : public MovableItem<SnailItem, ItemType::Snail>, public ILevelSubIncome {
public:
    static inline int32_t MaxLevel = 2;
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(SnailItem& copy) const { copy.init(row(), col(), level(), true); }
    // Hit during the current move.
    bool OnHit = false;
    void execItemLogic(HitProperty hitProperty) override;
    bool isForceEnterStableHandler() const override;
    // One level back after a move without a hit, up to MaxLevel.
    bool onStableHandler() override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
};

}  // namespace Core
