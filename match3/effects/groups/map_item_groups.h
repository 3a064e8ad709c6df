#pragma once
// Groups that keep the map items of one kind together: the iron nets (every
// remaining net redraws its edges when one goes) and the picnic blankets.

#include <vector>

#include "match3/items/item_group.h"

namespace Core {

class IronNetworkGroup : public ItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void AddItemToGroup(Item* item) override;
    // A net went: the others redraw.
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    const std::vector<Item*>& nets() const { return m_list; }

private:
    std::vector<Item*> m_list;
};

class PicnicBlanketMapGroup : public ItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    // The blankets laid out at set-up do not join; only those made during play do.
    void initPathItems(std::span<const RowCol> cells) override;
    void AddItemToGroup(Item* item) override;
    void AddItemToViewGroup(Item* item);
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    const std::vector<Item*>& members() const { return m_list; }
    const std::vector<Item*>& viewMembers() const { return m_Viewlist; }
    int32_t cellNum = 0;

private:
    std::vector<Item*> m_list;
    std::vector<Item*> m_Viewlist;
};

}  // namespace Core
