#pragma once
// How often a between-moves actor of the stable-phase queue runs.

#include <cstdint>

namespace Core {

enum class StableHandlerRunType : int32_t { EveryTime = 1, OneTime = 2 };

}  // namespace Core
