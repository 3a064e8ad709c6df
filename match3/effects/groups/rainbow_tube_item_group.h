#pragma once
// A rainbow tube: a head and a run of pipe segments of one colour. Each hit
// it accepts (one per hit guid) knocks off the outermost segment; the head
// goes a while after the last one; a walker's hit takes all at once.

#include <set>
#include <vector>

#include "match3/effects/groups/group_support.h"
#include "match3/items/group_member_items.h"

namespace Core {

class RainbowTubeItemGroup : public IRainbowTubeItemGroup {
public:
    enum class RainbowTubeDirection : int32_t { toUp = 1, toDown = 2, toLeft = 3, toRight = 4 };
    // The record's colour number to the piece colour; None for a number without one.
    static ColorType ColorTypeMap(int32_t color);
    static RainbowTubeDirection getDirection(std::span<const RowCol> path, int32_t recordDirection) {
        return static_cast<RainbowTubeDirection>(groups::RunDirection(path, recordDirection));
    }

    // Every record with a path builds its tube, whatever its id.
    void Init(const ItemGroupInitData& data) override;
    void RainbowTubeOnHit(HitProperty hitProperty) override;
    void RainbowTubeItemDestroyImm() override;
    void OnDead() override { _isDead = true; }

    bool isDead() const { return _isDead; }
    Item* head() const { return rainbowTubeItem; }
    const std::vector<Item*>& pipes() const { return pipeItems; }
    ColorType color = ColorType::None;
    RainbowTubeDirection direction = RainbowTubeDirection::toDown;

private:
    void initItems(const LevelData::RainbowTubeItemData& record);
    // The member is still where the group put it.
    bool standing(Item* item, RowCol at, ItemType type) const;
    void destroyHeadLater();

    GameLogic* logic_ = nullptr;
    Item* rainbowTubeItem = nullptr;
    RowCol headCell;
    std::vector<Item*> pipeItems;
    std::vector<RowCol> pipeCells;
    std::set<int32_t> _hitGuid;
    bool _isDead = false;
    bool headGoing_ = false;
};

}  // namespace Core
