#pragma once
// The colour palettes. A palette worn to level 0 is triggered; in the next
// stable phase the group finds the most common colour of plain pieces and
// has each triggered palette repaint the pieces of another colour to it.

#include <cstdint>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/effects/groups/stable_handler_run_type.h"
#include "match3/items/item_group.h"

namespace Core {

class GameCell;

class ColorPaletteItemGroup : public ItemGroup, public IStableItem {
public:
    static constexpr int32_t kStableIndex = 11;

    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    // A palette reached level 0: it repaints in the next stable phase.
    void ItemNoticeGroup(Item* palette, StableExeState state) override;
    const std::vector<Item*>& GetTriggerItems() const { return triggerItems; }
    const std::vector<Item*>& GetAllItems() const { return allItems; }
    void ClearTriggerItems() { triggerItems.clear(); }
    void exec();
    // Plain pieces of colours 2 to 6 by colour, smallest list first (ties in colour order).
    std::vector<std::vector<GameCell*>> GetMaxCellsDictionary() const;
    bool itemCanSelected(const GameCell* cell) const;

    bool IsDead() override { return false; }
    void StableEffect() override;
    int32_t GetIndex() override { return index; }
    bool isOneTime() override { return stableHandler == StableHandlerRunType::OneTime; }
    void RefreshStatus() override { m_StableExeState = StableExeState::ESESNull; }
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override { return !triggerItems.empty(); }

    StableHandlerRunType stableHandler = StableHandlerRunType::EveryTime;
    int32_t index = kStableIndex;

private:
    std::vector<Item*> triggerItems;
    std::vector<Item*> allItems;
};

}  // namespace Core
