#pragma once
// An object package: object ids with one grid point each and the bounds of
// the whole group. A package without its bounds is refused.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "home/world_data/math_types.h"

namespace home {

struct ObjectPackage {
    std::vector<uint64_t> ObjectId;
    std::vector<int2> ObjectPoint;
    int4 Aabb;

    static std::optional<ObjectPackage> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace home
