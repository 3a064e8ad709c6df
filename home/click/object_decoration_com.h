#pragma once
// The decoration slots of an object template: slot positions and the
// decoration object ids a placed object picks by index (index 0: none).

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace home {

class ObjectDecorationCom : public engine::Component {
public:
    std::vector<engine::Vector3> slots;
    std::vector<uint64_t> allDecorations{0};
};

}  // namespace home
