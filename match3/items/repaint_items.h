#pragma once
// Items that turn plain pieces elsewhere on the board into pieces of one
// colour: the strawberry beds (fixed, spent by hits, repaint between moves)
// and the paint tube (a movable piece that repaints when destroyed).

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameCell;
class GameLogic;

// The plain pieces a repainting item may take: of another colour, hittable now, not already chosen.
std::vector<GameCell*> RepaintCandidates(ColorType color);

template <class Self, ItemType Type>
class StrawberryBed : public FixedItem<Self, Type>, public ILevelSubIncome {
public:
    ColorType targetColor = ColorType::None;
    static std::shared_ptr<Self> GetItem(int32_t row, int32_t col, int32_t level, ColorType color);
    void init(int32_t row, int32_t col, int32_t level, ColorType color, bool isClone);
    void initCopy(Self& copy) const;
    bool IsDontDestroy() const override { return true; }
    // Counted for the goals; spent at level 0, it waits for the stable phase at level 3.
    void execItemLogic(HitProperty hitProperty) override;
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    int32_t getTargetNum() const;
    bool isForceEnterStableHandler() const override { return this->itemStage() == ItemStage::TriggerStage; }
    void runSelectAction() override {}
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
};

// Repaints up to three pieces, no more than the colour goal still needs; closed for good with its goal.
class BetterStrawberryItem : public StrawberryBed<BetterStrawberryItem, ItemType::BetterStrawberry> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    std::vector<GameCell*> getRandCells();
    bool onStableHandler() override;
    void ChangeAfterStableHandle() override;
    void runCloseView(ColorType color);
};

// Repaints up to three pieces; the new pieces appear when they land.
class StrawberryItem : public StrawberryBed<StrawberryItem, ItemType::Strawberry> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    std::vector<GameCell*> getRandCells();
    bool onStableHandler() override;
    void ChangeAfterStableHandle() override { setItemStage(ItemStage::DefaultStage); }
};

// Falls and swaps but never matches; destroyed, it repaints up to six pieces.
class PaintTubeItem : public MovableItem<PaintTubeItem, ItemType::PaintTube> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<PaintTubeItem> GetItem(int32_t row, int32_t col, int32_t level, ColorType color,
                                                  bool isClone);
    void init(int32_t row, int32_t col, int32_t level, ColorType color, bool isClone);
    void initCopy(PaintTubeItem& copy) const { copy.init(row(), col(), level(), color(), true); }
    void execDestroy(HitProperty hitProperty) override;
    void distributeColor();
};

}  // namespace Core
