#pragma once
// The curve-data asset of a fly path: an ordered list of legs, each with its
// duration, ease, spin, points (world space) and scale curve. Authored with
// the game's content.

#include <memory>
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
};

using FlyPathAssetPtr = std::shared_ptr<FlyPathAsset>;

}  // namespace Core
