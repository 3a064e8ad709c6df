#pragma once
// A hard blanket: one item over a run of cells, rolled back by hits. A hit
// cuts it at the struck cell and frees the cells beyond; once only the first
// cell is left it flies off and goes.

#include <vector>

#include "match3/effects/groups/group_support.h"
#include "match3/items/group_member_items.h"

namespace Core {

class HardBlanketItemGroup : public IHardBlanketItemGroup {
public:
    // 40 frames and 0.433 s from the fly-off pulse to the blanket's end.
    static float FlyOffTime() { return groups::FramesToTime(40) + 0.433f; }

    // Every record with a path builds its blanket, whatever its id.
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> path) override;
    void onHit(HitProperty hitProperty) override;
    int32_t CalculateLevel(RowCol cell) override;

    const std::vector<RowCol>& paths() const override { return paths_; }
    Item* blanket() const { return m_MapItem; }
    int32_t originLength = 0;
    int32_t direction = 2;

private:
    // A freed cell may show water again.
    void forbidSubPathCell(RowCol cell);

    GameLogic* logic_ = nullptr;
    int32_t recordDirection_ = 0;
    std::vector<RowCol> paths_;
    Item* m_MapItem = nullptr;
    bool flying_ = false;
};

}  // namespace Core
