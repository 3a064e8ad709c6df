/*
 * Keeps the parts of a cane in path order and lets it fall apart by timers. noticeGroupExplode
 * looks up the part that is going and schedules the destruction of the one behind it, so it has to
 * run before removeItem takes that part off the list. addCantHitItem searches the same list by
 * position and needs the part there too.
 */
#include "match3/effects/groups/candy_cane_item_group.h"

#include <algorithm>
#include <memory>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/chain_items.h"
#include "match3/items/split_placement.h"
#include "match3/level/item_data.h"

namespace Core {

void CandyCaneItemGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    if (record == nullptr || !record->path.has_value() || record->path->empty()) return;
    pathData = record;
    candyCaneList.clear();
    cantHitList.clear();
    initPathItems(*record->path);
}

void CandyCaneItemGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        GameCell* cell = logic->getCell(cells[i]);
        auto* part = cell != nullptr ? dynamic_cast<CandyCaneItem*>(cell->item()) : nullptr;
        if (part == nullptr) continue;
        part->InitGroup(this);
        // Only a part found on the path's first cell becomes the head; if that cell has none, no
        // part is marked.
        if (i == 0) {
            part->isHead = true;
            part->setFirstCustomData(1);
        }
        candyCaneList.push_back(part);
        // Keeps the low eight bits: an indexID of 258 gives groupId 2.
        part->groupId = indexID & 0xFF;
    }
}

bool CandyCaneItemGroup::canHitItem(CandyCaneItem* part) {
    return std::find(cantHitList.begin(), cantHitList.end(), part) == cantHitList.end();
}

// Runs from the part at position to the tail, that part included; empty when no part stands there.
std::vector<CandyCaneItem*> CandyCaneItemGroup::getCantHitItemList(RowCol position) const {
    auto from = std::find_if(candyCaneList.begin(), candyCaneList.end(),
                             [&](const CandyCaneItem* p) { return p->getRowCol() == position; });
    return std::vector<CandyCaneItem*>(from, candyCaneList.end());
}

void CandyCaneItemGroup::addCantHitItem(RowCol position) {
    std::vector<CandyCaneItem*> more = getCantHitItemList(position);
    // Parts already listed are added again, which does not change canHitItem's answer, as one
    // match is enough.
    cantHitList.insert(cantHitList.end(), more.begin(), more.end());
}

void CandyCaneItemGroup::noticeGroupExplode(CandyCaneItem* part) {
    if (candyCaneList.empty()) return;
    for (std::size_t i = 0; i + 1 < candyCaneList.size(); ++i) {
        if (candyCaneList[i] != part) continue;
        // The part standing after it now; it may go by other means before the fuse burns down.
        CandyCaneItem* next = candyCaneList[i + 1];
        SplitPlacement::OnFallMatchState(GameLogic::FrameToTime(kFuseFrames), [this, next] {
            if (std::find(candyCaneList.begin(), candyCaneList.end(), next) == candyCaneList.end()) return;
            // Keeps next alive until RunDestroy has returned, even if its other owners let go of
            // it on the way.
            std::shared_ptr<Item> keep = next->self();
            next->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, true);
        });
    }
}

void CandyCaneItemGroup::removeItem(CandyCaneItem* part) {
    auto at = std::find(candyCaneList.begin(), candyCaneList.end(), part);
    if (at != candyCaneList.end()) candyCaneList.erase(at);
}

const ArenaVector<RowCol>* CandyCaneItemGroup::GetPathData() const {
    return pathData != nullptr && pathData->path.has_value() ? &*pathData->path : nullptr;
}

int32_t CandyCaneItemGroup::getGroupLevel() const {
    int32_t sum = 0;
    for (const CandyCaneItem* p : candyCaneList) sum += p->level();
    return sum;
}

}  // namespace Core
