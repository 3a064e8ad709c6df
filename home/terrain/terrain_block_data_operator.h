#pragma once
// Configured terrain and build blocks of an area file into their sub-blocks.
// Terrain blocks bring their surface, roads and locked zones; a block whose
// terrain does not hold together is refused whole and left as it was.

#include <cstdint>
#include <string>

#include "home/world_data/config_block_data_operator.h"

namespace IsometricEngine {
struct TerrainBlockData;
}

namespace home {

class TerrainBlock;

class TerrainBlockDataOperator final : public ConfigBlockDataOperator {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Terrain; }
    void SetupBlockData(ObjectBlock& block) override;
    // The surface, roads and locked zones of one configured block; false,
    // logged with the block id and leaving the block as it was, when they do
    // not hold together.
    static bool SetupTerrain(TerrainBlock& block, const IsometricEngine::TerrainBlockData& data, uint64_t blockId);
};

class BuildBlockDataOperator final : public ConfigBlockDataOperator {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Build; }
};

}  // namespace home
