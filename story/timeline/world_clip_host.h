#pragma once
// What the clips that change the story world ask of it beyond the animation
// world: the effect registries, the navigation unlocks and the scene
// playable objects. The default host reads the running world
// (IsometricWorldBehavior); tests install their own. Every answer may be
// "none": the clip skips its step. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storyworld/furniture/furniture_world.h"
#include "storyworld/sections/atomic_prefab.h"

namespace engine {
class GameObject;
class Object;
}
namespace AssetBundleMgr {
class AssetRequestPack;
}
namespace storyworld {
class CloudMask;
class PlayableEffectData;
class TimelineScenePlayableAssetManager;
// Pre-collection of one section key: loaded, marked temporary for the
// cut-scene and appended to the keys; a key that does not load is logged.
void WorldClipCollectSection(const std::string& key, std::vector<std::string>& keys);

// A stored list of whole numbers (fids); other entries refuse the asset.
std::vector<int64_t> WorldClipReadInt64List(const nlohmann::json& obj, const char* key);

}  // namespace storyworld

namespace story {

class IWorldClipHost {
public:
    virtual ~IWorldClipHost() = default;
    // The cut-scene effect registries of the world's shared cut-scene data.
    virtual storyworld::PlayableEffectData* EffectData() = 0;
    virtual storyworld::PlayableEffectData* DisappearAnimationData() = 0;
    virtual void UnlockRegion(int32_t areaId) = 0;
    virtual void UnlockRegionById(int32_t regionId) = 0;
    virtual storyworld::TimelineScenePlayableAssetManager* ScenePlayableAssets() = 0;

    // The installed host, else the running world's.
    static IWorldClipHost& Get();
    // Null puts the running world's back.
    static void Install(IWorldClipHost* host);
};

// The node data, scene objects and sections come through the animation
// world (AnimationWorld); these are null without one.
storyworld::IFurnitureWorld* WorldClipSceneData();
// The object of the node attachment shown for the fid (null while it streams in).
engine::GameObject* WorldClipNodeObject(int64_t fid);
// The cloud mask below the attachment on the area's node.
storyworld::CloudMask* WorldClipCloudMask(int32_t area, int32_t node);

// Section objects of a clip built from the cut-scene's pre-loaded pack; a
// path the pack did not load is logged with the clip's own prefix.
class WorldClipPackGetter final : public storyworld::sections::ISectionAssetGetter {
public:
    explicit WorldClipPackGetter(std::string prefix) : prefix_(std::move(prefix)) {}
    void Setup(AssetBundleMgr::AssetRequestPack* pack) { _assetRequestPack = pack; }
    void Clear() { _assetRequestPack = nullptr; }
    engine::Object* GetAsset(const std::string& path) override;

private:
    std::string prefix_;
    AssetBundleMgr::AssetRequestPack* _assetRequestPack = nullptr;
};

// A fid read from clip data: below 10^13 it names nothing. A bad one is
// logged with the clip's name and the caller skips its entry.
bool WorldClipFidValid(int64_t fid, const char* clip);
// Queues a node patch with the slot rules on, not a preview; nothing without a world.
void WorldClipPatch(int32_t area, int32_t node, storyworld::FnPropertyType type, int64_t value);

// Pre-collection of one section key: loaded, marked temporary for the
// cut-scene and appended to the keys; a key that does not load is logged.
void WorldClipCollectSection(const std::string& key, std::vector<std::string>& keys);

// A stored list of whole numbers (fids); other entries refuse the asset.
std::vector<int64_t> WorldClipReadInt64List(const nlohmann::json& obj, const char* key);

}  // namespace story
