#pragma once
// How items send what they release to other cells: flight times that grow
// with the distance, and the steps run after them on the fall-and-match
// state or the level's logic runner.

#include <cstdint>
#include <functional>

#include "match3/core/row_col.h"

namespace Core {

class GameCell;

namespace SplitPlacement {
// trunc(3 x distance + 10) frames between the two cells' board points.
int32_t FlightFrames(RowCol from, RowCol to);
// Runs on the fall-and-match state after the delay (at once without one).
void OnFallMatchState(float delaySeconds, std::function<void()> step);
// Runs on the level's logic runner after the delay.
void OnLogicRunner(float delaySeconds, std::function<void()> step);
// An empty cell, or one whose game item is a plain colour piece.
bool TakesProduct(const GameCell* cell);
}  // namespace SplitPlacement

}  // namespace Core
