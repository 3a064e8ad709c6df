/*
 * Gives timeline clips their access to the story world, by two routes. Effect registries, region
 * unlocks and scene playable objects go through the IWorldClipHost that Get returns, while node
 * data, attachments and sections are fetched from AnimationWorld by the free functions. Neither
 * route caches the world: it is looked up again on each call, and a missing one ends in null or a
 * skipped step instead of an error. The remaining helpers check, load or parse clip data, and they
 * log the entries they turn down so that a clip can carry on with the rest.
 */
#include "story/timeline/world_clip_host.h"

#include "content/requests/asset_request_pack.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"
#include "storyworld/world/cloud_mask.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace story {

namespace {

using storyworld::IsometricWorld;
using storyworld::IsometricWorldBehavior;

// Stateless: the world is resolved inside each call, so one instance can serve for the whole run
// even if the world is created late or replaced.
class WorldClipRunningHost final : public IWorldClipHost {
public:
    storyworld::PlayableEffectData* EffectData() override {
        storyworld::CustomGlobalData* c = Custom();
        return c ? c->EffectData() : nullptr;
    }
    storyworld::PlayableEffectData* DisappearAnimationData() override {
        storyworld::CustomGlobalData* c = Custom();
        return c ? c->DisappearAnimationData() : nullptr;
    }
    void UnlockRegion(int32_t areaId) override {
        if (storyworld::NavigationMapManager* n = Navigation()) n->UnlockRegion(areaId);
    }
    void UnlockRegionById(int32_t regionId) override {
        if (storyworld::NavigationMapManager* n = Navigation()) n->UnlockRegionById(regionId);
    }
    // Comes from its own singleton, so unlike the other answers it does not depend on an
    // IsometricWorld being present.
    storyworld::TimelineScenePlayableAssetManager* ScenePlayableAssets() override {
        return Global::Singleton::GetInstance<storyworld::TimelineScenePlayableAssetManager>().get();
    }

private:
    static storyworld::CustomGlobalData* Custom() {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        return w ? w->CustomData() : nullptr;
    }
    static storyworld::NavigationMapManager* Navigation() {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        return w ? w->NavigationManager() : nullptr;
    }
};

// Borrowed, not owned: whoever installs a host keeps it alive until another Install call replaces
// it.
IWorldClipHost* g_worldClipInstalled = nullptr;

}  // namespace

storyworld::IFurnitureWorld* WorldClipSceneData() {
    IAnimationWorld* w = AnimationWorld::Get();
    return w ? w->SceneData() : nullptr;
}

engine::GameObject* WorldClipNodeObject(int64_t fid) {
    IAnimationWorld* w = AnimationWorld::Get();
    storyworld::Attachment* a = w ? w->GetFssAttachmentById(fid) : nullptr;
    return a ? a->gameObject() : nullptr;
}

storyworld::CloudMask* WorldClipCloudMask(int32_t area, int32_t node) {
    IAnimationWorld* w = AnimationWorld::Get();
    storyworld::Attachment* a = w ? w->GetFssAttachment(area, node) : nullptr;
    return a ? a->gameObject()->GetComponentInChildren<storyworld::CloudMask>() : nullptr;
}

// The installed pointer is tested on each call, so Install takes effect from the next Get; a
// reference obtained earlier still points at the previous host.
IWorldClipHost& IWorldClipHost::Get() {
    if (g_worldClipInstalled) return *g_worldClipInstalled;
    static WorldClipRunningHost running;
    return running;
}

void IWorldClipHost::Install(IWorldClipHost* host) { g_worldClipInstalled = host; }

// No pack set, no request for the path and a request that did not succeed all end in the same log
// line and null.
engine::Object* WorldClipPackGetter::GetAsset(const std::string& path) {
    engine::AssetRequestPtr request = _assetRequestPack ? _assetRequestPack->Get(path, false) : nullptr;
    if (request && request->succeeded()) return request->asset();
    Debug::LogError(prefix_ + "加载" + path + "失败");
    return nullptr;
}

bool WorldClipFidValid(int64_t fid, const char* clip) {
    if (tables::fid::IsFid(fid)) return true;
    Debug::LogError(std::string(clip) + " - invalid fid " + std::to_string(fid) + "; the entry is skipped");
    return false;
}

void WorldClipPatch(int32_t area, int32_t node, storyworld::FnPropertyType type, int64_t value) {
    storyworld::IFurnitureWorld* w = WorldClipSceneData();
    if (!w) return;
    w->ChangeFnProperty(storyworld::FnPatch{area, node, type, value, 0}, true, false);
}

// A key is appended only after it has loaded and been marked temporary, so the list names just the
// sections this function marked. Repeated keys are not filtered out, and a missing world is logged
// like a failed load.
void WorldClipCollectSection(const std::string& key, std::vector<std::string>& keys) {
    IAnimationWorld* w = AnimationWorld::Get();
    if (w && w->GetAndLoadSectionInfo(key)) {
        w->AddTempSectionInfo(key);
        keys.push_back(key);
    } else {
        Debug::LogError("LoadSectionInfo Error:" + key);
    }
}

std::vector<int64_t> WorldClipReadInt64List(const nlohmann::json& obj, const char* key) {
    std::vector<int64_t> out;
    const nlohmann::json* v = TimelineReaderField(obj, key, nlohmann::json::value_t::array, "an array", false);
    if (!v) return out;
    // The integer reader looks a field up by name, so each element is wrapped in a one-field
    // object under the list's own key. With key "fids", [10, 20] is read as {"fids": 10} and then
    // {"fids": 20}, giving 10, 20 in stored order.
    for (const auto& e : *v) out.push_back(TimelineReaderInt64(nlohmann::json{{key, e}}, key, 0));
    return out;
}

}  // namespace story
