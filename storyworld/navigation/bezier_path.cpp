/*
 * Rounds the corners of a path and moves a point along the result by elapsed time. Build turns the
 * path into marked nodes, samples a curve at each corner into listTargetNode, then stores running
 * distances in world and grid lengths. After that forward turns time into a grid distance, finds
 * the segment holding it and sets the point and heading, and isEnd reports arrival.
 */
#include "storyworld/navigation/bezier_path.h"

#include <cmath>

#include "storyworld/navigation/building_grid_algorithm.h"

namespace storyworld {

using engine::Vector2;

namespace {
// The grid-axes length of a world segment.
float GridLength(Vector2 s) {
    const float len = s.magnitude();
    const Vector2 u = s.normalized();
    const engine::Vector3 g = BuildingGridAlgorithm::getOriginXY(u.x, u.y);
    const float ulen = u.magnitude();
    // Only the direction is converted and then scaled by the world length; a segment without
    // direction returns before the division.
    if (ulen == 0) return 0;
    return len * Vector2(g.x, g.y).magnitude() / ulen;
}
Vector2 Mix(Vector2 a, Vector2 b, float t) { return a * (1 - t) + b * t; }
}  // namespace

BezierPath::BezierPath(const std::vector<Vector2>& path) : path1(path) { Build(path); }

void BezierPath::Reset(const std::vector<Vector2>& path) {
    listTargetNode.clear();
    currentDistence = 0;
    targetPoint = {};
    targetDegrees = 0;
    totaltime = 0;
    isStart = true;
    lastSegment_ = UINT32_MAX;
    headingDegrees_ = 0;
    endDistance_ = 0;
    bezierLimitLength = kBezierLimitLength;
    bezierStep = kBezierStep;
    listOriginalPoint.clear();
    listTargetPoint.clear();
    listBezierPoint.clear();
    path1.assign(path.begin(), path.end());
    listOriginalNode.clear();
    listBexierNode.clear();
    listOriTargetNode.clear();
    // Runs last, because Build appends to the cleared lists and reads the restored limit and step.
    Build(path);
}

void BezierPath::Build(const std::vector<Vector2>& path) {
    if (path.size() < 2) {
        // Nothing to walk: one node, the walk already over.
        if (!path.empty()) listTargetNode.emplace_back(path[0]);
        if (!path.empty()) targetPoint = path[0];
        return;
    }
    if (path.size() == 2) {
        listTargetNode.emplace_back(path[0]);
        listTargetNode.emplace_back(path[1]);
        FillDistances();
        return;
    }
    listOriginalPoint.assign(path.begin(), path.end());
    for (size_t i = 0; i < path.size(); ++i) {
        ProcessNode n(path[i]);
        n.distence = i == 0 ? 0 : (path[i] - path[i - 1]).magnitude();
        listOriginalNode.push_back(n);
    }
    const float L = bezierLimitLength < 0.05f ? 0.05f : bezierLimitLength;
    const size_t n = path.size();
    // Each corner becomes three nodes: a marked curve start, the corner itself as control point,
    // and the curve's end. With L = 2, the path (0,0), (10,0), (10,10) gives (0,0), (8,0) marked,
    // (10,0), (10,2), (10,10).
    for (size_t k = 0; k + 1 < n; ++k) {
        const Vector2 a = path[k], b = path[k + 1];
        const float d = (b - a).magnitude();
        if (k == 0) {
            if (d > L) {
                listBexierNode.emplace_back(a);
                listBexierNode.emplace_back(Mix(b, a, L / d), true);
            } else {
                listBexierNode.emplace_back(a, true);
            }
            listBexierNode.emplace_back(b);
        } else if (k < n - 2) {
            if (d > 2 * L) {
                listBexierNode.emplace_back(Mix(a, b, L / d));
                listBexierNode.emplace_back(Mix(b, a, L / d), true);
            } else {
                // Too short for two cuts of L: the midpoint ends one curve and starts the next.
                listBexierNode.emplace_back(a * 0.5f + b * 0.5f, true);
            }
            listBexierNode.emplace_back(b);
        } else {
            if (d > L) listBexierNode.emplace_back(Mix(a, b, L / d));
            listBexierNode.emplace_back(b);
        }
    }
    size_t i = 0;
    while (i < listBexierNode.size()) {
        if (listBexierNode[i].isBezierStart && i + 2 < listBexierNode.size()) {
            creatBezierPoint(listBexierNode[i].pos, listBexierNode[i + 1].pos, listBexierNode[i + 2].pos);
            i += 2;
            // An end that also starts the next curve is left to that curve, whose first sample is
            // the same point; otherwise it is added below.
            if (listBexierNode[i].isBezierStart) continue;
        }
        listTargetNode.emplace_back(listBexierNode[i].pos);
        ++i;
    }
    FillDistances();
}

void BezierPath::creatBezierPoint(Vector2 p0, Vector2 p1, Vector2 p2) {
    listBezierPoint.clear();
    // t stops short of 1, so p2 is left to the caller. With a step of 4, t is 0, 0.25, 0.5 and
    // 0.75.
    for (int c = 0; static_cast<float>(c) < bezierStep; ++c) {
        const float t = static_cast<float>(c) / bezierStep;
        const Vector2 p = p0 * ((1 - t) * (1 - t)) + p1 * (2 * t * (1 - t)) + p2 * (t * t);
        listBezierPoint.push_back(p);
        listTargetNode.emplace_back(p);
    }
}

void BezierPath::FillDistances() {
    for (size_t j = 1; j < listTargetNode.size(); ++j) {
        const Vector2 s = listTargetNode[j].pos - listTargetNode[j - 1].pos;
        listTargetNode[j].distenceToStart = listTargetNode[j - 1].distenceToStart + s.magnitude();
        listTargetNode[j].oriDistenceToStart = listTargetNode[j - 1].oriDistenceToStart + GridLength(s);
    }
    if (!listTargetNode.empty()) {
        targetPoint = listTargetNode[0].pos;
        endDistance_ = listTargetNode.back().oriDistenceToStart;
    }
}

float BezierPath::Heading(Vector2 from, Vector2 to) const {
    const Vector2 d = to - from;
    const engine::Vector3 g = BuildingGridAlgorithm::getOriginXY(d.x, d.y);
    const Vector2 v = Vector2(g.x, g.y).normalized();
    // The angle grows clockwise in grid axes: a grid direction of +x gives 135, +y gives 45 and -y
    // gives 225.
    return std::atan2(v.y, v.x) * -180.0f / 3.1415927f + 135.0f;
}

// The node m with ori m < distance <= ori m + 1 (one at most: the lengths never fall).
bool BezierPath::InSegment(size_t m) const {
    // The lower bound is exclusive, so a distance on a node belongs to the segment ending there,
    // and 0 belongs to none.
    return m + 1 < listTargetNode.size() && listTargetNode[m].oriDistenceToStart < currentDistence &&
           currentDistence <= listTargetNode[m + 1].oriDistenceToStart;
}

float BezierPath::getStartDegree() {
    if (listTargetNode.size() >= 2) targetDegrees = Heading(listTargetNode[0].pos, listTargetNode[1].pos);
    return targetDegrees;
}

void BezierPath::forward(float moveSpeed, float time) {
    isStart = false;
    totaltime += time;
    if (listTargetNode.size() < 2) return;
    static const float k = [] {
        const engine::Vector3 unit = BuildingGridAlgorithm::getOriginXY(1, 0);
        return Vector2(unit.x, unit.y).magnitude();
    }();
    // Worked out from the total time at each call, not summed step by step, and clamped so that
    // the walk stops at the last node.
    currentDistence = clamp(k * moveSpeed * totaltime, 0, endDistance_);
    size_t m = 0;
    // Distance 0 lies in no segment and is handled apart. Otherwise the last segment and the one
    // after it are tried before the binary search.
    if (currentDistence == 0) {
        targetPoint = listTargetNode[0].pos;
    } else if (InSegment(lastSegment_)) {
        m = lastSegment_;
    } else if (InSegment(lastSegment_ + 1)) {
        m = lastSegment_ + 1;
    } else {
        int lo = 0, hi = static_cast<int>(listTargetNode.size()) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            // Take running distances 0, 4, 4, 9 and a distance of 6: mid 1 fails both tests, lo
            // becomes 2, and segment 2 holds it. The empty segment 1 is never chosen.
            if (currentDistence <= listTargetNode[static_cast<size_t>(mid)].oriDistenceToStart) {
                hi = mid - 1;
            } else if (static_cast<size_t>(mid) + 1 < listTargetNode.size() &&
                       currentDistence <= listTargetNode[static_cast<size_t>(mid) + 1].oriDistenceToStart) {
                m = static_cast<size_t>(mid);
                break;
            } else {
                lo = mid + 1;
            }
        }
    }
    if (currentDistence != 0) {
        const ProcessNode& a = listTargetNode[m];
        const ProcessNode& b = listTargetNode[m + 1];
        const float span = b.oriDistenceToStart - a.oriDistenceToStart;
        const float f = span > 0 ? (currentDistence - a.oriDistenceToStart) / span : 1.0f;
        targetPoint = a.pos * (1 - f) + b.pos * f;
    }
    if (m != lastSegment_) {
        ProcessNode& from = listTargetNode[m];
        // NaN marks a heading not yet computed; the result is kept in the node, so a later visit
        // does not repeat the work.
        if (std::isnan(from.headingToNext)) from.headingToNext = Heading(from.pos, listTargetNode[m + 1].pos);
        headingDegrees_ = from.headingToNext;
    }
    lastSegment_ = static_cast<uint32_t>(m);
    targetDegrees = headingDegrees_;
}

bool BezierPath::isEnd() {
    if (listTargetNode.empty()) return true;
    // The small margin absorbs rounding, and the point is then set to the exact last node, so this
    // call can move targetPoint.
    if (currentDistence - endDistance_ > -0.0001f) {
        targetPoint = listTargetNode.back().pos;
        return true;
    }
    return false;
}

}  // namespace storyworld
