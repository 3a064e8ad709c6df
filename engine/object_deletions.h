#pragma once
// How many engine objects were deleted so far: holders of many weak
// references to them skip their re-checks while it stands still.

#include <cstdint>

namespace engine {

uint64_t ObjectDeletedCount();

}  // namespace engine
