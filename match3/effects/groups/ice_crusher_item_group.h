#pragma once
// An ice crusher with up to four arms of icicles. Hits melt icicles from the
// far end of an arm inwards, one at a time; a walker's hit claims a whole
// stretch; the crusher goes a while after the last icicle has melted.

#include <array>
#include <set>
#include <vector>

#include "match3/core/dir_utility.h"
#include "match3/effects/groups/group_support.h"
#include "match3/items/group_member_items.h"

namespace Core {

class IceCrusherItemGroup : public IIceCrusherItemGroup {
public:
    static constexpr Dir m_index2Dir[4] = {Dir::Top, Dir::Right, Dir::Bottom, Dir::Left};

    void Init(const ItemGroupInitData& data) override;
    void OnDead() override { _isDead = true; }

    void IceCrusherInitView() override;
    void SetIceCrusherProgress();
    void IceCrusherOnHit(HitProperty hitProperty) override;
    void IcicleOnHit(HitProperty hitProperty, int32_t arm) override;
    void setCatHitRowCol(RowCol cell, int32_t arm) override;
    const std::vector<RowCol>* GetPath(int32_t arm) const;
    int32_t CalculateLevel(RowCol cell, int32_t arm) const override;

    bool isDead() const { return _isDead; }
    Item* crusher() const { return iceCrusherItem; }
    const std::vector<Item*>& icicles(int32_t arm) const { return icicleItems[static_cast<std::size_t>(arm)]; }
    int32_t max = 0;

private:
    void initItems(const LevelData::IceCrusherItemData& record);
    void HitIcicleLast(int32_t arm);
    bool hasArm(int32_t arm) const { return arm >= 0 && arm < 4 && hasArm_[static_cast<std::size_t>(arm)]; }

    GameLogic* logic_ = nullptr;
    RowCol crusherCell;
    Item* iceCrusherItem = nullptr;
    std::array<bool, 4> hasArm_{};
    std::array<std::vector<RowCol>, 4> paths;
    std::array<std::vector<Item*>, 4> icicleItems;
    std::array<std::vector<RowCol>, 4> icicleCells;
    std::array<std::set<int32_t>, 4> _hitGuid;
    std::array<int32_t, 4> _hitCount{};
    std::array<bool, 4> _hitState{};
    std::array<RowCol, 4> catHitRowCol{RowCol(-1, -1), RowCol(-1, -1), RowCol(-1, -1), RowCol(-1, -1)};
    bool _isDead = false;
    bool crusherGoing_ = false;
};

}  // namespace Core
