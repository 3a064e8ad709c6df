/*
 * Answers the flyer groups' questions about cell scoring by passing each call on to the running
 * level's CollectionIncomeLogic. Get chooses the source: an object given to Install wins,
 * otherwise a shared adapter is handed out as long as the level has scoring. The adapter keeps no
 * state and looks the logic up again on each call, so a pointer to it stays usable when the level
 * changes.
 */
#include "match3/effects/groups/cell_incomes.h"

#include "match3/board/game_logic.h"

namespace Core {

namespace {

// Not owned: nothing here deletes it, so an installed object must outlive its use or be replaced
// with Install(nullptr) first.
ICellIncomes* g_incomes = nullptr;

// The running level's scoring as the flyer groups read it.
class LevelCellIncomes final : public ICellIncomes {
public:
    static CollectionIncomeLogic* Logic() {
        GameLogic* level = GameLogic::Instance;
        return level != nullptr ? level->collectionIncomeLogic.get() : nullptr;
    }
    void Tick() override {
        if (auto* l = Logic()) l->Tick();
    }
    const std::vector<CellIncome*>& GetIncomeSortList() override {
        // The method returns a reference, so the fallback has to be a static vector that outlives
        // the call.
        static const std::vector<CellIncome*> none;
        auto* l = Logic();
        return l != nullptr ? l->GetIncomeSortList() : none;
    }
    int64_t GetCellIncome(const GameCell* cell) override {
        auto* l = Logic();
        return l != nullptr ? l->GetCellIncome(cell) : 0;
    }
    const CellIncome* GetCellIncomeByCell(const GameCell* cell) override {
        auto* l = Logic();
        return l != nullptr ? l->GetCellIncomeByCell(cell) : nullptr;
    }
    int64_t GetIncomeByCell(const GameCell* cell) override { return GetCellIncome(cell); }
    // The per-type sums are a cache: reading them changes no result.
    int64_t GetHasWaterPropertyIncome(const CellIncome& record) override {
        return CollectionIncomeLogic::GetHasWaterPropertyIncome(const_cast<CellIncome*>(&record));
    }
    int64_t GetHasWaterPropertyIncomeCouple(const CellIncome& record) override {
        return CollectionIncomeLogic::GetHasWaterPropertyIncomeCouple(const_cast<CellIncome*>(&record));
    }
    bool ItemIsCanHit(const Item* item) override {
        auto* l = Logic();
        return l != nullptr && item != nullptr && l->ItemIsCanHit(const_cast<Item*>(item));
    }
    bool IsDiscardItem(const Item* item) override {
        auto* l = Logic();
        // With no level or no item this answers true where ItemIsCanHit answers false; both mean
        // the item is no target.
        return l == nullptr || item == nullptr || l->IsDiscardItem(const_cast<Item*>(item));
    }
    int64_t GetValueByKey(const std::string& name) override { return CollectionIncomeLogic::GetValueByKey(name); }
};

}  // namespace

ICellIncomes* CellIncomes::Get() {
    if (g_incomes != nullptr) return g_incomes;
    static LevelCellIncomes level;
    return LevelCellIncomes::Logic() != nullptr ? &level : nullptr;
}

void CellIncomes::Install(ICellIncomes* incomes) { g_incomes = incomes; }

}  // namespace Core
