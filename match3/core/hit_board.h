#pragma once
// The board side of a hit: what the hit system asks of the running level.
// The level implements it; tests put a small board of their own behind it.

#include <cstdint>

#include "match3/core/hit_info.h"
#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"

namespace Core::HitSystem {

class IHitBoard {
public:
    virtual ~IHitBoard() = default;
    // Whether the level has a cell at the position.
    virtual bool hasHitCell(const RowCol& pos) const = 0;
    // GameCell.onHit of the cell at the position (which exists).
    virtual void hitCell(const RowCol& pos, int32_t hitGuid, const HitInfo& info, const HitProperty& prop) = 0;
    // GameCell.onHitBorderItem of the cell, on the sides named by dir (Dir flags).
    virtual void hitCellBorders(const RowCol& pos, int32_t hitGuid, const HitInfo& info, const HitProperty& prop,
                                int32_t dir) = 0;
    // GameBorderCell.onHit of every slot holding a border item: the horizontal
    // grid first, then the vertical one, each in storage order.
    virtual void hitAllBorders(int32_t hitGuid, const HitInfo& info, const HitProperty& prop) = 0;
};

}  // namespace Core::HitSystem
