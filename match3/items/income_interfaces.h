#pragma once
// What item kinds answer to the cell scoring that aims flying specials.

#include <cstdint>
#include <string>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

// The item scores on cells beyond its own (the cells it may travel through).
class IWholeIncome {
public:
    virtual ~IWholeIncome() = default;
    virtual void GetWholeAddIncomeCells(std::vector<RowCol>& cells) = 0;
};

// The scorer sums the item's value over these cells (the cells it covers).
class ISelfWholeIncome {
public:
    virtual ~ISelfWholeIncome() = default;
    virtual void GetSelfWholeCells(std::vector<RowCol>& cells) = 0;
};

// The item's level is spread over its cells: index is the 1-based position of
// pos among them (0 when it is not one of them), count their number.
class INeedAverageLevel {
public:
    virtual ~INeedAverageLevel() = default;
    virtual void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) = 0;
};

// Cells beyond the item the scorer adds after the whole-cell pass (the cells
// a driving item will sweep).
class IExWholePostIncome {
public:
    virtual ~IExWholePostIncome() = default;
    virtual void GetExWholeCells(std::vector<RowCol>& cells) = 0;
};

// The item's income is lowered by its level: the scorer subtracts the named
// entry's value times (factor - 1).
class ILevelSubIncome {
public:
    virtual ~ILevelSubIncome() = default;
    virtual void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const = 0;
};

}  // namespace Core
