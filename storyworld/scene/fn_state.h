#pragma once
// The state of one furniture node: the fids it shows and its own values.

#include <cstdint>

namespace storyworld {

// Built empty (-1: no value) for the task records; the scene starts its nodes at 0.
struct FnState {
    int64_t State = -1, Style = -1, Animation = 0, Obstacle = 0, Click = 0, Permission = 0;
};

}  // namespace storyworld
