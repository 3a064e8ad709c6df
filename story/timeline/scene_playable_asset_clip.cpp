/*
 * Creates scene objects for cut-scene clips, destroys them again, and unlocks regions. A started
 * clip asks the world's manager for an object under a new key, and the keys are kept in one static
 * map, grouped by the timeline asset being played. The objects go either when the player stops,
 * through a handler that the clip put on OnStopEvent, or earlier through a destroy clip, which
 * also takes those handlers off. Both routes empty the timeline's entry in the map first, so
 * whichever comes second finds nothing to do. The region clip shares none of this state.
 */
#include "story/timeline/scene_playable_asset_clip.h"

#include <algorithm>
#include <map>

#include "engine/application.h"
#include "engine/object.h"
#include "runtime/logging/debug.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_reader_fields.h"
#include "story/timeline/world_clip_host.h"
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"

namespace story {

namespace {

// The manager keeps one object per key object; each started clip gets its
// own, grouped by the cut-scene asset it played in.
struct ScenePlayableTimelineKey : engine::Object {};

using ScenePlayableKeyMap = std::map<const engine::PlayableAsset*, std::vector<std::unique_ptr<ScenePlayableTimelineKey>>>;

ScenePlayableKeyMap& ScenePlayableKeys() {
    // One map for all clips, built on first use. An entry stays until its timeline's objects are
    // destroyed.
    static ScenePlayableKeyMap keys;
    return keys;
}

const engine::Object* ScenePlayableNewKey(const engine::PlayableAsset* timeline) {
    auto& list = ScenePlayableKeys()[timeline];
    // The key's address is its identity. Holding it by unique_ptr keeps that address fixed when
    // the vector grows, and starting the same clip twice gives two keys and so two objects.
    list.push_back(std::make_unique<ScenePlayableTimelineKey>());
    return list.back().get();
}

// Destroys what was made for the timeline once; later requests find nothing.
void ScenePlayableDestroyFor(const engine::PlayableAsset* timeline) {
    auto& keys = ScenePlayableKeys();
    auto it = keys.find(timeline);
    if (it == keys.end()) return;
    // Moved out before the entry is erased: the keys must stay alive while the manager is given
    // their addresses, and a nested request for this timeline already finds the map empty. They
    // are freed when the function returns.
    std::vector<std::unique_ptr<ScenePlayableTimelineKey>> list = std::move(it->second);
    keys.erase(it);
    storyworld::TimelineScenePlayableAssetManager* m = IWorldClipHost::Get().ScenePlayableAssets();
    if (!m) return;
    for (const auto& key : list) m->DestroyPlayableAsset(key.get());
}

// One per started clip on the player's stop callbacks, named so that a
// destroy clip can take its cut-scene's handlers back.
struct ScenePlayableStopHandler {
    // Marks which cut-scene the handler belongs to, and stands in for the director's asset when
    // the callback gets no director.
    const engine::PlayableAsset* timeline = nullptr;
    void operator()(engine::PlayableDirector* director, bool, TimelineStopReason) const {
        // Two clips started in one cut-scene leave two handlers. The first to run destroys both
        // objects, and the second finds no entry.
        ScenePlayableDestroyFor(director ? director->playableAsset.get() : timeline);
        if (TimelineManager* m = TimelineManager::Existing()) {
            auto& handlers = m->OnStopEvent;
            auto it = std::find_if(handlers.begin(), handlers.end(), [this](const TimelineManager::StopCallback& f) {
                const auto* h = f.target<ScenePlayableStopHandler>();
                return h && h->timeline == timeline;
            });
            if (it != handlers.end()) handlers.erase(it);
        }
    }
};

void ScenePlayableRemoveStopHandlers(const engine::PlayableAsset* timeline) {
    TimelineManager* m = TimelineManager::Existing();
    if (!m) return;
    // target returns null when the callback holds some other type, so callbacks registered by
    // other code stay, as do the handlers of other timelines.
    std::erase_if(m->OnStopEvent, [timeline](const TimelineManager::StopCallback& f) {
        const auto* h = f.target<ScenePlayableStopHandler>();
        return h && h->timeline == timeline;
    });
}

// Folds "no player" and "no director" into one null, so callers have a single test to make.
engine::PlayableDirector* ScenePlayableDirector() {
    TimelineManager* m = TimelineManager::Existing();
    return m ? m->Director() : nullptr;
}

}  // namespace

void ScenePlayableAssetBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!CanPlay()) return;
    // Set before the director and the manager are looked up, so a clip that finds neither still
    // counts as played.
    _played = true;
    engine::PlayableDirector* director = ScenePlayableDirector();
    storyworld::TimelineScenePlayableAssetManager* m = IWorldClipHost::Get().ScenePlayableAssets();
    if (!director || !m) return;
    // The same pointer goes to the key list and to the stop handler; the two must agree, or a
    // destroy clip would miss one of them.
    const engine::PlayableAsset* timeline = director->playableAsset.get();
    m->CreatePlayableAsset(_timeLineInstanceId, ScenePlayableNewKey(timeline), AnimationName);
    // Existing() needs no test here, because the director checked above came from it.
    TimelineManager::Existing()->OnStopEvent.push_back(ScenePlayableStopHandler{timeline});
}

std::shared_ptr<engine::Playable> ScenePlayableAssetClip::CreatePlayable(engine::PlayableGraph& graph,
                                                                         engine::GameObject*) {
    auto b = std::make_shared<ScenePlayableAssetBehaviour>(template_);
    b->SetTimelineInstanceId(_timelineInstanceID);
    return graph.Create(std::move(b));
}

Framework::Tasks::Task<void> ScenePlayableAssetClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // An empty name is not requested, although GetClipAssets still lists an entry for it.
    if (!template_.AnimationName.empty()) keys.push_back(template_.AnimationName);
    return {};
}

const std::vector<ClipAsset>& ScenePlayableAssetClip::GetClipAssets(const ClipData&) {
    // assign leaves exactly one entry however often this is called. The path is built from the
    // prefab directory, the id and the name: id 12 and name "Door" end in "12/Door".
    clipAssets_.assign(1, ClipAsset{0, template_.AnimationName,
                                    "Assets" + template_.AnimationPrefabDirRuntime() +
                                        std::to_string(template_.AssetPathId) + "/" + template_.AnimationName,
                                    ""});
    return clipAssets_;
}

// Counts only the handlers added by started clips; other stop callbacks on the player are left
// out.
size_t ScenePlayableAssetClip::PendingStopHandlers() {
    TimelineManager* m = TimelineManager::Existing();
    if (!m) return 0;
    return static_cast<size_t>(std::count_if(m->OnStopEvent.begin(), m->OnStopEvent.end(),
                                             [](const TimelineManager::StopCallback& f) {
                                                 return f.target<ScenePlayableStopHandler>() != nullptr;
                                             }));
}

void DestroyScenePlayableAssetBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _played) return;
    _played = true;
    engine::PlayableDirector* director = ScenePlayableDirector();
    if (!director) return;
    // Objects first, then handlers. Without the second step the handlers would stay on the player
    // until its stop and then find nothing to destroy. A clip started later adds a new key and a
    // new handler.
    ScenePlayableDestroyFor(director->playableAsset.get());
    ScenePlayableRemoveStopHandlers(director->playableAsset.get());
}

void RegionActiveBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || playable.director == nullptr) return;
    // Needs 64 bits: RegionId 3 already gives 3100100002, more than a signed 32-bit integer holds.
    // RegionId 1203 gives 1203100100002.
    const int64_t fid = static_cast<int64_t>(RegionId) * 1000000000LL + 100100002LL;
    if (!WorldClipFidValid(fid, "RegionActiveClip")) return;
    // The last two decimal digits of the id: 1203 gives area 3. UnlockRegion and the patch take
    // this short number, while UnlockRegionById takes the full id.
    const int32_t area = RegionId % 100;
    IWorldClipHost& host = IWorldClipHost::Get();
    host.UnlockRegion(area);
    WorldClipPatch(area, 0, FnPropertyType::AreaAbility, 2);
    host.UnlockRegionById(RegionId);
}

// The map keys are the type names used in the cut-scene JSON, so renaming one stops existing
// scenes from finding their factory.
void RegisterScenePlayableAssetKinds(TimelineReaderKinds& k) {
    k.tracks["ScenePlayableAssetTrack"] = [] { return std::make_shared<ScenePlayableAssetTrack>(); };
    k.tracks["RegionActiveTrack"] = [] { return std::make_shared<RegionActiveTrack>(); };
    k.clips["ScenePlayableAssetClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<ScenePlayableAssetClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.AnimationName = TimelineReaderString(t, "AnimationName");
        // Read as a 64-bit value, unlike RegionId below; it becomes a directory name in the asset
        // path.
        clip->template_.AssetPathId = TimelineReaderInt64(t, "AssetPathId", 0);
        return clip;
    };
    k.clips["DestroyScenePlayableAssetClip"] = [](const nlohmann::json& c, int) {
        // The result is not used, since the destroy clip has no settings of its own. Its key is
        // "_template", with an underscore, unlike the other two clips.
        TimelineReaderObject(c, "_template", false);
        return std::make_shared<DestroyScenePlayableAssetClip>();
    };
    k.clips["RegionActiveClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<RegionActiveClip>();
        clip->template_.RegionId = TimelineReaderInt(TimelineReaderObject(c, "template", false), "RegionId", 0);
        return clip;
    };
}

}  // namespace story
