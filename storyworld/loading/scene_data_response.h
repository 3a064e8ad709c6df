#pragma once
// The double buffer through which the story world's state changes reach the
// patch loader: changes that arrive while a pass reads one buffer go to the
// other and are announced, with the last version seen, when the pass ends.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "storyworld/scene/area_patch.h"
#include "storyworld/scene/isometric_scene_data.h"

namespace storyworld {

class ISceneDataTrigger {
public:
    virtual ~ISceneDataTrigger() = default;
    virtual void OnSceneDataChanged(int32_t version) = 0;
};

class SceneCacheBuffer {
public:
    SceneCacheBuffer(int32_t areaLength, const IsometricSceneData* sceneData);

    void OnSceneDataUpdate(std::span<const int32_t> updatedList, std::span<const FnStatePatch> patches);
    bool NeedUpdateArea(int32_t areaId) const;
    // The area's changes, or null.
    AreaPatch* Item(int32_t areaId) const;
    // Negative values are refused; a fid must carry the type digit of its property.
    static bool CheckPatchValue(int64_t value, FnPropertyType type);
    void ClearUpdateInfo();
    void Dispose();

private:
    bool Valid(int32_t areaId) const { return areaId >= 0 && static_cast<size_t>(areaId) < _needUpdateAreaState.size(); }
    const IsometricSceneData* _sceneData;
    std::vector<std::unique_ptr<AreaPatch>> _areaPatches;
    std::vector<uint8_t> _needUpdateAreaState;
};

class SceneDataResponse final : public ISceneDataResponse {
public:
    SceneDataResponse(int32_t areaLength, const IsometricSceneData* sceneData, ISceneDataTrigger* trigger);

    void OnSceneDataUpdate(std::span<const int32_t> updatedList, std::span<const FnStatePatch> patches,
                           int32_t version) override;
    bool NeedUpdateArea(int32_t areaId) const { return !_buffers.empty() && _buffers[static_cast<size_t>(_workIndex)].NeedUpdateArea(areaId); }
    AreaPatch* Item(int32_t areaId) const { return _buffers.empty() ? nullptr : _buffers[static_cast<size_t>(_workIndex)].Item(areaId); }
    void SwapBuffer() { _cacheIndex = (_workIndex + 1) % 2; }
    void ClearWorkUpdateInfo();
    void Dispose();
    int32_t AreaLength() const { return _areaLength; }

private:
    std::vector<SceneCacheBuffer> _buffers;
    int32_t _workIndex = 0;
    int32_t _cacheIndex = 0;
    bool _delayNotify = false;
    int32_t _delayVersion = 0;
    ISceneDataTrigger* _onSceneDataTrigger;
    int32_t _areaLength;
};

}  // namespace storyworld
