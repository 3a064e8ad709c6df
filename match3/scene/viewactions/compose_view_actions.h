#pragma once
// Matched pieces converging into the special piece they form, the new piece
// growing in over its compose effect, and the views shown again or re-ordered
// by the logic. Main thread only; a missing view ends silently.

#include <cstdint>

#include "match3/core/engine_view_id.h"
#include "match3/core/item_type.h"

namespace Core {

class GenEffectView {
public:
    static constexpr int32_t ComposeEffectId = static_cast<int32_t>(EngineViewId::Effect_Compose);
    static void PlayMatchItemAction(int32_t hashCode, float effectGenCellX, float effectGenCellY, float cellX,
                                    float cellY);
    static void ShowComposeEffectView(int32_t hashCode, int32_t row, int32_t col);
};

class SetViewActive {
public:
    static void Play(int32_t hashCode);
};

// z 0 gives the pieces the drawing order configured for their kinds.
class SetItemZOrderView {
public:
    static void Play(int32_t hashCode, ItemType itemType, int32_t subItemHashCode, ItemType subItemType, int32_t z);
    // The configured order of a kind's view, 0 for a kind without one.
    static int32_t ConfiguredZOrder(ItemType itemType);
};

}  // namespace Core
