#pragma once
// Objects a cut-scene places into the world for the length of a clip: the
// clip names a template the cut-scene pre-loaded, the object's playable
// attachment plays, and the object goes when the clip (or cut-scene) ends.
// Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/singleton_instance_base.h"

namespace AssetBundleMgr {
class AssetRequestPack;
}
namespace engine {
class Object;
}

namespace storyworld {

class IPlayableRenderAttachment;

struct PlayableAssetInfo {
    const engine::Object* TimelineAsset = nullptr;
    IPlayableRenderAttachment* AssetAction = nullptr;
    bool IsValid() const { return AssetAction != nullptr; }
    void Dispose();
};

class TimelineScenePlayableAssetManager : public Global::SingletonInstanceBase {
public:
    static constexpr int32_t PlayableAssetLen = 2;
    // The pre-loaded request pack of a cut-scene instance; the cut-scene player installs it.
    static inline std::function<AssetBundleMgr::AssetRequestPack*(int32_t instanceId)> RequestPackOf;

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    void CreatePlayableAsset(int32_t instanceId, const engine::Object* clipAsset, const std::string& key);
    void DestroyPlayableAsset(const engine::Object* clipAsset);
    // First free slot; -1 when none.
    int32_t FindInValidIdx() const;

    int32_t SlotCount() const { return static_cast<int32_t>(_createdPlayableAssets.size()); }
    int32_t CreatedNum() const { return _createdNum; }

private:
    struct RetainedRequest {
        AssetBundleMgr::AssetRequestPack* pack = nullptr;
        std::string key;
    };
    void GiveBack(const engine::Object* clipAsset);

    std::vector<PlayableAssetInfo> _createdPlayableAssets;
    bool _isInitialized = false;
    int32_t _createdNum = 0;
    std::unordered_map<const engine::Object*, RetainedRequest> _assetRequests;
};

}  // namespace storyworld
