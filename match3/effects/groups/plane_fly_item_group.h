#pragma once
// Target choice, reservations and landing of flying pieces. A flyer, when it
// takes off, reserves the hits its landing will make, so that flyers launched
// with it or later spread over the board. The group holds no state of its
// own: its rules act on the flyer given and on shared reservation counts.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "match3/core/row_col.h"
#include "match3/effects/groups/cell_incomes.h"
#include "match3/items/item_group.h"

namespace Core {

class GameCell;
class IFlyHitItem;
class Item;

// The single-cell forms of the rules, used by the butterflies and firework rockets.
class PlaneFlyItemGroupCommon {
public:
    // Hits the item still takes in this cell.
    static int32_t GetItemLevel(const GameCell* cell, const Item* item);
    static int32_t GetCellAllLevel(const GameCell* cell);
    static bool IsCanAddPlane(const GameCell* cell);
    // The item type the next landing on the cell would strike (0: none).
    static int32_t GetCellPossiblyHitItem(const GameCell* cell);
};

class PlaneFlyItemGroup : public IPlaneFlyItemGroup {
public:
    void TickIncomes() override {
        if (ICellIncomes* incomes = CellIncomes::Get()) incomes->Tick();
    }
    GameCell* AimCouple3x3(const IFlyHitItem* flyer, int64_t& income, const std::vector<RowCol>* forbid) override {
        return FindHitCellCouple3x3(flyer, income, forbid);
    }
    void PossiblyHitChange3x3(IFlyHitItem* flyer, std::vector<GameCell*>* cells, bool isAdd) override {
        FourFlyPossiblyHitChange3x3(AreaFlyer{flyer, cells}, isAdd);
    }
    void StrikeArea3x3(IFlyHitItem* flyer, std::vector<GameCell*>* cells) override {
        Hit3x3(AreaFlyer{flyer, cells});
    }
    void ClearLaunchCounts() override { ClearBombLarge(); }

    // An area flyer and the cells on which it placed reservations.
    struct AreaFlyer {
        IFlyHitItem* flyer = nullptr;
        std::vector<GameCell*>* addHitGameCell = nullptr;
    };

    static int32_t GetItemLevel(const GameCell* cell, const Item* item) {
        return PlaneFlyItemGroupCommon::GetItemLevel(cell, item);
    }
    static int32_t GetCellAllLevel(const GameCell* cell) { return PlaneFlyItemGroupCommon::GetCellAllLevel(cell); }
    // Multi-cell items count as a whole.
    static bool IsCanAddPlane(const GameCell* cell);
    static bool LargeIsCanAddPlane(const GameCell* cell, bool& applies);
    static int64_t GetHasWaterPropertyIncome(const CellIncome& record);
    static int64_t GetHasWaterPropertyIncomeCouple(const CellIncome& record);
    static int64_t GetIncomeCouple(const IFlyHitItem* flyer, const CellIncome& record);
    static int64_t GetExIncomeCouple(const GameCell* cell, std::set<int32_t>& borders, bool isLine, bool isRow);
    // The best 3 x 3 centre; with nothing scoring above 0 a random record's cell (null when there is none).
    static GameCell* FindHitCellCouple3x3(const IFlyHitItem* flyer, int64_t& income, const std::vector<RowCol>* forbid);
    static void FourFlyPossiblyHitChange3x3(AreaFlyer flyer, bool isAdd);
    static bool LargeAddFourFlyPossiblyHitAdd(AreaFlyer flyer, const Item* item);
    static void ClearBombLarge() { itemAddCount.clear(); }
    static void Hit3x3(AreaFlyer flyer);

    static const std::map<int32_t, int32_t>& ItemAddCount() { return itemAddCount; }

private:
    static inline std::map<int32_t, int32_t> itemAddCount;
    static inline std::set<int32_t> itemHash;
};

}  // namespace Core
