#pragma once
// One-cell items that, when spent, lay floor or cover items on other cells:
// the seed box plants grass, the picnic blanket lays blanket floors around
// it, the weather bottle drops clouds around it and the jam box leaves a jam.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameCell;
class GameLogic;

// The cropper kind answers whether it is still standing (the weather bottle keeps its path open).
class ICropperMotion {
public:
    virtual ~ICropperMotion() = default;
    virtual bool isNotMoving() const = 0;
};

// Fixed and never destroyed: at level 0 it plants grass and is back at level 3.
class SeedBoxItem : public FixedItem<SeedBoxItem, ItemType::SeedBox>, public ILevelSubIncome {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    // How many floors a spent box plants; only ever lowered, and kept across pool reuse.
    int32_t needGenNum = 3;
    bool IsDontDestroy() const override { return true; }
    void execItemLogic(HitProperty hitProperty) override;
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    int32_t getTargetNum() const;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void runCloseView();
    std::vector<GameCell*> GetCanSplitCells() const;
    std::vector<GameCell*> SortSplitCellList(const std::vector<GameCell*>& cells) const;
    std::vector<GameCell*> getRandCells();
    void DistributeGrassMap();
};

// Spent, it lays blanket floors on its cell and its eight neighbours.
class PicnicBlanketItem : public MovableItem<PicnicBlanketItem, ItemType::PicnicBlanket> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void execItemLogic(HitProperty hitProperty) override;
    // The blanket-floor group joins the level if it has none.
    void execDestroy(HitProperty hitProperty) override;
    void spread();
};

// Spent, it drops clouds on its 3 x 3 square.
class WeatherBottleItem : public MovableItem<WeatherBottleItem, ItemType::WeatherBottle> {
public:
    enum class CustomHitDirection : int32_t { Unknown = 0, Horizontal = 1, Vertical = 2, Both = 3 };
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    // Cells holding any of these get no cloud.
    static const std::vector<ItemType>& itemTypeBlackList();
    void execItemLogic(HitProperty hitProperty) override;
    void burst(HitProperty hitProperty);
};

// Destroyed, it leaves a jam on its cell.
class JamBoxItem : public MovableItem<JamBoxItem, ItemType::JamBox> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void GenJam();
    // A jam of level 1 from the jam kind's factory (none while that kind is not built in).
    static std::shared_ptr<GameItem> NewJam(int32_t row, int32_t col);
};

}  // namespace Core
