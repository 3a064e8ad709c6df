#pragma once
// What a furniture patch or query names: a node's own values, the cover, or
// the area's state and ability; and whether a node takes writes.

#include <cstdint>

namespace storyworld {

enum class FnPropertyType : int32_t {
    State = 1,
    Style = 2,
    Cover = 3,
    Obstacle = 4,
    Click = 5,
    AreaState = 6,
    AreaAbility = 7,
    Animation = 8,
    Max = 9,
    None = 10
};

enum class FnPermission : int64_t { Unlock = 0, Lock = 1 };

}  // namespace storyworld
