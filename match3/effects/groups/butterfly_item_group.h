#pragma once
// The flyers in the air: butterflies (and, in a group of their own, firework
// rockets). Each takes the cell worth most to hit, reserves it against falls,
// matches and other flyers, and lands with a hit; whenever a flyer is about
// to land, the others re-aim when a better cell has come free.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "match3/core/hit_property.h"
#include "match3/effects/groups/cell_incomes.h"
#include "match3/items/item_group.h"

namespace Core {

class GameAction;
class GameCell;
class GameItem;

class ButterflyItemGroup : public IFlyItemGroup {
public:
    ButterflyItemGroup();
    ~ButterflyItemGroup() override;

    void AddFlyItem(IFlyHitItem* flyer) override;
    void FindHitTarget(IFlyHitItem* flyer);
    void continueFindHit();
    // Null only when the scoring knows no cell.
    GameCell* FindHitCell(IFlyHitItem* flyer, int64_t& income);
    int64_t GetIncome(const IFlyHitItem* flyer, const GameCell* cell) const;
    int64_t GetIncome(const IFlyHitItem* flyer, const CellIncome& record) const;
    void ChangeTarget(IFlyHitItem* flyer, GameCell* cell);
    void FourFlyPossiblyHitChange(IFlyHitItem* flyer, bool isAdd);
    void Hit(IFlyHitItem* flyer);
    static bool IsCanAddPlane(const GameCell* cell);
    static int32_t GetCellPossiblyHitItem(const GameCell* cell);
    void OnDestroy() override;

    const std::vector<IFlyHitItem*>& flyers() const { return flyItems; }
    bool reaiming() const { return continueFindHitTarget != nullptr; }
    float nearDeathTime;

private:
    // Lands nothing and releases the flyer (no target could be found).
    void release(IFlyHitItem* flyer);
    void forget(IFlyHitItem* flyer);

    std::vector<IFlyHitItem*> flyItems;
    // The game item each flyer's target held when it was aimed, as long as that item lives.
    std::map<IFlyHitItem*, std::weak_ptr<Item>> aimedItems_;
    GameAction* continueFindHitTarget = nullptr;
};

class FireworkRocketItemGroup : public ButterflyItemGroup {};

}  // namespace Core
