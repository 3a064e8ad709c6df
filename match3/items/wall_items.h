#pragma once
// Cell-side borders: the plain wall, the breaking (rope) wall that loses a
// level per hit, and the corner pieces where walls meet.

#include <array>
#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/game_item.h"

namespace Core {

class GameLogic;
class BreakingWallLinkItem;

// The sides of a corner where walls meet it, a bit set.
enum class LinkType : int32_t {
    None = 0,
    Top = 2,
    Bottom = 4,
    Top_Bottom = 6,
    Left = 8,
    Top_Left = 10,
    Bottom_Left = 12,
    Top_Bottom_Left = 14,
    Right = 16,
    Top_right = 18,
    Bottom_Right = 20,
    Top_Bottom_Right = 22,
    Left_Right = 24,
    Top_Left_Right = 26,
    Bottom_Left_Right = 28,
    FourDir = 30,
};

// One side of a corner: the wall there and whether a breaking wall still stands on it.
struct LinkItemInfo {
    BorderDirection dir = BorderDirection::Horizontal;
    RowCol rowCol{};
    bool hasData = false;
};

// The wall that never breaks; shows its direction in the first view value.
class WallItem : public BorderItem {
public:
    static std::shared_ptr<WallItem> Create(int32_t row, int32_t col, BorderDirection dir);
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, int32_t row, int32_t col,
                                             BorderDirection dir);
};

// The rope wall: level 3, 2 or 1 for border ids 2, 3, 4; its direction in the second view value.
class BreakingWallItem : public BorderItem {
public:
    static std::shared_ptr<BreakingWallItem> Create(int32_t row, int32_t col, BorderDirection dir);
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, int32_t row, int32_t col,
                                             BorderDirection dir);
    void Init(int32_t level) { setLevel(level); }
    // Slot 0 takes the first corner; any later corner goes to slot 1.
    void SetCurLink(BreakingWallLinkItem* link);
    // Refused while both cells beside the wall are under a cover.
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    // Leaves its slot and its corners, then the base destruction.
    void execDestroy(HitProperty hitProperty) override;
    std::array<BreakingWallLinkItem*, 2> LinkItem{};
};

// The corner of plain walls; the sides it joins in the first view value.
class WallLinkItem : public BorderItem {
public:
    static std::shared_ptr<WallLinkItem> Create(int32_t row, int32_t col, int32_t linkType, BorderDirection dir);
    int32_t linkType = 0;
};

// The corner of breaking walls; its view goes when its last breaking wall does.
class BreakingWallLinkItem : public BorderItem {
public:
    static std::shared_ptr<BreakingWallLinkItem> Create(int32_t row, int32_t col, int32_t linkType,
                                                        BorderDirection dir);
    void SetLinkWallItem(const std::array<LinkItemInfo, 4>& infos) { LinkItemInfos = infos; }
    void RemovWallitme(BreakingWallItem* wall);
    int32_t linkType = 0;
    std::array<LinkItemInfo, 4> LinkItemInfos{};
};

}  // namespace Core
