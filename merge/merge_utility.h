#pragma once
// The board's random draws and curved flight paths.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/vector.h"

namespace merge {

// The board's random numbers; the game draws from the engine's generator,
// tests and the headless program from a seeded one.
class IMergeRandom {
public:
    virtual ~IMergeRandom() = default;
    // min inclusive, max exclusive; min when max <= min.
    virtual int32_t Range(int32_t min, int32_t max) = 0;
    // both inclusive.
    virtual float Range(float min, float max) = 0;
};

IMergeRandom& EngineRandom();
// A seeded generator (std::mt19937).
std::unique_ptr<IMergeRandom> SeededRandom(uint32_t seed);

struct MergeUtility {
    // The kind drawn by weight; 0 for no entries; the first kind when no draw lands.
    static int32_t RandomByWeight(const std::vector<std::pair<int32_t, int32_t>>& weights, IMergeRandom& random);
    static std::vector<engine::Vector3> getBazierPath(engine::Vector3 startPos, engine::Vector3 endPos, bool isInverse,
                                                      IMergeRandom& random);
    static void GetSecondBezierPath(engine::Vector3 startPoint, engine::Vector3 controlPoint, engine::Vector3 endPoint,
                                    int segNum, std::vector<engine::Vector3>& path);
    static engine::Vector3 getSecondBezierPos(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t);
};

}  // namespace merge
