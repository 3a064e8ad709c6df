#pragma once
// A candy cane: its parts along the level's path, head first. When a part
// goes, it and every part after it stop taking hits and the rest of the chain
// breaks off towards the tail, one part every fuse step.

#include <cstdint>
#include <vector>

#include "match3/items/item_group.h"

namespace Core {

class CandyCaneItemGroup : public ICandyCaneItemGroup {
public:
    static constexpr int32_t kFuseFrames = 7;

    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;

    bool canHitItem(CandyCaneItem* part) override;
    void addCantHitItem(RowCol position) override;
    std::vector<CandyCaneItem*> getCantHitItemList(RowCol position) const;
    void noticeGroupExplode(CandyCaneItem* part) override;
    void removeItem(CandyCaneItem* part) override;
    const std::vector<CandyCaneItem*>& liveList() const override { return candyCaneList; }
    const ArenaVector<RowCol>* GetPathData() const override;
    int32_t getGroupLevel() const;
    const std::vector<CandyCaneItem*>& getGroupItem() const { return candyCaneList; }
    const std::vector<CandyCaneItem*>& getCantHitList() const { return cantHitList; }

private:
    std::vector<CandyCaneItem*> candyCaneList;
    std::vector<CandyCaneItem*> cantHitList;
};

}  // namespace Core
