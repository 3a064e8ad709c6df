/*
 * Builds a text log of running animations. DumpAllAnimation starts a new log and walks the active
 * scene and then the persistent one; each Record method appends a line if its component is playing
 * and not culled. Check decides on visibility through two static hooks shared by all instances.
 * LateUpdate repeats the dump while print is set.
 */
#include "runtime/diagnostics/scene_animation_check.h"

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/diagnostics/debug_tools.h"

namespace Global {

// Both tests are replaced together, so passing an empty function for one of them resets that one
// to its default.
void SceneAnimationCheck::SetVisibilityChecks(RectCheck rect, TransformCheck transform) {
    rectCheck_ = std::move(rect);
    transformCheck_ = std::move(transform);
}

bool SceneAnimationCheck::AnyRendererVisible(engine::Transform* t) {
    if (t == nullptr) return false;
    // A visible renderer on the object itself settles the answer without a search through the
    // children.
    if (auto* own = t->gameObject()->GetComponent<engine::Renderer>(); own != nullptr && own->isVisible()) return true;
    for (engine::Renderer* r : t->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        if (r->isVisible()) return true;
    return false;
}

// A RectTransform on the same object decides which of the two tests applies. Mode 0 counts as
// never culled: an invisible object is culling with mode 1, but with mode 0 it is still animating
// unseen and gets reported.
SceneAnimationCheck::CheckResult SceneAnimationCheck::Check(engine::Component& c, int cullingMode) {
    CheckResult r;
    auto* rect = c.gameObject()->GetComponent<engine::RectTransform>();
    r.IsUi = rect != nullptr;
    if (r.IsUi)
        r.IsVisible = rectCheck_ ? rectCheck_(*rect) : true;
    else
        r.IsVisible = transformCheck_ ? transformCheck_(c.transform()) : AnyRendererVisible(c.transform());
    r.IsCulling = !r.IsVisible && cullingMode != 0;
    return r;
}

SceneAnimationCheck::CheckResult SceneAnimationCheck::CheckAnimatorVisible(engine::Animator* animator) {
    // Null gives a result with all flags false, which reads like an invisible scene object without
    // culling. RecordAnimator rejects null before it gets here.
    return animator == nullptr ? CheckResult{} : Check(*animator, animator->cullingMode);
}

SceneAnimationCheck::CheckResult SceneAnimationCheck::CheckAnimationVisible(engine::Animation* animation) {
    return animation == nullptr ? CheckResult{} : Check(*animation, animation->cullingType);
}

bool SceneAnimationCheck::RecordAnimator(engine::Animator* animator) {
    if (animator == nullptr || !animator->isActiveAndEnabled()) return false;
    // Layer 0 alone is looked at, so movement on a higher layer does not count by itself.
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    if (!(info.normalizedTime < info.length)) return false;
    const CheckResult r = CheckAnimatorVisible(animator);
    // Culled animations are left out, since the report is about those that run on.
    if (r.IsCulling) return false;
    // A line reads like "[Bad] Scene Object => animator:path is playing !", where [Bad] marks one
    // that runs unseen.
    _logAnimation += r.Visible() + " " + r.Ui() + " => animator:" +
                     UIRebuildCheck::GetHierarchyPath(animator->transform(), nullptr) + " is playing !\n";
    return true;
}

bool SceneAnimationCheck::RecordAnimation(engine::Animation* animation) {
    // The legacy component has its own playing flag, so no state time has to be compared as for
    // animators.
    if (animation == nullptr || !animation->isActiveAndEnabled() || !animation->isPlaying()) return false;
    const CheckResult r = CheckAnimationVisible(animation);
    if (r.IsCulling) return false;
    _logAnimation += r.Visible() + " " + r.Ui() + " => animation:" +
                     UIRebuildCheck::GetHierarchyPath(animation->transform(), nullptr) + " is playing !\n";
    return true;
}

bool SceneAnimationCheck::DumpAllAnimationInScene(engine::Scene scene) {
    bool any = false;
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        // An inactive root is skipped together with everything below it.
        if (!root->activeSelf()) continue;
        // The results are joined with |= and not ||, because a short circuit would skip the later
        // calls and lose their log lines.
        any |= RecordAnimator(root->GetComponent<engine::Animator>());
        for (engine::Animator* a : root->GetComponentsInChildren<engine::Animator>(false)) any |= RecordAnimator(a);
        any |= RecordAnimation(root->GetComponent<engine::Animation>());
        for (engine::Animation* a : root->GetComponentsInChildren<engine::Animation>(false)) any |= RecordAnimation(a);
    }
    return any;
}

bool SceneAnimationCheck::DumpAllAnimation() {
    ClearLog();
    // The heading stays in the log even if nothing is found, so the return value tells whether
    // there was a hit, not an empty log.
    _logAnimation = "RecordAnimation:\n";
    bool any = DumpAllAnimationInScene(engine::SceneManager::GetActiveScene());
    // The persistent scene is reached through an object moved into it.
    engine::GameObject* probe = engine::GameObject::Create("");
    engine::Object::DontDestroyOnLoad(probe);
    // The scene has to be read before the probe is destroyed, and the probe has to be gone before
    // the walk so that it is not part of the scene searched.
    const engine::Scene persistent = probe->scene();
    engine::Object::DestroyImmediate(probe);
    any |= DumpAllAnimationInScene(persistent);
    // All lines go out as one warning, and a dump without a hit writes nothing. This matters while
    // print retries after every frame.
    if (any) engine::LogConsole::Write(engine::LogType::Warning, _logAnimation);
    return any;
}

void SceneAnimationCheck::UpdateDump() {
    if (DumpAllAnimation()) print = false;
}

void SceneAnimationCheck::LateUpdate() {
    if (print) UpdateDump();
}

}  // namespace Global
