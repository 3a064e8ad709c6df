#pragma once
// Configured wall blocks of an area file into their sub-blocks, wallpapers
// included.

#include "home/world_data/config_block_data_operator.h"

namespace home {

class WallBlockDataOperator final : public ConfigBlockDataOperator {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Wall; }
    void SetupBlockData(ObjectBlock& block) override;
};

}  // namespace home
