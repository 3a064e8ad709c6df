// Terrain extend data of a full block (every cell typed, every UV and colour
// word, a road on every other cell, a few locked zones): encoding plus
// reading back, against the generated verifier plus a copy of the same
// vectors (the floor any checked reader pays). And painting every cell of a
// block through the surface builder and the terrain proxy, against writing
// the same nine-part colour fields and type bytes straight into arrays.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/terrain/terrain_surface_builder.h"
#include "home/world_data/world_setting.h"

namespace {

using home::PersistentTerrainExtendData;

// Fills t with the same fixed content on each call, so the encode-and-read benchmark and its floor
// work on identical payloads. The three parts (surface, roads, locked zones) are set up
// independently of one another.
void FullBlock(PersistentTerrainExtendData& t) {
    std::vector<uint8_t> types(PersistentTerrainExtendData::BlockCellCount);
    for (size_t i = 0; i < types.size(); ++i) types[i] = static_cast<uint8_t>(i % 5);
    t.SurfaceData().SetupData(77, 3, types,
                              std::vector<uint64_t>(PersistentTerrainExtendData::UVWordsPerBlock, 293368548913390610ull),
                              std::vector<uint64_t>(PersistentTerrainExtendData::ColorWordsPerBlock, 42));
    home::TerrainRoadData::RoadMap ids;
    home::TerrainRoadData::RoadUVMap words;
    for (int32_t cell = 0; cell < 256; cell += 2) {
        // The shift binds tighter than the or, so cell 2 gives 0x0221. The last cell, 254, gives
        // 0xFE21, which still fits 16 bits: the cast drops nothing and the 128 ids stay distinct.
        ids[cell] = static_cast<uint16_t>(cell << 8 | 0x21);
        // Multiplying by 1ull widens the cell first, since a signed variable inside the braces
        // would be a narrowing error. Each road gets a vector of its own; cell 6 holds {6, 2}.
        words[cell] = std::make_shared<const std::vector<uint64_t>>(std::vector<uint64_t>{1ull * cell, 2});
    }
    t.RoadData().SetupData(4, ids, words);
    const home::ForbiddenZone zones[] = {{0, 0, 1}, {4, 0, 2}, {8, 0, 5}, {12, 0, 1}};
    t.ForbiddenZoneData().SetupDataNoInit(2, zones);
}

void BM_TerrainToBytesAndConvert(benchmark::State& state) {
    PersistentTerrainExtendData source;
    FullBlock(source);
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = source.ToBytes();
        // A new target each pass, so no pass reads into storage an earlier one has already filled.
        // Its construction and destruction are therefore part of the measured time.
        PersistentTerrainExtendData back;
        bool ok = back.Convert(bytes, engine::Allocator::Temp);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(back.RoadData().GetDataLength());
    }
}
BENCHMARK(BM_TerrainToBytesAndConvert);

void BM_TerrainVerifyAndCopy(benchmark::State& state) {
    PersistentTerrainExtendData source;
    FullBlock(source);
    // Encoded once, before the loop: this floor covers verifying and copying, not the encoding
    // that the benchmark above pays on every pass.
    const std::vector<uint8_t> bytes = source.ToBytes();
    namespace IE = IsometricEngine;
    for (auto _ : state) {
        bool ok = home::VerifyHomeBuffer<IE::PersistentTerrainExtendData>(bytes);
        // GetRoot only reinterprets the bytes and checks nothing, so the verifier call above
        // accounts for all the checking timed here. The accessors below give null for an absent
        // field, so the copies rely on FullBlock having filled the surface and the roads.
        const auto* root = flatbuffers::GetRoot<IE::PersistentTerrainExtendData>(bytes.data());
        const auto* cells = root->SurfaceData()->SurfaceData();
        std::vector<uint8_t> types(cells->Data()->begin(), cells->Data()->end());
        std::vector<uint64_t> uv(cells->UvData()->begin(), cells->UvData()->end());
        std::vector<uint64_t> color(cells->ColorData()->begin(), cells->ColorData()->end());
        std::vector<std::vector<uint64_t>> roads;
        for (const auto* r : *root->RoadData()->RoadData()) roads.emplace_back(r->UvData()->begin(), r->UvData()->end());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(types.data());
        benchmark::DoNotOptimize(uv.data());
        benchmark::DoNotOptimize(color.data());
        benchmark::DoNotOptimize(roads.data());
    }
}
BENCHMARK(BM_TerrainVerifyAndCopy);

using home::TerrainSurfaceBuilder;
using G = home::TerrainSurfaceGridPos;

// One blank block of a one-block world, seen through the terrain proxy.
struct PaintWorld {
    PaintWorld() {
        home::WorldSettingData d;
        d.gridSize = 1;
        // Sixteen cells a side make the 256 cells that the painting loops cover.
        d.gridCountSize = 16;
        d.blockCountSize = 1;
        d.areaCountSize = {1, 1};
        setting.Init(d);
        blockId = setting.LogicBlockPosToBlockId({0, 0});
        std::optional<std::vector<uint8_t>> types;
        std::optional<std::vector<uint64_t>> color;
        TerrainSurfaceBuilder::InitSurfaceData(types);
        TerrainSurfaceBuilder::InitSurfaceColor(color);
        block.SetupSurfaceData(1, 0, std::move(types), std::nullopt, std::move(color));
        builder.Init(&proxy);
    }
    // The type painted on cell i in round r: every round changes every cell.
    static uint8_t TypeOf(int32_t i, int64_t round) { return static_cast<uint8_t>((i * 7 + i / 16 + round) % 5); }

    home::WorldSetting setting;
    uint64_t blockId = 0;
    home::TerrainBlock block;
    // The lambda captures this and reads blockId when called, so the constructor body can still
    // set the id after the proxy is built. It also ties the proxy to this object's address: a
    // copied or moved PaintWorld would go on looking up the old one's block.
    home::TerrainRuntimeDataProxy proxy{setting, [this](uint64_t id) { return id == blockId ? &block : nullptr; },
                                        nullptr};
    TerrainSurfaceBuilder builder;
};

void BM_SurfaceSetSurfaceTypeFullBlock(benchmark::State& state) {
    PaintWorld w;
    int64_t round = 0;
    for (auto _ : state) {
        // Cells run row by row, so i = 35 is (3, 2). In round 0 cell 17 gets type 0, its right
        // neighbour 18 type 2 and cell 33 below it type 3: cells sharing a side always differ,
        // which gives the builder a border on every side.
        for (int32_t i = 0; i < 256; ++i) w.builder.SetSurfaceType({i % 16, i / 16}, PaintWorld::TypeOf(i, round));
        ++round;
        benchmark::DoNotOptimize(w.block.TerrainExtendData()->SurfaceData().GetColorData(0));
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_SurfaceSetSurfaceTypeFullBlock);

// The same cells' type bytes and nine colour fields (the weights the
// builder worked out, taken once) written straight into plain arrays.
void BM_SurfaceWordsStraightIntoArrays(benchmark::State& state) {
    struct Fields {
        std::array<std::array<int32_t, 5>, 9> weights;
        std::array<bool, 9> water;
    };
    // One set of fields for each of five rounds, because TypeOf repeats after five.
    std::vector<Fields> rounds[5];
    for (int64_t r = 0; r < 5; ++r) {
        // A blank world for each round, so the fields read back come from that round's painting
        // alone. All this painting and unpacking happens before the timed loop.
        PaintWorld w;
        for (int32_t i = 0; i < 256; ++i) w.builder.SetSurfaceType({i % 16, i / 16}, PaintWorld::TypeOf(i, r));
        const auto& color = *w.block.TerrainExtendData()->SurfaceData().GetColorData();
        for (int32_t i = 0; i < 256; ++i) {
            Fields f;
            for (int32_t p = 0; p < 9; ++p) {
                const auto part = static_cast<G>(p);
                // Each cell has three words. Word 0 holds parts 0, 2 and 1 from bits 0, 24 and 48;
                // word 1 holds parts 6, 8 and 3 at the same shifts; word 2 holds parts 5, 7 and 4
                // from bits 0, 16 and 32.
                const int32_t word = p == 4 ? 2 : (p == 0 || p == 1 || p == 2 ? 0 : (p == 3 || p == 6 || p == 8 ? 1 : 2));
                const int32_t shift[9] = {0, 48, 24, 48, 32, 0, 0, 16, 24};
                // Part 4 takes 3 bits, the odd parts 16 and the other even parts 24, so words 0
                // and 1 are exactly full. For cell 2, part 7 is word 8 shifted right by 16 and cut
                // to 16 bits.
                const uint64_t mask = p == 4 ? 7 : (p == 1 || p == 3 || p == 5 || p == 7 ? 0xFFFF : 0xFFFFFF);
                f.weights[static_cast<size_t>(p)] = TerrainSurfaceBuilder::UnpackSurfaceColorWeight(
                    part, (color[static_cast<size_t>(i * 3 + word)] >> shift[p]) & mask);
                // The nine water flags follow part 4 in the third word, one bit each from 35 to
                // 43.
                f.water[static_cast<size_t>(p)] = (color[static_cast<size_t>(i * 3 + 2)] >> (35 + p)) & 1;
            }
            rounds[r].push_back(f);
        }
    }
    std::vector<uint8_t> types(256);
    std::vector<uint64_t> color(768);
    int64_t round = 0;
    for (auto _ : state) {
        // Round 7 uses rounds[2], whose fields were painted with the very types TypeOf gives for
        // round 7, so type bytes and colours match.
        const std::vector<Fields>& fields = rounds[round % 5];
        for (int32_t i = 0; i < 256; ++i) {
            types[static_cast<size_t>(i)] = PaintWorld::TypeOf(i, round);
            const Fields& f = fields[static_cast<size_t>(i)];
            for (int32_t p = 0; p < 9; ++p)
                TerrainSurfaceBuilder::SetSurfaceColorWeight(color, i, static_cast<G>(p), f.weights[static_cast<size_t>(p)],
                                                             f.water[static_cast<size_t>(p)]);
        }
        ++round;
        benchmark::DoNotOptimize(types.data());
        benchmark::DoNotOptimize(color.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_SurfaceWordsStraightIntoArrays);

}  // namespace

BENCHMARK_MAIN();
