// Terrain extend data of a full block (every cell typed, every UV and colour
// word, a road on every other cell, a few locked zones): encoding plus
// reading back, against the generated verifier plus a copy of the same
// vectors (the floor any checked reader pays).

#include <benchmark/benchmark.h>

#include <vector>

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/terrain/persistent_terrain_extend_data.h"

namespace {

using home::PersistentTerrainExtendData;

void FullBlock(PersistentTerrainExtendData& t) {
    std::vector<uint8_t> types(PersistentTerrainExtendData::BlockCellCount);
    for (size_t i = 0; i < types.size(); ++i) types[i] = static_cast<uint8_t>(i % 5);
    t.SurfaceData().SetupData(77, 3, types,
                              std::vector<uint64_t>(PersistentTerrainExtendData::UVWordsPerBlock, 293368548913390610ull),
                              std::vector<uint64_t>(PersistentTerrainExtendData::ColorWordsPerBlock, 42));
    home::TerrainRoadData::RoadMap ids;
    home::TerrainRoadData::RoadUVMap words;
    for (int32_t cell = 0; cell < 256; cell += 2) {
        ids[cell] = static_cast<uint16_t>(cell << 8 | 0x21);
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
    const std::vector<uint8_t> bytes = source.ToBytes();
    namespace IE = IsometricEngine;
    for (auto _ : state) {
        bool ok = home::VerifyHomeBuffer<IE::PersistentTerrainExtendData>(bytes);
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

}  // namespace

BENCHMARK_MAIN();
