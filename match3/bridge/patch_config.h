#pragma once
// One entry of the host's patch table (event drop tuning of a level).

#include <cstdint>

namespace Core {

struct patchConfig {
    int32_t patchLevel = 0;
    int32_t patchInitialRate = 0;
    int32_t patchDropRate = 0;
    int32_t tokenReach = 0;
};

}  // namespace Core
