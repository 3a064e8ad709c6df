/*
 * Computes points on curves between board positions and samples them into paths. The list builders
 * step t evenly and call the matching point formula; the one taking a duration first turns it into
 * a frame count. getMidPos supplies a control point for an arc between two positions.
 */
#include "runtime/motion/bezier_tool.h"

#include <stdexcept>

namespace Core {

using engine::Vector3;

Vector3 BezierTool::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    float u = 1 - t;
    float tt = t * t;
    float uu = u * u;
    Vector3 p = uu * p0;
    p += 2 * u * t * p1;
    p += tt * p2;
    return p;
}

// The weights do not add up to 1 between the ends: at t = 0.5 they are 0.25, 0.375, 0.375 and
// 0.25, together 1.25. At t = 0 and t = 1 the curve still meets p0 and p3.
Vector3 BezierTool::CalculateQuarticBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    float u = 1 - t;
    float tt = t * t;
    float uu = u * u;
    Vector3 p = uu * p0;
    p += 3 * uu * t * p1;
    p += 3 * u * tt * p2;
    p += tt * p3;
    return p;
}

// Note the order of arguments: the end comes before the two middle points. With unclamped
// interpolation a t outside 0 to 1 runs on past the ends.
Vector3 BezierTool::threeLevelCalculateCubicBezierPoint(float t, Vector3 start, Vector3 end, Vector3 middlePoint1,
                                                        Vector3 middlePoint2) {
    Vector3 a = Vector3::LerpUnclamped(start, middlePoint1, t);
    Vector3 b = Vector3::LerpUnclamped(middlePoint1, middlePoint2, t);
    Vector3 c = Vector3::LerpUnclamped(middlePoint2, end, t);
    Vector3 d = Vector3::LerpUnclamped(a, b, t);
    Vector3 e = Vector3::LerpUnclamped(b, c, t);
    return Vector3::LerpUnclamped(d, e, t);
}

std::vector<Vector3> BezierTool::GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                               int segmentNum) {
    // Checked before the cast below, which would turn -1 into a huge size. Zero gives an empty
    // list, and the loop with its division is not entered.
    if (segmentNum < 0) throw std::length_error("BezierTool: negative segment count");
    std::vector<Vector3> path(static_cast<size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        path[static_cast<size_t>(i - 1)] = CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint);
    }
    return path;
}

std::vector<Vector3> BezierTool::GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                               float segmentTime) {
    return GetBeizerList(startPoint, controlPoint, endPoint, AniFrame::AniTimeToFrame(segmentTime));
}

std::vector<Vector3> BezierTool::GetBeizerList(Vector3 startPoint, Vector3 controlPoint1, Vector3 controlPoint2,
                                               Vector3 endPoint, int segmentNum) {
    if (segmentNum < 0) throw std::length_error("BezierTool: negative segment count");
    std::vector<Vector3> path(static_cast<size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        path[static_cast<size_t>(i - 1)] =
            CalculateQuarticBezierPoint(t, startPoint, controlPoint1, controlPoint2, endPoint);
    }
    return path;
}

Vector3 BezierTool::getMidPos(Vector3 startPoint, Vector3 endPoint) {
    // At equal heights the start counts as the lower point.
    const bool startIsLower = startPoint.y <= endPoint.y;
    const Vector3& lower = startIsLower ? startPoint : endPoint;
    const Vector3& higher = startIsLower ? endPoint : startPoint;
    float x = lower.x;
    if (higher.x > lower.x) {
        x += 0.5f;
    } else if (higher.x < lower.x) {
        x -= 0.5f;
    } else {
        // With equal x there is no side to move to, so the start's height decides: right when it
        // is the lower point, left otherwise.
        x += startIsLower ? 0.5f : -0.5f;
    }
    // From (2, 3) to (0, 0) the end is lower, so x goes from 0 to 0.5 and y is 3 + 0.7 = 3.7.
    return {x, higher.y + 0.7f, 0};
}

}  // namespace Core
