#pragma once
// The field cells. Between moves the group grows one carrot on a field, as
// long as the player keeps moving and no carrot was collected and no field
// lost in the move.

#include <cstdint>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/items/item_group.h"

namespace Core {

class FieldItemGroup : public ItemGroup, public IStableItem {
public:
    static constexpr int32_t kStableIndex = 6;

    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void AddItemToGroup(Item* item) override;
    // ESESNull: a carrot was collected; ESESExeEnd: a field was destroyed.
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    void OnDestroy() override {}

    bool IsDead() override { return false; }
    void StableEffect() override;
    int32_t GetIndex() override { return index; }
    bool isOneTime() override { return true; }
    void RefreshStatus() override;
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override;

    const std::vector<Item*>& fields() const { return m_list; }
    bool canExeStableEffect = false;
    bool isUseStep = false;
    bool isLastRoundUseStep = true;
    bool firstEnter = true;
    int32_t index = kStableIndex;

private:
    // Grows a carrot on the first free field, else on the first field holding a plain piece or a butterfly.
    void growCarrot();
    std::vector<Item*> m_list;
};

}  // namespace Core
