#pragma once
// A walk along waypoints with quadratic Bezier corners: each curve starts and
// ends 0.5 units from its corner; the walker advances at constant speed
// measured in the building grid's axes and faces clockwise from world up.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/vector.h"

namespace storyworld {

class alignas(64) BezierPath {
public:
    struct ProcessNode {
        explicit ProcessNode(engine::Vector2 pos, bool isBezier = false) : pos(pos), isBezierStart(isBezier) {}
        engine::Vector2 pos;
        float distence = 0;
        float distenceToStart = 0;
        float oriDistenceToStart = 0;
        bool isBezierStart = false;
        // The heading toward the next node once a walk has entered this
        // segment (NaN before): a segment never changes.
        float headingToNext = std::numeric_limits<float>::quiet_NaN();
    };

    // At least two waypoints, none repeated next to each other.
    explicit BezierPath(const std::vector<engine::Vector2>& path);
    // Starts over on a new path exactly as a fresh walker would, in the lists
    // this one already holds: a character's next walk allocates nothing.
    void Reset(const std::vector<engine::Vector2>& path);

    float getStartDegree();
    void forward(float moveSpeed, float time);
    bool isEnd();
    bool IsStart() const { return isStart; }
    static float clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }

    // --- read or written by every step, together on one cache line ---
    std::vector<ProcessNode> listTargetNode;
    float currentDistence = 0;
    engine::Vector2 targetPoint;
    float targetDegrees = 0;
    float totaltime = 0;
    bool isStart = true;

private:
    // Walks move on: the segment found last is tried before a search, and
    // headingDegrees_ is its heading (segments do not change). None before
    // the first step.
    uint32_t lastSegment_ = UINT32_MAX;
    float headingDegrees_ = 0;
    // The last node's distance, read by every step without touching the node.
    float endDistance_ = 0;

public:
    static constexpr float kBezierLimitLength = 0.5f;
    static constexpr float kBezierStep = 9;
    float bezierLimitLength = kBezierLimitLength;
    float bezierStep = kBezierStep;
    std::vector<engine::Vector2> listOriginalPoint;
    std::vector<engine::Vector2> listTargetPoint;
    std::vector<engine::Vector2> listBezierPoint;
    std::vector<engine::Vector2> path1;
    std::vector<ProcessNode> listOriginalNode;
    std::vector<ProcessNode> listBexierNode;
    std::vector<ProcessNode> listOriTargetNode;

private:
    void Build(const std::vector<engine::Vector2>& path);
    void creatBezierPoint(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2);
    void FillDistances();
    float Heading(engine::Vector2 from, engine::Vector2 to) const;
    bool InSegment(size_t m) const;
};

}  // namespace storyworld
