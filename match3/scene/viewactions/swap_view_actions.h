#pragma once
// What the player's swaps and the move hints look like: two pieces trading
// cells, a refused swap bouncing back with its marker, the looping nudge of
// the piece to move, the wobble of its partners and the glow on all of them.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "match3/bus/message_structs.h"
#include "match3/core/swap_tip.h"

namespace Core {

class GlowViewCom;
class View;

class SwapItemsViewAction {
public:
    static void Play(const SwapItemInfoStruct& item1, const SwapItemInfoStruct& item2);
};

class SwapFailItemsViewAction {
public:
    static constexpr int32_t SwapTipEffectId = 236;
    static void Play(const SwapItemInfoStruct& item1, const SwapItemInfoStruct& item2);
    // The marker's direction from the first cell toward the second.
    static int32_t Direction(RowCol from, RowCol to);
};

// A running hint loop: its action's id in the runner of the level view it
// plays in. Held by id, as the runner may drop the action (an attempt's end,
// the level's) without running its end callbacks.
struct SwapTipLoop {
    std::weak_ptr<const void> view;  // the level view's lifetime
    int32_t actionId = 0;
};

class SwapTipView {
public:
    static constexpr int32_t PassSoundId = 200010;
    static void Play(int32_t hashCode, SwapTipDirection direction);
    // Every running nudge ends with its current pass.
    static void StopPlay(int32_t hashCode);
    static inline std::vector<SwapTipLoop> _viewActions;
};

class OtherSwapTipView {
public:
    static void Play(int32_t hashCode);
    static void StopPlay(int32_t hashCode);
    static inline std::vector<SwapTipLoop> _viewActions;
};

class ItemSwapTipLightView {
public:
    static void Play(int32_t hashCode);
    // Glows hidden, loops ended; each light view goes back to its pool once
    // its glow action has ended, so no two glows ever share one.
    static void StopPlay(int32_t hashCode);
    struct Glow {
        int32_t actionId;
        std::shared_ptr<View> light;
        std::weak_ptr<const void> view;  // the level view its action runs in
    };
    static inline std::vector<Glow> _glows;
    // References: a glow may go with its level before the stop.
    static inline std::vector<engine::ObjectRef<GlowViewCom>> _coms;
};

// Puts the hint players into the level view's host (once per run).
void InstallSwapTipViews();

}  // namespace Core
