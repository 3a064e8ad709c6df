#pragma once
// The build sub-block: placed buildings, nothing beyond the objects.

#include "home/world_data/object_block.h"

namespace home {

class BuildBlock : public ObjectBlock {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Build; }
};

}  // namespace home
