#pragma once
// Sampled Bezier paths for pieces and rockets flying across the match-3 view.
// The quartic helper keeps its shipped weights (squared end weights), which
// makes the path swell; flights authored against it rely on that shape.

#include <vector>

#include "engine/vector.h"
#include "runtime/motion/ani_frame.h"

namespace Core {

class BezierTool {
public:
    using Vector3 = engine::Vector3;

    // (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2
    static Vector3 CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2);
    // (1-t)^2 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^2 p3
    static Vector3 CalculateQuarticBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    // Four-point curve by three rounds of linear interpolation.
    static Vector3 threeLevelCalculateCubicBezierPoint(float t, Vector3 start, Vector3 end, Vector3 middlePoint1,
                                                       Vector3 middlePoint2);

    // segmentNum points at t = i / segmentNum, i = 1..segmentNum (start left out).
    static std::vector<Vector3> GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                              int segmentNum);
    // As above with the duration's animation frame count as segmentNum.
    static std::vector<Vector3> GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                              float segmentTime);
    static std::vector<Vector3> GetBeizerList(Vector3 startPoint, Vector3 controlPoint1, Vector3 controlPoint2,
                                              Vector3 endPoint, int segmentNum);

    // Board points (anything with float x and y) lifted to z = 0.
    template <class P>
        requires requires(P p) {
            { p.x } -> std::convertible_to<float>;
            { p.y } -> std::convertible_to<float>;
        }
    static std::vector<Vector3> GetBeizerList(const P& start, const P& control, const P& end, int segmentNum) {
        return GetBeizerList(Vector3(start.x, start.y, 0), Vector3(control.x, control.y, 0),
                             Vector3(end.x, end.y, 0), segmentNum);
    }
    template <class P>
        requires requires(P p) {
            { p.x } -> std::convertible_to<float>;
            { p.y } -> std::convertible_to<float>;
        }
    static std::vector<Vector3> GetBeizerList(const P& start, const P& control, const P& end, float segmentTime) {
        return GetBeizerList(start, control, end, AniFrame::AniTimeToFrame(segmentTime));
    }

    // A control point 0.7 above the higher end, x taken from the lower end
    // and moved 0.5 towards the other end.
    static Vector3 getMidPos(Vector3 startPoint, Vector3 endPoint);
};

}  // namespace Core
