#pragma once
// Items that cover several cells. One object is the game item of every cell it
// covers and is rooted at its top-left cell; a hit on any covered cell reaches
// it (once per hit id), and its death clears every covered cell that still
// holds it. The falling kinds also describe their area to the fall rules.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/row_col.h"
#include "match3/items/game_item.h"
#include "match3/items/income_interfaces.h"
#include "runtime/pools/pool.h"

namespace Core {

namespace MultiCell {
// The rectangle from the root, row by row from the top, each row left to right.
void CoveredCells(RowCol root, int32_t width, int32_t height, std::vector<RowCol>& out);
// Registers the item in every listed cell that has no game item yet.
void RegisterInFreeCells(GameItem* item, const std::vector<RowCol>& cells);
// Removes the item from the listed cells but its root; a cell whose game item
// is something else keeps it.
void RemoveFromOtherCells(GameItem* item, const std::vector<RowCol>& cells);
// The same, root included.
void RemoveFromAllCells(GameItem* item, const std::vector<RowCol>& cells);
// 1-based position of the cell in the list, 0 when it is not there.
int32_t IndexOf(const std::vector<RowCol>& cells, RowCol pos);
// What one cell of index (1-based) of count counts of the level: level / count,
// one more for the first level % count cells; index 0 counts the whole level.
int32_t AverageLevelShare(int32_t level, int32_t index, int32_t count);
// trunc(3 x distance + 10) frames from a board point to the centre of a cell.
int32_t ReleaseFlightFrames(Point from, RowCol to);
// Half the vector from the root cell's centre to the opposite corner cell's centre.
Point Offset(const GameItem& item);
}  // namespace MultiCell

// What every multi-cell kind shares. Self is the kind's class; the size is set
// by initCells before GameItem::init.
template <class Self, ItemType Type>
class MultiCellItem : public GameItem, public IWholeIncome, public ISelfWholeIncome, public INeedAverageLevel {
public:
    static constexpr ItemType kItemType = Type;
    static ItemPool<Self>& ObjectPool() {
        static auto* p = new ItemPool<Self>();
        return *p;
    }

    int32_t itemWidth = 1;
    int32_t itemHeight = 1;

    bool isForbidSwap() const override { return true; }
    // The covered cells in row-major order, rebuilt when the root has moved.
    const std::vector<RowCol>* GetWholeCellPos() const override {
        if (!hasCells_ || lastRow != row() || lastCol != col()) {
            wholeCellPos.clear();
            MultiCell::CoveredCells(getRowCol(), itemWidth, itemHeight, wholeCellPos);
            lastRow = row();
            lastCol = col();
            hasCells_ = true;
        }
        return &wholeCellPos;
    }
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override { Append(cells); }
    void GetSelfWholeCells(std::vector<RowCol>& cells) override { Append(cells); }
    void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) override {
        const std::vector<RowCol>& cells = *GetWholeCellPos();
        index = MultiCell::IndexOf(cells, pos);
        count = static_cast<int32_t>(cells.size());
    }
    // Set-up at the root: the item joins its free covered cells.
    void initData() override {
        GameItem::initData();
        MultiCell::RegisterInFreeCells(this, *GetWholeCellPos());
    }
    // The root cell was cleared by the caller; the other cells follow.
    void execDestroy(HitProperty hitProperty) override {
        clearOtherCells();
        GameItem::execDestroy(hitProperty);
    }
    // Half the vector from the root cell's centre to the opposite corner cell's centre.
    Point getOffset() const { return MultiCell::Offset(*this); }

    std::shared_ptr<Item> clone() override {
        auto copy = ObjectPool().getItem();
        static_cast<const Self*>(this)->initCopy(*copy);
        GameItem::CopyData(this, copy.get());
        return copy;
    }
    void reuse() override {
        wholeCellPos.clear();
        hasCells_ = false;
        lastRow = lastCol = -1;
        GameItem::reuse();
    }

protected:
    void initCells(int32_t width, int32_t height) {
        itemWidth = width;
        itemHeight = height;
        wholeCellPos.clear();
        hasCells_ = false;
        lastRow = lastCol = -1;
    }
    void initAt(int32_t row, int32_t col, int32_t width, int32_t height, int32_t level, bool isCloneItem) {
        initCells(width, height);
        GameItem::init(row, col, width, height, level, Type, isCloneItem);
    }
    void clearOtherCells() { MultiCell::RemoveFromOtherCells(this, *GetWholeCellPos()); }
    void clearAllCells() { MultiCell::RemoveFromAllCells(this, *GetWholeCellPos()); }
    void Append(std::vector<RowCol>& out) const {
        const std::vector<RowCol>& cells = *GetWholeCellPos();
        out.insert(out.end(), cells.begin(), cells.end());
    }

    mutable std::vector<RowCol> wholeCellPos;
    mutable int32_t lastRow = -1;
    mutable int32_t lastCol = -1;

private:
    mutable bool hasCells_ = false;
};

// A fixed multi-cell blocker: it neither falls nor swaps.
template <class Self, ItemType Type>
class FixedMultiCellItem : public MultiCellItem<Self, Type> {
public:
    bool isForbidFall() const override { return true; }
};

// A multi-cell item that falls as a block: the fall rules move it by its area,
// the root last.
template <class Self, ItemType Type>
class FallingMultiCellItem : public MultiCellItem<Self, Type>, public IAreaItem {
public:
    GameItem* PartItem() override { return this; }
    // Column by column, each column from the top; the root first.
    const std::vector<RowCol>& Area() const override {
        area.clear();
        for (int32_t dc = 0; dc < this->itemWidth; ++dc)
            for (int32_t dr = 0; dr < this->itemHeight; ++dr) area.emplace_back(this->row() + dr, this->col() + dc);
        return area;
    }

protected:
    mutable std::vector<RowCol> area;
};

}  // namespace Core
