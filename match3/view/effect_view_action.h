#pragma once
// Waits for an effect view's animators, particle systems and legacy
// animations to finish, then removes the effect view.

#include <memory>
#include <vector>

#include "engine/object.h"
#include "match3/view/base_view_action.h"

namespace engine {
class Animation;
class Animator;
class ParticleSystem;
}  // namespace engine

namespace Core {

class EffectViewAction : public ViewAction {
public:
    static constexpr float UnboundedTime = 1073741824.0f;  // 2^30 s
    static MainThreadActionPool<EffectViewAction>& ObjectPool();
    // The flag is not used.
    static std::shared_ptr<EffectViewAction> GetAction(BaseState* state, View* view, bool flag);

    View* effectView = nullptr;
    std::vector<engine::ObjectRef<engine::Animator>> animators;
    std::vector<engine::ObjectRef<engine::ParticleSystem>> particleSystems;
    std::vector<engine::ObjectRef<engine::Animation>> animations;

    void init(BaseState* state, View* view);
    void stepLogic(float p, float lp) override;
    void stop() override;
    void reuse() override;
    const char* TypeName() const override { return "EffectViewAction"; }

private:
    bool animatorsStopped() const;
    bool particlesStopped();
    bool animationsStopped();
};

}  // namespace Core
