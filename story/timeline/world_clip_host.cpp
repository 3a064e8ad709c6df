#include "story/timeline/world_clip_host.h"

#include "content/requests/asset_request_pack.h"
#include "runtime/logging/debug.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scenes/custom_global_data.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"
#include "storyworld/world/cloud_mask.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace story {

namespace {

using storyworld::IsometricWorld;
using storyworld::IsometricWorldBehavior;

class WorldClipRunningHost final : public IWorldClipHost {
public:
    storyworld::IFurnitureWorld* SceneData() override {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        return w ? w->SceneData : nullptr;
    }
    engine::GameObject* FindNodeObject(int64_t fid) override {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        storyworld::IsometricScene* scene = w ? w->Scene() : nullptr;
        storyworld::Attachment* a = scene ? scene->GetFssAttachmentById(fid) : nullptr;
        return a ? a->gameObject() : nullptr;
    }
    storyworld::CloudMask* FindCloudMask(int32_t area, int32_t node) override {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        storyworld::IsometricSceneData* data = w ? w->Data() : nullptr;
        storyworld::IsometricScene* scene = w ? w->Scene() : nullptr;
        if (!data || !scene) return nullptr;
        const storyworld::Int2Range range = data->Item(area);
        if (range.y <= 0) return nullptr;
        storyworld::Attachment* a = scene->GetFssAttachment(range.x + node);
        return a ? a->gameObject()->GetComponentInChildren<storyworld::CloudMask>(true) : nullptr;
    }
    bool LoadSectionInfo(const std::string& key) override {
        storyworld::SectionInfoManager* s = Sections();
        return s && s->GetAndLoadSectionInfo(key) != nullptr;
    }
    void AddTempSectionInfo(const std::string& key) override {
        if (storyworld::SectionInfoManager* s = Sections()) s->AddTempSectionInfo(key);
    }
    bool HasSectionInfo(const std::string& key) override {
        storyworld::SectionInfoManager* s = Sections();
        return s && s->GetSectionInfoData(key) != nullptr;
    }
    engine::GameObject* InstantiateSectionPrefab(const std::string& key,
                                                 storyworld::sections::ISectionAssetGetter* getter) override {
        storyworld::SectionInfoManager* s = Sections();
        storyworld::SectionInfoData* d = s ? s->GetSectionInfoData(key) : nullptr;
        return d ? d->InstantiateSectionPrefab(key, getter) : nullptr;
    }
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
    storyworld::TimelineScenePlayableAssetManager* ScenePlayableAssets() override {
        if (!scenePlayables_.IsInitialized()) scenePlayables_.Init();
        return &scenePlayables_;
    }

private:
    static storyworld::SectionInfoManager* Sections() {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        return w ? w->services.sections : nullptr;
    }
    static storyworld::CustomGlobalData* Custom() {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        return w ? w->CustomData() : nullptr;
    }
    static storyworld::NavigationMapManager* Navigation() {
        IsometricWorld* w = IsometricWorldBehavior::Instance();
        return w ? w->NavigationManager() : nullptr;
    }
    storyworld::TimelineScenePlayableAssetManager scenePlayables_;
};

IWorldClipHost* g_worldClipInstalled = nullptr;

}  // namespace

std::optional<storyworld::FidStruct> IWorldClipHost::GetFidStruct(int64_t fid) {
    storyworld::IFurnitureWorld* w = SceneData();
    return w ? w->GetFidStruct(fid) : std::nullopt;
}

IWorldClipHost& IWorldClipHost::Get() {
    if (g_worldClipInstalled) return *g_worldClipInstalled;
    static WorldClipRunningHost running;
    return running;
}

void IWorldClipHost::Install(IWorldClipHost* host) { g_worldClipInstalled = host; }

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
    storyworld::IFurnitureWorld* w = IWorldClipHost::Get().SceneData();
    if (!w) return;
    w->ChangeFnProperty(storyworld::FnPatch{area, node, type, value, 0}, true, false);
}

std::vector<int64_t> WorldClipReadInt64List(const nlohmann::json& obj, const char* key) {
    std::vector<int64_t> out;
    const nlohmann::json* v = TimelineReaderField(obj, key, nlohmann::json::value_t::array, "an array", false);
    if (!v) return out;
    for (const auto& e : *v) out.push_back(TimelineReaderInt64(nlohmann::json{{key, e}}, key, 0));
    return out;
}

}  // namespace story
