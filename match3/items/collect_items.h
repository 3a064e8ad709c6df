#pragma once
// Collectable pieces that travel to a board edge: the toy falls and is
// collected on a fall-collect floor, the owl also climbs one cell per move
// and leaves at the top, the balloon matches like a piece, rises and floats out.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameCell;
class GameLogic;

// The cells a falling collectable scores on, cached per logic frame.
class FallPathIncome : public IWholeIncome {
public:
    // From the start cell down (through portals) while the cells are used and new.
    static void GetFallBottomCell(GameCell* start, std::vector<RowCol>& cells);

protected:
    // Every item once, by its lowest cell on the path.
    static void KeepLowestCellOfEachItem(std::vector<RowCol>& cells);
    bool cached(std::vector<RowCol>& cells);
    void store(const std::vector<RowCol>& cells, std::vector<RowCol>& out);
    int32_t lastFrames = -1;
    std::vector<RowCol> framCacheList;
};

class OwlItem final : public MovableItem<OwlItem, ItemType::Owl>, public FallPathIncome {
public:
    // Layout and producer ids only; any other source fails with "BubbleItem Error DataId" and the id.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<OwlItem> GetItem(int32_t row, int32_t col, int32_t level, bool canUp, bool isInDrop);
    void init(int32_t level, int32_t row, int32_t col);
    void initCopy(OwlItem& copy) const;
    // May climb at the next climbing pass.
    bool canUp = true;
    // A fall has started and not yet ended.
    bool isInDrop = false;

    // Notes the start and the end of a fall for the view.
    void SetCurItemStatus(GameItemStatus value, bool force = false) override;
    void onFallEnd() override;
    void onStable() override { checkCollected(); }
    void onSwap() { checkCollected(); }
    void canNotUp() { canUp = false; }
    // A climb is skipped once after a fall or a vertical swap.
    bool onStableHandler() override;
    void checkCollected();
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;
};

class ToyItem : public MovableItem<ToyItem, ItemType::Toy>, public FallPathIncome {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ToyItem> GetItem(int32_t row, int32_t col);
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(ToyItem& copy) const { copy.init(row(), col(), true); }
    void onFallEnd() override { checkCollected(); }
    void onStable() override { checkCollected(); }
    void onSwap() { checkCollected(); }
    // Collected a frame after it stands on a fall-collect floor.
    void checkCollected();
    // A hammer takes one level more.
    void execItemLogic(HitProperty hitProperty) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;
};

// A coloured piece that matches like a plain one and rises one cell per move.
class NewBalloonItem final : public MovableItem<NewBalloonItem, ItemType::NewBalloon> {
public:
    // Layout ids only; any other source fails with "BubbleItem Error DataId" and the id.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<NewBalloonItem> GetItem(int32_t row, int32_t col, int32_t level, ColorType color,
                                                   bool isClone);
    void init(int32_t row, int32_t col, int32_t level, ColorType color, bool isClone);
    void initCopy(NewBalloonItem& copy) const { copy.init(row(), col(), level(), color(), true); }
    bool isDestroyHitAround() const override { return true; }
    int32_t onMatch(MatchType matchType, int32_t hitGuid) override;
    void DestroyedByHitGuid(int32_t hitGuid) override;
    // Floats out at the top: destroyed without being reported.
    void MoveOut();
    void execDestroy(HitProperty hitProperty) override;
};

}  // namespace Core
