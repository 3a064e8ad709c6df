/*
 * Polls an effect's components step by step and ends the action once they have all run out. init
 * collects the animators, particle systems and legacy animations under the view's scene object,
 * stepLogic asks the three stopped checks in turn, and stop hands the view over for removal. The
 * components are held through ObjectRef, and one that has gone counts as finished. Actions come
 * from a pool, so init and reuse both empty the lists.
 */
#include "match3/view/effect_view_action.h"

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

MainThreadActionPool<EffectViewAction>& EffectViewAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<EffectViewAction>();
    return *p;
}

std::shared_ptr<EffectViewAction> EffectViewAction::GetAction(BaseState* state, View* view, bool) {
    auto a = ObjectPool().getItem();
    a->init(state, view);
    return a;
}

// The base gets a practically endless time, which leaves the end to isEnd. Without a view or scene
// object the lists stay empty, so an action that does not loop ends on its first step.
void EffectViewAction::init(BaseState* state, View* v) {
    ViewAction::init(UnboundedTime, state, v);
    effectView = v;
    animators.clear();
    particleSystems.clear();
    animations.clear();
    engine::GameObject* go = v != nullptr ? v->getSceneObject() : nullptr;
    if (go == nullptr) return;
    for (auto* a : go->GetComponentsInChildren<engine::Animator>()) animators.emplace_back(a);
    for (auto* p : go->GetComponentsInChildren<engine::ParticleSystem>()) particleSystems.emplace_back(p);
    for (auto* a : go->GetComponentsInChildren<engine::Animation>()) animations.emplace_back(a);
}

// Reads layer 0 alone. A normalizedTime of 1 is one full pass, so a state that repeats counts as
// stopped after its first round.
bool EffectViewAction::animatorsStopped() const {
    for (const auto& ref : animators)
        if (const engine::Animator* a = ref.get(); a != nullptr && a->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f)
            return false;
    return true;
}

// Not a pure query: a system that has reached its main duration is stopped here and does not hold
// the result back, so the same call can still return true.
bool EffectViewAction::particlesStopped() {
    bool stopped = true;
    for (const auto& ref : particleSystems) {
        engine::ParticleSystem* p = ref.get();
        if (p == nullptr || p->isStopped()) continue;
        if (p->time() >= p->main.duration)
            p->Stop(false);
        else
            stopped = false;
    }
    return stopped;
}

bool EffectViewAction::animationsStopped() {
    bool stopped = true;
    for (const auto& ref : animations) {
        engine::Animation* a = ref.get();
        if (a == nullptr || !a->isPlaying()) continue;
        // The first enabled state decides for the whole animation: 0.5 s into a 2 s state is 0.25,
        // still running. A state of length 0 counts as finished, which also avoids dividing by
        // zero.
        for (const engine::AnimationState& s : a->states()) {
            if (!s.enabled) continue;
            if (s.length > 0 && s.time / s.length < 1.0f)
                stopped = false;
            else
                a->Stop();
            break;
        }
    }
    return stopped;
}

void EffectViewAction::stepLogic(float, float) {
    if (isLoop) return;
    // The checks short-circuit, so particle systems and animations are not stopped here while an
    // animator is still in its first pass.
    if (animatorsStopped() && particlesStopped() && animationsStopped()) isEnd = true;
}

void EffectViewAction::stop() {
    // Kept in a local because the member is cleared before the base stop runs, and the removal
    // afterwards still needs the view.
    View* v = effectView;
    effectView = nullptr;
    ViewAction::stop();
    NewViewManager::RemoveEffectView(v);
}

void EffectViewAction::reuse() {
    effectView = nullptr;
    animators.clear();
    particleSystems.clear();
    animations.clear();
    ViewAction::reuse();
}

}  // namespace Core
