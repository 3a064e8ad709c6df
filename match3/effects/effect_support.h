#pragma once
// What the special effects share: the running level and its fall-and-match
// timers, view parameters, the distance order of colour-bomb targets, and the
// copies of the pieces that fired an effect, which go back to their pools when
// the effect's last step has run.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/core/base_state.h"
#include "match3/core/hit_property.h"
#include "match3/items/game_item.h"

namespace Core::Effects {

inline GameLogic* Level() { return GameLogic::Instance; }

// A step of the effect after the delay on the fall-and-match state's timers;
// a delay of 0 ms runs it at once.
inline void Delay(float seconds, std::function<void()> step) {
    GameLogic* logic = Level();
    if (logic == nullptr || logic->fallMatchRunner == nullptr) return;
    logic->fallMatchRunner->delay(seconds, std::move(step));
}

inline float Frames(int32_t frames) { return LogicTime::OriFrameToTime(frames); }

// An item type's view parameter, 0 when missing.
inline float Custom(ItemType type, const char* name) { return GameLogic::GetCustomData(type, name); }
// Rounded to the nearest integer, halves to even.
int32_t RoundEven(float value);

inline bool InMatchRect(int32_t row, int32_t col) {
    GameLogic* logic = Level();
    return logic != nullptr && logic->inMatchRect(row, col);
}
inline GameCell* CellAt(int32_t row, int32_t col) {
    GameLogic* logic = Level();
    return logic != nullptr ? logic->getCell(row, col) : nullptr;
}

inline void Hit(int32_t hitId, const RowCol& at, const HitProperty& prop, int32_t hitGuid) {
    HitManager::execHitInfo(hitId, at, prop, hitGuid);
}

// A copy of the piece that fired an effect, as the effect's steps hold it:
// the copy returns to its pool once no step holds it any more.
using Clone = std::shared_ptr<GameItem>;
Clone MakeClone(Item* item);
// A pooled piece made for the effect, held the same way.
Clone Adopt(std::shared_ptr<Item> item);
// Copies of effect pieces that no step holds yet returned (for tests).
int32_t LiveClones();

// Whether a fall action is among the fall-and-match state's actions.
bool HasFallAction();
// The match search over the board, given the cells a swap moved (installed
// by the level: the match rules live above the effects).
void HandleMatch(const std::vector<GameCell*>& swapCells);
std::function<void(const std::vector<GameCell*>&)>& HandleMatchHook();

// Sorted by squared distance from the centre, then row, then column.
void SortByDistance(std::vector<GameCell*>& cells, const RowCol& centre);

// Sets the item's state and at once back to None, one snapshot each.
void Pulse(Item* item, ItemState state);

}  // namespace Core::Effects
