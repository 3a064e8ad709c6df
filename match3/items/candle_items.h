#pragma once
// Candles reach the board in two stages: a candle gift box (fixed, two by two)
// breaks into two candle boxes flying to free pairs of cells, a candle box
// (two cells, falls) breaks into two candles flying to free cells. A landing
// whose target changed meanwhile does not happen: what would have landed is
// counted as collected at once.

#include <memory>
#include <optional>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameCell;
class GameLogic;

// Landing spots for candles and candle boxes. Logic thread only, not re-entrant.
class CandleLogic {
public:
    struct ValidPos {
        const std::vector<RowCol>* pattern = nullptr;
        RowCol pos;
        RowCol first() const { return pos + (*pattern)[0]; }
        RowCol second() const { return pos + (*pattern)[1]; }
        bool horizontal() const { return (*pattern)[0].row == (*pattern)[1].row; }
    };
    static const std::vector<RowCol> candleBoxPatternH;
    static const std::vector<RowCol> candleBoxPatternV;

    // A cell for one candle: empty cells first, then plain pieces, else selfPos.
    static RowCol FindCandlePos(RowCol selfPos, std::optional<RowCol> filtration);
    // A pair for one candle box, or none when no pair exists even in the gift box's own cells.
    static std::optional<ValidPos> FindCoupleCandlePos(RowCol selfPos, bool isHorizontal,
                                                       std::optional<RowCol> filtration,
                                                       std::optional<RowCol> filtration2);
    static void FindCandleValidPosByType(const std::vector<RowCol>& pattern, std::vector<ValidPos>& validPos,
                                         const std::vector<GameCell*>& cells, std::optional<RowCol> filtration,
                                         std::optional<RowCol> filtration2);
    static void getTmpCells(const std::vector<GameCell*>& cells, std::optional<RowCol> filtration,
                            std::optional<RowCol> filtration2, std::vector<RowCol>& out);
    static void FindValidPosByPattern(const std::vector<RowCol>& allPos, const std::vector<RowCol>& pattern,
                                      std::vector<ValidPos>& allValidPos);

    // A candle that does not land still counts: the item-destroyed event, then it is released.
    static void CountCandle(RowCol pos);
};

class CandleGiftBoxItem : public FixedMultiCellItem<CandleGiftBoxItem, ItemType::CandleGiftBox> {
public:
    // 251 to 253 horizontal, 254 to 256 vertical, levels 1 to 3.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CandleGiftBoxItem> getItem(int32_t row, int32_t col, int32_t level, bool isHorizontal,
                                                      bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isHorizontal, bool isClone);
    void initCopy(CandleGiftBoxItem& copy) const { copy.init(row(), col(), level(), isHorizontal, true); }

    bool isHorizontal = true;

    void execItemLogic(HitProperty hitProperty) override;
    void GenCandleBox();
    // The goal counts candles only: no item-destroyed event of its own.
    void execDestroy(HitProperty hitProperty) override;
    // The box keeps its status at its death; it still goes back to its pool.
    void destroy() override;
    void reuse() override;
};

class CandleBoxItem : public FallingMultiCellItem<CandleBoxItem, ItemType::CandleBox> {
public:
    // 257, 258 horizontal, 259, 260 vertical, levels 1 and 2.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CandleBoxItem> getItem(int32_t row, int32_t col, int32_t level, int32_t width,
                                                  int32_t height, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, int32_t width, int32_t height, bool isClone);
    void initCopy(CandleBoxItem& copy) const { copy.init(row(), col(), level(), itemWidth, itemHeight, true); }

    void execItemLogic(HitProperty hitProperty) override;
    void GenCandle();
};

}  // namespace Core
