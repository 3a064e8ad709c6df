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

// The item's income is lowered by its level: the scorer subtracts the named
// entry's value times (factor - 1).
class ILevelSubIncome {
public:
    virtual ~ILevelSubIncome() = default;
    virtual void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const = 0;
};

// The cells the item itself covers, for the scorer.
class ISelfWholeIncome {
public:
    virtual ~ISelfWholeIncome() = default;
    virtual void GetSelfWholeCells(std::vector<RowCol>& cells) = 0;
};

// The income table entry of an item that scores apart from its kind.
class ICoupleItemExIncome {
public:
    virtual ~ICoupleItemExIncome() = default;
    virtual std::string IncomeKeyName(bool isTarget) const = 0;
};

}  // namespace Core
