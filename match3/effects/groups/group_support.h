#pragma once
// Small helpers the item groups share: the running level, the hit property
// of a group's own removals, destroying a member where it stands and the
// level events a group listens to for as long as its level runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/hit_property.h"
#include "match3/core/logic_time.h"
#include "match3/core/row_col.h"
#include "match3/items/item.h"

namespace Core::groups {

// No source, no colour, no hit guid of its own.
inline HitProperty NoSourceHit() { return HitProperty(HitSource::None, ColorType::None, HitSource::None, -1); }
// A walker's hit (cats, dogs and croppers hit with the Cat source).
inline HitProperty CatHit() { return HitProperty(HitSource::Cat, ColorType::None, HitSource::None, -1); }

inline GameCell* CellAt(GameLogic* logic, RowCol at) { return logic != nullptr ? logic->getCell(at) : nullptr; }

// The item of the type standing in the cell, or null.
inline Item* ItemAt(GameLogic* logic, RowCol at, ItemType type) {
    GameCell* cell = CellAt(logic, at);
    return cell != nullptr ? cell->getItemByType(type) : nullptr;
}

// Destroys the item without a destroy hit, taking it out of its cell; an item
// already on its way out is left alone.
inline void DestroyMember(Item* item, HitProperty property = NoSourceHit()) {
    if (item == nullptr || item->containStatus(GameItemStatus::Destroy)) return;
    item->RunDestroy(property, false, true);
}

// Seconds of a timed step on the fall-and-match state: never negative.
inline float Delay(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

// Frames at the view's frame rate, in seconds; a rate not above 0 counts as 60.
inline float FramesToTime(int32_t frames) {
    const int rate = LogicTime::TimeToFrameRate.load(std::memory_order_relaxed);
    return static_cast<float>(frames) / static_cast<float>(rate > 0 ? rate : 60);
}

// A view-configuration duration of the item type, never negative.
inline float CustomTime(ItemType type, const char* key) { return Delay(GameLogic::GetCustomData(type, key)); }

// The direction of a run of cells (1 up, 2 down, 3 left, 4 right) from its
// first two cells; a run of one cell takes the record's direction when that
// is 1 to 4; anything else is down.
inline int32_t RunDirection(std::span<const RowCol> path, int32_t recordDirection) {
    if (path.size() == 1) return recordDirection >= 1 && recordDirection <= 4 ? recordDirection : 2;
    if (path.size() < 2) return 2;
    const RowCol a = path[0], b = path[1];
    if (a.col == b.col && b.row < a.row) return 1;
    if (a.col == b.col && b.row > a.row) return 2;
    if (a.row == b.row && b.col < a.col) return 3;
    if (a.row == b.row && b.col > a.col) return 4;
    return 2;
}

// A timed step on the level's fall-and-match state (at once when it is 0 ms).
inline void After(GameLogic* logic, float seconds, std::function<void()> step) {
    if (logic == nullptr) return;
    BaseState* runner = logic->fallMatchRunner != nullptr ? logic->fallMatchRunner : &logic->logicRunner;
    runner->delay(Delay(seconds), std::move(step));
}

// Sets the view state and at once back, one snapshot each.
inline void Pulse(Item* item, ItemState state) {
    if (item == nullptr) return;
    item->setItemState(state);
    item->setItemState(ItemState::None);
}

// A handler on the level's use-step event that goes quiet when its holder
// goes (the level's events are cleared with the level).
class UseStepListener {
public:
    void listen(GameLogic* logic, std::function<void()> handler) {
        alive_ = std::make_shared<bool>(true);
        if (logic == nullptr) return;
        std::weak_ptr<bool> alive = alive_;
        logic->gameEvents.onUseStep.add([alive, h = std::move(handler)] {
            if (alive.lock()) h();
        });
    }
    void reset() { alive_.reset(); }

private:
    std::shared_ptr<bool> alive_;
};

}  // namespace Core::groups
