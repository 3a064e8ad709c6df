/*
 * Flattens a timeline into a list of tracks, shows that list to subscribers, gives each
 * addressable or freedom clip the new instance id and waits until the clips have gathered their
 * asset keys. The id then links the prepared cut-scene to its asset pack, which is added, looked
 * up and removed by that id. The track list and the task list are shared statics that each
 * collection clears and refills, while packs and subscribers stay until they are removed.
 */
#include "story/timeline/timeline_analyzer.h"

#include <algorithm>
#include <limits>

#include "content/requests/asset_request_pack.h"
#include "runtime/logging/debug.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_language.h"

namespace story {

int32_t TimelineAnalyzer::AllocTimelineInstanceId() {
    // The counter wraps before it would overflow, so ids run from 0 to 2147483646 and are never
    // negative. That keeps -1 free to mean a missing timeline.
    if (_timelineInstanceId == std::numeric_limits<int32_t>::max()) _timelineInstanceId = 0;
    return _timelineInstanceId++;
}

void TimelineAnalyzer::Clear() {
    _trackAssets.clear();
    _tasks.clear();
}

void TimelineAnalyzer::GetTrackAssets(const TrackList& tracks, TrackList& collection, bool includeChildTracks) {
    GetTrackAssets(tracks, collection, includeChildTracks, 0);
}

void TimelineAnalyzer::GetTrackAssets(const TrackList& tracks, TrackList& collection, bool includeChildTracks,
                                      int depth) {
    // A track is listed only after everything below it was walked, so the duplicate check cannot
    // stop a timeline that nests itself. This limit ends such a recursion; child tracks and nested
    // timelines both count towards it.
    if (depth > engine::PlayableDirector::kMaxNesting) {
        Debug::LogError("cut-scene tracks nested too deep; the deeper ones are left out");
        return;
    }
    for (const auto& track : tracks) {
        if (!track || std::find(collection.begin(), collection.end(), track) != collection.end()) continue;
        if (includeChildTracks) GetTrackAssets(track->childTracks, collection, true, depth + 1);
        if (dynamic_cast<engine::ControlTrack*>(track.get())) {
            for (const auto& clip : track->clips) {
                auto* control = dynamic_cast<engine::ControlPlayableAsset*>(clip.asset.get());
                // A clip without a source object is passed over silently, while one that has the
                // object but no timeline is logged as an error.
                if (control && !control->hasSourceObject) continue;
                if (control && control->timeline) {
                    // Nested timelines are walked with their child tracks even when the caller
                    // asked for none.
                    GetTrackAssets(control->timeline->outputs(), collection, true, depth + 1);
                    continue;
                }
                Debug::LogError("nested timeline clip without a timeline on track " + track->name);
            }
        }
        collection.push_back(track);
    }
}

// The keys are held by reference across the waits, so the caller's vector must live until the task
// has finished.
Framework::Tasks::Task<int32_t> TimelineAnalyzer::CollectAssetsAsync(
    const std::shared_ptr<engine::TimelineAsset>& timeline, std::vector<std::string>& keys) {
    if (!timeline) co_return -1;
    const int32_t id = AllocTimelineInstanceId();
    Clear();
    GetTrackAssets(timeline->outputs(), _trackAssets, true);
    // Subscribers run before any clip has received its id or added keys.
    for (size_t i = 0; i < _onCollect.size(); ++i)
        if (_onCollect[i].second) _onCollect[i].second(_trackAssets);
    for (const auto& track : _trackAssets) {
        for (const auto& clip : track->clips) {
            if (auto* a = dynamic_cast<IAddressableClip*>(clip.asset.get())) {
                // Clips of nested timelines also get the outer timeline and its id, so one id
                // covers the whole cut-scene.
                a->SetTimelineInstanceId(timeline.get(), id);
                auto t = a->CollectAssetsAsync(keys);
                if (t.IsValid()) _tasks.push_back(std::move(t));
            } else if (auto* f = dynamic_cast<FreedomTimelineClip*>(clip.asset.get())) {
                f->SetTimelineInstanceId(id);
            }
        }
    }
    // A snapshot: a collection started meanwhile refills the shared list.
    const std::vector<Framework::Tasks::Task<void>> waits = _tasks;
    for (const auto& t : waits) co_await t;
    co_return id;
}

void TimelineAnalyzer::AddRequestPack(int32_t instanceId, AssetBundleMgr::AssetRequestPack* pack) {
    // A null pack that was added earlier still occupies its id, so this check counts entries and
    // not pointers.
    if (_assetRequestPackMap.count(instanceId)) {
        Debug::LogError("cut-scene instance " + std::to_string(instanceId) +
                        " has an asset pack already; the new pack is released");
        if (pack) AssetBundleMgr::AssetRequestPack::Release(pack);
        return;
    }
    _assetRequestPackMap[instanceId] = pack;
}

void TimelineAnalyzer::RemoveRequestPack(int32_t instanceId) {
    auto it = _assetRequestPackMap.find(instanceId);
    if (it == _assetRequestPackMap.end()) return;
    AssetBundleMgr::AssetRequestPack* pack = it->second;
    // The entry goes first, which makes a second removal of the same id return early instead of
    // releasing the pack twice.
    _assetRequestPackMap.erase(it);
    TimelineLanguageManager::Recycle(instanceId);
    if (pack) AssetBundleMgr::AssetRequestPack::Release(pack);
}

AssetBundleMgr::AssetRequestPack* TimelineAnalyzer::GetRequestPack(int32_t instanceId) {
    auto it = _assetRequestPackMap.find(instanceId);
    return it == _assetRequestPackMap.end() ? nullptr : it->second;
}

int TimelineAnalyzer::Subscribe(CollectHandler handler) {
    // Tokens only count up and survive ResetForTests, so an old token cannot remove a newer
    // subscriber.
    const int token = _nextToken++;
    _onCollect.emplace_back(token, std::move(handler));
    return token;
}

void TimelineAnalyzer::Unsubscribe(int token) {
    for (auto& entry : _onCollect)
        if (entry.first == token) entry.second = nullptr;
    std::erase_if(_onCollect, [](const auto& e) { return !e.second; });
}

void TimelineAnalyzer::ResetForTests() {
    // The map holds raw pointers, so the packs have to be released before it is emptied.
    for (auto& [id, pack] : _assetRequestPackMap)
        if (pack) AssetBundleMgr::AssetRequestPack::Release(pack);
    _assetRequestPackMap.clear();
    Clear();
    _timelineInstanceId = 0;
    _onCollect.clear();
}

}  // namespace story
