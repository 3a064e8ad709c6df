/*
 * Previews one group of timed clips on a game object, stepping that object by hand. Construction
 * picks the group by key, works out its length and resets the target. Each Update then turns
 * elapsed clock ticks into a step, fires the triggers that are due, and moves the target's
 * animations and particles by that same step. Without a matching group Update does nothing;
 * without a target the triggers still fire.
 */
#include "qa/editor/action_line.h"

#include <algorithm>
#include <chrono>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "match3/view/new_view_manager.h"

namespace Core::Editor {

namespace {

// Whole 100 ns units, so 1 ms is 10,000 ticks; only differences between two readings are used.
int64_t WallTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
}

// Prefix match: a record with sub-keys A, B, C matches the key A, B, and an empty key matches any
// record.
bool Matches(const ActionClipKeyData& record, const ActionClipKeyData& key) {
    if (record.subKeys.size() < key.subKeys.size()) return false;
    return std::equal(key.subKeys.begin(), key.subKeys.end(), record.subKeys.begin());
}

}  // namespace

ActionLine::ActionLine(engine::GameObject* target_, const ActionClipKeyData& keyData, const ActionData& data,
                       Trigger start, Trigger end, Ticks ticks_)
    : actionData(data),
      target(target_),
      startTrigger(std::move(start)),
      endTrigger(std::move(end)),
      ticks(ticks_ ? std::move(ticks_) : Ticks(WallTicks)) {
    // The first match wins, so the order of the records matters. The pointer refers into the
    // caller's data, which must outlive this object with its groups unmoved.
    for (size_t i = 0; i < data.keys.size() && i < data.groups.size(); ++i) {
        if (Matches(data.keys[i], keyData)) {
            actionClipGroupData = &data.groups[i];
            break;
        }
    }
    time = maxTime = 0;
    if (actionClipGroupData) {
        const auto& tracks = actionClipGroupData->tracks;
        for (size_t t = 0; t < tracks.size(); ++t) {
            for (const ActionClipData& clip : tracks[t].clips) {
                if (clip.lastTime == -1) {
                    maxTime = -1;
                    break;
                }
                // A clip starting at 2 and lasting 3 raises maxTime to 5 if it was lower.
                maxTime = std::max(maxTime, clip.startTime + std::max(0.0f, clip.lastTime));
            }
            startTriggerData[static_cast<int>(t)];
            endTriggerData[static_cast<int>(t)];
        }
    }
    if (target) {
        for (auto* a : target->GetComponentsInChildren<engine::Animation>(true)) a->Stop();
        for (auto* a : target->GetComponentsInChildren<engine::Animator>(true)) a->Rebind();
        for (auto* s : target->GetComponentsInChildren<engine::SkeletonAnimation>(true)) s->Initialize(true);
        for (auto* p : target->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Stop(false);
    }
    // Read last, so time spent resetting the target does not count towards the first step.
    preTicks = ticks();
}

void ActionLine::Update() {
    if (!actionClipGroupData) return;
    const int64_t now = ticks();
    // The preview runs ten times faster than the wall clock: 100 ns ticks
    // counted as microseconds.
    const float step = static_cast<float>(now - preTicks) / 1000000.0f;
    // The next step then covers only the time since this call. A 16 ms gap is 160,000 ticks, a
    // step of 0.16.
    preTicks = now;
    time += step;
    const auto& tracks = actionClipGroupData->tracks;
    for (size_t t = 0; t < tracks.size(); ++t) {
        auto& started = startTriggerData[static_cast<int>(t)];
        auto& ended = endTriggerData[static_cast<int>(t)];
        for (size_t c = 0; c < tracks[t].clips.size(); ++c) {
            const ActionClipData& clip = tracks[t].clips[c];
            const int ci = static_cast<int>(c);
            // The list of indexes already started makes a clip fire once, although this test stays
            // true on later passes. A long step can start and end a clip in one Update, start
            // first.
            if (time >= clip.startTime && std::find(started.begin(), started.end(), ci) == started.end()) {
                started.push_back(ci);
                if (startTrigger) startTrigger(target, clip, actionData);
            }
            // An endless clip (lastTime -1) ends once the time is a second short of its start.
            if (time >= clip.startTime + clip.lastTime &&
                std::find(ended.begin(), ended.end(), ci) == ended.end()) {
                ended.push_back(ci);
                if (endTrigger) endTrigger(target, clip, actionData);
            }
        }
    }
    // Outside play mode nothing steps the target: it is driven by hand.
    if (!target) return;
    for (auto* a : target->GetComponentsInChildren<engine::Animation>(true)) {
        if (!a->isPlaying()) continue;
        for (auto& s : a->states())
            if (s.enabled) s.time += step;
        // Sampled after the enabled states have moved, so the pose shows the new times.
        a->Sample();
    }
    for (auto* a : target->GetComponentsInChildren<engine::Animator>(true))
        if (a->isActiveAndEnabled()) a->Update(step);
    for (auto* s : target->GetComponentsInChildren<engine::SkeletonAnimation>(true)) {
        s->Update(step);
        s->Render();
    }
    // Simulate gets the system's own time plus the step, not the step alone.
    for (auto* p : target->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (!p->isStopped()) p->Simulate(p->time() + step, false, true);
}

// The target is shared by all users of NewViewManager, so the last call wins.
void ComponentGameConfig::setValues() { NewViewManager::MaskEffect = MaskEffect; }

}  // namespace Core::Editor
