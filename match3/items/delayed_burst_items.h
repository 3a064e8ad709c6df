#pragma once
// One-cell items that stay at level 0 after the hit that spends them and
// leave the board on their own after a delay: the fireworks launch three
// rockets first, the pumpkin bomb explodes over its 3 x 3 square, the shell
// opens at level 1 and goes a moment after its last hit.

#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;

// What the three share: they end themselves, with the hit that spent them.
template <class Self, ItemType Type>
class DelayedBurstItem : public MovableItem<Self, Type> {
public:
    bool IsUseUniversalDestroy() const override { return false; }
    HitProperty lastHitProperty{};

protected:
    // The destroy logic with its destroy hits and removal from the cell, then the view and the end.
    void destroyOnOwn() {
        if (this->containStatus(GameItemStatus::Destroy)) return;
        std::shared_ptr<Item> keep = this->self();
        this->execDestroyLogic(lastHitProperty, true, true);
        this->execDestroyView(lastHitProperty);
        this->destroy();
    }
};

// Spent, it launches three firework rockets one after the other and goes after the last.
class FireworksItem : public DelayedBurstItem<FireworksItem, ItemType::Fireworks> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void execItemLogic(HitProperty hitProperty) override;
};

// Spent, it waits and explodes over its 3 x 3 square.
class PumpkinBombItem : public DelayedBurstItem<PumpkinBombItem, ItemType::PumpkinBomb> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(PumpkinBombItem& copy) const { copy.init(row(), col(), level(), true); }
    bool IsCanSwapWithEffect() const override { return false; }
    float delayTime = 0.0f;
    static constexpr int32_t hitRange = 1;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroyHit(HitProperty hitProperty) override;
};

// Open (TriggerStage) at level 1; gone a moment after its last hit.
class ShellItem : public DelayedBurstItem<ShellItem, ItemType::Shell> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, int32_t level, ItemStage stage, bool isClone);
    void initCopy(ShellItem& copy) const { copy.init(row(), col(), level(), itemStage(), true); }
    void execItemLogic(HitProperty hitProperty) override;
};

}  // namespace Core
