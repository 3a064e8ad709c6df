#pragma once
// Border items: the plain wall, the rope wall and the link pieces at corners.

#include <array>
#include <memory>

#include "match3/items/game_item.h"
#include "match3/core/data_ids.h"
#include "match3/board/game_border_cell.h"

namespace Core {

class GameLogic;
class BreakingWallLinkItem;

// Which walls meet at a corner, a bit set.
enum class LinkType : int32_t { None = 0, Top = 2, Bottom = 4, Left = 8, Right = 16 };

// One border that meets a corner, recorded for a rope-wall link piece.
struct LinkItemInfo {
    BorderDirection dir = BorderDirection::Horizontal;
    RowCol rowCol{};
    bool hasData = false;
};

class WallItem : public BorderItem {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, int32_t row, int32_t col,
                                             BorderDirection dir);
};

// The rope wall: level 3, 2 or 1 for border ids 2, 3, 4.
class BreakingWallItem : public BorderItem {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, int32_t row, int32_t col,
                                             BorderDirection dir);
    // Links the rope wall to a link piece, in the first free of its two slots.
    void SetCurLink(BreakingWallLinkItem* link);
    std::array<BreakingWallLinkItem*, 2> links{};
};

class WallLinkItem : public BorderItem {
public:
    static std::shared_ptr<WallLinkItem> Create(int32_t row, int32_t col, int32_t linkType, BorderDirection dir);
    int32_t linkType = 0;
};

class BreakingWallLinkItem : public BorderItem {
public:
    static std::shared_ptr<BreakingWallLinkItem> Create(int32_t row, int32_t col, int32_t linkType,
                                                        BorderDirection dir);
    int32_t linkType = 0;
    std::array<LinkItemInfo, 4> LinkItemInfos{};
};

}  // namespace Core
