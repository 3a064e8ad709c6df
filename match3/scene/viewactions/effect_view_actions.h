#pragma once
// One-shot effects at a cell: jam spreading, the board refresh, the tools'
// effects (basket, hammer, and the scissors' and rake's sweeps) and the paper
// airplane counters. Main thread only; a missing effect ends silently.

#include <cstdint>
#include <string>

#include "match3/core/dir_utility.h"
#include "match3/core/engine_view_id.h"

namespace Core {

class JamItemExtendView {
public:
    static constexpr int32_t JamId = static_cast<int32_t>(EngineViewId::Effect_Jam),
                             JamWaterExtendId = static_cast<int32_t>(EngineViewId::Effect_JamWater_Extend);
    static void Play(int32_t toRow, int32_t toCol, AroundDir dir);
};

class RichJamItemExtendView {
public:
    static constexpr int32_t RichJamId = static_cast<int32_t>(EngineViewId::Effect_RichJam);
    static void Play(int32_t toRow, int32_t toCol, AroundDir dir, AroundDir dstDir);
};

class RefreshView {
public:
    static constexpr int32_t RefreshEffectId = static_cast<int32_t>(EngineViewId::Effect_Refresh);
    static void Play();
};

class BasketEffectItemView {
public:
    static constexpr int32_t BasketId = static_cast<int32_t>(EngineViewId::Effect_Basket);
    static void Play(int32_t row, int32_t col);
};

// Removed once played, like the other tool effects.
class HammerB_HitedEffectItemView {
public:
    static constexpr int32_t ShovelId = static_cast<int32_t>(EngineViewId::Effect_Shovel_B);
    static void Play(int32_t row, int32_t col);
};

// Waits 40 frames, then sweeps 3 frames a cell to the end cell; an end
// before the start sweeps nothing.
class ScissorEffectItemView {
public:
    static constexpr int32_t ScissorId = static_cast<int32_t>(EngineViewId::Effect_Scissor);
    static void Play(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol, bool needRotate);
    static int32_t SweepFrames(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol);
};

class RakeB_EffectItemView {
public:
    static constexpr int32_t RakeId = static_cast<int32_t>(EngineViewId::Effect_Rake_B);
    static void Play(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol, bool needRotate);
};

// The paper airplane counter: made hidden one row above its cell under the
// user interface, shown with "+N" by the second message.
class CreatePaperEffectView {
public:
    static constexpr int32_t UiLayer = 36;
    static void Play(EngineViewId effectId, int32_t row, int32_t col, const std::string& hashKey);
};

class PaperAirPlane_Five_EffectItemView {
public:
    static void Play(int32_t num, const std::string& hashKey);
};

}  // namespace Core
