#pragma once
// What the patch and stream area loaders ask of the scene they load for:
// its areas, the collecting and placing steps, and the render grid's
// camera binding. The isometric scene implements it; node indexes passed
// to it are world-wide (the area's first node plus the area-local index).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "storyworld/loading/cancellation.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "storyworld/scene/isometric_scene_data.h"

namespace storyworld {

class SceneLoaderBase;
class SceneDataResponse;
class IStreamLoaderPerformance;

class ILoaderScene {
public:
    virtual ~ILoaderScene() = default;

    virtual int32_t AreaCount() const = 0;
    virtual int32_t WorldId() const = 0;
    virtual Int2Range AreaRange(int32_t areaId) const = 0;
    virtual int64_t GetAreaState(int32_t areaId) const = 0;
    // False for an area without table.
    virtual bool HasAreaTable(int32_t areaId) const = 0;
    // The section key an fid of the area shows, if it has one.
    virtual std::optional<std::string> SectionLocation(int32_t areaId, int64_t fid) const = 0;
    // Marks the fid loading in the render grid.
    virtual void MarkFurnitureLoading(int64_t fid) = 0;
    // Moves the fid to loading in the render grid; false when it is loading or
    // shown already (true without a render grid).
    virtual bool TryMarkFurnitureLoading(int64_t fid) {
        MarkFurnitureLoading(fid);
        return true;
    }
    virtual SceneDataResponse* DataResponse() = 0;
    virtual float AttachmentFadeTime() const = 0;
    // The patch loader's per-frame placement budget in milliseconds.
    virtual float SliceBudgetMs() = 0;
    virtual const IStreamLoaderPerformance* StreamPerformance() = 0;

    virtual bool IsAreaLoadingState(int32_t areaId) const = 0;
    virtual void CollectAreaLocation(int32_t areaId, SceneLoaderBase* loader) = 0;
    virtual void CollectAreaClick(int32_t areaId, SceneLoaderBase* loader) = 0;
    virtual void CollectLocation(int64_t fid, SceneLoaderBase* loader) = 0;

    virtual void SettingAreaStateAttachment(int32_t areaId, int64_t id, SceneLoaderBase* loader) = 0;
    virtual void UnLockArea(int32_t areaId, int64_t ability) = 0;
    virtual void SettingClickArea(int32_t areaId) = 0;
    virtual void SettingArea(int32_t areaId, SceneLoaderBase* loader, float fadeTime) = 0;
    virtual void SettingNavigationMap(int32_t areaId, int32_t fnIndex, int64_t fid) = 0;
    virtual Framework::Tasks::Task<void> SettingFnAttachmentAsync(int64_t id, int32_t attachmentIndex, SceneLoaderBase* loader,
                                                                  float fadeTime, TaskAutoSlicing* taskAutoSlicing,
                                                                  Cancellation* cancellation) = 0;
    virtual void SettingFnStateAttachment(int64_t id, int32_t attachmentIndex, SceneLoaderBase* loader) = 0;
    // Tells the cover and click managers of a placed style (area-local node index).
    virtual void OnSettingFnAttachment(int32_t areaId, int64_t style, int32_t fnIndex) = 0;

    virtual void StartBindCamera() = 0;
    virtual std::vector<int64_t> GetBindCameraFids() = 0;
    virtual void EndBindCamera() = 0;
    virtual void InitNavigationMap() = 0;
};

}  // namespace storyworld
