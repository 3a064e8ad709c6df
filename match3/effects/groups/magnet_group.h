#pragma once
// Two magnets at the ends of a line: each hit pulls one a cell along the line
// towards the other, at once, eating the line cell it enters and swapping
// with the piece there; when the line is gone and neither moves, both fly
// together and go.

#include <memory>
#include <vector>

#include "match3/effects/groups/group_support.h"
#include "match3/items/group_member_items.h"

namespace Core {

class MagnetGroup : public IMagnetGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> path) override;

    // A hit on a magnet; a walker's hit earns the whole line left.
    void onHit(bool isLeft, HitProperty hitProperty) override;
    const std::vector<RowCol>& GetPath() const override { return magnetPath; }
    // The line's cells from the outside in.
    std::vector<RowCol> GetNearList() const;
    int32_t GetCurPathCount() const { return static_cast<int32_t>(pathMapList.size()); }
    const std::vector<std::shared_ptr<Item>>& PathMapList() const { return pathMapList; }

    Item* leftMagnet() const { return l_magnetItem; }
    Item* rightMagnet() const { return r_magnetItem; }
    bool isDead = false;
    bool lIsWork = false, rIsWork = false;
    int32_t lStep = 0, rStep = 0;

private:
    void RefreshMagnetLevel();
    void Run();
    const RowCol* GetNextCell(bool left) const;
    void Move(bool left, RowCol target);
    void DoDestroy();
    void faceEachOther();

    GameLogic* logic = nullptr;
    Item* l_magnetItem = nullptr;
    Item* r_magnetItem = nullptr;
    // The line items are held here until their view goes.
    std::vector<std::shared_ptr<Item>> pathMapList;
    std::vector<RowCol> linePath;
    std::vector<RowCol> magnetPath;
};

}  // namespace Core
