#pragma once
// The level-complete screen's text fly: a row of effect images appears one
// after another and then flies, one after another, along a curve to a
// destination. The controller drives several groups together.

#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class Image;
}

namespace Core {
namespace Manager {
class ICancel;
}

using CoinFlyEnd = std::function<void()>;

class LevelCompleteTextFlyTool : public engine::Component {
public:
    std::vector<engine::Image*> coinEffects;
    float transitionDelay = 0;
    float interval = 0;
    float pathDelay = 0;
    bool isAttach = false;
    CoinFlyEnd _delCoinFlyEnd;
    std::vector<std::shared_ptr<Manager::ICancel>> timers;

    // Each image moves up to its parent's parent, keeping its world placement.
    void Start() override;
    void PlayTransitionEffect();
    // The callback runs once per image that finishes its flight.
    void PlayFlyAnimation(engine::Vector3 destination, std::function<void()> callback = {});
    void GetCoinFlyEndCallBack() {}
    void OnDestroy() override { CancelTimers(); }
    void CancelTimers();

    // B(i / n) for i = 0 .. n - 1; empty for n below 1.
    static std::vector<engine::Vector3> GetSecondBezierPath(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                            int segments);
    static engine::Vector3 getSecondBezierPos(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
    static constexpr float FadeSeconds = 0.25f;
    static constexpr float FlySeconds = 0.25f;
};

class LevelCompleteTextFlyController : public engine::Component {
public:
    std::vector<LevelCompleteTextFlyTool*> levelCompleteTextFlyList;

    void PlayTransitionEffect();
    void PlayFlyAnimation(engine::Vector3 destination, std::function<void()> callback = {});
    // The images of the first tool; 0 without one.
    int GetCoinEffectsLength() const;
    void OnDestroy() override;
};

}  // namespace Core
