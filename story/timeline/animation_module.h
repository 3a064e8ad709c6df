#pragma once
// The module behind the world-building clips: plays a clip's transition on
// its furniture node from the cut-scene's pre-loaded section, queues the
// node's new furniture id as a property patch, and on a cancelled cut-scene
// puts the node back. Its asset getter hands the section instantiation the
// assets of the cut-scene's pack. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storyworld/scene/fn_property_type.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/transitions/transition_param.h"
#include "story/timeline/timeline_manager.h"

namespace AssetBundleMgr {
class AssetRequestPack;
}

namespace story {

class AnimationBehavior;

class AnimationModuleAssetGetter final : public storyworld::sections::ISectionAssetGetter {
public:
    // The pack's asset of the path, without taking a use; null (an error
    // logged) when the pack lacks it or its request failed.
    engine::Object* GetAsset(const std::string& path) override;
    void Setup(AssetBundleMgr::AssetRequestPack* pack) { _assetRequestPack = pack; }
    void Clear() { _assetRequestPack = nullptr; }
    AssetBundleMgr::AssetRequestPack* Pack() const { return _assetRequestPack; }

private:
    AssetBundleMgr::AssetRequestPack* _assetRequestPack = nullptr;
};

class AnimationModule final : public TrackModuleBase {
public:
    static inline AnimationModuleAssetGetter s_AnimationModuleAssetGetter;

    // Plays the behaviour's transition and queues the node's new furniture id.
    // A fid from clip data that is no fid (below 10^13) skips the step with an
    // error naming the clip's animation; nothing is queued.
    void OnEnterClip(AnimationBehavior* behaviour, storyworld::FnPropertyType fnPropertyType, const void* param,
                     bool isSwitchToTargetState, storyworld::FurnitureDestroyOpp opp);
    // A cancelled cut-scene puts the node back (three-in-one building steps excepted).
    void OnExitClip(AnimationBehavior* behaviour, storyworld::FnPropertyType fnPropertyType, TimelineStopReason reason);
    void OnStop() override;

private:
    // Behaviours that started transitions, kept alive while the translator may name them.
    std::vector<std::shared_ptr<engine::PlayableBehaviour>> _kept, _previous;
};

}  // namespace story
