/*
 * Moves the terrain of one configured block from an area file into a TerrainBlock. SetupBlockData
 * finds the block's element by its local index, SetupTerrain checks it and copies its parts, and
 * only then does the block build its instance records. The check runs before anything is cleared,
 * so a refusal changes nothing in the block.
 */
#include "home/terrain/terrain_block_data_operator.h"

#include <string>

#include "engine/log_console.h"
#include "home/format/home_buffer.h"
#include "home/terrain/terrain_block.h"

namespace home {

namespace {
// Why the block's terrain cannot be used, or empty. Cell arrays shorter than the
// block would be read past their end.
std::string TerrainFault(const IsometricEngine::TerrainBlockData& t) {
    // A null or empty array passes, since it means the part is absent; only an array that is
    // present but too short is a fault. Two cell types for a whole block are refused, no types at
    // all are not.
    auto shortOf = [](const auto* v, int32_t need) {
        return v != nullptr && v->size() > 0 && static_cast<int32_t>(v->size()) < need;
    };
    if (const auto* cells = t.SurfaceData()) {
        if (shortOf(cells->Data(), PersistentTerrainExtendData::BlockCellCount))
            return "surface types shorter than the block";
        if (shortOf(cells->UvData(), PersistentTerrainExtendData::UVWordsPerBlock))
            return "surface UV words shorter than the block";
        if (shortOf(cells->ColorData(), PersistentTerrainExtendData::ColorWordsPerBlock))
            return "colour words shorter than the block";
    }
    return {};
}
}  // namespace

void TerrainBlockDataOperator::SetupBlockData(ObjectBlock& objectBlock) {
    auto* block = dynamic_cast<TerrainBlock*>(&objectBlock);
    if (block == nullptr || !_hasData || _areaData == nullptr) return;
    const auto nested = _areaData->TerrainBlock(_localIndex);
    if (!nested || nested->root == nullptr) return;
    // SetupBlock reads the extend data that SetupTerrain fills, so it runs second, and not at all
    // after a refusal.
    if (SetupTerrain(*block, *nested->root, _blockId)) block->SetupBlock(*this);
}

bool TerrainBlockDataOperator::SetupTerrain(TerrainBlock& block, const IsometricEngine::TerrainBlockData& t,
                                            uint64_t blockId) {
    if (const std::string fault = TerrainFault(t); !fault.empty()) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "configured terrain of block " + std::to_string(blockId) + " refused: " + fault);
        return false;
    }
    // Each part below is set only when the file has it, so parts left from an earlier setup must
    // be cleared first or they would remain beside the new ones.
    block.Clear();
    if (block.TerrainExtendData() != nullptr) block.TerrainExtendData()->Clear();
    if (const auto* cells = t.SurfaceData(); cells != nullptr && cells->Data() != nullptr && cells->Data()->size() > 0)
        block.SetupSurfaceData(t.SurfaceObjectId(), 0, CopyOrAbsent(cells->Data()), CopyOrAbsent(cells->UvData()),
                               CopyOrAbsent(cells->ColorData()));
    if (const auto* roads = t.RoadData(); roads != nullptr && roads->size() > 0) {
        TerrainRoadData::RoadMap ids;
        TerrainRoadData::RoadUVMap words;
        for (const auto* r : *roads) {
            if (r == nullptr) continue;
            // The cell is the part of the road id above its low 8 bits: 0x0721 >> 8 gives cell 7.
            const int32_t cell = r->RoadID() >> 8;  // a later road on the same cell replaces the earlier
            ids[cell] = r->RoadID();
            // A road without UV words still gets a null entry, so both maps hold the same cells.
            words[cell] = r->UvData() != nullptr
                              ? std::make_shared<const std::vector<uint64_t>>(CopyVector(r->UvData()))
                              : nullptr;
        }
        block.SetupRoadData(0, t.RoadObjectTypeID(), std::move(ids), std::move(words));
    }
    if (const auto* zones = t.ForbiddenZoneData(); zones != nullptr && zones->size() > 0) {
        std::vector<ForbiddenZone> list;
        for (const auto* z : *zones)
            if (z != nullptr) list.push_back({z->X(), z->Y(), z->State()});
        // If every entry was null the list is empty, and the block ignores the call.
        block.SetupForbiddenZoneData(0, list);
    }
    return true;
}

}  // namespace home
