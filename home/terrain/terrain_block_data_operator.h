#pragma once
// Configured terrain and build blocks of an area file into their sub-blocks.
// Terrain blocks bring their surface, roads and locked zones; a block whose
// terrain does not hold together is refused whole and left as it was.

#include "home/world/config_block_data_operator.h"

namespace home {

class TerrainBlockDataOperator final : public ConfigBlockDataOperator {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Terrain; }
    void SetupBlockData(ObjectBlock& block) override;
};

class BuildBlockDataOperator final : public ConfigBlockDataOperator {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Build; }
};

}  // namespace home
