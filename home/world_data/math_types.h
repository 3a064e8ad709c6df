#pragma once
// The small vectors of the home world: grid cells and boxes are 32-bit ints,
// positions single-precision floats. A box is (min x, min y, max x, max y).

#include <cstdint>
#include <string>

namespace home {

struct int2 {
    int32_t x = 0, y = 0;
    friend bool operator==(const int2&, const int2&) = default;
};

struct int4 {
    int32_t x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const int4&, const int4&) = default;
};

struct float2 {
    float x = 0, y = 0;
    friend bool operator==(const float2&, const float2&) = default;
};

struct float3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const float3&, const float3&) = default;
};

struct float4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const float4&, const float4&) = default;
};

// "(x, y)" and "(x, y, z, w)", as the logs and journal lines write them.
inline std::string ToString(int2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }
inline std::string ToString(int4 b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.z) + ", " +
           std::to_string(b.w) + ")";
}

}  // namespace home
