/*
 * Builds a stand on each path cell of the level record, then finds the stands again through their
 * cells whenever the group acts. A used step sets isUseStep, which lets the stable phase call
 * StableEffect; that clears the flag, passes the effect to the stands still in place and closes
 * the phase until RefreshStatus. Removal is all or nothing, decided in
 * CheckShouldDestroyWholeGroup.
 */
#include "match3/effects/groups/pot_stand_item_group.h"

#include "match3/items/lamp_items.h"

namespace Core {

void PotStandItemGroup::Init(const ItemGroupInitData& data) {
    const auto* record = dynamic_cast<const LevelData::PotStandItemData*>(data.record);
    if (record == nullptr || !record->path || record->path->empty()) return;
    logic_ = GameLogic::Instance;
    pathData = record;
    path_.assign(record->path->begin(), record->path->end());
    const ItemStage stage = record->initState == 1 ? ItemStage::DefaultStage : ItemStage::ClosedStage;
    for (RowCol at : path_) {
        GameCell* cell = groups::CellAt(logic_, at);
        if (cell == nullptr) continue;
        std::shared_ptr<PotStandItem> stand = PotStandItem::GetItem(at.row, at.col, stage, this);
        potStandItems_.push_back(stand.get());
        cell->addItem(stand.get());
    }
    isUseStep = false;
    useStep.listen(logic_, [this] { isUseStep = true; });
}

PotStandItem* PotStandItemGroup::standAt(RowCol at) const {
    Item* item = groups::ItemAt(logic_, at, ItemType::PotStand);
    return item != nullptr ? dynamic_cast<PotStandItem*>(item) : nullptr;
}

void PotStandItemGroup::CheckShouldDestroyWholeGroup() {
    std::vector<PotStandItem*> stands;
    for (RowCol at : path_) {
        PotStandItem* stand = standAt(at);
        // A path cell without its stand stops the removal, so a further call after the unit has
        // gone destroys nothing.
        if (stand == nullptr) return;
        if (stand->level() >= 2) return;
        stands.push_back(stand);
    }
    // Destruction waits until the whole path has passed, so a stand still at level 2 late in the
    // path leaves the earlier ones untouched.
    for (PotStandItem* stand : stands) groups::DestroyMember(stand);
}

void PotStandItemGroup::StableEffect() {
    isUseStep = false;
    // Read from the cells: a stand taken off the board is no longer listed there.
    for (RowCol at : path_)
        if (PotStandItem* stand = standAt(at)) stand->onStableEffect();
    m_StableExeState = StableExeState::ESESExeEnd;
}

}  // namespace Core
