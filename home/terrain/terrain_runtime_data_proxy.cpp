#include "home/terrain/terrain_runtime_data_proxy.h"

#include <string>

#include "engine/log_console.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/world/home_world_registry.h"
#include "home/world/world_data.h"

namespace home {

namespace {
std::string Text(int2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string SurfaceName(uint8_t t) {
    switch (t) {
        case 0: return "Water";
        case 1: return "Ground";
        case 2: return "Earth";
        case 3: return "Grass";
        case 4: return "Snow";
        case 5: return "Max";
        case 255: return "None";
        default: return std::to_string(t);
    }
}

int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

int32_t TerrainRuntimeDataProxy::BlockSize() const { return _worldData.Setting().BlockSize(); }

int2 TerrainRuntimeDataProxy::LogicGridToLogicBlockPos(int2 g) const {
    const int32_t s = BlockSize();
    return {FloorDiv(g.x, s), FloorDiv(g.y, s)};
}

int2 TerrainRuntimeDataProxy::LogicBlockPosToLogicGrid(int2 b) const { return {b.x * BlockSize(), b.y * BlockSize()}; }

int2 TerrainRuntimeDataProxy::LogicGridToBlockLogicGrid(int2 g) const {
    return LogicBlockPosToLogicGrid(LogicGridToLogicBlockPos(g));
}

uint64_t TerrainRuntimeDataProxy::LogicGridToBlockId(int2 g) const {
    return _worldData.Setting().LogicBlockPosToBlockId(LogicGridToLogicBlockPos(g));
}

int2 TerrainRuntimeDataProxy::LogicGridToBlockLocationGrid(int2 g) const {
    const int2 origin = LogicGridToBlockLogicGrid(g);
    return {g.x - origin.x, g.y - origin.y};
}

int32_t TerrainRuntimeDataProxy::PackBlockLocationGrid(int2 l) const { return l.y * BlockSize() + l.x; }

void TerrainRuntimeDataProxy::UnpackBlockLocationGrid(int32_t i, int2& l) const {
    l = {i % BlockSize(), i / BlockSize()};
}

int2 TerrainRuntimeDataProxy::LogicGridToLogicPos(int2 g) const { return _worldData.Setting().LogicGridToLogicPos(g); }
int2 TerrainRuntimeDataProxy::LogicPosToLogicGrid(float2 p) const { return _worldData.Setting().LogicPosToLogicGrid(p); }
float2 TerrainRuntimeDataProxy::LogicPosToWorldPos(float2 p) const { return _worldData.Setting().LogicPosToWorldPos(p); }
float2 TerrainRuntimeDataProxy::LogicGridToWorldPos(int2 g) const {
    return _worldData.Setting().LogicGridToWorldPos(float2{static_cast<float>(g.x), static_cast<float>(g.y)});
}
float2 TerrainRuntimeDataProxy::WorldPosToLogicPos(float2 p) const { return _worldData.Setting().WorldPosToLogicPos(p); }
float2 TerrainRuntimeDataProxy::WorldPosToLogicGrid(float2 p) const {
    const int2 g = _worldData.Setting().WorldPosToLogicGrid(p);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

TerrainBlock* TerrainRuntimeDataProxy::Block(uint64_t blockId) const {
    BlockData* data = _worldData.GetActivatedBlockData(blockId);
    return data != nullptr ? dynamic_cast<TerrainBlock*>(data->GetBlock(ObjectBlockType::Terrain)) : nullptr;
}

PersistentTerrainExtendData* TerrainRuntimeDataProxy::Extend(uint64_t blockId, bool create) const {
    TerrainBlock* block = Block(blockId);
    if (block == nullptr) return nullptr;
    if (block->TerrainExtendData() == nullptr && create) block->CreateTerrainExtendData();
    return block->TerrainExtendData();
}

void TerrainRuntimeDataProxy::Mark(uint64_t blockId, const std::string& journal) {
    _worldData.AddChangeBlockId(blockId);
    if (!journal.empty()) IsoWorldRecorder::Log(journal);
}

uint8_t TerrainRuntimeDataProxy::GetSurfaceType(int32_t x, int32_t y, uint8_t defaultSurfaceType) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId({x, y}), false);
    if (e == nullptr) return defaultSurfaceType;
    return e->SurfaceData().GetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid({x, y})));
}

void TerrainRuntimeDataProxy::SetSurfaceType(int2 g, uint8_t surfaceType) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    e->SurfaceData().SetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)), surfaceType);
    Mark(id, "SetSurfaceType logicGrid:" + Text(g) + " surfaceType:" + SurfaceName(surfaceType) +
                 " _changeBlockId:" + std::to_string(id));
}

std::optional<std::vector<uint64_t>> TerrainRuntimeDataProxy::GetBlockUVData(uint64_t blockID) const {
    const PersistentTerrainExtendData* e = Extend(blockID, false);
    if (e == nullptr) return std::nullopt;
    return e->SurfaceData().GetUVData();
}

void TerrainRuntimeDataProxy::UpdateBlockUVData(uint64_t blockID, std::vector<uint64_t> words) {
    PersistentTerrainExtendData* e = Extend(blockID, true);
    if (e == nullptr) return;
    e->SurfaceData().SetUVData(std::move(words));
    Mark(blockID, "UpdateBlockUVData _changeBlockId:" + std::to_string(blockID));
}

std::optional<std::vector<uint64_t>> TerrainRuntimeDataProxy::GetSurfaceColorData(uint64_t blockID) const {
    const PersistentTerrainExtendData* e = Extend(blockID, false);
    if (e == nullptr) return std::nullopt;
    return e->SurfaceData().GetColorData();
}

void TerrainRuntimeDataProxy::SetSurfaceColorData(uint64_t blockID, std::vector<uint64_t> words) {
    PersistentTerrainExtendData* e = Extend(blockID, true);
    if (e == nullptr) return;
    e->SurfaceData().SetColorData(std::move(words));
    Mark(blockID, "SetSurfaceColorData _changeBlockId:" + std::to_string(blockID));
}

int2 TerrainRuntimeDataProxy::RoadAnchor(int2 g, int32_t roadMainType) {
    const int32_t s = TerrainRoadBuilder::RoadSizeOf(roadMainType);
    return {g.x / s * s, g.y / s * s};
}

uint16_t TerrainRuntimeDataProxy::GetRoadID(int2 g) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
    return e == nullptr ? 0 : e->RoadData().GetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)));
}

uint16_t TerrainRuntimeDataProxy::GetRoadID(int2 g, int32_t roadMainType) const {
    return GetRoadID(RoadAnchor(g, roadMainType));
}

void TerrainRuntimeDataProxy::SetRoadID(int2 g, uint16_t roadID) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    e->RoadData().SetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)), roadID);
    Mark(id, "SetRoadID logicGrid:" + Text(g) + " roadID:" + std::to_string(roadID) +
                 "  _changeBlockId:" + std::to_string(id));
}

void TerrainRuntimeDataProxy::SetRoadID(int2 g, uint16_t roadID, int32_t roadMainType) {
    SetRoadID(RoadAnchor(g, roadMainType), roadID);
}

int16_t TerrainRuntimeDataProxy::GetRoadObjectTypeID(int2 g) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
    return e == nullptr ? 0 : e->RoadObjectTypeID();
}

void TerrainRuntimeDataProxy::SetRoadObjectTypeID(int2 g, int16_t objectTypeID) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    e->RoadObjectTypeID(objectTypeID);
    Mark(id, {});
}

std::vector<uint64_t> TerrainRuntimeDataProxy::GetRoadUV(int2 g) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
    return e == nullptr ? std::vector<uint64_t>()
                        : e->RoadData().GetUVData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)));
}

void TerrainRuntimeDataProxy::SetRoadUV(int2 g, std::vector<uint64_t> roadUV) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    // An empty word list is an erased cell.
    e->RoadData().SetUVData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)),
                            roadUV.empty() ? nullptr
                                           : std::make_shared<const std::vector<uint64_t>>(std::move(roadUV)));
    Mark(id, "SetRoadUV logicGrid:" + Text(g) + " _changeBlockId:" + std::to_string(id));
}

int32_t TerrainRuntimeDataProxy::GetRoadMainType(int2 g) const {
    TerrainBlock* block = Block(LogicGridToBlockId(g));
    if (block == nullptr) return 0;
    if (block->TerrainExtendData() == nullptr) return -1;
    const TerrainRoadData& r = block->TerrainExtendData()->RoadData();
    const auto map = r.CloneData();
    if (!map || map->empty() || map->begin()->second == 0) return -1;
    return (map->begin()->second >> 5) & 7;
}

int32_t TerrainRuntimeDataProxy::GetRoadSubType(int2 g) const {
    return GetRoadID(g, GetRoadMainType(g)) & 31;
}

// Slots 14 and 15: through the main home world's renderer.
float2 TerrainRuntimeDataProxy::ScreenPosToLogicPos(float3 screenPos) const {
    if (const IHomeWorldView* v = HomeWorldRegistry::Main()) return v->ScreenToLogicPos(screenPos);
    engine::LogConsole::Write(engine::LogType::Error, "ScreenPosToLogicPos: the main home world is not shown");
    return {};
}

float3 TerrainRuntimeDataProxy::LogicPosToScreenPos(float2 logicPos) const {
    const IHomeWorldView* v = HomeWorldRegistry::Main();
    return v != nullptr ? v->LogicPosToScreen(logicPos) : float3{};
}

}  // namespace home
