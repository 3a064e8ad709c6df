#pragma once
// The cover component on a character's tap collider: which character it is.

#include <cstdint>

#include "engine/component.h"

namespace storyworld {

class HomeNPCCover : public engine::Component {
public:
    int32_t NpcID = -1;
};

}  // namespace storyworld
