/*
 * Lays one blanket item over a run of cells and rolls it back from the far end. Init passes the
 * record's path to initPathItems, which adds the same item to the cells of the run. A hit then
 * takes two steps: the caller sets the item's level from CalculateLevel and calls onHit, which
 * cuts paths_ down to level + 1 cells. When one cell is left, a timed fly-off starts and ends by
 * destroying the item.
 */
#include "match3/effects/groups/hard_blanket_item_group.h"

namespace Core {

void HardBlanketItemGroup::Init(const ItemGroupInitData& data) {
    const auto* record = dynamic_cast<const LevelData::DirPathItemData*>(data.record);
    if (record == nullptr || !record->path || record->path->empty()) return;
    logic_ = GameLogic::Instance;
    pathData = record;
    recordDirection_ = record->direction;
    initPathItems(*record->path);
}

void HardBlanketItemGroup::initPathItems(std::span<const RowCol> path) {
    if (path.empty() || !GroupMemberMakers::hardBlanket || pathData == nullptr) return;
    direction = groups::RunDirection(path, recordDirection_);
    const int32_t length = static_cast<int32_t>(path.size()) - 1;
    std::shared_ptr<Item> item =
        GroupMemberMakers::hardBlanket(RowCol(pathData->row, pathData->col), direction, length);
    if (item == nullptr) return;
    m_MapItem = item.get();
    originLength = length;
    paths_.assign(path.begin(), path.end());
    m_MapItem->InitGroup(this);
    for (RowCol at : paths_)
        if (GameCell* cell = groups::CellAt(logic_, at)) cell->addItem(m_MapItem);
}

void HardBlanketItemGroup::onHit(HitProperty) {
    if (m_MapItem == nullptr || flying_) return;
    const int32_t keep = std::max(m_MapItem->level(), 0) + 1;
    while (static_cast<int32_t>(paths_.size()) > keep && paths_.size() > 1) {
        const RowCol at = paths_.back();
        paths_.pop_back();
        if (GameCell* cell = groups::CellAt(logic_, at)) {
            cell->removeItem(m_MapItem, false);
            cell->temporaryForbidFall(groups::FramesToTime(8));
        }
        forbidSubPathCell(at);
    }
    if (paths_.size() != 1) return;
    // Later hits return at the top from here on, so the fly-off is timed once.
    flying_ = true;
    forbidSubPathCell(paths_[0]);
    groups::Pulse(m_MapItem, ItemState::OnFly);
    Item* blanket = m_MapItem;
    const RowCol at = paths_[0];
    groups::After(logic_, FlyOffTime(), [this, blanket, at] {
        if (groups::ItemAt(logic_, at, ItemType::HardBlanket) == blanket) groups::DestroyMember(blanket);
    });
}

int32_t HardBlanketItemGroup::CalculateLevel(RowCol cell) {
    int32_t k = -1;
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == cell) k = static_cast<int32_t>(i);
    // The struck cell goes too: index 3 gives level 2, which keeps cells 0 to 2. Indexes 0 and 1
    // and a cell off the path give 0.
    return std::max(k - 1, 0);
}

void HardBlanketItemGroup::forbidSubPathCell(RowCol) {
    if (logic_ == nullptr || logic_->itemGroups == nullptr) return;
    if (auto* water = dynamic_cast<IWaterItemGroup*>(logic_->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0)))
        water->refreshAllWaterItems();
}

}  // namespace Core
