#pragma once
// Fixed two-by-two blockers that mostly report their levels: the shooting box
// reports each lost level, goes four frames after its last one and grows one
// back after a move without a hit; the colour palette replays the levels it
// lost at level 0 and hands itself to its group, which fires it and removes it.

#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameLogic;

class ShootingBoxItem : public FixedMultiCellItem<ShootingBoxItem, ItemType::ShootingBox> {
public:
    static constexpr int32_t MaxLevel = 4;
    // Ids 239 to 242 give levels 1 to 4.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ShootingBoxItem> getItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(ShootingBoxItem& copy) const { copy.init(row(), col(), level(), true); }

    bool onHitted = false;
    int32_t preLevel = 0;

    bool IsUseUniversalDestroy() const override { return false; }
    void execItemLogic(HitProperty hitProperty) override;
    bool onStableHandler() override;
    void reuse() override;
};

class ColorPaletteItem : public FixedMultiCellItem<ColorPaletteItem, ItemType::ColorPalette> {
public:
    // Ids 307 to 314 give levels 8 to 1.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ColorPaletteItem> GetItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(ColorPaletteItem& copy) const { copy.init(row(), col(), level(), true); }

    int32_t preLevel = 0;

    bool IsUseUniversalDestroy() const override { return false; }
    void execItemLogic(HitProperty hitProperty) override;
    // The group destroys the palette without taking it from a cell: it leaves all four here.
    void execDestroy(HitProperty hitProperty) override;
    void RemoveSelfItem() { clearAllCells(); }
    void reuse() override;
};

}  // namespace Core
