/*
 * Keeps a list of running sub-timelines, each with its own game object and a manually stepped
 * director. play adds an entry, Step evaluates the directors, and a director's stopped callback
 * removes its entry and may set a timer that calls play again. Objects of stopped directors wait
 * in _dead until Bury destroys them, because a director cannot be destroyed inside its own Stop.
 * stopAll bypasses the callback and clears runs and timers together.
 */
#include "story/timeline/freedom_timeline_playable.h"

#include <algorithm>

#include "engine/game_object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "story/timeline/timeline_analyzer.h"

namespace story {

FreedomTimelinePlayable& FreedomTimelinePlayable::Instance() {
    return *Global::Singleton::GetInstance<FreedomTimelinePlayable>();
}

void FreedomTimelinePlayable::OnDestroy() {
    stopAll();
    Bury();
    _isInitialized = false;
}

void FreedomTimelinePlayable::SetTimelineAssetInstanceId(const std::shared_ptr<engine::TimelineAsset>& timeline,
                                                         int32_t instanceId) {
    if (!timeline) return;
    TrackList tracks;
    TimelineAnalyzer::GetTrackAssets(timeline->outputs(), tracks, true);
    for (const auto& track : tracks)
        for (const auto& clip : track->clips)
            if (auto* a = dynamic_cast<IAddressableClip*>(clip.asset.get()))
                a->SetTimelineInstanceId(timeline.get(), instanceId);
}

void FreedomTimelinePlayable::play(const std::shared_ptr<engine::TimelineAsset>& timeline, int32_t instanceId,
                                   float interval, int32_t index) {
    if (!timeline) return;
    SetTimelineAssetInstanceId(timeline, instanceId);
    auto* go = engine::GameObject::Create("FreedomTimeline");
    auto* director = go->AddComponent<engine::PlayableDirector>();
    director->timeUpdateMode = engine::DirectorUpdateMode::Manual;
    // A load whose last reference went is no longer a parent to hold.
    engine::AssetRequestPtr handle = _assetParentHandle && _assetParentHandle->refCount() > 0 ? _assetParentHandle : nullptr;
    if (handle) handle->Retain();
    // The entry and the stopped callback are in place before Play, so a stop finds its run and
    // gives back the reference retained above.
    _directors.push_back({go, director, timeline, instanceId, interval, index, std::move(handle)});
    director->stopped.push_back([this](engine::PlayableDirector* d) { OnDirectorStopped(d); });
    director->playableAsset = timeline;
    director->time = 0;
    director->Play();
}

void FreedomTimelinePlayable::OnDirectorStopped(engine::PlayableDirector* director) {
    auto it = std::find_if(_directors.begin(), _directors.end(),
                           [director](const Running& r) { return r.director == director; });
    if (it == _directors.end()) return;
    // Copied because erase destroys the entry. The handle is released and reset in this copy
    // before the timer captures it, so a waiting repeat holds no reference on the load; play takes
    // a new one.
    Running r = *it;
    _directors.erase(it);
    // The reference this run took, even when the parent changed meanwhile.
    ReleaseHandle(r);
    // The director is still inside its own Stop: its object goes at the next step.
    _dead.push_back(r.object);
    // A line without a flag yet reads as false and repeats. The flag is tested again when the
    // timer fires, so a stop set during the wait also counts.
    if (_stoppingAll || r.interval <= 0 || playableStateDic[r.index]) return;
    auto* tm = Core::Manager::TimeManager::Instance();
    if (!tm) return;
    // The callback must remove its own cancel handle from _repeats, but timer returns that handle
    // only after the callback is made. The shared slot is filled afterwards and passes it in.
    auto slot = std::make_shared<std::shared_ptr<Core::Manager::ICancel>>();
    *slot = tm->timer(r.interval, [this, r, slot] {
        std::erase(_repeats, *slot);
        if (!playableStateDic[r.index]) play(r.timeline, r.instanceId, r.interval, r.index);
    });
    _repeats.push_back(*slot);
}

void FreedomTimelinePlayable::ReleaseHandle(Running& r) {
    if (r.handle) r.handle->Release();
    r.handle.reset();
}

void FreedomTimelinePlayable::Bury() {
    auto dead = std::move(_dead);
    _dead.clear();
    for (auto* go : dead) engine::Object::DestroyImmediate(go);
}

void FreedomTimelinePlayable::Update() { Step(Global::FrameClock::Current().deltaTime()); }

void FreedomTimelinePlayable::Step(double deltaTime) {
    Bury();
    // A director may stop (and leave the list) while it is evaluated.
    std::vector<engine::PlayableDirector*> running;
    // Works on a copy of the pointers, since a stop during Evaluate erases from _directors and
    // would upset a direct loop. A run started meanwhile is not in the copy and first advances in
    // the next step.
    running.reserve(_directors.size());
    for (const auto& r : _directors) running.push_back(r.director);
    for (auto* d : running) {
        const bool alive = std::any_of(_directors.begin(), _directors.end(),
                                       [d](const Running& r) { return r.director == d; });
        if (alive) d->Evaluate(deltaTime);
    }
    Bury();
}

void FreedomTimelinePlayable::stopAll() {
    _stoppingAll = true;
    auto copy = std::move(_directors);
    _directors.clear();
    for (auto& r : copy) {
        // With the callbacks cleared, Stop does not enter OnDirectorStopped, so the object is
        // queued and the reference released here, once for each run.
        r.director->stopped.clear();
        r.director->Stop();
        _dead.push_back(r.object);
        ReleaseHandle(r);
    }
    // Scheduled repeats go too: one would play after the cut-scene's pack was released.
    for (auto& cancel : _repeats)
        if (cancel) cancel->cancel();
    _repeats.clear();
    _stoppingAll = false;
}

void FreedomTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (hasRun) return;
    hasRun = true;
    if (!timelineAsset) return;
    auto& playable = FreedomTimelinePlayable::Instance();
    // Clears a stop flag left from earlier use of this line; otherwise the sub-timeline would play
    // once and not repeat. Without a repeat the index is -1, so the line's flag is left alone.
    if (repeatInterval > 0) playable.setStopLoop(lineIndex, false);
    playable.play(timelineAsset, _timeLineInstanceId, repeatInterval, repeatInterval > 0 ? lineIndex : -1);
}

std::shared_ptr<engine::Playable> FreedomTimelineClip::CreatePlayable(engine::PlayableGraph& graph,
                                                                      engine::GameObject*) {
    // The graph gets its own copy, so hasRun starts from the template's value in each new graph.
    auto b = std::make_shared<FreedomTimelineBehaviour>(template_);
    b->SetTimelineInstanceId(_timelineInstanceID);
    return graph.Create(std::move(b));
}

}  // namespace story
