/*
 * Collects world changes per area and hands them over through two buffers. OnSceneDataUpdate
 * writes to the buffer at _cacheIndex, while NeedUpdateArea and Item read the one at _workIndex.
 * While both indexes are equal a change is announced at once; after SwapBuffer has parted them the
 * notice waits until ClearWorkUpdateInfo empties the work buffer and moves on to the other. A pass
 * therefore calls SwapBuffer before it reads and ClearWorkUpdateInfo when it is done.
 */
#include "storyworld/loading/scene_data_response.h"

#include "tables/fid_math.h"

namespace storyworld {

SceneCacheBuffer::SceneCacheBuffer(int32_t areaLength, const IsometricSceneData* sceneData)
    : _sceneData(sceneData),
      _areaPatches(static_cast<size_t>(areaLength > 0 ? areaLength : 0)),
      _needUpdateAreaState(static_cast<size_t>(areaLength > 0 ? areaLength : 0), 0) {}

bool SceneCacheBuffer::CheckPatchValue(int64_t value, FnPropertyType type) {
    if (value < 0) return false;
    // Zero is accepted for each property without a look at its digit.
    if (value == 0) return true;
    const int32_t digit = tables::fid::TypeOf(value);
    switch (type) {
        case FnPropertyType::State: return digit == 2;
        case FnPropertyType::Style: return digit == 1;
        case FnPropertyType::AreaState: return digit == 3;
        default: return true;
    }
}

void SceneCacheBuffer::OnSceneDataUpdate(std::span<const int32_t> updatedList, std::span<const FnStatePatch> patches) {
    // Flagged from the list alone, whatever happens to the patches below; indexes out of range are
    // skipped.
    for (int32_t area : updatedList)
        if (Valid(area)) _needUpdateAreaState[static_cast<size_t>(area)] = 1;
    for (const FnStatePatch& p : patches) {
        if (!Valid(p.Area)) continue;
        auto& slot = _areaPatches[static_cast<size_t>(p.Area)];
        // Made on the area's first patch and kept by ClearUpdateInfo, so a non-null Item does not
        // mean that the area has changes.
        if (!slot && _sceneData != nullptr) slot = std::make_unique<AreaPatch>(p.Area, *_sceneData);
        // A cover change is no node value: adding it to the patch would throw out of the update.
        if (slot && p.Type != FnPropertyType::Cover && CheckPatchValue(p.NewValue, p.Type)) slot->Add(p);
    }
    for (auto& patch : _areaPatches)
        if (patch) patch->RefreshAreaPatch4ControlPost();
}

bool SceneCacheBuffer::NeedUpdateArea(int32_t areaId) const {
    return Valid(areaId) && _needUpdateAreaState[static_cast<size_t>(areaId)] != 0;
}

AreaPatch* SceneCacheBuffer::Item(int32_t areaId) const {
    return Valid(areaId) ? _areaPatches[static_cast<size_t>(areaId)].get() : nullptr;
}

void SceneCacheBuffer::ClearUpdateInfo() {
    std::fill(_needUpdateAreaState.begin(), _needUpdateAreaState.end(), 0);
    for (auto& patch : _areaPatches)
        if (patch) patch->Clear();
}

void SceneCacheBuffer::Dispose() {
    for (auto& patch : _areaPatches)
        if (patch) patch->Dispose();
    _areaPatches.clear();
    // With no flags left Valid fails for each index, so later queries answer false or null.
    _needUpdateAreaState.clear();
}

SceneDataResponse::SceneDataResponse(int32_t areaLength, const IsometricSceneData* sceneData, ISceneDataTrigger* trigger)
    : _onSceneDataTrigger(trigger), _areaLength(areaLength) {
    _buffers.emplace_back(areaLength, sceneData);
    _buffers.emplace_back(areaLength, sceneData);
}

void SceneDataResponse::OnSceneDataUpdate(std::span<const int32_t> updatedList, std::span<const FnStatePatch> patches,
                                          int32_t version) {
    if (_buffers.empty()) return;
    _buffers[static_cast<size_t>(_cacheIndex)].OnSceneDataUpdate(updatedList, patches);
    if (_workIndex == _cacheIndex) {
        _delayNotify = false;
        if (_onSceneDataTrigger != nullptr) _onSceneDataTrigger->OnSceneDataChanged(version);
    } else {
        _delayNotify = true;
        _delayVersion = version;
    }
}

void SceneDataResponse::ClearWorkUpdateInfo() {
    if (_buffers.empty()) return;
    // Cleared before the index moves; the other way round would wipe the changes that came in
    // during the pass.
    _buffers[static_cast<size_t>(_workIndex)].ClearUpdateInfo();
    _workIndex = _cacheIndex;
    if (_delayNotify) {
        // Lowered before the call, so that a notice held back by something the trigger does inside
        // it is not lost.
        _delayNotify = false;
        if (_onSceneDataTrigger != nullptr) _onSceneDataTrigger->OnSceneDataChanged(_delayVersion);
    }
}

void SceneDataResponse::Dispose() {
    _onSceneDataTrigger = nullptr;
    for (auto& b : _buffers) b.Dispose();
    // The empty list is what turns later updates and clears into no-ops.
    _buffers.clear();
}

}  // namespace storyworld
