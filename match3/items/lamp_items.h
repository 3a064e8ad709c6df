#pragma once
// Fixed one-cell items of an item group, lit or filled one by one until the
// group takes them all away: the colour lamp (hit in its current colour),
// the pot stand (hit while open) and the street lamp.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;
class ILampItemGroup;
class IPotStandItemGroup;

// Cycles its colours between moves; lit by a hit of its colour (or a bomb, butterfly or double colour bomb).
class LampItem : public FixedItem<LampItem, ItemType::Lamp> {
public:
    static const std::vector<ColorType>& orderedColor();
    // The level data's selection flags by index: 0 to 4 stand for colours 1, 3, 4, 5, 6.
    static ColorType ColorTypeMapping(int32_t index);

    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<LampItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(LampItem& copy) const { copy.init(row(), col(), level(), true); }

    std::vector<bool> selectedColors;
    std::vector<ColorType> selectedColorList;
    std::vector<ColorType> candidateColorList;
    bool isViewInited = false;
    int32_t groupIndex = -1;

    void GetViewData() override;
    const std::vector<ColorType>& getSelectedColor() const { return selectedColorList; }
    const std::vector<ColorType>& getCandidateColorList() const { return candidateColorList; }
    ColorType getNextColor() const;
    int32_t getAroundDir() const;
    bool isValidLampItem(int32_t row, int32_t col) const;
    void execItemLogic(HitProperty hitProperty) override;
    bool onStableHandler() override;
    // Counted when lit: its end only marks it destroyed.
    void execDestroy(HitProperty) override { SetCurItemStatus(GameItemStatus::Destroy); }
    void reuse() override;

private:
    void prepareColors();
    ILampItemGroup* lampGroup(RowCol position, int32_t& index) const;
};

// Opens and closes between moves; filled by one hit while open (a cat hit also while closed).
class PotStandItem : public FixedItem<PotStandItem, ItemType::PotStand> {
public:
    static std::shared_ptr<PotStandItem> GetItem(int32_t row, int32_t col, ItemStage stage, IPotStandItemGroup* group);
    void initCopy(PotStandItem& copy) const;
    IPotStandItemGroup* itemGroup = nullptr;
    void GetViewData() override;
    bool isValidPotStandItem(int32_t row, int32_t col) const;
    bool onStableEffect();
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty) override { SetCurItemStatus(GameItemStatus::Destroy); }
    void reuse() override;
};

// Lights when hit and tells its group; its removal is the group's business.
class StreetLampItem : public GameItem {
public:
    static ItemPool<StreetLampItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, ItemStage stage, bool isNew, bool isClone);
    bool isStreetLampNew = false;
    bool isForbidFall() const override { return true; }
    bool isForbidSwap() const override { return true; }
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    std::shared_ptr<Item> clone() override;
};

}  // namespace Core
