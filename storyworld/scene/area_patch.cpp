/*
 * Collects the property changes of one area and resolves the furniture styles that depend on state
 * digits. Add folds single changes into one entry per node index, and RefreshAreaPatch4ControlPost
 * then rewrites styles from those entries, reading from the scene data what the patch leaves
 * unchanged. The refresh belongs after the last Add, since a later state change would alter the
 * digits it used.
 */
#include "storyworld/scene/area_patch.h"

#include <stdexcept>

namespace storyworld {

// The scene data is kept by pointer and must outlive the patch. A negative area id gets no area
// table, which turns the refresh into a no-op.
AreaPatch::AreaPatch(int32_t areaId, const IsometricSceneData& sceneData) : _sceneData(&sceneData), _areaId(areaId) {
    if (areaId >= 0) _areaTable = sceneData.AreaTable(areaId);
    _fidStates.reserve(10);
    _fnIndexes.reserve(10);
}

void AreaPatch::Add(const FnStatePatch& patch) {
    const int32_t t = static_cast<int32_t>(patch.Type);
    // Checked before anything is stored, so a throw leaves the patch as it was.
    if (patch.Type == FnPropertyType::Cover || t < 1 || t > 10) throw std::out_of_range("type");
    FnState* entry = nullptr;
    if (const int32_t* at = _fidPatchMap.Find(patch.FnIndex)) {
        entry = &_fidStates[static_cast<size_t>(*at)];
    } else {
        // The map stores the position the new entry is about to take. Both vectors grow together,
        // so one position serves both.
        _fidPatchMap.TryAdd(patch.FnIndex, static_cast<int32_t>(_fidStates.size()));
        _fidStates.push_back(InvalidState);
        _fnIndexes.push_back(patch.FnIndex);
        // Taken after the push, which may move the vector's storage.
        entry = &_fidStates.back();
    }
    switch (patch.Type) {
        case FnPropertyType::State: entry->State = patch.NewValue; break;
        case FnPropertyType::Style: entry->Style = patch.NewValue; break;
        case FnPropertyType::Obstacle: entry->Obstacle = patch.NewValue; break;
        case FnPropertyType::Click: entry->Click = patch.NewValue; break;
        case FnPropertyType::Animation: entry->Animation = patch.NewValue; break;
        case FnPropertyType::AreaState: AreaState = patch.NewValue; break;
        case FnPropertyType::AreaAbility: AreaAbility = patch.NewValue; break;
        default: break;
    }
}

void AreaPatch::RefreshAreaPatch4ControlPost() {
    if (!_areaTable) return;
    ControlPost post;
    bool areaFromPatch = false;
    if (AreaState >= 1) {
        // The area contributes its tens digit: 123 % 100 / 10 gives 2.
        post.x = static_cast<int32_t>(AreaState % 100 / 10);
        areaFromPatch = true;
    } else {
        const int64_t cur = _sceneData->GetAreaState(_areaId);
        post.x = cur >= 1 ? static_cast<int32_t>(cur % 100 / 10) : -1;
    }
    for (size_t i = 0; i < _fidStates.size(); ++i) {
        FnState& e = _fidStates[i];
        const int32_t fn = _fnIndexes[i];
        bool nodeFromPatch = false;
        if (e.State >= 1) {
            // The node contributes its ones digit: 123 gives 3. With no state in the patch or the
            // scene the digit is -1.
            post.y = static_cast<int32_t>(e.State % 10);
            nodeFromPatch = true;
        } else {
            const int64_t cur = _sceneData->GetFnProperty(_areaId, fn, FnPropertyType::State);
            post.y = cur >= 1 ? static_cast<int32_t>(cur % 10) : -1;
        }
        if (e.Style >= 1) {
            e.Style = CalControlFid(e.Style, post, *_areaTable);
        } else if (e.Style == -1 && (areaFromPatch || nodeFromPatch)) {
            // The patch leaves the style alone but changes a digit, so the style now in the scene
            // may need another variant. It is recorded only if it differs; otherwise -1 keeps
            // meaning unchanged.
            const int64_t cur = _sceneData->GetFnProperty(_areaId, fn, FnPropertyType::Style);
            if (cur >= 1) {
                const int64_t v = CalControlFid(cur, post, *_areaTable);
                if (v != cur) e.Style = v;
            }
        }
    }
}

void AreaPatch::Clear() {
    // The area table stays, so the patch can be filled again for the same area.
    _fidPatchMap = {};
    _fidStates.clear();
    _fnIndexes.clear();
    AreaState = -1;
    AreaAbility = -1;
}

void AreaPatch::Dispose() {
    Clear();
    _fidStates.shrink_to_fit();
    _fnIndexes.shrink_to_fit();
    _areaTable = nullptr;
}

}  // namespace storyworld
