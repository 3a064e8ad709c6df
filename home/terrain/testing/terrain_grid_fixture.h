/*
 * Answers terrain queries from public maps that a test can fill or read directly. A logic cell
 * splits into a block id, which picks the entry in surfaces, and a packed index from 0 to 255
 * inside that block. UV and colour words can be replaced whole, or edited in place through a
 * pointer and then reported with a commit call. Interface reads of a block that was never added
 * give null, nullopt or the caller's default, and surface writes to it are dropped uncounted.
 * Roads need no block and are keyed by cell.
 */
#pragma once
// Test support: a terrain data proxy over 16 x 16 blocks from the origin,
// with roads kept in maps and, for the blocks added, surface types with
// their UV and colour words. Counts its writes.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/terrain/terrain_surface_builder.h"

namespace home::terrain_testing {

class GridProxy final : public ITerrainDataProxy {
public:
    struct SurfaceBlock {
        std::vector<uint8_t> types;
        std::optional<std::vector<uint64_t>> uv;
        std::optional<std::vector<uint64_t>> color;
        friend bool operator==(const SurfaceBlock&, const SurfaceBlock&) = default;
    };

    std::map<std::pair<int, int>, uint16_t> ids;
    std::map<std::pair<int, int>, std::vector<uint64_t>> uvs;
    // Keyed by LogicGridToBlockId. A std::map does not move its entries, so a pointer from Surface
    // or EditBlockUVData survives the adding of other blocks.
    std::map<uint64_t, SurfaceBlock> surfaces;
    // Goes up by one per accepted setter or commit call, not per changed value;
    // SetRoadObjectTypeID, AddSurfaceBlocks and edits through a pointer leave it alone.
    int writes = 0;
    int16_t objectType = 0;

    // n x n blocks of Grass with the default UV and colour words.
    void AddSurfaceBlocks(int n) {
        for (int bx = 0; bx < n; ++bx)
            for (int by = 0; by < n; ++by) {
                // The same formula as LogicGridToBlockId, so block (1, 2) is 102 and covers cells
                // x 16 to 31, y 32 to 47. Ids stay distinct only while by is below 100.
                SurfaceBlock& b = surfaces[static_cast<uint64_t>(bx * 100 + by)];
                std::optional<std::vector<uint8_t>> types;
                TerrainSurfaceBuilder::InitSurfaceData(types);
                b.types = *types;
                b.uv.emplace(TerrainSurfaceBuilder::UVArrayLength, TerrainSurfaceBuilder::UVArrayDefaultItem);
                TerrainSurfaceBuilder::InitSurfaceColor(b.color);
            }
    }
    SurfaceBlock* Surface(int2 g) {
        // Without this test a negative cell could land on another block's id: (16, -1) gives 1 *
        // 100 - 1 = 99, which is also block (0, 99).
        if (g.x < 0 || g.y < 0) return nullptr;
        auto it = surfaces.find(LogicGridToBlockId(g));
        return it == surfaces.end() ? nullptr : &it->second;
    }
    const SurfaceBlock* Surface(int2 g) const { return const_cast<GridProxy*>(this)->Surface(g); }
    uint64_t ColorWord(int2 g, int word) const {
        // A cell owns three consecutive words: cell (17, 2) is local (1, 2), packed 33, so its
        // word 1 is at 33 * 3 + 1 = 100. The block must exist and have colour words, since neither
        // is tested.
        return (*Surface(g)->color)[static_cast<size_t>(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)) * 3 + word)];
    }
    uint16_t UV(int2 g, TerrainSurfaceGridPos p) const {
        uint16_t id = 0;
        const int2 l = LogicGridToBlockLocationGrid(g);
        TerrainSurfaceBuilder::GetBlockUVID(&*Surface(g)->uv, l.x, l.y, p, id);
        return id;
    }

    int32_t BlockSize() const override { return 16; }
    // The shift rounds down, also below zero: x = -1 gives block -1, and the mask in
    // LogicGridToBlockLocationGrid gives 15, its last column.
    int2 LogicGridToLogicBlockPos(int2 g) const override { return {g.x >> 4, g.y >> 4}; }
    int2 LogicBlockPosToLogicGrid(int2 b) const override { return {b.x * 16, b.y * 16}; }
    int2 LogicGridToBlockLogicGrid(int2 g) const override { return LogicBlockPosToLogicGrid(LogicGridToLogicBlockPos(g)); }
    uint64_t LogicGridToBlockId(int2 g) const override { return static_cast<uint64_t>((g.x >> 4) * 100 + (g.y >> 4)); }
    int2 LogicGridToBlockLocationGrid(int2 g) const override { return {g.x & 15, g.y & 15}; }
    // Row by row with x running fastest: (3, 2) packs to 35, and UnpackBlockLocationGrid turns 35
    // back into (3, 2).
    int32_t PackBlockLocationGrid(int2 l) const override { return l.y * 16 + l.x; }
    void UnpackBlockLocationGrid(int32_t i, int2& l) const override { l = {i % 16, i / 16}; }
    int2 LogicGridToLogicPos(int2 g) const override { return g; }
    int2 LogicPosToLogicGrid(float2 p) const override { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
    float2 LogicPosToWorldPos(float2 p) const override { return p; }
    float2 LogicGridToWorldPos(int2 g) const override { return {float(g.x), float(g.y)}; }
    float2 WorldPosToLogicPos(float2 p) const override { return p; }
    float2 WorldPosToLogicGrid(float2 p) const override { return p; }
    float2 ScreenPosToLogicPos(float3) const override { return {}; }
    float3 LogicPosToScreenPos(float2) const override { return {}; }
    uint8_t GetSurfaceType(int32_t x, int32_t y, uint8_t d) const override {
        const SurfaceBlock* b = Surface({x, y});
        return b == nullptr ? d : b->types[static_cast<size_t>(PackBlockLocationGrid(LogicGridToBlockLocationGrid({x, y})))];
    }
    void SetSurfaceType(int2 g, uint8_t t) override {
        if (SurfaceBlock* b = Surface(g)) {
            ++writes;
            b->types[static_cast<size_t>(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)))] = t;
        }
    }
    std::optional<std::vector<uint64_t>> GetBlockUVData(uint64_t id) const override {
        auto it = surfaces.find(id);
        return it == surfaces.end() ? std::nullopt : it->second.uv;
    }
    void UpdateBlockUVData(uint64_t id, std::vector<uint64_t> w) override {
        auto it = surfaces.find(id);
        if (it == surfaces.end()) return;
        ++writes;
        it->second.uv = std::move(w);
    }
    std::optional<std::vector<uint64_t>> GetSurfaceColorData(uint64_t id) const override {
        auto it = surfaces.find(id);
        return it == surfaces.end() ? std::nullopt : it->second.color;
    }
    void SetSurfaceColorData(uint64_t id, std::vector<uint64_t> w) override {
        auto it = surfaces.find(id);
        if (it == surfaces.end()) return;
        ++writes;
        it->second.color = std::move(w);
    }
    const std::vector<uint64_t>* PeekBlockUVData(uint64_t id) const override {
        return const_cast<GridProxy*>(this)->EditBlockUVData(id);
    }
    const std::vector<uint64_t>* PeekSurfaceColorData(uint64_t id) const override {
        return const_cast<GridProxy*>(this)->EditSurfaceColorData(id);
    }
    // Null both for an unknown block and for one without UV words. Changes made through the
    // pointer count as a write only once CommitBlockUVData is called.
    std::vector<uint64_t>* EditBlockUVData(uint64_t id) override {
        auto it = surfaces.find(id);
        return it == surfaces.end() || !it->second.uv ? nullptr : &*it->second.uv;
    }
    void CommitBlockUVData(uint64_t id) override {
        if (surfaces.count(id) != 0) ++writes;
    }
    std::vector<uint64_t>* EditSurfaceColorData(uint64_t id) override {
        auto it = surfaces.find(id);
        return it == surfaces.end() || !it->second.color ? nullptr : &*it->second.color;
    }
    void CommitSurfaceColorData(uint64_t id) override {
        if (surfaces.count(id) != 0) ++writes;
    }
    uint16_t GetRoadID(int2 g) const override {
        auto it = ids.find({g.x, g.y});
        return it == ids.end() ? 0 : it->second;
    }
    uint16_t GetRoadID(int2 g, int32_t m) const override { return GetRoadID(TerrainRuntimeDataProxy::RoadAnchor(g, m)); }
    void SetRoadID(int2 g, uint16_t id) override {
        ++writes;
        // Zero means no road, so the entry is erased rather than stored, and GetRoadID then reads
        // the missing key as 0.
        if (id == 0) ids.erase({g.x, g.y});
        else ids[{g.x, g.y}] = id;
    }
    // Goes through the single-cell setter at the anchor, so one call counts as one write whatever
    // m is.
    void SetRoadID(int2 g, uint16_t id, int32_t m) override { SetRoadID(TerrainRuntimeDataProxy::RoadAnchor(g, m), id); }
    int16_t GetRoadObjectTypeID(int2) const override { return objectType; }
    void SetRoadObjectTypeID(int2, int16_t t) override { objectType = t; }
    std::vector<uint64_t> GetRoadUV(int2 g) const override {
        auto it = uvs.find({g.x, g.y});
        return it == uvs.end() ? std::vector<uint64_t>() : it->second;
    }
    void SetRoadUV(int2 g, std::vector<uint64_t> w) override {
        ++writes;
        if (w.empty()) uvs.erase({g.x, g.y});
        else uvs[{g.x, g.y}] = std::move(w);
    }
    int32_t GetRoadMainType(int2) const override { return -1; }
    int32_t GetRoadSubType(int2) const override { return 0; }
};

}  // namespace home::terrain_testing
