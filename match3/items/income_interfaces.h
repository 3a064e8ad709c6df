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

// The item's own cells: it adds the worth of the items under it there.
class ISelfWholeIncome {
public:
    virtual ~ISelfWholeIncome() = default;
    virtual void GetSelfWholeCells(std::vector<RowCol>& cells) = 0;
};

// The cells whose computed income the item collects after the first pass.
class IExWholePostIncome {
public:
    virtual ~IExWholePostIncome() = default;
    virtual void GetExWholeCells(std::vector<RowCol>& cells) = 0;
};

// The item's level is spread over its cells: index is the 1-based position of
// pos among them (0 when it is not one of them), count their number.
class INeedAverageLevel {
public:
    virtual ~INeedAverageLevel() = default;
    virtual void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) = 0;
};

// The item's income is lowered by its level: the scorer subtracts the named
// entry's value times (factor - 1).
class ILevelSubIncome {
public:
    virtual ~ILevelSubIncome() = default;
    virtual void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const = 0;
};

// The item's type is scored once per computation on the whole board.
class IOnceIncome {
public:
    virtual ~IOnceIncome() = default;
};

// The item is never scored (floors, portals and other background layers).
class IBackgroundItem {
public:
    virtual ~IBackgroundItem() = default;
};

// An item worth more to an area flyer than its income: the un-income entry named for the case.
class ICoupleItemExIncome {
public:
    virtual ~ICoupleItemExIncome() = default;
    virtual std::string IncomeKeyName(bool isTarget) const = 0;
};

}  // namespace Core
