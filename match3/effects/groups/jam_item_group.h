#pragma once
// The level's jams. A jam laid during play asks the jams around it to redraw
// their joined edges.

#include <cstdint>
#include <vector>

#include "match3/items/item_group.h"

namespace Core {

class JamItemGroup : public IJamItemGroup {
public:
    // The group's fixed index id, whatever its place in the list of its kind.
    static constexpr int32_t kIndexId = 14;

    // record may be null (a group made during play).
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void AddItemToGroup(Item* item) override;
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    void RemoveItem(Item* item);
    void OnDestroy() override;
    bool IsDead() const { return false; }
    void refreshAroundItems(int32_t row, int32_t col) override;

    const std::vector<Item*>& items() const { return m_curJamItem; }
    bool canExeStableEffect = false;
    bool isNeedRun = false;
    std::vector<RowCol> round4Rowcols;

private:
    std::vector<Item*> m_curJamItem;
};

}  // namespace Core
