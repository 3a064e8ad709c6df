#pragma once
// The curve-data asset of a fly path: an ordered list of legs, each with its
// duration, ease, spin, points (world space) and scale curve. Authored with
// the game's content.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_curve.h"
#include "engine/tween_ease.h"
#include "engine/vector.h"

namespace Core {

struct FlyPathConfig {
    float Duration = 0;
    engine::Ease EaseType = engine::Ease::Linear;
    float RotationZSpeed = 0;  // turns per second about local z
    bool RotationClockwise = false;
    std::vector<engine::Vector3> PathPointsV3;
    engine::AnimationCurve ScaleAnim;
};

struct FlyPathAsset {
    std::vector<FlyPathConfig> FlyPathConfigs;

    // The stored form in the content: {"FlyPathConfigs": [{"Duration": s,
    // "EaseType": ease number, "RotationZSpeed": turns a second,
    // "RotationClockwise": bool, "PathPointsV3": [[x, y, z], ...],
    // "ScaleAnim": [[time, value, in, out], ...]}, ...]}. Null, with the
    // fault in error, for text that is not that.
    static std::shared_ptr<FlyPathAsset> FromJson(std::string_view text, std::string* error = nullptr);
};

using FlyPathAssetPtr = std::shared_ptr<FlyPathAsset>;

}  // namespace Core
