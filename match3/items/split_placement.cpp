/*
 * Turns distances into flight times and queues delayed steps, looking up the level at each call;
 * without one, a flight takes 10 frames and a step runs at once.
 */
#include "match3/items/split_placement.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"

namespace Core::SplitPlacement {

int32_t FlightFrames(RowCol from, RowCol to) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return 10;
    const float distance = Point::Distance(logic->getXY(from.row, from.col), logic->getXY(to.row, to.col));
    // A distance of 2.5 gives 7.5 + 10 = 17.5, cut to 17 frames.
    return static_cast<int32_t>(distance * 3.0f + 10.0f);
}

void OnFallMatchState(float delaySeconds, std::function<void()> step) {
    GameLogic* logic = GameLogic::Instance;
    BaseState* runner = logic != nullptr ? logic->fallMatchRunner : nullptr;
    if (runner != nullptr)
        runner->delay(delaySeconds, std::move(step));
    else
        step();
}

void OnLogicRunner(float delaySeconds, std::function<void()> step) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr)
        logic->logicRunner.delay(delaySeconds, std::move(step));
    else
        step();
}

bool TakesProduct(const GameCell* cell) {
    // isEmpty is asked first, so item() is not read from an empty cell.
    return cell != nullptr && (cell->isEmpty() || cell->item()->itemType == ItemType::Color);
}

}  // namespace Core::SplitPlacement
