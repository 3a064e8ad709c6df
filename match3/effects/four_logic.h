#pragma once
// The Four (plane piece) alone and in pairs, under the classic rules (rings of
// hits around it) and the plane rules (GameLogic::isNewMatch: the Four ring at
// once and flying planes launched 10 frames later). Stateless; each firing
// keeps its state in the steps it schedules on the fall-and-match state.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/hit_property.h"
#include "match3/effects/effect_support.h"

namespace Core {

class FourItem;
class LineItem;
class PlaneFlyItem;

class FourLogic {
public:
    static void exec(GameItem* item, HitSource hitSource);
};

class PlaneFourLogic {
public:
    static void exec(GameLogic* logic, const Effects::Clone& item, HitSource hitSource, bool triggerButterFly);
    // A flying plane from the pool at the cell, its view created: with a
    // direction and nothing carried, or carrying a copy of the item.
    static PlaneFlyItem* TriggerPlaneFly(int32_t row, int32_t col, int32_t direction);
    static PlaneFlyItem* TriggerPlaneFly(int32_t row, int32_t col, GameItem* carried);
    // The planes launched in the running level, in launch order; the plane
    // group takes them from here. Emptied at each level's set-up.
    static std::vector<std::shared_ptr<PlaneFlyItem>>& launchedPlanes();
};

class FourFourLogic {
public:
    static void exec(GameItem* item1, GameItem* item2);
};

class PlaneFourFourLogic {
public:
    static void exec(GameLogic* logic, GameCell* endCell);
};

class FourLineLogic {
public:
    static void exec(GameItem* item1, GameItem* item2);
};

class PlaneFourLineLogic {
public:
    static void exec(GameLogic* logic, const Effects::Clone& line, GameCell* endCell);
};

class PlaneBombFourLogic {
public:
    // Both items are copies already.
    static void execLogic(GameLogic* logic, const Effects::Clone& item1, const Effects::Clone& item2,
                          GameCell* endCell);
};

}  // namespace Core
