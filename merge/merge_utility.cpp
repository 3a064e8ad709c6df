/*
 * Supplies random numbers from the engine or from a seeded generator behind one interface, and
 * builds on it a weighted draw and a curved path. The path functions work in layers: getBazierPath
 * picks a random control point, GetSecondBezierPath walks the curve and getSecondBezierPos
 * computes one point.
 */
#include "merge/merge_utility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/random.h"

namespace merge {
namespace {

class Engine final : public IMergeRandom {
public:
    int32_t Range(int32_t min, int32_t max) override { return engine::Random::Range(min, max); }
    float Range(float min, float max) override { return engine::Random::Range(min, max); }
};

class Seeded final : public IMergeRandom {
public:
    explicit Seeded(uint32_t seed) : gen_(seed) {}
    int32_t Range(int32_t min, int32_t max) override {
        if (max <= min) return min;
        // The standard distribution includes both ends, hence max - 1. The check above keeps the
        // range from being empty.
        return std::uniform_int_distribution<int32_t>(min, max - 1)(gen_);
    }
    float Range(float min, float max) override {
        if (max <= min) return min;
        // Takes 24 random bits, which a float holds exactly; 0 gives min and 0xFFFFFF gives max,
        // so both ends can occur.
        return min + (max - min) * static_cast<float>(gen_() & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }

private:
    std::mt19937 gen_;
};

}  // namespace

IMergeRandom& EngineRandom() {
    static Engine e;
    return e;
}

std::unique_ptr<IMergeRandom> SeededRandom(uint32_t seed) { return std::make_unique<Seeded>(seed); }

int32_t MergeUtility::RandomByWeight(const std::vector<std::pair<int32_t, int32_t>>& weights, IMergeRandom& random) {
    if (weights.empty()) return 0;
    int64_t total = 0;
    for (const auto& [kind, w] : weights) total += w;
    // The sum is kept in 64 bits and capped, because Range takes 32-bit bounds.
    int64_t r = total > 0 ? random.Range(0, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX))) : 0;
    for (const auto& [kind, w] : weights) {
        // With weights 30 and 70, a draw of 45 drops to 15 and then to -55, so the second kind is
        // returned. If all weights are 0, nothing goes below 0 and the first kind is used.
        r -= w;
        if (r < 0) return kind;
    }
    return weights.front().first;
}

engine::Vector3 MergeUtility::getSecondBezierPos(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t) {
    float u = 1.0f - t;
    return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y,
            u * u * p0.z + 2 * u * t * p1.z + t * t * p2.z};
}

void MergeUtility::GetSecondBezierPath(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                       engine::Vector3 endPoint, int segNum, std::vector<engine::Vector3>& path) {
    for (int i = 1; i <= segNum; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segNum);
        // The start point is left to the caller. The last point is copied, so rounding cannot make
        // the path miss its end.
        path.push_back(i == segNum ? endPoint : getSecondBezierPos(startPoint, controlPoint, endPoint, t));
    }
}

std::vector<engine::Vector3> MergeUtility::getBazierPath(engine::Vector3 startPos, engine::Vector3 endPos,
                                                         bool isInverse, IMergeRandom& random) {
    std::vector<engine::Vector3> path;
    path.reserve(41);
    path.push_back(startPos);
    float dx = endPos.x - startPos.x, dy = endPos.y - startPos.y, dz = endPos.z - startPos.z;
    float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    engine::Vector3 mid{(startPos.x + endPos.x) / 2, (startPos.y + endPos.y) / 2, (startPos.z + endPos.z) / 2};
    // A path 30 long bends by 3 to 10 on each axis. The x draw comes before the y draw; swapping
    // them would change the paths a given seed produces.
    float rx = random.Range(d / 10, d / 3);
    float ry = random.Range(d / 10, d / 3);
    engine::Vector3 control{mid.x + rx, mid.y + ry, mid.z};
    if (isInverse) control = {-control.x, -control.y, -control.z};
    GetSecondBezierPath(startPos, control, endPos, 40, path);
    return path;
}

}  // namespace merge
