#pragma once
// The level's water items: all of them, the wet ones (which show water) and
// the wet ones whose wave is hidden while a piece was destroyed on them. Water
// hooks ask it how much wet water there is; between moves it gives waves back.

#include <cstdint>
#include <vector>

#include "match3/items/item_group.h"

namespace Core {

class WaterMapItem;

class WaterAndNymphaeaGroup : public IWaterItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void AddItemToGroup(Item* item) override;
    void AddItemToViewGroup(Item* item) override;
    void AddItemToNoWaveViewGroup(Item* item) override;

    // The number of wet waters.
    int32_t GetWaterNum() const override { return static_cast<int32_t>(m_Viewlist.size()); }
    // Every wet water refreshes its view and hits the water lilies on and around it.
    void refreshAllWaterItems() override;
    void HideOneWaterWave(int32_t row, int32_t col) override;
    // Between moves: waves come back to wet cells holding a piece again.
    void refreshAllWaterWave() override;
    static int32_t getMaPlayState(int32_t direction);

    std::vector<WaterMapItem*> m_list;
    std::vector<WaterMapItem*> m_Viewlist;
    std::vector<WaterMapItem*> m_haveNoWaveViewList;
};

}  // namespace Core
