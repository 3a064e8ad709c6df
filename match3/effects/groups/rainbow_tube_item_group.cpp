/*
 * Builds a head on the first path cell and pipes on the others, then takes the tube apart from the
 * far end. A hit removes the last entry from the pipe list at once, while the pipe itself is
 * destroyed after HitDuration. When such a timer finds the list empty, it marks the group dead and
 * starts the head's own delay. RainbowTubeItemDestroyImm skips both delays. The timers check with
 * standing that a member is still in its cell before they act on it.
 */
#include "match3/effects/groups/rainbow_tube_item_group.h"

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

// Numbers 1 to 4 run against the piece colours: 1 gives Color6 and 4 gives Color3, so the two
// always add up to 7.
ColorType RainbowTubeItemGroup::ColorTypeMap(int32_t color) {
    switch (color) {
        case 1: return ColorType::Color6;
        case 2: return ColorType::Color5;
        case 3: return ColorType::Color4;
        case 4: return ColorType::Color3;
        default: return ColorType::None;
    }
}

void RainbowTubeItemGroup::Init(const ItemGroupInitData& data) {
    const auto* record = dynamic_cast<const LevelData::RainbowTubeItemData*>(data.record);
    if (record == nullptr || !record->path || record->path->empty()) return;
    logic_ = GameLogic::Instance;
    pathData = record;
    initItems(*record);
}

void RainbowTubeItemGroup::initItems(const LevelData::RainbowTubeItemData& record) {
    const auto& path = *record.path;
    direction = getDirection(path, record.direction);
    // Colour 0 builds nothing and logs nothing; other numbers without a piece colour are reported
    // below.
    if (record.color == 0) return;
    color = ColorTypeMap(record.color);
    if (color == ColorType::None) {
        Match3LogBridge::LogError("RainbowTube colour " + std::to_string(record.color) + " at " +
                                  std::to_string(record.row) + "," + std::to_string(record.col) +
                                  " has no piece colour; no tube built");
        return;
    }
    const auto& make = GroupMemberMakers::rainbowTube;
    if (!make) return;
    const int32_t dir = static_cast<int32_t>(direction);
    GameCell* first = groups::CellAt(logic_, path[0]);
    std::shared_ptr<Item> head = first != nullptr ? make(ItemType::RainbowTube, path[0], dir, 1, color) : nullptr;
    // Without a head no pipes are made, so the pipe list stays empty and later hits are ignored.
    if (head == nullptr) return;
    head->InitGroup(this);
    first->addItem(head.get());
    rainbowTubeItem = head.get();
    headCell = path[0];
    for (std::size_t i = 1; i < path.size(); ++i) {
        GameCell* cell = groups::CellAt(logic_, path[i]);
        std::shared_ptr<Item> pipe = cell != nullptr ? make(ItemType::RainbowTubePipe, path[i], dir, 1, color) : nullptr;
        auto* part = dynamic_cast<IRainbowTubePart*>(pipe.get());
        if (part == nullptr) continue;
        pipe->InitGroup(this);
        // In a path of four cells, the pipe at index 3 is the end.
        part->SetIsEnd(i + 1 == path.size());
        // Both lists grow and shrink together, since the same index must give a pipe and its cell.
        pipeItems.push_back(pipe.get());
        pipeCells.push_back(path[i]);
        cell->addItem(pipe.get());
    }
}

bool RainbowTubeItemGroup::standing(Item* item, RowCol at, ItemType type) const {
    return item != nullptr && groups::ItemAt(logic_, at, type) == item;
}

void RainbowTubeItemGroup::RainbowTubeOnHit(HitProperty hitProperty) {
    // The guid is stored only while the tube is alive and has pipes. A second insert of the same
    // guid fails, so a wave that touches several parts counts once.
    if (_isDead || pipeItems.empty() || !_hitGuid.insert(hitProperty.guid).second) return;
    Item* pipe = pipeItems.back();
    const RowCol at = pipeCells.back();
    const bool isLast = pipeItems.size() == 1;
    auto* part = dynamic_cast<IRainbowTubePart*>(pipe);
    part->setIsLastOne(isLast);
    part->SetIsOver();
    groups::Pulse(pipe, ItemState::OnSelected);
    // With quick hits, this pipe may be struck before the previous hit's timer has made it the
    // end.
    part->SetIsEnd(true);
    // Removed now rather than in the timer, so that a hit during HitDuration takes the next pipe.
    pipeItems.pop_back();
    pipeCells.pop_back();
    if (auto* head = dynamic_cast<IRainbowTubeHead*>(rainbowTubeItem);
        head != nullptr && standing(rainbowTubeItem, headCell, ItemType::RainbowTube))
        head->RainbowTubeItemOnHit(isLast);

    // The pipe and its cell are captured because the lists no longer hold them when the timer
    // runs.
    groups::After(logic_, groups::CustomTime(ItemType::RainbowTubePipe, "HitDuration"), [this, pipe, at] {
        if (standing(pipe, at, ItemType::RainbowTubePipe)) groups::DestroyMember(pipe);
        if (!pipeItems.empty()) {
            if (standing(pipeItems.back(), pipeCells.back(), ItemType::RainbowTubePipe))
                dynamic_cast<IRainbowTubePart*>(pipeItems.back())->SetIsEnd(true);
            return;
        }
        OnDead();
        destroyHeadLater();
    });
}

void RainbowTubeItemGroup::destroyHeadLater() {
    // After two quick hits on the last two pipes, both timers find the list empty; only the first
    // may start the countdown.
    if (headGoing_) return;
    headGoing_ = true;
    groups::After(logic_, groups::CustomTime(ItemType::RainbowTube, "DelayRunDestroy"), [this] {
        if (!standing(rainbowTubeItem, headCell, ItemType::RainbowTube)) return;
        if (rainbowTubeItem->containStatus(GameItemStatus::Destroy)) return;
        rainbowTubeItem->setLevel(0);
        groups::DestroyMember(rainbowTubeItem);
    });
}

void RainbowTubeItemGroup::RainbowTubeItemDestroyImm() {
    if (_isDead) return;
    for (std::size_t i = 0; i < pipeItems.size(); ++i) {
        if (!standing(pipeItems[i], pipeCells[i], ItemType::RainbowTubePipe)) continue;
        dynamic_cast<IRainbowTubePart*>(pipeItems[i])->SetIsOver();
        groups::DestroyMember(pipeItems[i]);
    }
    pipeItems.clear();
    pipeCells.clear();
    // A hit timer still pending will find the list empty and call destroyHeadLater; this flag
    // keeps it from starting a delay for a head already dealt with.
    headGoing_ = true;
    if (standing(rainbowTubeItem, headCell, ItemType::RainbowTube)) groups::DestroyMember(rainbowTubeItem);
    OnDead();
}

}  // namespace Core
