#pragma once
// One-cell items that put new pieces into other cells when they are spent:
// the oven bakes cookies, the candy maker drops candies, the butterfly jar
// releases butterflies. Each target cell is marked as a split cell until its
// product lands.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;

// Fixed and never destroyed: at level 0 it bakes a batch and is back at level 3.
class OvenItem : public FixedItem<OvenItem, ItemType::Oven>, public ILevelSubIncome {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<OvenItem> GetItem(int32_t row, int32_t col, int32_t level) { return getItem(row, col, level); }
    bool IsDontDestroy() const override { return true; }
    bool IsCanSwapWithEffect() const override { return true; }
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    void runSelectAction() override {}
    // Closed for good: the cookie goal needs no more ovens.
    void SetOver();
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void execItemLogic(HitProperty hitProperty) override;
    void createCookieItem(RowCol cell, float duration);
    // The cells of the playing rectangle holding a cookie, bare or deepest under covers.
    std::vector<GameCell*> getCookieCells() const;
};

// Falls and swaps like a piece; spent, it drops three candies and goes.
class CandyMakerItem : public PooledItem<CandyMakerItem, ItemType::CandyMaker> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CandyMakerItem> GetItem(int32_t row, int32_t col, int32_t level) {
        return getItem(row, col, level);
    }
    bool IsCanSwapWithEffect() const override { return true; }
    void runSelectAction() override {}
    // Up to three plain pieces among the split cells.
    std::vector<RowCol> getRandCells();
    void execItemLogic(HitProperty hitProperty) override;
};

// Level 2; destroyed, it releases up to six butterflies.
class ButterflyJarItem : public PooledItem<ButterflyJarItem, ItemType::ButterflyJar> {
public:
    static constexpr int32_t needGenItem = 6;
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool IsCanSwapWithEffect() const override { return true; }
    void execDestroy(HitProperty hitProperty) override;
    void distributeButterfly();
};

}  // namespace Core
