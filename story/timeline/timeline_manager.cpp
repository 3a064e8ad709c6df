/*
 * Plays one cut-scene at a time on a single director that is reused from play to play.
 * PrepareAssetsAsync stops what is running, collects the timeline's asset keys and holds the
 * loaded pack; Play binds the timeline and starts the director, whose events come back through
 * OnPlay and OnStop. OnStop releases the assets, stops the track modules and then runs Finish,
 * which restores the characters and calls the stop callbacks. Such a callback may start the next
 * cut-scene, so _playGeneration is compared around these calls to keep the old stop from
 * overwriting the new play's state.
 */
#include "story/timeline/timeline_manager.h"

#include <algorithm>
#include <exception>

#include "content/requests/asset_request_pack.h"
#include "engine/game_object.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/timeline_language.h"
#include "story/timeline/animation_module.h"
#include "story/timeline/open_ui_module.h"

namespace story {

namespace {

// Runs one step of a stop; a fault is logged and the next step still runs, or
// the pack would stay held, the playing flag set and the characters hidden.
template <class F>
void TimelineManagerGuarded(const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("cut-scene stop: ") + step + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string("cut-scene stop: ") + step + " failed");
    }
}

}  // namespace

const char* TimelineStopReasonName(TimelineStopReason reason) {
    switch (reason) {
    case TimelineStopReason::None: return "None";
    case TimelineStopReason::Success: return "Success";
    case TimelineStopReason::Cancel: return "Cancel";
    case TimelineStopReason::Skip: return "Skip";
    case TimelineStopReason::Error: return "Error";
    }
    // Reached for a value with no case above. Without a default label, compilers can warn about an
    // enumerator that was left out.
    return "?";
}

TimelineData::TimelineData() {
    // The handler captures this, so it must be unsubscribed before the object goes away.
    _collectToken = TimelineAnalyzer::Subscribe([this](const TrackList& tracks) { OnCollect(tracks); });
}

TimelineData::~TimelineData() { TimelineAnalyzer::Unsubscribe(_collectToken); }

void TimelineData::OnCollect(const TrackList& tracks) {
    Clear();
    for (const auto& track : tracks) {
        // The cast of a null track gives null, so the check below also keeps track->clips from
        // being read through null.
        auto* tk = dynamic_cast<const ICutsceneKind*>(track.get());
        if (!tk || tk->cutsceneKind() != CutsceneKind::ThreeInOneTrack) continue;
        for (const auto& clip : track->clips) {
            auto* ck = dynamic_cast<const ICutsceneKind*>(clip.asset.get());
            if (ck && ck->cutsceneKind() == CutsceneKind::ThreeInOneClip) ++ThreeInOneCount;
        }
    }
}

void TimelineData::Dispose() {
    TimelineAnalyzer::Unsubscribe(_collectToken);
    // Zeroed so that the destructor does not give back the same token a second time.
    _collectToken = 0;
    Clear();
}

TimelineManager& TimelineManager::Get() { return *Global::Singleton::GetInstance<TimelineManager>(); }

// Null while no manager exists, which lets code such as TimelineHold ask about a play without
// needing one.
TimelineManager* TimelineManager::Existing() {
    if (!Global::Singleton::IsCreateInstance<TimelineManager>()) return nullptr;
    return Global::Singleton::GetInstance<TimelineManager>().get();
}

TimelineManager::~TimelineManager() {
    // The director on this object holds callbacks that capture this, so the object must not
    // outlive the manager.
    if (_object) engine::Object::DestroyImmediate(_object);
}

void TimelineManager::Init() {
    // Done once per manager: adding the handlers again would run OnPlay and OnStop twice for each
    // event.
    if (!_director) {
        _object = engine::GameObject::Create("TimelineManager");
        engine::Object::DontDestroyOnLoad(_object);
        _director = _object->AddComponent<engine::PlayableDirector>();
        _director->played.push_back([this](engine::PlayableDirector* d) { OnPlay(d); });
        _director->stopped.push_back([this](engine::PlayableDirector* d) { OnStop(d); });
    }
    // timelinePause stands for all three controllers: OnDestroy resets only this one, and its
    // absence makes Init create all three anew.
    if (!timelinePause) {
        timelinePause = std::make_shared<TimelinePause>();
        timelineSkip = std::make_shared<TimelineSkip>();
        timelineData = std::make_shared<TimelineData>();
        // One recorder for the object's life, also when the controllers are made again.
        if (!timelineFrame) timelineFrame = _object->AddComponent<TimelineFrameCount>();
        timelinePause->Initialize(_director, this);
    }
    _assetKeys.reserve(64);
    _isInitialized = true;
}

void TimelineManager::InitInEditor() {
    if (!_isInitialized) Init();
}

story::DialogModule& TimelineManager::DialogModule() { return GetTrackModule<story::DialogModule>(); }
story::DialogSelectModule& TimelineManager::DialogSelectModule() { return GetTrackModule<story::DialogSelectModule>(); }
story::IllustrationModule& TimelineManager::IllustrationModule() { return GetTrackModule<story::IllustrationModule>(); }
story::OpenUIModule& TimelineManager::OpenUIModule() { return GetTrackModule<story::OpenUIModule>(); }
story::AnimationModule& TimelineManager::AnimationModule() { return GetTrackModule<story::AnimationModule>(); }

// The object and director stay. With _isInitialized false, Step does nothing, and the next Play or
// PrepareAssetsAsync runs Init again.
void TimelineManager::OnDestroy() {
    _isInitialized = false;
    timelinePause.reset();
    if (timelineSkip) timelineSkip->Dispose();
    if (timelineData) timelineData->Dispose();
    for (auto& entry : _trackModules) {
        auto& module = entry.second;
        TimelineManagerGuarded("module dispose", [&] { module->Dispose(); });
    }
}

void TimelineManager::Update() { Step(Global::FrameClock::Current().deltaTime()); }

void TimelineManager::Step(double deltaTime) {
    if (!_isInitialized || !timelinePause) return;
    timelinePause->UpdateScene(deltaTime);
    if (!IsPlaying() || !_director) return;
    // True when less than one frame is left: duration 10, time 9.99 and a frame of 0.033 s give
    // 0.01 < 0.033. OnStop reads the last value to tell a full play from one cut short.
    _isCompleted = _directorDuration - _director->time < deltaTime;
    const double show = timelineSkip ? timelineSkip->showTimelineSkipBtnTime : 0;
    // A show time of 0 means no button. Otherwise the call repeats on each frame within 0.1 s of
    // it: for 5 s, at 4.95 and again at 5.02.
    if (show != 0 && std::abs(_director->time - show) < 0.1f) timelineSkip->ShowTimelineSkipUi(_director->time);
}

void TimelineManager::Play(std::shared_ptr<engine::TimelineAsset> asset, PlayCallback onPlay, StopCallback onStop) {
    if (!_isInitialized) Init();
    // The old play must stop while its callbacks, characters and stop reason are still in place,
    // as Finish uses them; they are replaced below.
    if (IsPlaying()) Stop();
    // Raised after the old play's Stop, which compares it. From here on a TimelineHold of an
    // earlier play is no longer current.
    ++_playGeneration;
    CollectNpc(asset.get(), timelineNpc);
    if (timelineNpc.empty())
        timelineNpcs.reset();
    else
        timelineNpcs.emplace(timelineNpc.begin(), timelineNpc.end());
    // Needs the set that CollectNpc has just filled.
    HideTimelineNpc();
    if (timelinePause) timelinePause->PlayTimeLine(asset.get());
    _isCompleted = false;
    _director->time = 0;
    _director->playableAsset = asset;
    // A name not found now is cleared, or the reused director would keep an object bound for an
    // earlier cut-scene. Without FindReference the bindings are left as they are.
    if (FindReference)
        for (const std::string& name : CollectReferenceNames(asset.get())) {
            if (engine::Object* value = FindReference(name))
                _director->SetReferenceValue(name, value);
            else
                _director->ClearReferenceValue(name);
        }
    _director->RebuildGraph();
    _directorDuration = _director->duration;
    OnPlayEvent.clear();
    if (onPlay) OnPlayEvent.push_back(std::move(onPlay));
    OnStopEvent.clear();
    if (onStop) OnStopEvent.push_back(std::move(onStop));
    stopReason = TimelineStopReason::None;
    _IsFinished = false;
    // Comes last because the played event leads to OnPlay, which needs the new callbacks and state
    // in place.
    _director->Play();
}

void TimelineManager::OnPlay(engine::PlayableDirector* director) {
    IsPlaying(true);
    // Copied because a callback may call Play, which clears OnPlayEvent during the loop.
    auto callbacks = OnPlayEvent;
    for (auto& cb : callbacks)
        if (cb) cb(director);
}

Framework::Tasks::Task<void> TimelineManager::PrepareAssetsAsync(std::shared_ptr<engine::TimelineAsset> asset) {
    if (!_isInitialized) Init();
    IsReady = false;
    if (IsPlaying()) Stop();
    while (IsPlaying()) co_await Framework::Tasks::CoScheduler::YieldTask();
    if (_world && _world->HasNpcManager()) _world->ReleaseAllNpcUnusedAnimClip();
    // Lets go of a pack prepared earlier, even one that was never played, so the manager holds one
    // at a time.
    ReleaseAssets();
    _assetKeys.clear();
    int32_t id = -1;
    AssetBundleMgr::AssetRequestPack* pack = nullptr;
    std::exception_ptr failure;
    try {
        auto collect = TimelineAnalyzer::CollectAssetsAsync(asset, _assetKeys);
        id = co_await collect;
        _activeTimelineInstanceId = id;
        pack = LoadPack ? LoadPack(_assetKeys) : AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(_assetKeys);
        if (pack) {
            auto load = pack->Task();
            co_await load;
        }
    } catch (...) {
        // Kept and rethrown after the clean-up below, so the awaiting caller still sees the
        // failure. IsReady stays false.
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing of a cut-scene that cannot play stays held, its texts and the
        // sections its clips took for a while included: no stop will come to
        // let them go.
        AssetBundleMgr::AssetRequestPack::Release(pack);
        TimelineAnalyzer::Clear();
        // The id is still -1 when the collecting itself failed, and then there is no instance to
        // recycle.
        if (id >= 0) TimelineLanguageManager::Recycle(id);
        _activeTimelineInstanceId = -1;
        if (_world && _world->HasSectionManager()) _world->ClearTempSectionInfo();
        std::rethrow_exception(failure);
    }
    TimelineAnalyzer::AddRequestPack(id, pack);
    TimelineAnalyzer::Clear();
    // Set only after success; a failed load has cleaned up after itself and leaves ReleaseAssets
    // nothing to do.
    _needReleaseAsset = true;
    IsReady = true;
}

void TimelineManager::ReleaseAssets() {
    if (!_needReleaseAsset) return;
    // Cleared first, so the calls from OnStop and from the next PrepareAssetsAsync release a pack
    // once between them.
    _needReleaseAsset = false;
    const int32_t id = _activeTimelineInstanceId;
    _activeTimelineInstanceId = -1;
    TimelineAnalyzer::RemoveRequestPack(id);
    if (_world && _world->HasSectionManager()) _world->ClearTempSectionInfo();
}

void TimelineManager::Stop() {
    if (_director) {
        // Read before the director stops, since that runs OnStop and the callbacks. If it goes
        // from 4 to 5 meanwhile, the asset and the playing flag belong to play 5 and are left
        // alone.
        const uint64_t generation = _playGeneration;
        _director->Stop();
        // A stop callback may have started the next cut-scene on the director.
        if (generation == _playGeneration) _director->playableAsset = nullptr;
        if (generation != _playGeneration) return;
    }
    IsPlaying(false);
}

void TimelineManager::Cancel() {
    // Set before Stop, because Finish hands it to the callbacks. It replaces an earlier reason,
    // while Skip keeps one.
    stopReason = TimelineStopReason::Cancel;
    IsPlaying(false);
    Stop();
}

void TimelineManager::Skip() {
    if (stopReason == TimelineStopReason::None) stopReason = TimelineStopReason::Skip;
    IsPlaying(false);
    Stop();
}

void TimelineManager::OnStop(engine::PlayableDirector*) {
    // Runs before the callbacks in Finish: released after them, the assets could be those of the
    // cut-scene a callback has just prepared.
    TimelineManagerGuarded("asset release", [&] { ReleaseAssets(); });
    // Indexed, with the size read on each pass, so the loop holds if a module's OnStop adds
    // another entry.
    for (size_t i = 0; i < _trackModules.size(); ++i)
        TimelineManagerGuarded("module stop", [&] { _trackModules[i].second->OnStop(); });
    // Cleared before Finish, or a callback that calls Play would find the old play still running
    // and stop it again.
    IsPlaying(false);
    TimelineManagerGuarded("finish", [&] {
        // A stop before the last frame passes ApplicationQuit whatever caused it; in that mode
        // Finish does not fill in Success, so a reason of None stays None.
        Finish(_isCompleted ? TimelineStopMode::Finish : TimelineStopMode::ApplicationQuit);
    });
    TimelineManagerGuarded("sub-timeline stop", [&] {
        if (Global::Singleton::IsCreateInstance<FreedomTimelinePlayable>()) FreedomTimelinePlayable::Instance().stopAll();
    });
}

void TimelineManager::Finish(TimelineStopMode mode) {
    if (mode != TimelineStopMode::ApplicationQuit && stopReason == TimelineStopReason::None)
        stopReason = TimelineStopReason::Success;
    // Must come before timelineNpc is cleared below, and before a callback can start a play with
    // characters of its own.
    TimelineManagerGuarded("character restore", [&] { ShowTimelineNpc(false); });
    const uint64_t generation = _playGeneration;
    // The callbacks and the reason are copied because Play, called from a callback, clears the
    // list and resets stopReason.
    const auto callbacks = OnStopEvent;
    const bool realFinish = mode != TimelineStopMode::Manual;
    const TimelineStopReason reason = stopReason;
    for (const auto& cb : callbacks)
        if (cb) TimelineManagerGuarded("stop callback", [&] { cb(_director, realFinish, reason); });
    // A callback that played the next cut-scene owns the state now.
    if (generation != _playGeneration) return;
    _IsFinished = true;
    // Manual keeps the callbacks and characters, so a later Finish can use them again.
    if (mode != TimelineStopMode::Manual) {
        OnStopEvent.clear();
        timelineNpc.clear();
    }
}

// Pauses through the speed alone: the playing flag stays set, and ResumeTimeline depends on it.
void TimelineManager::PauseTimeline() {
    if (IsPlaying() && _director && _director->IsGraphValid()) _director->SetSpeed(0);
}

// The speed returns to 1, whatever it was before the pause.
void TimelineManager::ResumeTimeline() {
    if (IsPlaying() && _director && _director->IsGraphValid()) _director->SetSpeed(1);
}

std::vector<std::string> TimelineManager::CollectReferenceNames(const engine::TimelineAsset* asset) {
    std::vector<std::string> names;
    // Declared ahead of walkTrack, which captures it by reference; the two call each other, so it
    // must be assigned before the first walk.
    std::function<void(const engine::TimelineAsset*, int)> walkTimeline;
    std::function<void(const engine::TrackAsset&, int)> walkTrack = [&](const engine::TrackAsset& track, int depth) {
        for (const auto& clip : track.clips) {
            auto* control = dynamic_cast<const engine::ControlPlayableAsset*>(clip.asset.get());
            if (!control) continue;
            if (!control->sourceObject.empty() &&
                std::find(names.begin(), names.end(), control->sourceObject) == names.end())
                names.push_back(control->sourceObject);
            // A clip that points back to the root asset is not entered. Child tracks keep the
            // depth; only a nested timeline adds one.
            if (control->timeline.get() != asset) walkTimeline(control->timeline.get(), depth + 1);
        }
        for (const auto& child : track.childTracks)
            if (child) walkTrack(*child, depth);
    };
    // Nesting is capped like the director's own build, so a timeline that reaches itself ends.
    walkTimeline = [&](const engine::TimelineAsset* timeline, int depth) {
        if (!timeline || depth > engine::PlayableDirector::kMaxNesting) return;
        for (const auto& track : timeline->rootTracks)
            if (track) walkTrack(*track, depth);
    };
    walkTimeline(asset, 0);
    return names;
}

// Looks at root tracks only, not at child tracks or nested timelines. A null asset gives an empty
// set, which HideTimelineNpc takes as fading out all characters.
void TimelineManager::CollectNpc(const engine::TimelineAsset* asset, std::set<int32_t>& npcs) {
    npcs.clear();
    if (!asset) return;
    for (const auto& track : asset->rootTracks) {
        auto* tk = dynamic_cast<const ICutsceneKind*>(track.get());
        if (!tk || tk->cutsceneKind() != CutsceneKind::NpcTrack) continue;
        for (const auto& clip : track->clips) {
            auto* ck = dynamic_cast<const ICutsceneKind*>(clip.asset.get());
            if (ck && ck->cutsceneKind() == CutsceneKind::NpcClip) npcs.insert(ck->npcName());
        }
    }
}

// With no characters named, ids is unset instead of an empty list; otherwise they come in
// ascending order, as the set keeps them.
bool TimelineManager::TryGetTimelineNpc(std::optional<std::vector<int32_t>>& ids) const {
    if (timelineNpc.empty()) {
        ids.reset();
        return false;
    }
    ids.emplace(timelineNpc.begin(), timelineNpc.end());
    return true;
}

void TimelineManager::HideTimelineNpc() {
    if (!_world || !_world->CanDirectNpcs()) return;
    if (timelineNpc.empty())
        _world->FadeAllNpcs(false, NpcFadeTime);
    else
        _world->ShowOnlyNpcs(timelineNpc, NpcFadeTime);
}

void TimelineManager::ShowTimelineNpc(bool cancel) {
    if (!_world || !_world->CanDirectNpcs()) return;
    // Goes on if isLastFurniture holds or, for a cancel, if isLastFurnitureByCancel does. Finish
    // passes false, so there only the first counts.
    if (!_world->isLastFurniture() && !(cancel && _world->isLastFurnitureByCancel())) return;
    if (timelineNpc.empty())
        _world->FadeAllNpcs(true, NpcFadeTime);
    else
        _world->ShowOnlyNpcs(timelineNpc, NpcFadeTime);
}

}  // namespace story
