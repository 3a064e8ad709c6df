#pragma once
// A walk along waypoints with quadratic Bezier corners: each curve starts and
// ends 0.5 units from its corner; the walker advances at constant speed
// measured in the building grid's axes and faces clockwise from world up.

#include <vector>

#include "engine/vector.h"

namespace storyworld {

class BezierPath {
public:
    struct ProcessNode {
        explicit ProcessNode(engine::Vector2 pos, bool isBezier = false) : pos(pos), isBezierStart(isBezier) {}
        engine::Vector2 pos;
        float distence = 0;
        float distenceToStart = 0;
        float oriDistenceToStart = 0;
        bool isBezierStart = false;
    };

    // At least two waypoints, none repeated next to each other.
    explicit BezierPath(const std::vector<engine::Vector2>& path);

    float getStartDegree();
    void forward(float moveSpeed, float time);
    bool isEnd();
    bool IsStart() const { return isStart; }
    static float clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }

    float bezierLimitLength = 0.5f;
    float bezierStep = 9;
    float currentDistence = 0;
    engine::Vector2 targetPoint;
    float targetDegrees = 0;
    std::vector<engine::Vector2> listOriginalPoint;
    std::vector<engine::Vector2> listTargetPoint;
    std::vector<engine::Vector2> listBezierPoint;
    std::vector<engine::Vector2> path1;
    std::vector<ProcessNode> listOriginalNode;
    std::vector<ProcessNode> listBexierNode;
    std::vector<ProcessNode> listTargetNode;
    std::vector<ProcessNode> listOriTargetNode;
    bool isStart = true;
    float totaltime = 0;

private:
    void creatBezierPoint(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2);
    void FillDistances();
    float Heading(engine::Vector2 from, engine::Vector2 to) const;
    float SegmentHeading(size_t m);
    bool InSegment(size_t m) const;
    // Walks move on: the segment found last is tried before a search.
    size_t lastSegment_ = 0;
    // The heading of the last segment asked for (segments do not change).
    size_t headingSegment_ = static_cast<size_t>(-1);
    float headingDegrees_ = 0;
};

}  // namespace storyworld
