#pragma once
// Finds animations that keep playing where nobody can see them: a dump of
// every playing animator and legacy animation of the active and persistent
// scenes that is on screen, or off screen without culling. The visibility
// tests are installed by the layer that knows the UI camera; until then a UI
// rectangle counts as visible and a scene object as visible when one of its
// renderers is. Main thread.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/scene_manager.h"

namespace engine {
class Animation;
class Animator;
class RectTransform;
class Transform;
}  // namespace engine

namespace Global {

class SceneAnimationCheck : public engine::Component {
public:
    struct CheckResult {
        bool IsUi = false;
        bool IsVisible = false;
        bool IsCulling = false;
        std::string Visible() const { return IsVisible ? "[Good]" : "[Bad]"; }
        std::string Ui() const { return IsUi ? "UI Object" : "Scene Object"; }
    };

    // While set, a dump is tried after every frame until one records something.
    bool print = false;

    bool DumpAllAnimation();
    bool DumpAllAnimationInScene(engine::Scene scene);
    bool RecordAnimator(engine::Animator* animator);
    bool RecordAnimation(engine::Animation* animation);
    CheckResult CheckAnimatorVisible(engine::Animator* animator);
    CheckResult CheckAnimationVisible(engine::Animation* animation);
    void UpdateDump();
    void ClearLog() { _logAnimation.clear(); }
    const std::string& log() const { return _logAnimation; }

    using RectCheck = std::function<bool(engine::RectTransform&)>;
    using TransformCheck = std::function<bool(engine::Transform*)>;
    // Empty functions bring the defaults back.
    static void SetVisibilityChecks(RectCheck rect, TransformCheck transform);
    // True when the transform's own renderer, or any renderer below it, is visible.
    static bool AnyRendererVisible(engine::Transform* t);

protected:
    void LateUpdate() override;

private:
    CheckResult Check(engine::Component& c, int cullingMode);
    std::string _logAnimation;
    static inline RectCheck rectCheck_;
    static inline TransformCheck transformCheck_;
};

}  // namespace Global
