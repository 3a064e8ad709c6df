#pragma once
// The cell scoring the flyers aim by, as the flyer groups read it. The
// scoring itself lives with the move states, which install it here.

#include <cstdint>
#include <string>
#include <vector>

#include "match3/board/collection_income_logic.h"

namespace Core {

class GameCell;
class Item;

class ICellIncomes {
public:
    virtual ~ICellIncomes() = default;
    // Recomputes every cell's income, at most once per logic frame.
    virtual void Tick() = 0;
    // A record for every cell the scoring knows, ordered by income.
    virtual const std::vector<CellIncome*>& GetIncomeSortList() = 0;
    // The income of this frame.
    virtual int64_t GetCellIncome(const GameCell* cell) = 0;
    // The cell's record, or null.
    virtual const CellIncome* GetCellIncomeByCell(const GameCell* cell) = 0;
    // The stored income, 0 when none.
    virtual int64_t GetIncomeByCell(const GameCell* cell) = 0;
    // The parts of a record due to the cell's water.
    virtual int64_t GetHasWaterPropertyIncome(const CellIncome& record) = 0;
    virtual int64_t GetHasWaterPropertyIncomeCouple(const CellIncome& record) = 0;
    // Whether a plane-type hit could hit the item; whether scoring leaves it out.
    virtual bool ItemIsCanHit(const Item* item) = 0;
    virtual bool IsDiscardItem(const Item* item) = 0;
    // The un-income value under the name, 0 when absent.
    virtual int64_t GetValueByKey(const std::string& name) = 0;
};

namespace CellIncomes {
// The installed scoring, else the running level's own, or null (flyers then
// land nowhere and are released).
ICellIncomes* Get();
void Install(ICellIncomes* incomes);
}  // namespace CellIncomes

}  // namespace Core
