#pragma once
// The sub-blocks of a home-world block.

#include <cstdint>

namespace home {

enum class ObjectBlockType : int32_t { Terrain = 0, Wall = 1, Build = 2 };

}  // namespace home
