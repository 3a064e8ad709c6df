/*
 * Starts, stops, poses and toggles the animated children of a view when a configured clip runs.
 * Each Run reads node names and parameters straight away and, apart from the list player, hands a
 * closure with copies of them to Schedule; the nodes and components are looked up only when that
 * closure runs. Clips that treat many nodes alike go through PerNode, which makes one action per
 * node, while the skeletal clips address a single node. Skeletal plays share the node's
 * SpineItemViewCom: AddAnimation gives each play an index, and StopCurrentSpine takes that index
 * back when the play is over.
 */
#include "match3/scene/clips/node_anim_clip_view_exec_clips.h"

#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/skeleton_animation.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/clips/clip_exec_util.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"

namespace Core {

using namespace clips;

namespace {

// A component the clip needs is missing when its work runs: logged, nothing done.
void Missing(int32_t kind, int32_t hash, const char* component, const std::string& node) {
    // The kind number, the item's hash and the node path go into one message, so a log line leads
    // back to the clip and the child object it addressed.
    Match3LogBridge::LogError("view clip " + std::to_string(kind) + " of item " + std::to_string(hash) + ": no " +
                              component + " on node \"" + node + "\"");
}

// One action per node name, each with its parameter string (read now, so a
// clip with fewer parameters than nodes fails here).
template <class Work>
void PerNode(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData, bool withParam, Work work) {
    // Without a view there is nothing to address, so the clip ends quietly; an empty node list
    // likewise schedules nothing.
    if (view == nullptr) return;
    for (int32_t i = 0; i < clip.NodesLength(); ++i) {
        std::string name = clip.Nodes(i);
        std::string param = withParam ? clip.Param(i) : std::string();
        Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, param, work] {
            if (engine::Transform* node = Node(view, name)) work(node->gameObject(), name, param);
        });
    }
}

}  // namespace

void AnimatorClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    PerNode(view, clip, userData, true, [](engine::GameObject* go, const std::string&, const std::string& state) {
        // An object that is hidden, by itself or through a parent, is passed over, so its animator
        // keeps the state it had.
        if (!go->activeInHierarchy()) return;
        if (auto* a = go->GetComponent<engine::Animator>()) {
            // Rebind comes first because it puts the animator back to its defaults; the speed and
            // the state set after it therefore hold.
            a->Rebind();
            a->speed = 1;
            a->Play(state, 0, 0);
        }
    });
}

void AnimationClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const bool top = userData.isTopItem;
    PerNode(view, clip, userData, true, [top](engine::GameObject* go, const std::string&, const std::string& name) {
        auto* a = go->GetComponent<engine::Animation>();
        if (a == nullptr) return;
        // Only a top item's component is switched on here; for other items the flag stays as it
        // was.
        if (top) a->SetEnabled(true);
        // Stopping first rewinds, so Play starts from the beginning even when the same animation
        // was already running.
        a->Stop();
        a->Play(name);
    });
}

void SpineClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    const std::string name = clip.Nodes(0), skin = clip.Param(0), anim = clip.Param(1);
    // The loop flag is optional: the parameters "red", "hit" play once, while "red", "hit", "1"
    // loop.
    const bool loop = clip.ParamLength() > 2 && IsFlag(clip.Param(2));
    const bool top = userData.isTopItem;
    const int32_t hash = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, skin, anim, loop, top, hash] {
        engine::Transform* node = Node(view, name);
        if (node == nullptr) return;
        auto* s = node->gameObject()->GetComponent<engine::SkeletonAnimation>();
        auto* item = node->gameObject()->GetComponent<SpineItemViewCom>();
        if (s == nullptr || item == nullptr) return Missing(3, hash, "skeletal animation", name);
        if (top) {
            s->SetEnabled(true);
            s->ResetUpdateCounters();
        }
        // The skin goes in before the setup pose, so that the pose takes its attachments from the
        // new skin. The old listeners must go before the new play starts, or an earlier play's
        // handler could answer to this one's completion.
        s->SetSkin(skin);
        s->SetToSetupPose();
        s->AnimationState().ClearListeners();
        s->AnimationState().ClearTrack(0);
        s->ApplyState();
        // An unknown animation leaves the skeleton in the setup pose of its skin, with nothing
        // playing and no completion handler.
        if (!s->HasAnimation(anim)) return;
        s->PoseWith(anim, 0);
        s->SetAnimation(0, anim, loop);
        const int32_t index = item->AddAnimation();
        // Both time scales are reset, since a factor left over on either one would change the
        // speed of this play.
        s->AnimationState().timeScale = 1;
        s->timeScale = 1;
        // A looped play must stay on, and for an item that is not on top this clip never enabled
        // the skeleton, so neither gets a handler that switches it off.
        if (loop || !top) return;
        // Only the first completion counts; a newer play on the node dropped
        // this handler with the others and holds a newer index anyway.
        auto fired = std::make_shared<bool>(false);
        // The handler can run after the objects are gone, so it holds references that are checked
        // on use instead of the plain pointers.
        engine::ObjectRef<engine::SkeletonAnimation> sref(s);
        engine::ObjectRef<SpineItemViewCom> iref(item);
        s->AnimationState().Complete.emplace_back([fired, sref, iref, index](engine::SkeletonTrackEntry&) {
            if (*fired) return;
            *fired = true;
            // The last pose is drawn before the skeleton is stopped; the other way round the view
            // could be left showing an earlier frame.
            if (engine::SkeletonAnimation* sk = sref.get()) sk->Render();
            if (SpineItemViewCom* i = iref.get()) i->StopCurrentSpine(index);
        });
    });
}

void ParticleClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const float duration = clip.LastTime();
    const int32_t hash = userData.itemHashCode;
    PerNode(view, clip, userData, true, [view, duration, hash](engine::GameObject* go, const std::string& name,
                                                                const std::string&) {
        auto* p = go->GetComponent<engine::ParticleSystem>();
        if (p == nullptr) return Missing(4, hash, "particle system", name);
        p->Play();
        engine::ObjectRef<engine::ParticleSystem> ref(p);
        // The stop is timed from the moment of Play, so a clip with start 0.5 and length 2 stops
        // its particles at 2.5. With length 0 they stop in the frame they started.
        ViewClipAction::GetAction(duration, view, [ref] {
            if (engine::ParticleSystem* ps = ref.get()) ps->Stop();
        });
    });
}

void ChangeActiveClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    PerNode(view, clip, userData, true, [](engine::GameObject* go, const std::string&, const std::string& flag) {
        // The comparison is exact: "True" shows the node, and other text, "true" and "1" included,
        // hides it.
        go->SetActive(flag == "True");
    });
}

void TriggerSpineClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    const std::string name = clip.Nodes(0), skin = clip.Param(0), anim = clip.Param(1);
    const float at = ParseClipFloat(clip.Param(2));
    const int32_t hash = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, skin, anim, at, hash] {
        engine::Transform* node = Node(view, name);
        if (node == nullptr) return;
        auto* s = node->gameObject()->GetComponent<engine::SkeletonAnimation>();
        auto* item = node->gameObject()->GetComponent<SpineItemViewCom>();
        if (s == nullptr || item == nullptr) return Missing(31, hash, "skeletal animation", name);
        // The skeleton is enabled whether or not the item is on top, because even a frozen pose
        // has to be drawn once.
        s->SetEnabled(true);
        s->ResetUpdateCounters();
        s->AnimationState().ClearTracks();
        s->SetSkin(skin);
        s->SetToSetupPose();
        s->AnimationState().ClearListeners();
        s->ApplyState();
        if (!s->HasAnimation(anim)) return;
        // The track entry starts at the same time as the pose below, so with "0.5" both the track
        // and the visible pose stand at half a second.
        if (engine::SkeletonTrackEntry* e = s->SetAnimation(0, anim, false)) e->animationStart = at;
        s->PoseWith(anim, at);
        const int32_t index = item->AddAnimation();
        // Render has to come before StopCurrentSpine, which switches the skeleton off and leaves
        // this single frame standing.
        s->Render();
        item->StopCurrentSpine(index);
    });
}

void RandomToggleActiveClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                             const ViewDatabases& userData) {
    if (view == nullptr) return;
    const std::string name = clip.Nodes(0);
    // The parameters are weights. With 1 and 3 the draw runs from 0 to 3 and only 0 shows the
    // node, one case in four; 0 and 5 hide it each time, 5 and 0 show it each time.
    const int32_t show = ParseClipInt(clip.Param(0)), hide = ParseClipInt(clip.Param(1));
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, show, hide] {
        engine::Transform* node = Node(view, name);
        if (node == nullptr) return;
        // The engine's general generator: the level's seeded one stays untouched.
        const int32_t r = engine::Random::Range(0, show + hide);
        node->gameObject()->SetActive(r < show);
    });
}

void SpineListPlayClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases&) {
    if (view == nullptr) return;
    // This clip acts at once and does not go through Schedule, so its start time has no effect and
    // no action is recorded for the item.
    engine::Transform* node = Node(view, clip.Nodes(0));
    if (node == nullptr) return;
    if (auto* list = node->gameObject()->GetComponent<SpineListViewCom>()) list->Play(clip.Param(0));
}

void StopAnimatorClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const int32_t hash = userData.itemHashCode;
    PerNode(view, clip, userData, false, [hash](engine::GameObject* go, const std::string& name, const std::string&) {
        auto* a = go->GetComponent<engine::Animator>();
        if (a == nullptr) return Missing(42, hash, "animator", name);
        // The animator is reset while still enabled, so its defaults are in place before its
        // updates end.
        a->Rebind();
        a->SetEnabled(false);
    });
}

void StopAnimationClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const int32_t hash = userData.itemHashCode;
    PerNode(view, clip, userData, false, [hash](engine::GameObject* go, const std::string& name, const std::string&) {
        auto* a = go->GetComponent<engine::Animation>();
        // A missing component is logged here, whereas the clip that starts a legacy animation
        // passes over it silently.
        if (a == nullptr) return Missing(43, hash, "legacy animation", name);
        a->Stop();
    });
}

void StopSpineClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    const std::string name = clip.Nodes(0);
    const int32_t hash = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, hash] {
        engine::Transform* node = Node(view, name);
        if (node == nullptr) return;
        auto* s = node->gameObject()->GetComponent<engine::SkeletonAnimation>();
        if (s == nullptr) return Missing(44, hash, "skeletal animation", name);
        // The current state is applied once more before the track is emptied; the mix time of 0
        // makes that change immediate instead of a fade.
        s->ApplyState();
        s->SetEmptyAnimation(0, 0);
    });
}

}  // namespace Core
