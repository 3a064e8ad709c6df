/*
 * Stands in for the income scoring while a test runs, with the numbers the test sets. Construction
 * installs the object in CellIncomes and runs a first Tick; destruction uninstalls it. Each Tick
 * rebuilds store from the used cells and list as sorted pointers into it, and the income lookups
 * read that list. Incomes changed through set therefore show up after the next Tick, while water
 * parts are read directly from their map.
 */
#pragma once
// Cell scoring written by the test: an income per cell (1 unless set), a
// water part per cell, recomputed into the sorted list on every Tick.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/effects/groups/cell_incomes.h"
#include "match3/items/item.h"

namespace Core::testing {

struct FakeIncomes : ICellIncomes {
    explicit FakeIncomes(GameLogic& level) : logic(level) {
        CellIncomes::Install(this);
        Tick();
    }
    ~FakeIncomes() override { CellIncomes::Install(nullptr); }
    // A copy's list would point into the store of the object it was copied from.
    FakeIncomes(const FakeIncomes&) = delete;
    FakeIncomes& operator=(const FakeIncomes&) = delete;

    void set(int32_t r, int32_t c, int64_t income, int64_t water = 0) {
        incomes[{r, c}] = income;
        waters[{r, c}] = water;
    }
    void Tick() override {
        ++ticks;
        list.clear();
        store.clear();
        // Lets a test present a board with nothing to score; the tick is still counted.
        if (empty) return;
        for (int32_t r = 0; r < logic.rows; ++r)
            for (int32_t c = 0; c < logic.cols; ++c) {
                GameCell* cell = logic.getCell(r, c);
                if (cell == nullptr || !cell->isUsed()) continue;
                CellIncome rec;
                rec.cell = cell;
                rec.incomeData.income = rec.incomeData.incomeCouple = value(r, c);
                store.push_back(rec);
            }
        // Pointers are taken only once store is complete, because a push_back that reallocates
        // would leave earlier ones dangling.
        for (CellIncome& rec : store) list.push_back(&rec);
        // Highest income comes first. The sort is stable, so cells of equal income keep their row
        // by row order, and tests that set nothing get a predictable list.
        std::stable_sort(list.begin(), list.end(), [](const CellIncome* a, const CellIncome* b) {
            return a->incomeData.income > b->incomeData.income;
        });
    }
    const std::vector<CellIncome*>& GetIncomeSortList() override { return list; }
    // A cell outside the list, such as an unused one, gives 0, while a listed cell without a set
    // income gives 1.
    int64_t GetCellIncome(const GameCell* cell) override {
        const CellIncome* rec = GetCellIncomeByCell(cell);
        return rec != nullptr ? rec->incomeData.income : 0;
    }
    const CellIncome* GetCellIncomeByCell(const GameCell* cell) override {
        for (const CellIncome* rec : list)
            if (rec->cell == cell) return rec;
        return nullptr;
    }
    int64_t GetIncomeByCell(const GameCell* cell) override { return GetCellIncome(cell); }
    int64_t GetHasWaterPropertyIncome(const CellIncome& rec) override { return water(rec); }
    int64_t GetHasWaterPropertyIncomeCouple(const CellIncome& rec) override { return water(rec); }
    // Game items take landing hits; floors and other map items are not scored.
    bool ItemIsCanHit(const Item* item) override { return item != nullptr && item->asGameItem() != nullptr; }
    bool IsDiscardItem(const Item* item) override { return item == nullptr || item->asGameItem() == nullptr; }
    // Unknown names read as 0 and are not added to the map.
    int64_t GetValueByKey(const std::string& name) override {
        auto it = values.find(name);
        return it == values.end() ? 0 : it->second;
    }

    int64_t value(int32_t r, int32_t c) const {
        auto it = incomes.find({r, c});
        return it == incomes.end() ? 1 : it->second;
    }
    int64_t water(const CellIncome& rec) const {
        auto it = waters.find({rec.cell->row, rec.cell->col});
        return it == waters.end() ? 0 : it->second;
    }

    GameLogic& logic;
    std::map<std::pair<int32_t, int32_t>, int64_t> incomes;
    std::map<std::pair<int32_t, int32_t>, int64_t> waters;
    std::map<std::string, int64_t> values;
    std::vector<CellIncome> store;
    std::vector<CellIncome*> list;
    bool empty = false;
    int ticks = 0;
};

}  // namespace Core::testing
