#pragma once
// Clips that change the scene around a cut-scene: a scene playable asset
// clip places an object from the cut-scene's pre-loaded assets and plays it;
// the objects of the cut-scene go when a destroy clip runs or the cut-scene
// stops, whichever comes first, and only once (the destroy clip takes the
// stop handlers back). The region clip unlocks a region of the story world.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/animation_clip.h"

namespace story {

class ScenePlayableAssetBehaviour : public AnimationBehaviorBase {
public:
    std::string AnimationPrefabDir() const override { return "/ScriptEditorResource/TimelinePrefabResource/"; }
    std::string AnimationPrefabDirRuntime() const { return {}; }
    std::string getAnimationPrefabDir() const { return {}; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class ScenePlayableAssetClip : public AddressableClip, public ICheckEmptyClip {
public:
    ScenePlayableAssetBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    bool CheckIsEmptyClip() const override { return false; }

    // The stop handlers still waiting on the cut-scene's player (tests, diagnostics).
    static size_t PendingStopHandlers();

private:
    std::vector<ClipAsset> clipAssets_;
};

struct DestroyScenePlayableAssetBehaviour : engine::PlayableBehaviour {
    bool _played = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class DestroyScenePlayableAssetClip : public engine::PlayableAsset {
public:
    DestroyScenePlayableAssetBehaviour _template;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<DestroyScenePlayableAssetBehaviour>(_template));
    }
};

struct RegionActiveBehaviour : engine::PlayableBehaviour {
    // 10000 + world x 100 + area.
    int32_t RegionId = 0;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class RegionActiveClip : public AddressableClip, public ITransitionClip, public ICheckEmptyClip {
public:
    RegionActiveBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<RegionActiveBehaviour>(template_));
    }
    int32_t TargetFnPropertyType() const override { return static_cast<int32_t>(FnPropertyType::AreaAbility); }
    // The fid of world, area, type 1, node 1, style 0, state 2.
    int64_t TargetValue() const override { return static_cast<int64_t>(template_.RegionId) * 1000000000LL + 100100002LL; }
    int32_t TargetValueLength() const override { return 1; }
    void SetIndex(int32_t) override {}
    bool CheckIsEmptyClip() const override { return template_.RegionId == 0; }
};

class ScenePlayableAssetTrack : public AddressableTrack {};
class RegionActiveTrack : public AddressableTrack {};

struct TimelineReaderKinds;
void RegisterScenePlayableAssetKinds(TimelineReaderKinds& kinds);

}  // namespace story
