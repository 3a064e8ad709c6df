#pragma once
// Loads and places only the areas a batch of state changes touched, one
// furniture node after another with fades, spread over frames by the
// render grid's placement budget. Main thread.

#include <functional>
#include <optional>

#include "storyworld/loading/loader_scene.h"
#include "storyworld/loading/scene_loader_base.h"
#include "storyworld/scene/area_patch.h"

namespace storyworld {

class ScenePatchLoader final : public SceneLoaderBase {
public:
    ScenePatchLoader(ILoaderScene* scene, int32_t capacity, AssetBundleMgr::AssetRequestPackSet* set,
                     SectionInfoManager* sections);

    const IStreamLoaderPerformance* LoaderPerformance() const override { return _scene->StreamPerformance(); }
    void CollectAsset() override;
    bool SettingArea() override;
    void Next() override;
    void Dispose() override;

    void CollectAreaLocation(int32_t areaId, int64_t areaState, const FnState* states, int32_t count);
    Framework::Tasks::Task<void> SettingArea(int32_t areaId, const AreaPatch* patch, float fadeTime);
    int32_t LoadHandle() const { return _handle; }
    // The slicers of area placements (tests step their time); the steady clock by default.
    void SetSlicerFactory(std::function<TaskAutoSlicing()> factory) { _slicerFactory = std::move(factory); }

private:
    Framework::Tasks::Task<void> SettingAreaInternal();
    bool Cancelled() const { return _cancellation.IsCancellationRequested(); }

    ILoaderScene* _scene;
    int32_t _settingAreaStage = -1;
    int32_t _handle = 0;
    std::optional<Framework::Tasks::Task<void>> _setting;
    std::function<TaskAutoSlicing()> _slicerFactory;
};

class SceneStreamAreaLoader final : public SceneLoaderBase {
public:
    static constexpr int32_t MinBuildingSceneVersion = 0;
    static constexpr int32_t MinStepLoadingCount = 2;

    SceneStreamAreaLoader(ILoaderScene* scene, int32_t capacity, AssetBundleMgr::AssetRequestPackSet* set,
                          SectionInfoManager* sections);

    void UseDefaultPriorityLoadingArea();
    std::vector<int32_t> GetCurSlice() const;
    int32_t Version() const { return _version; }
    bool ListReleased() const { return !_priorityArea.has_value(); }

    void CollectAsset() override;
    bool SettingArea() override;
    void Next() override;
    void Dispose() override;
    int32_t LoadHandle() const { return _handle; }

private:
    bool SliceValid() const;

    ILoaderScene* _scene;
    std::optional<std::vector<int32_t>> _priorityArea;
    size_t _loadingOffset = 0;
    size_t _loadingCount = 0;
    int32_t _version = 0;
    int32_t _handle = 0;
};

// One frame of a scene's loaders: the stream area loader runs only when the
// patch loader is idle, so state changes always go first.
void UpdateSceneLoaders(ScenePatchLoader& patchLoader, SceneStreamAreaLoader& streamAreaLoader);

}  // namespace storyworld
