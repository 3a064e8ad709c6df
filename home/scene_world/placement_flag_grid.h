#pragma once
// The answers of the whole-building check around a search start, kept by the
// scene world between searches: each cell is checked once and its answer
// stays while nothing the check reads has changed. A search first compares
// the stamps of the activated blocks near its box (their building and
// terrain versions and record counts, the locked zones' version and states,
// the surface version, the roads' change stamp); any difference, or
// another box, size or ground rule, starts the answers afresh. The flat
// arrays are reused, so a search allocates nothing once they have grown.
// Main thread only.

#include <cstdint>
#include <vector>

#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/world_data/math_types.h"

namespace home {

class SceneWorld;

class PlacementFlagGrid {
public:
    // The whole-building check at a cell of the box given to Begin, answered
    // from the grid when known.
    bool CanPut(SceneWorld& scene, int2 cell);
    // Readies the grid for cells in [origin, origin + side) with this size and
    // ground rule.
    void Begin(SceneWorld& scene, int2 origin, int32_t side, float2 size, SupportSurfaceType support, bool sidewalk);
    // Drops every kept answer.
    void Clear();

    // The search's reusable queue and visited flags, sized by Begin.
    std::vector<int2>& Queue() { return _queue; }
    std::vector<uint8_t>& Visited() { return _visited; }

private:
    struct BlockStamp {
        uint64_t blockId = 0;
        const void* block = nullptr;
        const void* build = nullptr;
        const void* terrain = nullptr;
        const void* extend = nullptr;
        uint64_t buildVersion = 0;
        uint64_t buildRecords = 0;
        uint64_t terrainVersion = 0;
        int64_t zoneVersion = 0;
        uint64_t zoneStates = 0;
        int64_t surfaceVersion = 0;
        uint64_t roadVersion = 0;
        uint32_t flags = 0;
        bool operator==(const BlockStamp&) const = default;
    };
    void TakeStamps(SceneWorld& scene, int4 area, std::vector<BlockStamp>& out) const;

    // Answers: 0 unknown, 1 fits, 2 does not.
    std::vector<uint8_t> _answers;
    std::vector<BlockStamp> _stamps, _scratch;
    std::vector<int2> _queue;
    std::vector<uint8_t> _visited;
    const void* _world = nullptr;
    const void* _operator = nullptr;
    const void* _proxy = nullptr;
    int2 _origin{0, 0};
    int32_t _side = 0;
    float2 _size{0, 0};
    SupportSurfaceType _support = SupportSurfaceType::Any;
    bool _sidewalk = true;
};

}  // namespace home
