/*
 * Keeps a level's water items in three lists and tracks which of the wet ones have their wave
 * hidden. Setup enters a wet water in the wet list and in the hidden-wave list, so waves begin as
 * hidden. Hiding adds to that last list, and the refresh takes entries out again, measured against
 * half the wet list. The lists hold plain pointers that nothing here deletes, so an item must
 * outlive its entries.
 */
#include "match3/effects/water_and_nymphaea_group.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/map_items.h"

namespace Core {

namespace {

WaterMapItem* AsWater(Item* item) { return dynamic_cast<WaterMapItem*>(item); }

// Refuses null, so callers can pass on a failed cast, and refuses duplicates, which GetWaterNum
// would count twice.
bool AddOnce(std::vector<WaterMapItem*>& list, WaterMapItem* water) {
    if (water == nullptr || std::find(list.begin(), list.end(), water) != list.end()) return false;
    list.push_back(water);
    return true;
}

// The wave reaches the view as the water's first custom value: -1, the value, -1.
void PulseWave(WaterMapItem* water, int32_t value) {
    water->setFirstCustomData(-1);
    water->setFirstCustomData(value);
    water->setFirstCustomData(-1);
}

constexpr int32_t HideWave = 1;
constexpr int32_t ShowWave = 2;

}  // namespace

void WaterAndNymphaeaGroup::Init(const ItemGroupInitData& data) {
    if (data.record == nullptr) return;
    pathData = data.record;
    if (data.record->dynamicPath) initPathItems(*data.record->dynamicPath);
}

void WaterAndNymphaeaGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (const RowCol& at : cells) {
        GameCell* cell = logic->getCell(at);
        if (cell == nullptr) continue;
        WaterMapItem* water = AsWater(cell->getItemByType(ItemType::WaterMap));
        if (water == nullptr) continue;
        water->InitGroup(this);
        AddOnce(m_list, water);
        if (water->hasCreateView) {
            AddOnce(m_Viewlist, water);
            AddOnce(m_haveNoWaveViewList, water);
        }
    }
}

void WaterAndNymphaeaGroup::AddItemToGroup(Item* item) { AddOnce(m_list, AsWater(item)); }
void WaterAndNymphaeaGroup::AddItemToViewGroup(Item* item) { AddOnce(m_Viewlist, AsWater(item)); }
void WaterAndNymphaeaGroup::AddItemToNoWaveViewGroup(Item* item) { AddOnce(m_haveNoWaveViewList, AsWater(item)); }

void WaterAndNymphaeaGroup::refreshAllWaterItems() {
    // This walks the live list, so a state change must not add to or remove from m_Viewlist.
    for (WaterMapItem* water : m_Viewlist) {
        water->setItemState(ItemState::OnRefresh);
        water->setItemState(ItemState::None);
    }
}

void WaterAndNymphaeaGroup::HideOneWaterWave(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(row, col) : nullptr;
    if (cell == nullptr || !cell->isUsed()) return;
    WaterMapItem* water = AsWater(cell->getItemByType(ItemType::WaterMap));
    if (water == nullptr || !water->hasCreateView) return;
    PulseWave(water, HideWave);
    AddOnce(m_haveNoWaveViewList, water);
}

void WaterAndNymphaeaGroup::refreshAllWaterWave() {
    GameLogic* logic = GameLogic::Instance;
    const auto wet = static_cast<int32_t>(m_Viewlist.size());
    const auto hidden = static_cast<int32_t>(m_haveNoWaveViewList.size());
    const int32_t half = wet / 2;
    int32_t showing = wet - hidden;
    for (int32_t i = 0; i < static_cast<int32_t>(m_haveNoWaveViewList.size()); ++i) {
        WaterMapItem* water = m_haveNoWaveViewList[static_cast<size_t>(i)];
        GameCell* cell = water != nullptr ? water->getCell() : nullptr;
        if (cell == nullptr || cell->isEmpty()) continue;
        const auto left = static_cast<int32_t>(m_haveNoWaveViewList.size()) - i;
        // The sum is how many waves would show if all remaining entries came back. With 4 wet and
        // 4 hidden, half is 2: after two failed draws left is 2, and 0 + 2 <= 2 brings the last
        // two back without a draw. An entry over an empty cell is skipped but still uses up its
        // place in left.
        bool remove = showing + left <= half;
        if (!remove && logic != nullptr && logic->rand(0, 2, "WaterGroup") == 1) {
            ++showing;
            remove = true;
        }
        if (remove) {
            m_haveNoWaveViewList.erase(m_haveNoWaveViewList.begin() + i);
            // The erase moved the next entry to index i, so without this step back the loop would
            // pass over it.
            --i;
        }
        PulseWave(water, ShowWave);
    }
}

int32_t WaterAndNymphaeaGroup::getMaPlayState(int32_t direction) {
    // The value is matched whole, not bit by bit, so 6 (2 + 4) gives 0.
    switch (direction) {
        case 2:
        case 4:
        case 8:
        case 16: return direction;
        default: return 0;
    }
}

}  // namespace Core
