/*
 * Hides the old and new furniture as requested while a transition object plays, then settles which
 * of them remains. Starting stores the group's data and adjusts visibility; completion or force
 * then leads to HandleFinish, which either brings back a source that is also the target or ends
 * the change between two sections. _isFinish closes the group after one finish, and a reused group
 * needs ResetGroupInfo before it can finish again.
 */
#include "storyworld/transitions/transition_group.h"

#include <string>

#include "engine/skeleton_animation.h"
#include "engine/time.h"
#include "runtime/logging/zb_debug.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/transitions/slice_translator.h"

namespace storyworld {

namespace {
void TransitionGroupSetActive(Attachment* a, bool active) {
    if (a && a->gameObject()) a->gameObject()->SetActive(active);
}
}  // namespace

void TransitionGroup::SetTransition(IPlayableRenderAttachment* transition) {
    _transition = transition;
    auto* obj = dynamic_cast<engine::Object*>(transition);
    _transitionIsObject = obj != nullptr;
    _transitionLife = obj;
}

// Does not touch _isFinish. The start time serves the elapsed time in the log of RecoverTarget.
void TransitionGroup::SetGroupInfo(Attachment* source, Attachment* target, bool isSwitchToTargetState, FurnitureDestroyOpp opp,
                                   ITransitionProducer* producer) {
    _source = source;
    _target = target;
    _producer = producer;
    _isSwitchToTargetState = isSwitchToTargetState;
    _furnitureDestroyOpp = opp;
    _startTime = engine::Time::time();
}

bool TransitionGroup::Translate(Attachment* source, engine::GameObject* transitionObject, const std::function<void(bool)>& finish,
                                const void* param, FurnitureDestroyOpp opp, IPlayableRenderAttachment*& transitionAttachment) {
    transitionAttachment = nullptr;
    if (!SliceTranslator::PlayTransitionAction(transitionObject, param, transitionAttachment)) {
        if (finish) finish(false);
        return false;
    }
    // Hidden only after the transition has started, so a failed start leaves the source visible
    // for the finish handler to deal with.
    if (opp == FurnitureDestroyOpp::StartTransition) TransitionGroupSetActive(source, false);
    return true;
}

void TransitionGroup::Translate(Attachment* source, Attachment* target, engine::GameObject* transitionObject, const void* param,
                                bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer) {
    // Stored before anything is played, because a failed start calls HandleFinish from inside this
    // function and that reads the source, target and switch flag.
    SetGroupInfo(source, target, isSwitchToTargetState, opp, producer);
    if (!transitionObject) {
        HandleFinish(false);
        return;
    }
    // When both are the same section, its visibility is left to the destroy option:
    // StartTransition hides it, the other options keep it shown.
    if (target && target != source) TransitionGroupSetActive(target, false);
    IPlayableRenderAttachment* played = nullptr;
    if (Translate(source, transitionObject, [this](bool force) { HandleFinish(force); }, param, opp, played)) SetTransition(played);
}

// Expects a transition that is already playing, so it does not call Play and ignores param.
void TransitionGroup::Translate(Attachment* source, Attachment* target, IPlayableRenderAttachment* transition, const void* param,
                                bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer) {
    (void)param;
    SetTransition(transition);
    SetGroupInfo(source, target, isSwitchToTargetState, opp, producer);
    if (!transition) {
        HandleFinish(false);
        return;
    }
    if (target && target != source) TransitionGroupSetActive(target, false);
    if (opp == FurnitureDestroyOpp::StartTransition) TransitionGroupSetActive(source, false);
}

void TransitionGroup::HandleFinish(bool force) {
    // A group that does not switch ignores plain completion and waits for force; this also holds
    // when it was started without a transition.
    if (_isFinish || (!_isSwitchToTargetState && !force)) return;
    if (Source() && Source() == Target())
        RecoverTarget();
    else
        Destroy();
}

void TransitionGroup::EndTransition() {
    if (IPlayableRenderAttachment* t = Transition()) {
        // Hidden first because DestroySelf may take effect only at the end of the frame, and the
        // transition would otherwise cover the result until then.
        if (engine::GameObject* go = t->GetObject()) go->SetActive(false);
        t->DestroySelf();
    }
    SetTransition(nullptr);
}

void TransitionGroup::RecoverTarget() {
    // Set before the transition is torn down, so a nested HandleFinish returns at once.
    _isFinish = true;
    if (IPlayableRenderAttachment* t = Transition(); t && ZBDebug::EnableLog) {
        engine::GameObject* go = t->GetObject();
        ZBDebug::Log("_transition=" + (go ? go->name() : std::string()) +
                     " Time:" + std::to_string(engine::Time::time() - _startTime));
    }
    EndTransition();
    Attachment* source = Source();
    TransitionGroupSetActive(source, true);
    if (source) RestartSkeletons(source->gameObject());
}

void TransitionGroup::Destroy() {
    _isFinish = true;
    EndTransition();
    Attachment* target = Target();
    // A forced group that does not switch just loses its transition: a target hidden at the start
    // stays hidden, and the source is neither shown nor destroyed.
    if (!_isSwitchToTargetState) return;
    if (target) {
        TransitionGroupSetActive(target, true);
        RestartSkeletons(target->gameObject());
    }
    // Furniture removed behind a transition (no target) goes too, or its hidden object would stay for good.
    if (Attachment* source = Source(); source && _furnitureDestroyOpp == FurnitureDestroyOpp::StartTransition) {
        engine::Object::Destroy(source->gameObject());
        // The link is dropped so that a later Dispose does not destroy the source again.
        _source = {};
    }
}

void TransitionGroup::RestartSkeletons(engine::GameObject* root) {
    if (!root) return;
    for (engine::SkeletonAnimation* skeleton : root->GetComponentsInChildren<engine::SkeletonAnimation>(true)) {
        engine::SkeletonTrackEntry* current = skeleton->AnimationState().GetCurrent(0);
        if (!current) {
            ZBDebug::LogWarning("骨骼动画没有配置动画，请交给美术或导演同学处理 " + root->name() + "=>" + skeleton->gameObject()->name());
            // One unconfigured skeleton does not keep the others from restarting.
            continue;
        }
        // Copied out first, because ClearTracks discards the entry that current points to.
        const std::string name = current->animation;
        const bool loop = current->loop;
        skeleton->AnimationState().ClearTracks();
        skeleton->SetAnimation(0, name, loop);
        skeleton->Update(engine::Time::deltaTime());
        skeleton->Render();
    }
}

// The switch flag, destroy option and start time keep their old values, since SetGroupInfo
// overwrites them at the next start.
void TransitionGroup::ResetGroupInfo() {
    _source = {};
    _target = {};
    SetTransition(nullptr);
    _producer = nullptr;
    _isFinish = false;
}

void TransitionGroup::Dispose() {
    Attachment* source = Source();
    Attachment* target = Target();
    if (source) engine::Object::Destroy(source->gameObject());
    // The comparison avoids a second destroy request when source and target are one section.
    if (target && target != source) engine::Object::Destroy(target->gameObject());
    if (IPlayableRenderAttachment* t = Transition()) t->DestroySelf();
    ResetGroupInfo();
}

}  // namespace storyworld
