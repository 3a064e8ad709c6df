/*
 * Runs story cut-scenes on a pool of playable directors and answers the scripts' questions about
 * characters, areas, furniture and camera. PlayTimeline picks a slot and StartSequence loads the
 * assets; OnPlayResult then ties the handle to the slot, and OnDirectorStopped or ClearPool gives
 * the assets back. A generation counter, raised by ClearPool, lets a load that finishes late see
 * that its slot is no longer valid. OnEnterHomeScene must succeed before anything plays, and
 * initialize must run before furniture queries or tap events work. Many queries try a replaceable
 * function member first and fall back on the live world or manager.
 */
#include "story/npc/npc_behavior_manager.h"

#include <any>
#include <charconv>
#include <set>

#include "content/requests/asset_request_handle.h"
#include "content/requests/asset_request_pack.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/timeline.h"
#include "runtime/diagnostics/timeline_helpers.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_manager.h"

#include "engine/log_console.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/layer_mask_define.h"
#include "story/npc/npc_controller_manager.h"
#include "story/npc/npc_hand_object.h"
#include "story/tasks/task_timeline_module.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "tables/character_tables.h"
#include "tables/npc_timeline_position_table_generated.h"
#include "tables/table_open.h"

namespace story {

namespace {

// The story's cut-scenes tell their characters' tracks and clips by kind;
// the timeline helper reads them so (unless a layer said otherwise).
void UseStoryCharacterTracks() {
    // Each hook is filled only while empty, so StartSequence can call this for each cut-scene
    // without replacing a hook that is already set.
    if (!Global::TimelineAssetTest::isNpcTrack)
        Global::TimelineAssetTest::isNpcTrack = [](const engine::TrackAsset& track) {
            const auto* kind = dynamic_cast<const ICutsceneKind*>(&track);
            return kind && kind->cutsceneKind() == CutsceneKind::NpcTrack;
        };
    if (!Global::TimelineAssetTest::npcOfClip)
        Global::TimelineAssetTest::npcOfClip = [](const engine::PlayableAsset& clip) -> std::optional<int32_t> {
            const auto* kind = dynamic_cast<const ICutsceneKind*>(&clip);
            if (!kind || kind->cutsceneKind() != CutsceneKind::NpcClip) return std::nullopt;
            return kind->npcName();
        };
}

// Cuts table text at '$': "7$1.5$2" gives three parts, and a trailing '$' adds an empty last part.
// A null string gives no parts, while a string without '$' gives one. The parts are views into the
// flatbuffer, so they must not outlive the table.
std::vector<std::string_view> NpcBehaviorSplit(const flatbuffers::String* s) {
    std::vector<std::string_view> parts;
    if (!s) return parts;
    std::string_view rest = s->string_view();
    for (;;) {
        const size_t at = rest.find('$');
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    return parts;
}

// Accepts spaces around the number and one leading '+', and demands that the whole rest is a
// number: " +12 " gives 12, "12a" fails. On failure out may already have been written, as with
// "12a", so callers must go by the return value.
template <class T>
bool NpcBehaviorNumber(std::string_view text, T& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading '+', so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

void NpcBehaviorBadPart(std::string_view id, const char* field) {
    Debug::LogWarning("NPCBehaviorManager: " + std::string(field) + " of " + std::string(id) +
                      " holds a part that is not a number; the row's list is dropped");
}

// Listens beside the camera's own listener for the end of one move, then steps back.
class NpcBehaviorCameraRelay final : public storyworld::ICameraMotion {
public:
    // Remembers the listener the camera has now and takes its place. The relay owns neither of
    // them; it passes the events on to the old listener so that one misses nothing while the relay
    // is installed.
    NpcBehaviorCameraRelay(storyworld::BaseCameraController* camera, std::function<void()> done)
        : camera_(camera), previous_(camera->CameraMotion()), done_(std::move(done)) {
        camera_->CameraMotion(this);
    }
    // Covers a move whose end was never reported. The old listener is put back only if the relay
    // is still the installed one, so a listener set in the meantime is not overwritten.
    ~NpcBehaviorCameraRelay() override {
        if (camera_ && camera_->CameraMotion() == this) camera_->CameraMotion(previous_);
    }
    void OnMoveStart(storyworld::CameraMoveEndType type, std::optional<engine::Vector3> target) override {
        if (previous_) previous_->OnMoveStart(type, target);
    }
    void OnMoveEnd(storyworld::CameraMoveEndType type) override {
        // The camera's own listener hears each end, also the kinds that the relay does not count
        // as the end of its move.
        if (previous_) previous_->OnMoveEnd(type);
        if (type != storyworld::CameraMoveEndType::MoveCameraSetEnd && type != storyworld::CameraMoveEndType::MoveCameraEnd)
            return;
        // The old listener is back in place before the callback runs, so a callback that starts
        // another move finds the camera as it was before this one.
        if (camera_->CameraMotion() == this) camera_->CameraMotion(previous_);
        // The callback is moved out before it is called, so a second end event cannot run it
        // again.
        if (auto done = std::move(done_)) done();
        done_ = nullptr;
    }

private:
    engine::ObjectRef<storyworld::BaseCameraController> camera_;
    storyworld::ICameraMotion* previous_;
    std::function<void()> done_;
};

}  // namespace

// Moves the camera and runs the callback when the end of the move is reported. The relay lives on
// the stack, so it can only catch an end reported before camera->MoveCamera returns. Without a
// camera nothing moves and the callback is not run.
void NPCBehaviorManager::MoveCamera(engine::Vector2 point, float time, std::function<void()> callback) {
    storyworld::BaseCameraController* camera = cameraController ? cameraController() : storyworld::BaseCameraController::Root();
    if (!camera) return;
    // The 2-D move reports its end at once and never calls a callback itself.
    NpcBehaviorCameraRelay relay(camera, std::move(callback));
    camera->MoveCamera(engine::Vector3{point.x, point.y, 0}, time, nullptr);
}

// --- behaviour cut-scenes ---------------------------------------------------------

namespace {

// Default loader, used when no loadTimeline hook is set. The result has three shapes: no handle if
// the request could not be made, a handle without a timeline if loading or parsing failed, or
// both. The caller owns the handle in the second case too and must release it. The key is taken by
// value because the coroutine can outlive the caller's string.
Framework::Tasks::Task<NPCBehaviorManager::TimelineLoad> NpcBehaviorLoadStored(std::string key) {
    NPCBehaviorManager::TimelineLoad out;
    out.handle = AssetBundleMgr::AssetRequestHandle::LoadAsync(key, TimelineManager::AssetKind);
    if (!out.handle) co_return out;
    auto done = out.handle->Task();
    co_await done;
    const engine::AssetRequestPtr& r = out.handle->Request();
    if (r && r->succeeded())
        if (const auto* text = dynamic_cast<const engine::Asset*>(r->asset())) {
            std::string error;
            out.timeline = TimelineAssetReader::TryRead(text->text(), error);
            if (!out.timeline) Debug::LogError("NPCBehaviorManager: " + key + " is no cut-scene: " + error);
        }
    co_return out;
}

}  // namespace

// Creates the object under which the directors are placed, beside the world root rather than below
// it. Without a world root _isEnable is not set here, and PlayTimeline refuses to start while it
// is false.
void NPCBehaviorManager::OnEnterHomeScene() {
    engine::Transform* root = worldRoot ? worldRoot() : nullptr;
    if (!root) {
        Debug::LogError("IsometricWorldBehavior.Root 不存在");
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("NPCBehaviorTimelineRoot");
    go->transform()->SetParent(root->parent(), false);
    m_aiTimelineRoot = engine::ObjectRef<engine::GameObject>(go);
    _isEnable = true;
}

// Empties the pool while keeping the manager enabled, so new cut-scenes can start at once with
// fresh slots. Raising the generation first makes starts that are still loading end with false and
// leave the new pool's slots alone.
void NPCBehaviorManager::ClearPool() {
    ++_generation;
    // Playing cut-scenes stop: their assets go back now (no stop callback runs).
    std::vector<engine::ObjectRef<engine::PlayableDirector>> directors;
    // The lists are emptied before any director is stopped. OnDirectorStopped then finds no slot
    // and no callback for it, and so cannot put an old slot number into the new free list.
    directors.swap(m_aiDirectors);
    m_aiTimelineStoppedActions.clear();
    m_availableDirectorIndexes.clear();
    m_handle2Index.clear();
    for (auto& d : directors)
        if (engine::PlayableDirector* director = d.get()) director->Stop();
    // Gives back what is still registered. A director whose stop event already went through
    // OnDirectorStopped has been erased from the map, so its assets are not released twice.
    for (auto& [director, info] : _timelineHandleMap) {
        TimelineAnalyzer::RemoveRequestPack(info.InstanceId);
        AssetBundleMgr::AssetRequestHandle::Release(info.RequestHandle);
    }
    _timelineHandleMap.clear();
}

// Leaves the home scene: the pool is emptied first, then the root that the directors hang under is
// destroyed. A load that finishes afterwards finds _isEnable false, gives back its assets and does
// not call its result callback.
void NPCBehaviorManager::OnExitHomeScene() {
    ClearPool();
    _isEnable = false;
    if (engine::GameObject* root = m_aiTimelineRoot.get()) engine::Object::DestroyImmediate(root);
    m_aiTimelineRoot = {};
}

void NPCBehaviorManager::OnSwitchWorldClearData() { ClearPool(); }

// Starts a cut-scene and returns its handle before the outcome is known; success or failure is
// told through onPlayResult. When the return value is INVALID_HANDLE (manager disabled) or
// kNoDirector (no root, or a dead director), neither callback is called.
int32_t NPCBehaviorManager::PlayTimeline(const std::string& key, std::function<void(bool)> onPlayResult,
                                         std::function<void()> onStopped) {
    if (!_isEnable) return INVALID_HANDLE;
    const size_t freeAtEntry = m_availableDirectorIndexes.size();
    int32_t slot;
    // A free slot is reused from the back of the list; a new director is made only when none is
    // free, so the pool grows to the largest number of slots in use at one time.
    if (!m_availableDirectorIndexes.empty()) {
        slot = m_availableDirectorIndexes.back();
        m_availableDirectorIndexes.pop_back();
    } else {
        engine::GameObject* root = m_aiTimelineRoot.get();
        if (!root) return kNoDirector;
        engine::GameObject* go = engine::GameObject::Create("NPCBehaviorDirector");
        go->transform()->SetParent(root->transform(), false);
        auto* director = go->AddComponent<engine::PlayableDirector>();
        director->stopped.push_back([this](engine::PlayableDirector* d) { OnDirectorStopped(d); });
        // The slot number is the index into both m_aiDirectors and m_aiTimelineStoppedActions, so
        // the two lists must grow together.
        slot = static_cast<int32_t>(m_aiDirectors.size());
        m_aiDirectors.emplace_back(director);
        m_aiTimelineStoppedActions.emplace_back();
    }
    // A director object can be destroyed from outside while its slot still exists. The slot taken
    // above is not put back, so later calls do not run into the same dead director.
    if (!m_aiDirectors[static_cast<size_t>(slot)].get()) {
        Debug::LogError("NPCBehaviorManager PlayTimeline " + key + " Failed!!!!!!!! availableCount:" + std::to_string(freeAtEntry) +
                        " index:" + std::to_string(slot));
        return kNoDirector;
    }
    const int32_t handle = ++m_handleCounter;
    m_aiTimelineStoppedActions[static_cast<size_t>(slot)] = std::move(onStopped);
    StartSequence(handle, slot, _generation, key, std::move(onPlayResult));
    return handle;
}

// Coroutine that loads the cut-scene, then the assets it needs, then plays it. The pool can be
// cleared, the scene left or the handle stopped during each wait, so state is checked again
// afterwards. Until the director takes over, the request and the pack belong to this function, and
// StartEnd releases them on each early exit.
Framework::Tasks::Task<void> NPCBehaviorManager::StartSequence(int32_t handle, int32_t slot, uint32_t generation,
                                                              std::string key, std::function<void(bool)> onPlayResult) {
    ++_pendingLoads;
    AssetBundleMgr::AssetRequestHandle* request = nullptr;
    AssetBundleMgr::AssetRequestPack* pack = nullptr;
    bool ok = false;
    // Whatever ends the start, a throw included: what it holds goes back and the result is told.
    struct StartEnd {
        NPCBehaviorManager* m;
        int32_t handle, slot;
        uint32_t generation;
        AssetBundleMgr::AssetRequestHandle*& request;
        AssetBundleMgr::AssetRequestPack*& pack;
        bool& ok;
        std::function<void(bool)>& onPlayResult;
        // Runs on each way out of the coroutine. The assets are released before OnPlayResult, so a
        // result callback that starts another cut-scene finds this start completely wound up.
        // StartEnd holds references, so the variables it refers to must be declared before it.
        ~StartEnd() {
            --m->_pendingLoads;
            if (!ok) {
                AssetBundleMgr::AssetRequestHandle::Release(request);
                AssetBundleMgr::AssetRequestPack::Release(pack);
            }
            m->OnPlayResult(handle, slot, generation, ok, onPlayResult);
        }
    } end{this, handle, slot, generation, request, pack, ok, onPlayResult};
    // A start is still wanted if the pool is the same, the manager is enabled and the handle is
    // not in m_handle2Index. While loading, the handle can only be there because StopTimeline put
    // it there with -1.
    auto live = [&] { return generation == _generation && _isEnable && !m_handle2Index.count(handle); };

    engine::PlayableDirector* director = m_aiDirectors[static_cast<size_t>(slot)].get();
    // A reused director drops its previous cut-scene before the wait for the new one.
    director->playableAsset = nullptr;
    auto load = loadTimeline ? loadTimeline(key) : NpcBehaviorLoadStored(key);
    co_await load;
    TimelineLoad loaded = load.Result();
    // The handle is taken over before the timeline is checked, because a load that failed to parse
    // still brings a handle that has to be released.
    request = loaded.handle;
    if (!loaded.timeline || !live()) co_return;
    // The positions cached for this cut-scene are dropped once it has loaded; a cache made for
    // another cut-scene stays.
    ClearCacheTimelineNpcPosition(key);
    std::vector<std::string> keys;
    auto collect = TimelineAnalyzer::CollectAssetsAsync(loaded.timeline, keys);
    co_await collect;
    const int32_t instanceId = collect.Result();
    if (!keys.empty()) {
        pack = AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(keys);
        auto packed = pack->Task();
        co_await packed;
        // The cut-scene does not start with missing assets: if the pack fails, the start ends with
        // false and both the pack and the request go back.
        if (!pack->IsSuccess()) co_return;
    }
    TimelineAnalyzer::Clear();
    // The director is looked up again because it may have been destroyed during the waits. The
    // generation is compared first: after ClearPool the list is shorter, and the old slot number
    // could lie outside it or belong to another cut-scene.
    director = generation == _generation ? m_aiDirectors[static_cast<size_t>(slot)].get() : nullptr;
    if (!live() || !director) co_return;
    // From here the map owns the request, and OnDirectorStopped or ClearPool releases it. Setting
    // request to null, and pack likewise below, keeps StartEnd from releasing them a second time
    // if a later step throws.
    _timelineHandleMap[director] = {instanceId, request};
    request = nullptr;
    if (pack) TimelineAnalyzer::AddRequestPack(instanceId, pack);
    pack = nullptr;
    // The director is named after the first character of the first track that shows one.
    UseStoryCharacterTracks();
    std::vector<int32_t> npcs;
    if (Global::TimelineAssetTest::GetNpc(loaded.timeline.get(), npcs))
        director->gameObject()->SetName("npc" + std::to_string(npcs.front()));
    director->time = 0;
    director->playableAsset = loaded.timeline;
    director->RebuildGraph();
    ok = true;
    director->Play();
}

// Closes a start, whatever its outcome. On success the handle becomes usable for StopTimeline and
// the time functions; on failure the slot is free again and its stop callback is dropped, so
// onStopped is not called for a cut-scene that never played. If the manager has been disabled, the
// caller is not told.
void NPCBehaviorManager::OnPlayResult(int32_t handle, int32_t slot, uint32_t generation, bool ok,
                                      const std::function<void(bool)>& onPlayResult) {
    if (!_isEnable) return;
    // A slot of a cleared pool is not this pool's.
    if (generation == _generation) {
        if (ok) {
            m_handle2Index[handle] = slot;
        } else {
            m_availableDirectorIndexes.push_back(slot);
            m_aiTimelineStoppedActions[static_cast<size_t>(slot)] = nullptr;
            // The stop that raced the load is done with.
            m_handle2Index.erase(handle);
        }
    }
    // The callback comes last, when the handle and the slot are already settled, so it can stop
    // this cut-scene or start another. It also runs for a start from a cleared pool, with false.
    if (onPlayResult) onPlayResult(ok);
}

// Called when a director stops, either at the end of its cut-scene or through Stop. It gives back
// the assets, runs the caller's stop callback and frees the slot and its handle.
void NPCBehaviorManager::OnDirectorStopped(engine::PlayableDirector* director) {
    if (!_isEnable) return;
    if (auto it = _timelineHandleMap.find(director); it != _timelineHandleMap.end()) {
        TimelineAnalyzer::RemoveRequestPack(it->second.InstanceId);
        AssetBundleMgr::AssetRequestHandle::Release(it->second.RequestHandle);
        _timelineHandleMap.erase(it);
    }
    for (size_t slot = 0; slot < m_aiDirectors.size(); ++slot) {
        if (m_aiDirectors[slot].get() != director) continue;
        // The callback is moved into a local first, because it may call PlayTimeline, which can
        // grow this list and move its elements.
        if (auto stopped = std::move(m_aiTimelineStoppedActions[slot])) {
            m_aiTimelineStoppedActions[slot] = nullptr;
            stopped();
        }
        // The slot becomes free only after the callback, so a cut-scene started inside the
        // callback gets another slot and its own callback is not mixed up with this one.
        m_availableDirectorIndexes.push_back(static_cast<int32_t>(slot));
        for (auto it = m_handle2Index.begin(); it != m_handle2Index.end(); ++it)
            if (it->second == static_cast<int32_t>(slot)) {
                m_handle2Index.erase(it);
                break;
            }
        return;
    }
}

namespace {

bool NpcBehaviorIsKind(const ICutsceneKind* k, CutsceneKind kind) {
    return k && k->cutsceneKind() == kind;
}

}  // namespace

namespace {

// The prop a clip showed, as the immediate hide that takes it away; none for other clips.
std::optional<HandObjectParam> NpcBehaviorPropAway(const engine::PlayableAsset* clip) {
    const auto* hand = dynamic_cast<const IHandObjectClip*>(clip);
    if (!hand) return std::nullopt;
    const auto action = static_cast<HandObjectActionType>(hand->handObjectActionType());
    if (action != HandObjectActionType::FadeIn && action != HandObjectActionType::ScriptShow) return std::nullopt;
    HandObjectParam param;
    param.NpcName = hand->npcId();
    param.HandObjId = hand->handObjectId();
    param.ActionType = static_cast<int32_t>(action == HandObjectActionType::FadeIn ? HandObjectActionType::FadeOut
                                                                                    : HandObjectActionType::ScriptHide);
    param.IsImmediately = true;
    return param;
}

}  // namespace

// Collects what a cut-scene may leave behind: the characters of its clips, each once, and the
// hides for its props, in track order. Nested timelines are followed through control tracks. The
// depth limit ends the walk if timelines contain each other.
void NPCBehaviorManager::CleanUpWalk(const engine::TimelineAsset* timeline, std::set<int32_t>& npcs,
                                     std::vector<HandObjectParam>& props, int depth) {
    if (!timeline || depth > engine::PlayableDirector::kMaxNesting) return;
    auto takeAway = [&props](const engine::PlayableAsset* clip) {
        if (auto p = NpcBehaviorPropAway(clip)) props.push_back(*p);
    };
    for (const auto& track : timeline->rootTracks) {
        if (!track) continue;
        const auto* trackKind = dynamic_cast<const ICutsceneKind*>(track.get());
        const bool npcTrack = NpcBehaviorIsKind(trackKind, CutsceneKind::NpcTrack);
        const bool handTrack = NpcBehaviorIsKind(trackKind, CutsceneKind::HandObjectTrack);
        const bool nesting = dynamic_cast<const engine::ControlTrack*>(track.get()) != nullptr;
        for (const auto& clip : track->clips) {
            const engine::PlayableAsset* asset = clip.asset.get();
            const auto* kind = dynamic_cast<const ICutsceneKind*>(asset);
            const bool npcClip = NpcBehaviorIsKind(kind, CutsceneKind::NpcClip);
            if (npcTrack) {
                if (npcClip) npcs.insert(kind->npcName());
            } else if (nesting) {
                // A clip on a control track is first tried as a nested timeline. If it holds none,
                // it is treated like a clip on a character or prop track.
                if (const auto* nested = dynamic_cast<const engine::ControlPlayableAsset*>(asset);
                    nested && nested->hasSourceObject && nested->timeline)
                    CleanUpWalk(nested->timeline.get(), npcs, props, depth + 1);
                else if (npcClip)
                    npcs.insert(kind->npcName());
                else
                    takeAway(asset);
            } else if (handTrack) {
                takeAway(asset);
            }
        }
    }
}

// Stops a cut-scene before its end and puts its characters back in order. If the handle has no
// slot yet, a mark of -1 is left for the start that is still loading; StartSequence sees the mark
// and gives up.
void NPCBehaviorManager::StopTimeline(int32_t handle) {
    if (handle < 1 || !_isEnable) return;
    auto it = m_handle2Index.find(handle);
    if (it == m_handle2Index.end()) {
        m_handle2Index[handle] = -1;  // a start still loading ends with false
        return;
    }
    const int32_t slot = it->second;
    // The slot number was copied because erasing ends the iterator's life. The handle is gone
    // before Stop runs, so code reached from the stop can no longer use it.
    m_handle2Index.erase(it);
    if (slot < 0 || slot >= static_cast<int32_t>(m_aiDirectors.size())) return;
    engine::PlayableDirector* director = m_aiDirectors[static_cast<size_t>(slot)].get();
    if (!director) return;
    std::set<int32_t> npcs;
    std::vector<HandObjectParam> props;
    // The timeline is read before Stop, while the director still holds it and its assets have not
    // been given back by OnDirectorStopped.
    CleanUpWalk(dynamic_cast<const engine::TimelineAsset*>(director->playableAsset.get()), npcs, props, 0);
    for (const HandObjectParam& p : props) {
        NpcInfo* info = nullptr;
        // Props and characters are handled only for characters that exist now; one that has been
        // removed in the meantime is skipped.
        if (TryGetNpc(p.NpcName, info)) info->NpcController->SetupHandObject4Cache(p, nullptr);
    }
    for (int32_t id : npcs) {
        NpcInfo* info = nullptr;
        if (!TryGetNpc(id, info)) continue;
        info->NpcController->ResetNpcState();
        info->NpcController->quickDestroyBalloon();
    }
    director->Stop();
    if (static_cast<size_t>(slot) < m_aiTimelineStoppedActions.size()) m_aiTimelineStoppedActions[static_cast<size_t>(slot)] = nullptr;
}

// Turns a handle into a director that can be asked for its time. A handle that is unknown, still
// loading or already stopped gives null, as does a director without a cut-scene or a valid graph.
engine::PlayableDirector* NPCBehaviorManager::DirectorOf(int32_t handle) const {
    auto it = m_handle2Index.find(handle);
    if (it == m_handle2Index.end() || it->second < 0 || it->second >= static_cast<int32_t>(m_aiDirectors.size())) return nullptr;
    engine::PlayableDirector* d = m_aiDirectors[static_cast<size_t>(it->second)].get();
    return d && d->playableAsset && d->IsGraphValid() ? d : nullptr;
}

// Returns -1 when the handle has no playing graph, so a caller must check for a negative value
// before using the time.
double NPCBehaviorManager::getTimelineTime(int32_t handle) const {
    engine::PlayableDirector* d = DirectorOf(handle);
    return d ? d->time : -1;
}

bool NPCBehaviorManager::setTimelineTime(int32_t handle, double time) {
    engine::PlayableDirector* d = DirectorOf(handle);
    if (!d) return false;
    d->time = time;
    return true;
}

void NPCBehaviorManager::Update(double deltaTime) {
    // The loop goes by index and reads the size anew each round, because Evaluate can end a
    // cut-scene, and its stop callback may add a director or clear the pool.
    for (size_t i = 0; i < m_aiDirectors.size(); ++i)
        if (engine::PlayableDirector* d = m_aiDirectors[i].get())
            if (d->isPlaying()) d->Evaluate(deltaTime);
}

NPCBehaviorManager& NPCBehaviorManager::Instance() {
    static NPCBehaviorManager instance;
    return instance;
}

void NPCBehaviorManager::InstallEngineHooks() {
    // An empty id list selects the pauseAI overload that takes no ids.
    storyworld::NpcBehaviourHooks::pauseAIFunc = [](bool pause, const std::vector<int32_t>& ids) {
        if (ids.empty()) Instance().pauseAI(pause);
        else Instance().pauseAI(pause, ids);
    };
    // A world switch empties the behaviour pools; a task's start and end reach the scripts.
    storyworld::NpcBehaviourHooks::switchWorldClearDataFunc = [] { Instance().OnSwitchWorldClearData(); };
    storyworld::NpcBehaviourHooks::taskBeginFunc = [](int32_t taskId) { Instance().OnTaskBegin(taskId); };
    storyworld::NpcBehaviourHooks::taskOverFunc = [](int32_t taskId, bool skipped) { Instance().OnTaskOver(taskId, skipped); };
}

namespace {

storyworld::IsometricWorld* NpcBehaviorWorld() { return storyworld::IsometricWorldBehavior::Instance(); }

}  // namespace

// Returns -1 if there is no world or it has no click manager; a clickAreaAt hook takes the place
// of both.
int32_t NPCBehaviorManager::GetAreaIdByPos(float x, float y) const {
    if (clickAreaAt) return clickAreaAt(x, y);
    storyworld::IsometricWorld* world = NpcBehaviorWorld();
    return world && world->services.clicks ? world->services.clicks->GetClickArea(engine::Vector3{x, y, 0}) : -1;
}

// An empty result means that there is no world, which callers can tell apart from a world with id
// 0.
std::optional<int32_t> NPCBehaviorManager::QueryWorldId() const {
    if (worldId) return worldId();
    storyworld::IsometricWorld* world = NpcBehaviorWorld();
    return world ? std::optional(world->WorldId) : std::nullopt;
}

// Packs world and area into one number, 10000 + world * 100 + area: world 3 and area 12 give
// 10312. CheckAreaNavAbility takes it apart again, which works only while both numbers lie between
// 0 and 99.
int32_t NPCBehaviorManager::GetWorldAreaIdByPos(float x, float y) const {
    return GetAreaIdByPos(x, y) + QueryWorldId().value_or(0) * 100 + 10000;
}

bool NPCBehaviorManager::CheckAreaNavAbilityOnlyAreaId(int32_t areaId) const {
    int64_t ability = -1;
    if (areaAbility)
        ability = areaAbility(areaId);
    else if (storyworld::IsometricWorld* world = NpcBehaviorWorld(); world && world->Data())
        ability = world->Data()->GetAreaAbility(areaId);
    // An area the world does not hold has no abilities (its -1 would read as every bit).
    return ability >= 0 && storyworld::AreaAbilityHelper::Contain(ability, storyworld::AreaAbility::Navigation);
}

// Checks that the id belongs to the current world before asking for the area. For 10312 the world
// is 103 - 100 = 3 and the area is 12. A position outside any area (-1) in world 3 gives 10299,
// which reads as world 2 and is refused.
bool NPCBehaviorManager::CheckAreaNavAbility(int32_t worldAreaId) const {
    const std::optional<int32_t> world = QueryWorldId();
    if (!world || worldAreaId / 100 - worldAreaId / 10000 * 100 != *world) return false;
    return CheckAreaNavAbilityOnlyAreaId(worldAreaId % 100);
}

bool NPCBehaviorManager::CheckAreaNavAbilityByPos(float x, float y) const {
    return CheckAreaNavAbility(GetWorldAreaIdByPos(x, y));
}

bool NPCBehaviorManager::CheckAreaNavAbilityByFid(int64_t fid) const {
    if (fid < 10000) return false;
    // The five most significant digits are the world area id 1WWAA.
    int64_t head = fid;
    while (head >= 100000) head /= 10;
    return CheckAreaNavAbility(static_cast<int32_t>(head));
}

// The text returned is the node's Style property in decimal, or "-1" when there is neither a
// nodeStyle hook nor world data.
std::string NPCBehaviorManager::GetFID(int32_t areaId, int32_t node) const {
    int64_t style = -1;
    if (nodeStyle)
        style = nodeStyle(areaId, node);
    else if (storyworld::IsometricWorld* world = NpcBehaviorWorld(); world && world->Data())
        style = world->Data()->GetFnProperty(areaId, node, storyworld::FnPropertyType::Style);
    return std::to_string(style);
}

// --- furniture and pet houses ----------------------------------------------------

namespace {

storyworld::HomeClickMgr* NpcBehaviorClicks(const std::function<storyworld::HomeClickMgr*()>& hook) {
    if (hook) return hook();
    storyworld::IsometricWorld* world = NpcBehaviorWorld();
    return world ? world->services.clicks : nullptr;
}

}  // namespace

// Tests the character's x and y against the polygon collider of the object found at path; z plays
// no part. An unknown character, an empty path, a missing object or one without a collider counts
// as outside.
bool NPCBehaviorManager::IsInPetHouse(int32_t npcId, const std::string& path) const {
    NpcInfo* info = nullptr;
    if (!TryGetNpc(npcId, info) || !info || !info->transform) return false;
    engine::GameObject* house = path.empty() ? nullptr : engine::GameObject::Find(path);
    const auto* collider = house ? house->GetComponent<engine::PolygonCollider2D>() : nullptr;
    if (!collider) return false;
    const engine::Vector3 p = info->transform->position();
    return collider->OverlapPoint({p.x, p.y});
}

// The id arrives as text and must be a whole number. Text that does not parse gives a warning and
// null; an id for which no click object is found gives null without one.
engine::GameObject* NPCBehaviorManager::GetFurnitureClickObj(const std::string& fid) const {
    int64_t id = 0;
    if (!NpcBehaviorNumber(std::string_view(fid), id)) {
        Debug::LogWarning("NPCBehaviorManager.GetFurnitureClickObj: \"" + fid + "\" is no furniture id");
        return nullptr;
    }
    storyworld::HomeClickMgr* clicks = NpcBehaviorClicks(clickManager);
    storyworld::ClickFurIDValue* v = clicks ? clicks->ComputeClickObj(storyworld::HomeClickMgr::GetAFNIDFomeFID(id), id) : nullptr;
    return v ? v->gameObjCache() : nullptr;
}

AppModules::Furniture::FurnitureTypeList* NPCBehaviorManager::GetFurTypeData() {
    tables::FurnitureTypeData& data = furTypeData ? *furTypeData : tables::FurnitureTypeData::Instance();
    // The table is asked for its data before the address of the list is handed out. The list stays
    // the property of the table object, so the caller must not delete it.
    data.GetFurTypeBin();
    return &data._furTypeListData;
}

// Tests whether a point is on screen with room to spare for something sizeX by sizeY in world
// units. Viewport coordinates run from 0 to 1, so the sizes are divided by the view's width and
// height. With orthographicSize 5 and aspect 2 the view is 20 by 10: sizeX 2 and sizeY 1 allow x
// between 0.1 and 0.9 and y between 0 and 0.9.
bool NPCBehaviorManager::IsInCameraViewRange(engine::Vector3 point, const engine::Camera* camera, float sizeX, float sizeY) {
    if (!camera) return false;
    const engine::Vector3 v = camera->WorldToViewportPoint(point);
    const float h = 2 * camera->orthographicSize;
    const float w = camera->aspect() * h;
    // Guards the divisions below against a view without width or height.
    if (h <= 0 || w <= 0) return false;
    const float mx = sizeX / w;
    // The margin is kept on the left, the right and the top, but not at the bottom.
    return v.x > mx && v.x < 1 - mx && v.y > 0 && v.y < 1 - sizeY / h;
}

// Counts the furniture in the box that has at least one touch position in view, and keeps the
// colliders for GetFurnitureInRangeView. Without a main camera the count is 0. The query uses
// contactFilter, which initialize sets up.
int32_t NPCBehaviorManager::GetFurnitureCountInRangeView(engine::Vector2 origin, engine::Vector2 size) {
    engine::Physics2D::OverlapBox(origin, size, 0, contactFilter, _overlapResults);
    inRangeViewColliders.clear();
    const engine::Camera* camera = engine::Camera::main();
    for (engine::Collider2D* c : _overlapResults) {
        const auto* value = c->GetComponent<storyworld::ClickFurIDValue>();
        if (!value) continue;
        for (const engine::Vector3& p : value->TouchPositions)
            if (IsInCameraViewRange(p, camera, kFurnitureViewSizeX, kFurnitureViewSizeY)) {
                inRangeViewColliders.emplace_back(c);
                // One visible touch position is enough; stopping here keeps a collider from being
                // counted twice.
                break;
            }
    }
    _overlapResults.clear();
    return static_cast<int32_t>(inRangeViewColliders.size());
}

// Gives the objects found by the last GetFurnitureCountInRangeView, so that call must come first.
// Furniture destroyed since then is left out, so the list can be shorter than the count. The
// reference points to a member that the next call refills.
const std::vector<engine::GameObject*>& NPCBehaviorManager::GetFurnitureInRangeView() {
    furnitureObjs.clear();
    for (const auto& c : inRangeViewColliders)
        if (engine::Collider2D* collider = c.get()) furnitureObjs.push_back(collider->gameObject());
    return furnitureObjs;
}

void NPCBehaviorManager::initialize() {
    // The filter is set before the event bus is looked up, so furniture queries work even when
    // there is no bus.
    contactFilter = {};
    contactFilter.SetDepth(-10, 9999);
    contactFilter.SetLayerMask(Global::LayerMaskDefine::GetMask(Global::LayerMaskDefine::ClickFurniture));
    auto* bus = Core::Event::EventManager::Instance();
    if (!bus) return;
    // A handle of 0 means not registered. The checks let initialize run again without registering
    // an observer twice, and let a later call catch up if the bus was missing.
    if (!_onSimpleTapNpcHandle)
        _onSimpleTapNpcHandle = bus->RegisterObserver(kSimpleTapNpc, [this](Core::Event::GameEvent& e) { OnSimpleTapNpc(e); });
    if (!_onSimpleTapFurHandle)
        _onSimpleTapFurHandle = bus->RegisterObserver(kSimpleTapFur, [this](Core::Event::GameEvent& e) { OnSimpleTapFur(e); });
    if (!_onTouchEndFurHandle)
        _onTouchEndFurHandle = bus->RegisterObserver(kTouchEndFur, [this](Core::Event::GameEvent& e) { OnTouchEndFur(e); });
}

namespace {

bool NpcBehaviorInMainTask() {
    TaskTimelineModule* module = TaskTimelineModule::Existing();
    return module && module->IsInMainTask();
}

// The event's item as T; null (with a warning naming the event) when missing or of another type.
template <class T>
const T* NpcBehaviorTapItem(const Core::Event::GameEvent& e, size_t index) {
    // std::any_cast needs the exact type: an item stored as int32_t is not found when asked for as
    // int64_t. The index is checked first, so a short event gives null instead of reading past the
    // end.
    const T* v = index < e.Data().size() ? std::any_cast<T>(&e.Data()[index]) : nullptr;
    if (!v) Debug::LogWarning("tap event " + std::to_string(e.ID()) + " without item " + std::to_string(index));
    return v;
}

}  // namespace

void NPCBehaviorManager::OnSimpleTapNpc(Core::Event::GameEvent& e) {
    // Taps are ignored during a main task. The hook is checked before the item is read, so without
    // a listener a malformed event causes no warning.
    if (NpcBehaviorInMainTask() || !onNPCBeClicked) return;
    if (const int32_t* id = NpcBehaviorTapItem<int32_t>(e, 1)) onNPCBeClicked(*id);
}

void NPCBehaviorManager::OnSimpleTapFur(Core::Event::GameEvent& e) {
    if (NpcBehaviorInMainTask() || !onFurnitureClicked) return;
    // The three items are read before any is checked, so an event with several bad items gives a
    // warning for each.
    const int64_t* fid = NpcBehaviorTapItem<int64_t>(e, 1);
    const int32_t* area = NpcBehaviorTapItem<int32_t>(e, 2);
    const engine::Vector3* at = NpcBehaviorTapItem<engine::Vector3>(e, 3);
    // An area of -1 means that the tap hit no area, and it is not passed on.
    if (!fid || !area || !at || *area == -1) return;
    onFurnitureClicked(std::to_string(*fid), *at);
}

// Brings the manager back to its initial state. Directors must be stopped and observers removed
// before the assignment, because it overwrites the pool and the handles needed for both.
void NPCBehaviorManager::Reset() {
    if (_isEnable) OnExitHomeScene();
    if (auto* bus = Core::Event::EventManager::Instance())
        for (uint32_t id : {_onSimpleTapNpcHandle, _onSimpleTapFurHandle, _onTouchEndFurHandle})
            if (id) bus->UnRegisterObserver(id);
    *this = NPCBehaviorManager();
}

tsl::ordered_map<std::string, NPCBehaviorManager::LineConfigData> NPCBehaviorManager::ReadPositionTable(
    const NPCBehavior::NPCTimelinePositionTable& table) {
    tsl::ordered_map<std::string, LineConfigData> out;
    if (!table.Data()) return out;
    for (const NPCBehavior::NPCTimelinePosition* row : *table.Data()) {
        if (!row) continue;
        const std::string id = row->TimeLineID() ? row->TimeLineID()->str() : std::string();
        LineConfigData d;
        const auto camera = NpcBehaviorSplit(row->CameraPosition());
        // The camera needs two parts, x and y; further parts are ignored. The flag is set only
        // when both are numbers.
        if (camera.size() >= 2) {
            engine::Vector2 p{};
            if (NpcBehaviorNumber(camera[0], p.x) && NpcBehaviorNumber(camera[1], p.y)) {
                d.cameraPosition = p;
                d.setCameraPosition = true;
            } else {
                NpcBehaviorBadPart(id, "CameraPosition");
            }
        }
        const auto pos = NpcBehaviorSplit(row->NpcPosition());
        if (pos.size() > 2) {
            std::vector<std::pair<int32_t, engine::Vector2>> list;
            bool ok = true;
            // The parts come in threes of id, x and y, and j stands on the x. "7$1.5$2$8$3$4"
            // gives character 7 at (1.5, 2) with j = 1 and character 8 at (3, 4) with j = 4. An
            // incomplete group at the end, or the empty part after a trailing '$', is left out.
            for (size_t j = 1; j + 1 < pos.size() && ok; j += 3) {
                std::pair<int32_t, engine::Vector2> e{};
                ok = NpcBehaviorNumber(pos[j - 1], e.first) && NpcBehaviorNumber(pos[j], e.second.x) &&
                     NpcBehaviorNumber(pos[j + 1], e.second.y);
                list.push_back(e);
            }
            // The list is taken over whole or not at all, so one bad number leaves the row without
            // positions instead of with half of them. The row's camera and rotations are not
            // affected.
            if (ok) d.npcPosition = std::move(list);
            else NpcBehaviorBadPart(id, "NpcPosition");
        }
        const auto rot = NpcBehaviorSplit(row->NpcRotation());
        if (rot.size() > 1) {
            std::vector<std::pair<int32_t, float>> list;
            bool ok = true;
            // Here the parts come in pairs of id and angle: "7$90$8$45" turns character 7 to 90
            // and character 8 to 45.
            for (size_t j = 0; j + 1 < rot.size() && ok; j += 2) {
                std::pair<int32_t, float> e{};
                ok = NpcBehaviorNumber(rot[j], e.first) && NpcBehaviorNumber(rot[j + 1], e.second);
                list.push_back(e);
            }
            if (ok) d.npcRotation = std::move(list);
            else NpcBehaviorBadPart(id, "NpcRotation");
        }
        // If two rows have the same id, the later one replaces the earlier one completely.
        out[id] = std::move(d);
    }
    return out;
}

void NPCBehaviorManager::LoadTimelineNpcPositionConfig(config::FlatbufferObjManager& manager) {
    // The old configuration goes first, so a failed load leaves an empty one and not stale
    // positions.
    _timelineNpcPositionConfig.clear();
    auto table = tables::KeptTable<NPCBehavior::NPCTimelinePositionTable>::Open(manager, kPositionTableLocation);
    if (!table || !table->table) {
        Debug::LogWarning("FlatbufferObjManager.GetObject Warning: NPCBehavior/TimeLineNpcPosition.bin");
        return;
    }
    // ReadPositionTable copies ids and numbers into its own containers, so the result stays valid
    // after the table is closed at the end of this function.
    _timelineNpcPositionConfig = ReadPositionTable(*table->table);
}

// Places the characters that exist now at once. With cache set, values for those that do not exist
// yet go to the controller manager; without it they are dropped. An unknown name changes nothing.
void NPCBehaviorManager::SetTimelineNpcPosition(const std::string& name, bool cache) {
    auto it = _timelineNpcPositionConfig.find(name);
    if (it == _timelineNpcPositionConfig.end()) return;
    NpcControllerManager* m = Mgr();
    const LineConfigData& d = it->second;
    for (const auto& [id, p] : d.npcPosition.value_or(decltype(d.npcPosition)::value_type{})) {
        NpcInfo* info = nullptr;
        if (TryGetNpc(id, info)) info->NpcController->set_position({p.x, p.y, 0});
        else if (cache && m) m->AddCacheTimelineNpcPosition(id, p.x, p.y);
    }
    for (const auto& [id, r] : d.npcRotation.value_or(decltype(d.npcRotation)::value_type{})) {
        NpcInfo* info = nullptr;
        if (TryGetNpc(id, info)) info->NpcController->setRotation(r);
        else if (cache && m) m->AddCacheTimelineNpcRotation(id, r);
    }
}

// Unlike SetTimelineNpcPosition, this moves no character: the values are only stored in the
// controller manager, replacing the earlier cache. The result says whether the row has a camera
// position, so false can mean either an unknown name or a row without one.
bool NPCBehaviorManager::CacheTimelineNpcPosition(const std::string& name) {
    auto it = _timelineNpcPositionConfig.find(name);
    if (it == _timelineNpcPositionConfig.end()) return false;
    // The name is kept so that ClearCacheTimelineNpcPosition can tell whose positions are cached.
    _cacheTimelineName = name;
    NpcControllerManager* m = Mgr();
    if (m) m->ClearCacheTimelineNpcPosition();
    const LineConfigData& d = it->second;
    if (d.setCameraPosition && setCameraPosition) setCameraPosition(d.cameraPosition.x, d.cameraPosition.y);
    if (m) {
        if (d.npcPosition)
            for (const auto& [id, p] : *d.npcPosition) m->AddCacheTimelineNpcPosition(id, p.x, p.y);
        if (d.npcRotation)
            for (const auto& [id, r] : *d.npcRotation) m->AddCacheTimelineNpcRotation(id, r);
    }
    return d.setCameraPosition;
}

void NPCBehaviorManager::ClearCacheTimelineNpcPosition(const std::optional<std::string>& name) {
    // Two empty optionals compare equal, so a call without a name clears the manager's cache only
    // while no name is remembered.
    if (name != _cacheTimelineName) return;
    if (NpcControllerManager* m = Mgr()) m->ClearCacheTimelineNpcPosition();
    _cacheTimelineName.reset();
}

// Hides characters without a fade and leaves showing them again to their cover logic, which
// receives t and a callback that fades them in.
void NPCBehaviorManager::DelayShowTimelineNpc(float t) {
    NpcControllerManager* m = Mgr();
    if (!m) return;
    for (const auto& info : m->GetAllNpc()) {
        if (!info) continue;
        if (!info->NpcController) break;
        story::NpcController* npc = info->NpcController.get();
        npc->HideNpc(0);
        if (info->coverLogic) info->coverLogic->DelayShow([npc] { npc->ShowNpc(0.2); }, t);
    }
}

NpcControllerManager* NPCBehaviorManager::Mgr() const { return npcManager ? npcManager() : NpcControllerManager::Current(); }

// A true result promises both an info and a controller. On false, info may still be non-null when
// only the controller is missing, so it must not be used as a sign of success.
bool NPCBehaviorManager::TryGetNpc(int32_t npcId, NpcInfo*& info) const {
    info = GetNPCInfo(npcId);
    return info && info->NpcController;
}

NpcInfo* NPCBehaviorManager::GetNPCInfo(int32_t npcId) const {
    NpcControllerManager* m = Mgr();
    return m ? m->GetNpcInfo(npcId) : nullptr;
}

void NPCBehaviorManager::RemoveNPC(int32_t npcId, bool force) {
    if (NpcControllerManager* m = Mgr()) m->RemoveNpc(npcId, force);
}

void NPCBehaviorManager::ShowNPC(int32_t npcId) {
    NpcInfo* info = nullptr;
    if (TryGetNpc(npcId, info)) info->NpcController->ShowNpc(0.2);
}

void NPCBehaviorManager::HideNPC(int32_t npcId) {
    NpcInfo* info = nullptr;
    if (TryGetNpc(npcId, info)) info->NpcController->HideNpc(0.2);
}

// Without a controller manager nothing is requested and complete is not called.
void NPCBehaviorManager::EnsureNPCAndAsync(int32_t npcId, int32_t state, std::function<void()> complete) {
    if (NpcControllerManager* m = Mgr()) m->EnsureNpcAsync(npcId, state, std::move(complete));
}

void NPCBehaviorManager::ForceNpcStay(int32_t npcId, bool stay) {
    if (NpcControllerManager* m = Mgr()) m->ForceNpcStay(npcId, stay);
}

bool NPCBehaviorManager::IsNpcForceStay(int32_t npcId) const {
    NpcControllerManager* m = Mgr();
    return m && m->IsNpcForceStay(npcId);
}

void NPCBehaviorManager::ForceNpcEnd() {
    if (NpcControllerManager* m = Mgr()) m->ForceNpcEnd();
}

}  // namespace story
