#pragma once
// The changes of one version for one area, as the scene's loaders take them:
// one entry per touched node (-1 in a field: unchanged by this version) and
// the area's own state and ability (-1: unchanged).

#include <cstdint>
#include <vector>

#include "storyworld/scene/isometric_scene_data.h"
#include "tables/key_index.h"

namespace storyworld {

class AreaPatch {
public:
    static constexpr FnState InvalidState{-1, -1, -1, -1, -1, 0};

    AreaPatch(int32_t areaId, const IsometricSceneData& sceneData);

    // Cover and values outside the enumeration throw.
    void Add(const FnStatePatch& patch);
    void Clear();
    void Dispose();
    // Turns the entries' styles into the variants their area and node digits pick.
    void RefreshAreaPatch4ControlPost();

    int32_t FidStatesLength() const { return static_cast<int32_t>(_fidStates.size()); }
    const FnState& GetFidStates(int32_t index) const { return _fidStates[static_cast<size_t>(index)]; }
    int32_t GetFnIndexes(int32_t index) const { return _fnIndexes[static_cast<size_t>(index)]; }
    const FnState* FidStatesData() const { return _fidStates.data(); }
    const int32_t* FnIndexesData() const { return _fnIndexes.data(); }

    int64_t AreaState = -1;
    int64_t AreaAbility = -1;

private:
    tables::KeyIndex<int32_t, int32_t> _fidPatchMap;
    std::vector<FnState> _fidStates;
    std::vector<int32_t> _fnIndexes;
    const IsometricAreaTable* _areaTable = nullptr;
    const IsometricSceneData* _sceneData;
    int32_t _areaId;
};

}  // namespace storyworld
