#pragma once
// The cover component on a character's tap collider: which character it is.

#include <cstdint>
#include <memory>

#include "engine/component.h"

namespace storyworld {

class HomeNPCCover : public engine::Component {
public:
    int32_t NpcID = -1;
    std::unique_ptr<engine::Component> CloneComponent() const override {
        auto c = std::make_unique<HomeNPCCover>();
        c->NpcID = NpcID;
        return c;
    }
};

}  // namespace storyworld
