#pragma once
// The level's curtains, each with a goal of its own. Every item destroyed or
// hit anywhere is credited to the first curtain, by curtain index, whose goal
// it matches and that is not complete; the last credit opens the curtain.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/items/item_group.h"

namespace Core {

class GameItem;
class ICurtainItem;

class CurtainItemGroup : public ItemGroup {
public:
    // data.records: every curtain record of the level.
    void Init(const ItemGroupInitData& data) override;
    // The curtain went: the level hears of it by the curtain's index.
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    const std::vector<ICurtainItem*>& getCurtainList() const { return m_curtain; }
    const std::vector<int32_t>& targetIds() const { return curtainTargetIds; }
    void collectOne(ICurtainItem* curtain);
    void onGameItemCollect(GameItem* item);
    void onMapItemCollect(Item* item);
    static bool Matches(const ICurtainItem* curtain, const Item* item, bool isMapItem);

private:
    void addCurtain(Item* item);
    void collectGameItem(GameItem* item, ICurtainItem* curtain);
    void collectMapItem(Item* item, ICurtainItem* curtain);

    std::vector<ICurtainItem*> m_curtain;
    // A finished curtain stays listed (its goal is complete, so it is skipped);
    // the group keeps it alive after its cells have let go of it.
    std::vector<std::shared_ptr<Item>> curtainOwners_;
    std::vector<int32_t> curtainTargetIds;
};

}  // namespace Core
