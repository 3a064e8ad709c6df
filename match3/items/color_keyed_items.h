#pragma once
// Fixed blockers whose levels stand for colours the player must deliver: the
// windmill lights a blade per hit of its colour and spins away when all are
// lit, the fridge empties a slot per hit of a slot's colour, and the light box
// takes a lamp per hit of its current colour, switching colour after each move.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameLogic;

struct WindMillColor {
    ColorType color = ColorType::None;
    bool isActive = false;
    WindMillColor(ColorType c, bool active) : color(c), isActive(active) {}
};

class WindMillItem : public FixedMultiCellItem<WindMillItem, ItemType::WindMill> {
public:
    // Ids 90 to 93 give 3 to 6 blades.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<WindMillItem> GetItem(int32_t row, int32_t col, int32_t windMillType, bool isClone);
    // The blades come from the level's windmill record at the root; without one there are none.
    void init(int32_t row, int32_t col, int32_t windMillType, bool isClone);
    void initCopy(WindMillItem& copy) const;

    bool isPowerful = false;
    bool _hasStableHandled = false;
    Point centerXY{};
    int32_t windMillType = 0;
    std::vector<WindMillColor> windMillColors;

    bool IsUseUniversalDestroy() const override { return false; }
    void initData() override;
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    // A random unlit blade drawn from the level's generator, or -1.
    int32_t GetRandHitWindId();
    void execItemLogic(HitProperty hitProperty) override;
    void CheckPowerful();
    bool isForceEnterStableHandler() const override;
    bool onStableHandler() override;
    void windMillBomb();
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyHit(HitProperty hitProperty) override;
    void reuse() override;

private:
    void lightBlade(WindMillColor& blade);
};

struct FridgeItemColor {
    std::vector<ColorType> colors;
    // Entries 0 to 4, keeping those of Color1 to Color6 in order.
    template <class Ints>
    static FridgeItemColor From(const Ints& values) {
        FridgeItemColor out;
        std::size_t n = 0;
        for (int32_t v : values) {
            if (n++ >= 5) break;
            if (v >= 1 && v <= 6) out.colors.push_back(static_cast<ColorType>(v));
        }
        return out;
    }
};

class FridgeItem : public FixedMultiCellItem<FridgeItem, ItemType::Fridge> {
public:
    // 182 without a shell, 183 with one.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<FridgeItem> getItem(int32_t row, int32_t col, int32_t level, bool shell, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    // The copy's slots come again from the level's record.
    void initCopy(FridgeItem& copy) const { copy.init(row(), col(), level(), true); }

    FridgeItemColor fridgeItemColor;
    std::vector<ColorType> hasColorList;

    // Its own cell list serves only its income and level queries.
    const std::vector<RowCol>* GetWholeCellPos() const override { return nullptr; }
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override { AppendCovered(cells); }
    void GetSelfWholeCells(std::vector<RowCol>& cells) override { AppendCovered(cells); }
    void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) override;
    void initData() override;
    void execDestroy(HitProperty hitProperty) override;
    void execItemLogic(HitProperty hitProperty) override;
    void PreHitHandle(GameLogic* logic, HitProperty hitProperty);
    int32_t filledSlots() const;
    void reuse() override;

private:
    const std::vector<RowCol>& covered() const;
    void AppendCovered(std::vector<RowCol>& cells) const;
    void emptySlot(std::size_t index);
};

class LightBoxItem : public FixedMultiCellItem<LightBoxItem, ItemType::LightBox> {
public:
    // Id 288 gives six lamps.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<LightBoxItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(LightBoxItem& copy) const { copy.init(row(), col(), level(), true); }

    std::vector<bool> selectedColors;
    std::vector<ColorType> selectedColorList;
    static constexpr ColorType orderedColor[5] = {ColorType::Color6, ColorType::Color4, ColorType::Color5,
                                                  ColorType::Color3, ColorType::Color1};
    static ColorType ColorTypeMapping(int32_t flagIndex);
    std::vector<ColorType> candidateColorList;

    std::vector<ColorType> getSelectedColor() const;
    std::vector<ColorType> getCandidateColorList() const;
    // The colour after the current one in the cycle; an empty cycle keeps the current colour.
    ColorType getNextColor() const;
    bool onStableHandler() override;
    void GetViewData() override;
    void execItemLogic(HitProperty hitProperty) override;
    // Each lamp raised its own item-destroyed event, so the box raises none.
    void execDestroy(HitProperty hitProperty) override;
    void reuse() override;
};

}  // namespace Core
