/*
 * Start puts the component in its opening state and runs firstAnim, which subscribes to the
 * skeleton's Complete event so that the end of the first clip calls secondAnim. Clip lengths serve
 * as tween durations, so the mask fade and the root's move last as long as the clip they go with.
 * Callbacks that may outlive their object hold an ObjectRef and check it before use.
 */
#include "ui/effects/mail_spine_anim.h"

#include <algorithm>

#include "engine/bone_follower.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/tween_shortcuts.h"

namespace {

const std::string kFirst = "animation_1";
const std::string kSecond = "animation_2";
const std::string kThird = "animation_3";

}  // namespace

void MailSpineAnim::Start() {
    transform()->SetLocalPosition({0, 0, 1});
    if (root) root->transform()->SetLocalPosition({0, 0, 0});
    if (blackMask) blackMask->color = {1, 1, 1, 0};
    firstAnim();
}

// A missing skeleton or a negative length gives 0, so callers can pass the result to a tween
// unchecked.
float MailSpineAnim::Duration(const std::string& animation) const {
    return skeletonAnimation ? std::max(0.0f, skeletonAnimation->AnimationDuration(animation)) : 0.0f;
}

// Only alpha gets a new target; the mask's red, green and blue are copied from its present colour
// and stay as they are.
void MailSpineAnim::FadeMask(float alpha, float duration) {
    if (!blackMask) return;
    engine::Color c = blackMask->color;
    c.a = alpha;
    engine::DOColor(blackMask, c, duration);
}

void MailSpineAnim::firstAnim() {
    if (!skeletonAnimation) return;
    const float d1 = Duration(kFirst);
    engine::ObjectRef<MailSpineAnim> self(this);
    auto& complete = skeletonAnimation->AnimationState().Complete;
    // Only this entry's end starts the second step, and only once.
    auto fired = std::make_shared<bool>(false);
    complete.push_back([self, fired](engine::SkeletonTrackEntry& e) {
        // The name check ignores the end of other clips on this state, such as the second one.
        if (*fired || e.animation != kFirst) return;
        *fired = true;
        if (MailSpineAnim* m = self.get()) m->secondAnim();
    });
    // The handler is subscribed before the clip is set, so its end cannot be missed.
    skeletonAnimation->SetAnimation(0, kFirst, false);
    // Pose at once: the skeleton and state by zero time, the state applied.
    skeletonAnimation->PoseWith(kFirst, 0);
    skeletonAnimation->ApplyState();
    // The follower moves after the pose is applied, and the trails are cleared after both, so the
    // jump into the opening pose leaves no points behind.
    if (effectBoneFollower) effectBoneFollower->FollowBone();
    ClearTrailRenderPoint();
    FadeMask(maxAlpha, d1);
}

void MailSpineAnim::secondAnim() {
    const float d2 = Duration(kSecond);
    if (root) {
        engine::Transform* t = root->transform();
        engine::ObjectRef<engine::GameObject> ref(root);
        auto x = engine::Tweening::To<float>([t, ref] { return ref ? t->position().x : 0.0f; },
                                             [t, ref](float v) {
                                                 if (!ref) return;
                                                 // Each setter reads the position afresh and replaces
                                                 // one axis, so the two tweens can run side by side
                                                 // without undoing each other.
                                                 const engine::Vector3 p = t->position();
                                                 t->SetPosition({v, p.y, p.z});
                                             },
                                             tempX, d2);
        // Relative makes tempX an offset from where the root stands: from x = 2 the default -1.45
        // ends at 0.55.
        x->SetRelative();
        auto y = engine::Tweening::To<float>([t, ref] { return ref ? t->position().y : 0.0f; },
                                             [t, ref](float v) {
                                                 if (!ref) return;
                                                 const engine::Vector3 p = t->position();
                                                 t->SetPosition({p.x, v, p.z});
                                             },
                                             tempY, d2);
        y->SetRelative();
    }
    FadeMask(0, d2);
    if (skeletonAnimation) skeletonAnimation->SetAnimation(0, kSecond, false);
}

void MailSpineAnim::thirdAnim() {
    if (skeletonAnimation) skeletonAnimation->SetAnimation(0, kThird, false);
}

void MailSpineAnim::ClearTrailRenderPoint() {
    for (engine::TrailRenderer* r : gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true)) r->Clear();
}

engine::Camera* MailSpineAnim::mainCamera() const { return engine::Camera::main(); }
