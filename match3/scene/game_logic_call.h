#pragma once
// The host side of five GameLogicBridge calls: it fills the view's message
// table, builds the fall-distance curve (board distance over fall time) and
// turns the host's patch table into records.

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation_curve.h"
#include "match3/bridge/patch_config.h"
#include "match3/bridge/thread_cached_value.h"

namespace Core {

class ViewMessageProcessMap;

class GameLogicCall {
public:
    // Inline: the fall curve asks for it twice per falling piece per frame.
    static GameLogicCall& Instance() {
        static GameLogicCall instance;
        return instance;
    }
    GameLogicCall();

    // One new consumer per row of the logic-to-view table, in table order.
    static void ViewConsumeProcessManagerInit(ViewMessageProcessMap& map);

    // (fallMaxCol + 1) x (fallMaxRow + 1) points: point i at time t(i) has
    // the value 0.8 i; t(i) adds the fall frame of cell i (the last one again
    // past the array's end). Flat tangents; the ends are held.
    void initAnimationCurve(int32_t fallMaxCol, int32_t fallMaxRow);
    float GetDelta(float currProgress, float lastProgress) const;
    float GetDelta(float time) const { return curve().Evaluate(time); }
    static std::vector<patchConfig> TransPatchConfig(const nlohmann::json& table);

    size_t CurvePointCount() const;
    // The curve GetDelta reads now.
    std::shared_ptr<const engine::AnimationCurve> Curve() const { return curve_.Current(); }

private:
    // The curve is read twice per falling piece per frame, without the lock.
    const engine::AnimationCurve& curve() const { return *curve_.Get(); }

    ThreadCachedValue<engine::AnimationCurve> curve_;
};

}  // namespace Core
