#pragma once
// The shown part of one loaded story world: one style attachment per node,
// node-state attachments where a node has one and one area-state attachment
// per area, brought in by the patch loader (state changes) and the stream
// area loader (a freshly entered world). Transitions between an old and a
// new attachment are immediate here. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/loading/scene_data_response.h"
#include "storyworld/loading/scene_patch_loader.h"
#include "storyworld/navigation/navigation_scene_table.h"
#include "storyworld/scene/scene_load_steam_watch.h"
#include "storyworld/scene/section_asset_getter.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/transitions/slice_translator.h"

namespace engine {
class Camera;
}

namespace storyworld {

class CoverWorldHost;
class IWorldNpcManager;
class HomeClickMgr;
class IsometricRenderGridManager;
class NavigationMapManager;

class IsometricScene final : public ILoaderScene, public ISceneLoadingTrigger, public ISceneDataTrigger {
public:
    // A render grid given is subscribed to the patch loads (the callbacks
    // below) and frees its released slots through the scene.
    IsometricScene(IsometricSceneTable& table, IsometricSceneData& data, SectionInfoManager& sections,
                   IsometricRenderGridManager* renderGrid);
    ~IsometricScene() override;
    IsometricScene(const IsometricScene&) = delete;
    IsometricScene& operator=(const IsometricScene&) = delete;

    std::function<void(int32_t)> OnStartPatchLoadAsset;
    std::function<void(int32_t)> OnEndPatchLoadAsset;
    std::function<void(int32_t)> OnStartStreamLoadAsset;
    std::function<void(bool)> OnEndStreamLoadAsset;
    std::function<Framework::Tasks::Task<void>(int32_t, Cancellation*)> OnPatchReleaseAsset;
    // Whether the render grid streams an area's furniture (none by default).
    std::function<bool(int32_t areaId)> RenderGridOwnsArea;
    // The camera of a world's first view; unset: the world host's home camera.
    std::function<engine::Camera*()> FirstViewCamera;
    // The character manager a first view centres on; unset: the loaded world's.
    std::function<IWorldNpcManager*()> FirstViewNpcManager;

    // The world's managers told of the furniture each node shows; any may be null.
    void SetWorldManagers(CoverWorldHost* covers, HomeClickMgr* clicks, NavigationMapManager* navigation);

    void Update();
    void Dispose();
    void UseDefaultPriorityLoadingArea() { _streamAreaLoader->UseDefaultPriorityLoadingArea(); }

    // ISceneDataTrigger
    void OnSceneDataChanged(int32_t version) override;
    // ISceneLoadingTrigger
    void OnLoadingStart(SceneLoaderBase* loader) override;
    void OnLoadingPreEnd(SceneLoaderBase* loader) override;
    void OnLoadingEnd(SceneLoaderBase* loader) override;
    Framework::Tasks::Task<void> OnReleaseAsset(SceneLoaderBase* loader, Cancellation* cancellation) override;

    // ILoaderScene
    int32_t AreaCount() const override;
    int32_t WorldId() const override;
    Int2Range AreaRange(int32_t areaId) const override { return _data->Item(areaId); }
    int64_t GetAreaState(int32_t areaId) const override { return _data->GetAreaState(areaId); }
    bool HasAreaTable(int32_t areaId) const override;
    std::optional<std::string> SectionLocation(int32_t areaId, int64_t fid) const override;
    void MarkFurnitureLoading(int64_t fid) override;
    bool TryMarkFurnitureLoading(int64_t fid) override;
    SceneDataResponse* DataResponse() override { return _sceneDataResponse.get(); }
    float AttachmentFadeTime() const override { return _fadeTime; }
    float SliceBudgetMs() override;
    // The render grid's performance settings; none without a render grid.
    const IStreamLoaderPerformance* StreamPerformance() override;
    bool IsAreaLoadingState(int32_t areaId) const override;
    void CollectAreaLocation(int32_t areaId, SceneLoaderBase* loader) override;
    void CollectAreaClick(int32_t areaId, SceneLoaderBase* loader) override;
    void CollectLocation(int64_t fid, SceneLoaderBase* loader) override;
    void SettingAreaStateAttachment(int32_t areaId, int64_t id, SceneLoaderBase* loader) override;
    void UnLockArea(int32_t areaId, int64_t ability) override;
    void SettingClickArea(int32_t areaId) override;
    void SettingArea(int32_t areaId, SceneLoaderBase* loader, float fadeTime) override;
    void SettingNavigationMap(int32_t areaId, int32_t fnIndex, int64_t fid) override;
    Framework::Tasks::Task<void> SettingFnAttachmentAsync(int64_t id, int32_t attachmentIndex, SceneLoaderBase* loader,
                                                          float fadeTime, TaskAutoSlicing* taskAutoSlicing,
                                                          Cancellation* cancellation) override;
    void SettingFnStateAttachment(int64_t id, int32_t attachmentIndex, SceneLoaderBase* loader) override;
    void OnSettingFnAttachment(int32_t areaId, int64_t style, int32_t fnIndex) override;
    // The stream loader's first view: the home camera moves to the protagonist,
    // the render grid binds its view there, the loader loads just those fids
    // and the grid streams the rest. No first view without a character manager.
    void StartBindCamera() override;
    std::vector<int64_t> GetBindCameraFids() override;
    void EndBindCamera() override;
    // The stream loader's end of each batch of areas: the world's maps are rebuilt over what it set up.
    void InitNavigationMap() override;

    bool IsLoading() const { return _patchLoader->IsLoading(); }
    LoadingState PatchState() const { return _patchLoader->loadingState(); }
    LoadingState StreamState() const { return _streamAreaLoader->loadingState(); }
    ScenePatchLoader& PatchLoader() { return *_patchLoader; }
    SceneStreamAreaLoader& StreamAreaLoader() { return *_streamAreaLoader; }
    Attachment* GetFssAttachment(int32_t index) const;
    Attachment* GetFssAttachmentById(int64_t fId) const;
    void ReleaseFssAttachmentByIndex(int32_t index);
    Attachment* GetStateAttachment(int32_t index) const;
    Attachment* GetAreaStateAttachment(int32_t areaId) const;
    AssetBundleMgr::AssetRequestPackSet& RequestPackSet() { return _assetRequestPackSet; }
    int32_t PatchVersion() const { return _curPatchVersion; }
    // Live attachments by kind (style, node state and area state together).
    std::map<int32_t, int32_t> AttachmentsByKind() const;
    void SetAttachmentFadeTime(float seconds) { _fadeTime = seconds; }
    // The furniture transitions between a node's old and new style.
    SliceTranslator& Translator() { return *_sliceTranslator; }

private:
    // The render grid hears of patch loads and frees slots through the scene.
    void SubscribeRenderGrid();
    // The object of a recorded section, or null (every use given back).
    Attachment* Instantiate(int64_t id, SceneLoaderBase* loader, const char* what, Cancellation* cancellation);
    void MarkRenderState(int64_t fid, int32_t state);
    void DestroyAttachment(Attachment*& a);
    // A node's style changes from current to next (null: none) through a
    // transition waiting for it, or at once; true when next takes the slot.
    bool ReplaceStyleAttachment(Attachment* current, Attachment* next);
    void NotifyGuarded(const std::function<void()>& call);

    IsometricSceneTable* _table;
    IsometricSceneData* _data;
    SectionInfoManager* _sections;
    IsometricRenderGridManager* _renderGrid;
    CoverWorldHost* _coverHost = nullptr;
    HomeClickMgr* _clickMgr = nullptr;
    NavigationMapManager* _navMapManager = nullptr;
    // The area abilities the navigation maps read, from the scene's data.
    struct NavigationData final : INavigationSceneData {
        const IsometricSceneData* data = nullptr;
        int32_t GetAreaAbility(int32_t areaIndex) const override;
    };
    NavigationData _navigationData;
    AssetBundleMgr::AssetRequestPackSet _assetRequestPackSet;
    std::unique_ptr<SceneDataResponse> _sceneDataResponse;
    std::unique_ptr<ScenePatchLoader> _patchLoader;
    std::unique_ptr<SceneStreamAreaLoader> _streamAreaLoader;
    std::vector<engine::ObjectRef<Attachment>> _attachments;
    std::map<int32_t, engine::ObjectRef<Attachment>> _fStateAttachments;
    std::vector<engine::ObjectRef<Attachment>> _areaStateAttachments;
    std::vector<int32_t> _areaLoadedStates;
    int32_t _curPatchVersion = -1;
    float _fadeTime = 0.3f;
    SectionAssetGetter _sectionAssetGetter;
    std::unique_ptr<SliceTranslator> _sliceTranslator;
    SceneLoadSteamWatch _sceneLoadSteamWatch;
    engine::GameObject* _root = nullptr;
    bool _disposed = false;
};

}  // namespace storyworld
