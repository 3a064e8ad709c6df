/*
 * Builds the walls and corner pieces that sit on cell borders and runs the breaking of rope walls.
 * A rope wall points to at most two corners, while a corner remembers its sides by direction and
 * cell. When a rope wall is destroyed it leaves the board, then tells its corners, then runs the
 * base destruction. A corner drops its view once none of its sides is marked any more.
 */
#include "match3/items/wall_items.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"

namespace Core {

std::shared_ptr<WallItem> WallItem::Create(int32_t row, int32_t col, BorderDirection dir) {
    auto item = std::make_shared<WallItem>();
    item->initBorder(row, col, dir, ItemType::WallBorder);
    item->setFirstCustomData(static_cast<int32_t>(dir));
    item->init();
    return item;
}

std::shared_ptr<Item> WallItem::newByDataId(int32_t, DataIdSource, int32_t row, int32_t col, BorderDirection dir) {
    return Create(row, col, dir);
}

std::shared_ptr<BreakingWallItem> BreakingWallItem::Create(int32_t row, int32_t col, BorderDirection dir) {
    auto item = std::make_shared<BreakingWallItem>();
    item->initBorder(row, col, dir, ItemType::RopeWallBorder);
    item->init();
    item->setSecondCustomData(static_cast<int32_t>(dir));
    return item;
}

std::shared_ptr<Item> BreakingWallItem::newByDataId(int32_t dataId, DataIdSource, int32_t row, int32_t col,
                                                    BorderDirection dir) {
    auto item = Create(row, col, dir);
    // Ids 2, 3 and 4 give levels 3, 2 and 1, as in 5 - 2 = 3. Any other id gives level 0.
    item->Init(dataId >= BorderItemDataId::RopeWall1 && dataId <= BorderItemDataId::RopeWall3 ? 5 - dataId : 0);
    return item;
}

void BreakingWallItem::SetCurLink(BreakingWallLinkItem* link) {
    if (LinkItem[0] == nullptr)
        LinkItem[0] = link;
    else
        LinkItem[1] = link;
}

// Cover counts only when it lies on both sides; one open side lets the hit go on to the base
// check.
bool BreakingWallItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr) {
        auto covered = [logic](int32_t r, int32_t c) {
            GameCell* cell = logic->getCell(r, c);
            // A missing or unused cell counts as uncovered, so a wall on the edge of the board is
            // never shielded.
            return cell != nullptr && cell->isUsed() && cell->isHasCoverGameItem();
        };
        // Vertical: the cells left and right of the wall; horizontal: above and below.
        const bool vertical = direction == BorderDirection::Vertical;
        // The wall's own cell is the right or lower one of the pair. A vertical wall at (0, 1)
        // checks (0, 0) and (0, 1); a horizontal one at (1, 0) checks (0, 0) and (1, 0).
        const int32_t r0 = vertical ? row() : row() - 1;
        const int32_t c0 = vertical ? col() - 1 : col();
        if (covered(r0, c0) && covered(row(), col())) return false;
    }
    return Item::canHitByHitProperty(hitProperty, hitInfoId);
}

void BreakingWallItem::execDestroy(HitProperty hitProperty) {
    // Leaving the board may drop the last other reference, so this one keeps the wall alive until
    // the base destruction returns.
    std::shared_ptr<Item> keep = self();
    if (GameLogic* logic = GameLogic::Instance) logic->RemoveBorder(direction, row(), col());
    // A slot is null when the wall has fewer than two corners.
    for (BreakingWallLinkItem* link : LinkItem)
        if (link != nullptr) link->RemovWallitme(this);
    Item::execDestroy(hitProperty);
}

std::shared_ptr<WallLinkItem> WallLinkItem::Create(int32_t row, int32_t col, int32_t linkType, BorderDirection dir) {
    auto item = std::make_shared<WallLinkItem>();
    item->initBorder(row, col, dir, ItemType::WallLinkBorder);
    item->linkType = linkType;
    item->setFirstCustomData(linkType);
    return item;
}

std::shared_ptr<BreakingWallLinkItem> BreakingWallLinkItem::Create(int32_t row, int32_t col, int32_t linkType,
                                                                   BorderDirection dir) {
    auto item = std::make_shared<BreakingWallLinkItem>();
    item->initBorder(row, col, dir, ItemType::RopeWallLinkBorder);
    item->linkType = linkType;
    return item;
}

// Clears the side whose direction and cell both match the wall. Direction is needed because a
// horizontal and a vertical wall can share the same row and column.
void BreakingWallLinkItem::RemovWallitme(BreakingWallItem* wall) {
    if (wall == nullptr) return;
    bool anyLeft = false;
    for (LinkItemInfo& info : LinkItemInfos) {
        if (info.hasData && info.dir == wall->direction && info.rowCol.row == wall->row() &&
            info.rowCol.col == wall->col())
            info.hasData = false;
        // Read after the clearing above, so the wall that is leaving no longer counts. The loop
        // runs through all four sides because a marked one may come later.
        anyLeft = anyLeft || info.hasData;
    }
    // Only the view is removed here; the corner piece itself stays in its slot.
    if (!anyLeft) ViewBridge::RemoveItemView(GetHashCode());
}

}  // namespace Core
