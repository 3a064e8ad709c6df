/*
 * Loads and places scene areas in two ways on top of the base loader's pass. One loader takes the
 * changed areas from the scene's data response, records what they need, and places them in a
 * coroutine that SettingArea polls through a stage number. The other walks a list of areas in
 * slices, with Next asking for another pass until the list runs out. For the first, order matters:
 * collecting ends with a buffer swap on the response, placing reads that response, and Next clears
 * it.
 */
#include "storyworld/loading/scene_patch_loader.h"

#include <algorithm>

#include "storyworld/loading/scene_data_response.h"
#include "storyworld/scene/isometric_scene_utility.h"

namespace storyworld {

namespace {
// A streamed batch takes only the furniture the render grid moves to loading
// (one already loading or shown with the same fid is not loaded again).
void MarkLoadingInRenderGrid(ILoaderScene* scene, LoaderTypeBase* type) {
    // The callback keeps the bare scene pointer, so the scene must outlive every use of the loader
    // type. A false answer from the scene keeps that fid out of the batch.
    if (scene != nullptr && type != nullptr)
        type->SetMarkLoading([scene](int64_t fid) { return scene->TryMarkFurnitureLoading(fid); });
}
}  // namespace

ScenePatchLoader::ScenePatchLoader(ILoaderScene* scene, int32_t capacity, AssetBundleMgr::AssetRequestPackSet* set,
                                   SectionInfoManager* sections)
    : SceneLoaderBase(capacity, set, sections), _scene(scene) {
    _supportRGLoading = true;
    _handle = RegisterLoaderType(ELoadType::SectionPrefab);
    MarkLoadingInRenderGrid(scene, getLoadTypeBase(_handle));
}

void ScenePatchLoader::CollectAsset() {
    SceneDataResponse* response = _scene->DataResponse();
    if (response == nullptr) return;
    const int32_t count = _scene->AreaCount();
    for (int32_t area = 0; area < count; ++area) {
        if (!response->NeedUpdateArea(area)) continue;
        const AreaPatch* patch = response->Item(area);
        // Node by node only when there are node changes and the area is in the loading state; a
        // changed area that is not falls back to being collected whole.
        if (patch != nullptr && patch->FidStatesLength() > 0 && _scene->IsAreaLoadingState(area)) {
            CollectAreaLocation(area, patch->AreaState, patch->FidStatesData(), patch->FidStatesLength());
        } else {
            _scene->CollectAreaLocation(area, this);
            _scene->CollectAreaClick(area, this);
        }
    }
    response->SwapBuffer();
}

void ScenePatchLoader::CollectAreaLocation(int32_t areaId, int64_t areaState, const FnState* states, int32_t count) {
    if (IsometricSceneUtility::TestLockArea(_scene->WorldId(), areaId) || !_scene->HasAreaTable(areaId)) return;
    auto record = [&](int64_t fid) {
        if (fid <= 0) return false;
        std::optional<std::string> location = _scene->SectionLocation(areaId, fid);
        if (!location) return false;
        // Record's answer is ignored: a fid counts as found once it has a location, so one
        // recorded already is still marked below.
        Record(fid, *location, _handle);
        return true;
    };
    if (areaState > 0) record(areaState);
    for (int32_t i = 0; i < count; ++i) {
        // With performance settings the stream marks each fid as its batch starts. Marking here
        // too would make the batch skip it as loading already.
        if (record(states[i].Style) && LoaderPerformance() == nullptr) _scene->MarkFurnitureLoading(states[i].Style);
        record(states[i].State);
    }
}

bool ScenePatchLoader::SettingArea() {
    // Stage -1 is idle, 0 running, 1 done. Later calls only poll while the stage is 0, so a
    // placing that was cancelled keeps answering false.
    if (_settingAreaStage < 0) _setting.emplace(SettingAreaInternal());
    if (_settingAreaStage != 1) return false;
    _settingAreaStage = -1;
    _setting.reset();
    return true;
}

Framework::Tasks::Task<void> ScenePatchLoader::SettingAreaInternal() {
    _settingAreaStage = 0;
    const int32_t count = _scene->AreaCount();
    const float fade = _scene->AttachmentFadeTime();
    for (int32_t area = 0; area < count; ++area) {
        if (Cancelled()) co_return;  // stays running: only a disposed loader cancels here
        // Asked for again for each area, as a wait in the area before may have let other code run.
        SceneDataResponse* response = _scene->DataResponse();
        if (response == nullptr || !response->NeedUpdateArea(area)) continue;
        const AreaPatch* patch = response->Item(area);
        const bool loading = _scene->IsAreaLoadingState(area);
        // A negative state is not placed; the scene's own state is used instead. So -5 is passed
        // over, while 0 is taken.
        if (patch != nullptr && patch->AreaState >= 0 && loading)
            _scene->SettingAreaStateAttachment(area, patch->AreaState, this);
        else
            _scene->SettingAreaStateAttachment(area, _scene->GetAreaState(area), this);
        if (patch != nullptr) {
            if (patch->AreaAbility >= 0 && loading) _scene->UnLockArea(area, patch->AreaAbility);
            if (patch->FidStatesLength() > 0 && loading) {
                auto wait = SettingArea(area, patch, fade);
                co_await wait;
                continue;
            }
        }
        _scene->SettingClickArea(area);
        _scene->SettingArea(area, this, fade);
    }
    _settingAreaStage = 1;
}

Framework::Tasks::Task<void> ScenePatchLoader::SettingArea(int32_t areaId, const AreaPatch* patch, float fadeTime) {
    if (IsometricSceneUtility::TestLockArea(_scene->WorldId(), areaId) || Cancelled()) co_return;
    const int32_t first = _scene->AreaRange(areaId).x;
    TaskAutoSlicing slicer = _slicerFactory ? _slicerFactory() : TaskAutoSlicing();
    slicer.Begin(_scene->SliceBudgetMs());
    for (int32_t i = 0; i < patch->FidStatesLength(); ++i) {
        if (Cancelled()) co_return;
        // Still read after the waits below, so the patch must keep its nodes in place until this
        // task ends.
        const FnState& state = patch->GetFidStates(i);
        const int32_t local = patch->GetFnIndexes(i);
        const int32_t slot = first + local;
        _scene->SettingNavigationMap(areaId, slot, state.Style);
        {
            auto place = _scene->SettingFnAttachmentAsync(state.Style, slot, this, fadeTime, &slicer, &_cancellation);
            co_await place;
        }
        if (slicer.Checkpoint()) {
            auto wait = slicer.YieldFrame();
            co_await wait;
        }
        // A loader cancelled during a wait stops here, with the style handled but the state not
        // yet placed.
        if (Cancelled()) co_return;
        _scene->SettingFnStateAttachment(state.State, slot, this);
        _scene->OnSettingFnAttachment(areaId, state.Style, local);
    }
}

void ScenePatchLoader::Next() {
    if (SceneDataResponse* response = _scene->DataResponse()) response->ClearWorkUpdateInfo();
}

void ScenePatchLoader::Dispose() {
    SceneLoaderBase::Dispose();
    _setting.reset();
}

SceneStreamAreaLoader::SceneStreamAreaLoader(ILoaderScene* scene, int32_t capacity,
                                             AssetBundleMgr::AssetRequestPackSet* set, SectionInfoManager* sections)
    : SceneLoaderBase(capacity, set, sections), _scene(scene) {
    _supportRGLoading = false;
    _handle = RegisterLoaderType(ELoadType::SectionPrefab);
    MarkLoadingInRenderGrid(scene, getLoadTypeBase(_handle));
}

void SceneStreamAreaLoader::UseDefaultPriorityLoadingArea() {
    const int32_t count = _scene->AreaCount();
    _priorityArea.emplace();
    for (int32_t i = 0; i < count; ++i) _priorityArea->push_back(i);
    _loadingOffset = 0;
    // The whole list is one slice, so five areas give offset 0 and count 5 and are done in a
    // single pass.
    _loadingCount = _priorityArea->size();
    _version = 0;
    ActiveUpdate();
}

bool SceneStreamAreaLoader::SliceValid() const {
    return _priorityArea.has_value() && _loadingOffset + _loadingCount <= _priorityArea->size();
}

std::vector<int32_t> SceneStreamAreaLoader::GetCurSlice() const {
    if (!SliceValid()) return {};
    return std::vector<int32_t>(_priorityArea->begin() + static_cast<std::ptrdiff_t>(_loadingOffset),
                                _priorityArea->begin() + static_cast<std::ptrdiff_t>(_loadingOffset + _loadingCount));
}

void SceneStreamAreaLoader::CollectAsset() {
    if (!SliceValid()) return;
    for (int32_t area : GetCurSlice()) {
        _scene->CollectAreaLocation(area, this);
        _scene->CollectAreaClick(area, this);
    }
    // Begun only with a valid slice; SettingArea ends the binding under the same check, which
    // keeps the two paired.
    _scene->StartBindCamera();
    for (int64_t fid : _scene->GetBindCameraFids()) _scene->CollectLocation(fid, this);
}

bool SceneStreamAreaLoader::SettingArea() {
    // No slice counts as placed, so the pass can go on to its end.
    if (!SliceValid()) return true;
    for (int32_t area : GetCurSlice()) {
        _scene->SettingClickArea(area);
        _scene->SettingAreaStateAttachment(area, _scene->GetAreaState(area), this);
        _scene->SettingArea(area, this, 0.0f);
    }
    _scene->InitNavigationMap();
    _scene->EndBindCamera();
    return true;
}

void SceneStreamAreaLoader::Next() {
    if (!_priorityArea) return;
    const size_t end = _loadingOffset + _loadingCount;
    if (end >= _priorityArea->size()) {
        _priorityArea.reset();
        return;
    }
    // With five areas and a slice ending before index 2, the next slices are areas 2 and 3, then 4
    // alone, as min caps the count at what is left.
    _loadingOffset = end;
    _loadingCount = std::min(static_cast<size_t>(MinStepLoadingCount), _priorityArea->size() - end);
    ++_version;
    ActiveUpdate();
}

void SceneStreamAreaLoader::Dispose() {
    SceneLoaderBase::Dispose();
    _priorityArea.reset();
}

void UpdateSceneLoaders(ScenePatchLoader& patchLoader, SceneStreamAreaLoader& streamAreaLoader) {
    if (!patchLoader.Update()) streamAreaLoader.Update();
}

}  // namespace storyworld
