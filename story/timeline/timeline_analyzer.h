#pragma once
// The asset pre-collector of cut-scenes: walks a timeline's tracks (child
// tracks and nested timelines included, each once), hands every addressable
// clip the cut-scene's new instance id, gathers the keys its clips need and
// keeps the loaded asset pack of each prepared instance. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {
class AssetRequestPack;
}

namespace story {

using TrackList = std::vector<std::shared_ptr<engine::TrackAsset>>;

class TimelineAnalyzer {
public:
    using CollectHandler = std::function<void(const TrackList&)>;

    // The new instance id, or -1 for a missing timeline. Keys are appended.
    static Framework::Tasks::Task<int32_t> CollectAssetsAsync(const std::shared_ptr<engine::TimelineAsset>& timeline,
                                                              std::vector<std::string>& keys);
    static void GetTrackAssets(const TrackList& tracks, TrackList& collection, bool includeChildTracks);
    static int32_t AllocTimelineInstanceId();
    // A second pack for an id that has one is refused and released.
    static void AddRequestPack(int32_t instanceId, AssetBundleMgr::AssetRequestPack* pack);
    static void RemoveRequestPack(int32_t instanceId);
    static AssetBundleMgr::AssetRequestPack* GetRequestPack(int32_t instanceId);
    static size_t RequestPackCount() { return _assetRequestPackMap.size(); }
    static void Clear();

    // Subscribers get the analyser's own list, which the next Clear empties.
    static int Subscribe(CollectHandler handler);
    static void Unsubscribe(int token);

    static const TrackList& TrackAssets() { return _trackAssets; }
    static void SetNextInstanceIdForTests(int32_t id) { _timelineInstanceId = id; }
    static void ResetForTests();

private:
    static void GetTrackAssets(const TrackList& tracks, TrackList& collection, bool includeChildTracks, int depth);
    static inline TrackList _trackAssets;
    static inline std::vector<Framework::Tasks::Task<void>> _tasks;
    static inline std::map<int32_t, AssetBundleMgr::AssetRequestPack*> _assetRequestPackMap;
    static inline int32_t _timelineInstanceId = 0;
    static inline std::vector<std::pair<int, CollectHandler>> _onCollect;
    static inline int _nextToken = 1;
};

}  // namespace story
