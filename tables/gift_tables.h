#pragma once
// Pure rules over the "Gift/" tables that the gift furniture store and the
// slot rules apply to the loaded world.

#include <cstdint>
#include <functional>
#include <vector>

#include "tables/gift_furniture_table_generated.h"

namespace tables {

// One effect of an isolated slot's row, in the order the row gives them.
struct IsolateSlotStep {
    enum class Kind { Acquire, SelectGiftStyle };
    Kind kind;
    int32_t giftId;
    bool operator==(const IsolateSlotStep&) const = default;
};

struct IsolateSlotWalk {
    std::vector<IsolateSlotStep> steps;
    // Store FN's style as the slot's choice; false for a row whose three
    // vectors differ in length (the slot is still locked).
    bool applyStyle = false;
};

// Walks one IsolateFurnitureSlot row against the slot's chosen style fid
// (state 0) and the gifts acquired before the walk. `take` carries out each
// step in the row's order (none: every step is taken); an Acquire it refuses
// (the store did not keep the gift) is left out of the steps. Gifts the walk
// acquired count as acquired for its later positions; refused ones do not.
IsolateSlotWalk WalkIsolateSlot(const Gift::IsolateFurnitureSlot* row, int64_t chosenStyle,
                                const std::function<bool(int32_t)>& acquiredBefore,
                                const std::function<bool(const IsolateSlotStep&)>& take = nullptr);

}  // namespace tables
