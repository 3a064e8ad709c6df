/*
 * Builds a visibility graph over walkable polygons and answers path requests on it. Init or
 * MapDiffer sets the polygons, CreateNodes puts nodes beside the corners, and LinkNodes joins
 * those that see each other. FindPath answers simple requests at once and queues the others;
 * TryNextFindPath then appends temporary start and end nodes, runs A*, and RequestDone takes them
 * off again before it calls back. Links are positions in the node list, so the permanent nodes
 * must keep their order and the temporary ones must stay at its end.
 */
#include "storyworld/navigation/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/logging/debug.h"

namespace storyworld {

using engine::Vector2;

namespace {
// The smallest positive float, so a squared length below it can only be 0. It guards against
// coinciding points and is not a distance tolerance.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
constexpr float kMinRequestDistance = 0.05f;
// Nodes stand further off the boundary than the 0.01 used for snapped points, so that a line
// between two nodes along a wall does not touch the wall.
constexpr float kNodeInflate = 0.05f;
constexpr float kEdgeInflate = 0.01f;
}  // namespace

const std::vector<Poly> Navigation::kNoPolys;

Navigation::Navigation() = default;
Navigation::~Navigation() = default;

float Navigation::magnitude(float x, float y) { return std::sqrt(x * x + y * y); }
float Navigation::sqrMagnitude(float x, float y) { return x * x + y * y; }

// Casts a ray towards positive x and flips the result at each edge it crosses, so the winding of
// the ring does not matter. The first pass joins the last point to the first.
bool Navigation::PointInsidePolygon(const std::vector<Vector2>& points, Vector2 p) {
    if (points.empty()) return false;
    bool inside = false;
    size_t j = points.size() - 1;
    for (size_t i = 0; i < points.size(); j = i++) {
        const Vector2 a = points[i], b = points[j];
        // The half-open comparison counts a vertex shared by two edges once and skips horizontal
        // edges, which also keeps b.y - a.y from being 0 in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x - a.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

bool Navigation::IsPointInPolys(Vector2 p, const std::vector<Poly>& polys) {
    for (const Poly& poly : polys)
        if (PointInsidePolygon(poly.polyUV, p)) return true;
    return false;
}

// Tests whether the bounding boxes of two segments overlap, touching included. CheckLOS uses it as
// a cheap filter before the exact test.
bool Navigation::IsRectCross(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
    return std::min(p1.x, p2.x) <= std::max(q1.x, q2.x) && std::min(q1.x, q2.x) <= std::max(p1.x, p2.x) &&
           std::min(p1.y, p2.y) <= std::max(q1.y, q2.y) && std::min(q1.y, q2.y) <= std::max(p1.y, p2.y);
}

// Finds the crossing parameters as s / den and t / den but compares signs and sizes instead of
// dividing. For (0,0)-(2,2) against (0,2)-(2,0), den is -8 and s and t are both -4: the signs
// agree and 4 <= 8, so they cross, halfway along each. Parallel segments, even overlapping ones,
// count as not crossing.
bool Navigation::SegmentsCrossEx(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3) {
    const Vector2 u = p1 - p0, v = p3 - p2, w = p0 - p2;
    const float den = u.x * v.y - u.y * v.x;
    if (den == 0.0f) return false;
    const float s = u.x * w.y - u.y * w.x;
    if ((s < 0) == (den > 0)) return false;
    const float t = v.x * w.y - v.y * w.x;
    if ((t < 0) == (den > 0)) return false;
    return std::fabs(s) <= std::fabs(den) && std::fabs(t) <= std::fabs(den);
}

bool Navigation::SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const Vector2 d1 = b - a, d2 = d - c;
    const float den = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(static_cast<double>(den)) < 0.001) return false;
    const float rn = (a.y - c.y) * d2.x - (a.x - c.x) * d2.y;
    if (std::fabs(static_cast<double>(rn)) < 0.001) return false;
    const float sn = d1.x * (a.y - c.y) - d1.y * (a.x - c.x);
    if (std::fabs(static_cast<double>(sn)) < 0.001) return false;
    const float r = rn / den, s = sn / den;
    return r > 0 && r < 1 && s > 0 && s < 1;
}

// True when the boundary turns left at point i, whichever way the ring winds. On a
// counter-clockwise ring these are the outward corners; a straight corner gives false.
bool Navigation::PointIsConcave(const std::vector<Vector2>& points, size_t i) {
    const size_t n = points.size();
    const Vector2 cur = points[i];
    const Vector2 prev = points[i == 0 ? n - 1 : i - 1];
    const Vector2 next = points[(i + 1) % n];
    return (next.y - cur.y) * (cur.x - prev.x) - (next.x - cur.x) * (cur.y - prev.y) > 0;
}

// Shifts each corner to the left of the direction of travel: into a counter-clockwise ring, out of
// a clockwise one. The two unit vectors are summed without normalizing, so the shift depends on
// the angle: at a right angle with dist 0.05, corner (0,0) of a counter-clockwise square goes to
// (0.05, 0.05), and a straight corner stays put.
std::vector<Vector2> Navigation::InflatePolygon(const std::vector<Vector2>& points, float dist) {
    const size_t n = points.size();
    std::vector<Vector2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 cur = points[i];
        const Vector2 prev = points[i == 0 ? n - 1 : i - 1];
        const Vector2 next = points[(i + 1) % n];
        const Vector2 d = (prev - cur).normalized();
        const Vector2 g = (next - cur).normalized();
        const float k = PointIsConcave(points, i) ? dist : -dist;
        out[i] = cur + (d + g) * k;
    }
    return out;
}

namespace {
// Coordinates come from content: keep a scaled value inside the range the
// clipper works in (and a non-finite one at 0) rather than overflow the cast.
ClipperLib::cInt NavigationToClipperUnit(float v) {
    constexpr double kLimit = 4.0e18;  // below the clipper's 0x3FFFFFFFFFFFFFFF
    if (!std::isfinite(v)) return 0;
    const double d = std::clamp(static_cast<double>(v), -kLimit, kLimit);
    return static_cast<ClipperLib::cInt>(d);
}
}  // namespace

// Scales to whole clipper units, so x = 14 becomes 14000000. Rings and points keep their order;
// mapHandle is the way back.
ClipperLib::Paths Navigation::rawHandle(const std::vector<Poly>& polys) {
    ClipperLib::Paths out;
    out.reserve(polys.size());
    const float scale = static_cast<float>(precisionMultiple);
    for (const Poly& p : polys) {
        ClipperLib::Path path;
        path.reserve(p.polyUV.size());
        for (Vector2 v : p.polyUV)
            path.emplace_back(NavigationToClipperUnit(v.x * scale), NavigationToClipperUnit(v.y * scale));
        out.push_back(std::move(path));
    }
    return out;
}

std::vector<Poly> Navigation::mapHandle(const ClipperLib::Paths& paths) {
    std::vector<Poly> out;
    out.reserve(paths.size());
    const float scale = static_cast<float>(precisionMultiple);
    for (const ClipperLib::Path& path : paths) {
        Poly p;
        p.polyUV.reserve(path.size());
        for (const ClipperLib::IntPoint& ip : path) p.polyUV.emplace_back(static_cast<float>(ip.X) / scale, static_cast<float>(ip.Y) / scale);
        out.push_back(std::move(p));
    }
    return out;
}

// Without obstacles the polygons are stored as given, so their winding decides where nodes appear.
// With obstacles the clipper's output is stored, in which outer rings run counter-clockwise and
// holes clockwise.
void Navigation::Init(const std::vector<Poly>& map, const std::vector<Poly>* Obstacls) {
    if (Obstacls != nullptr && !Obstacls->empty()) {
        MapDiffer(map, *Obstacls);
        return;
    }
    map_ = map;
    CreateNodes();
    LinkNodes(nodes);
}

void Navigation::MapDiffer(const std::vector<Poly>& map, const std::vector<Poly>& differMap) {
    // Compares only the obstacles with the previous set, not the map argument; null stands for no
    // previous set.
    if (Poly::Same(differMap_ ? &*differMap_ : nullptr, &differMap)) return;
    differMap_ = differMap;
    // The clipper object is reused and would otherwise still hold the paths of the last call.
    c.Clear();
    c.AddPaths(rawHandle(map), ClipperLib::ptSubject, true);
    c.AddPaths(rawHandle(differMap), ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    // Under the even-odd rule the winding of the map rings does not matter, and an area covered by
    // two of them drops out. Obstacles cut only where their winding number is positive, which for
    // a single ring means counter-clockwise with y up.
    c.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftEvenOdd, ClipperLib::pftPositive);
    std::vector<Poly> result = mapHandle(solution);
    // An unchanged outcome keeps the existing nodes and links, saving the costly rebuild.
    if (Poly::Same(map_ ? &*map_ : nullptr, &result)) return;
    map_ = std::move(result);
    CreateNodes();
    LinkNodes(nodes);
}

// nodes holds plain pointers into owned_, so the two are always emptied together.
void Navigation::ClearNodes() {
    nodes.clear();
    owned_.clear();
}

void Navigation::AddPermanentNode(Vector2 pos, bool allocate) {
    owned_.push_back(std::make_unique<PathNode>(pos, allocate));
    nodes.push_back(owned_.back().get());
}

// Sets the refusal afresh on each build, so a later map that fits lifts it. At the limit of 65534
// nodes, the start and end of a request take the last 16-bit indices, 65534 and 65535.
bool Navigation::CheckNodeLimit(size_t count) {
    refused_ = count > kMaxPermanentNodes;
    if (refused_) {
        Debug::LogError("navigation map " + std::to_string(mapId_) + " has " + std::to_string(count) +
                        " nodes, more than the " + std::to_string(kMaxPermanentNodes) +
                        " its 16-bit links can index; the map is not built");
    }
    return !refused_;
}

// Makes nodes only where the shifted boundary does not turn left, since shortest paths bend around
// such corners. A plain counter-clockwise square gets none; a clockwise square hole gets four, its
// corner (1, 1) giving a node at (0.95, 0.95).
void Navigation::CreateNodes() {
    ClearNodes();
    std::vector<std::vector<Vector2>> inflated;
    inflated.reserve(Map().size());
    size_t count = 0;
    for (const Poly& poly : Map()) {
        inflated.push_back(InflatePolygon(poly.polyUV, kNodeInflate));
        const auto& pts = inflated.back();
        for (size_t i = 0; i < pts.size(); ++i)
            if (!PointIsConcave(pts, i)) ++count;
    }
    // The count is taken before any node is allocated. On refusal the list stays empty, so the
    // LinkNodes call that follows does nothing.
    if (!CheckNodeLimit(count)) return;
    owned_.reserve(count);
    // Leaves room for the two request nodes, so that appending them does not reallocate.
    nodes.reserve(count + 2);
    for (const auto& pts : inflated)
        for (size_t i = 0; i < pts.size(); ++i)
            if (!PointIsConcave(pts, i)) AddPermanentNode(pts[i], true);
}

// Visits each pair once and links both ways. Clearing a node when its turn comes is enough: lower
// nodes were cleared before, and higher ones add their links to it later.
void Navigation::LinkNodes(std::vector<PathNode*>& nodeList) {
    for (size_t i = 0; i < nodeList.size(); ++i) {
        PathNode* a = nodeList[i];
        a->ClearLinkItem();
        for (size_t j = 0; j <= i; ++j) {
            PathNode* b = nodeList[j];
            if (a != b && CheckLOS(a->pos, b->pos)) {
                a->AddLinkItem(static_cast<uint16_t>(j));
                b->AddLinkItem(static_cast<uint16_t>(i));
            }
        }
    }
}

// Asks only whether a boundary edge lies between the points, not whether either of them is on
// walkable ground. Coinciding points see each other.
bool Navigation::CheckLOS(Vector2 posA, Vector2 posB) const {
    if ((posA - posB).sqrMagnitude() < kEpsilon) return true;
    for (const Poly& poly : Map()) {
        const auto& pts = poly.polyUV;
        const size_t n = pts.size();
        for (size_t k = 0; k < n; ++k) {
            const Vector2 e0 = pts[k], e1 = pts[(k + 1) % n];
            if (IsRectCross(posA, posB, e0, e1) && SegmentsCrossEx(posA, posB, e0, e1)) return false;
        }
    }
    return true;
}

bool Navigation::PointIsValid(Vector2 point) const {
    for (const Poly& poly : Map())
        if (PointInsidePolygon(poly.polyUV, point)) return true;
    return false;
}

// Looks for the nearest point on the rings shifted by 0.01, either the foot of a perpendicular or
// a corner. For the counter-clockwise square from (0,0) to (4,4), the point (2, -1) gets the foot
// (2, 0.01), while (-1, -1) has no usable foot and gets the corner (0.01, 0.01).
std::optional<Vector2> Navigation::GetCloserEdgePoint(Vector2 point) const {
    std::optional<Vector2> best;
    float bestCorner = std::numeric_limits<float>::infinity();
    std::optional<Vector2> bestFoot;
    float bestFootDist = std::numeric_limits<float>::infinity();
    for (const Poly& poly : Map()) {
        const auto& raw = poly.polyUV;
        const size_t n = raw.size();
        if (n == 0) continue;
        const std::vector<Vector2> inf = InflatePolygon(raw, kEdgeInflate);
        for (size_t k = 0; k < n; ++k) {
            const Vector2 A = inf[k], B = inf[(k + 1) % n];
            const Vector2 AB = B - A;
            const float len2 = AB.sqrMagnitude();
            // The projection is not clamped to the edge; the crossing test against the raw edge
            // drops feet that fall beyond its ends. An edge of length 0 uses A, which avoids
            // dividing by 0.
            const Vector2 P = len2 < kEpsilon ? A : A + AB * (Vector2::Dot(point - A, AB) / len2);
            // Candidates in order; only a strictly nearer one replaces the first.
            if (SegmentsCross(point, P, raw[k], raw[(k + 1) % n]) && PointIsValid(P)) {
                const float d = (P - point).sqrMagnitude();
                if (!bestFoot || d < bestFootDist) {
                    bestFoot = P;
                    bestFootDist = d;
                }
            }
            const float dA = (point - A).sqrMagnitude();
            if (dA < bestCorner && PointIsValid(A)) {
                bestCorner = dA;
                best = A;
            }
        }
    }
    // The corner comes after every foot point among the candidates.
    if (bestFoot && (!best || bestFootDist <= (*best - point).sqrMagnitude())) return bestFoot;
    return best;
}

// Requests shorter than 0.05 get no path, and a clear line of sight is answered with just the two
// ends. Only the rest need the graph.
void Navigation::FindPath(Vector2 start, Vector2 end, const NavPathCallback& callback) {
    if (refused_) {
        callback(std::nullopt);
        return;
    }
    if (magnitude(start.x - end.x, start.y - end.y) < kMinRequestDistance) {
        callback(std::nullopt);
        return;
    }
    if (CheckLOS(start, end)) {
        callback(std::vector<Vector2>{start, end});
        return;
    }
    pathRequests.push_back(PathRequest{start, end, callback, false});
    TryNextFindPath();
}

// Both nodes are reused for each request, so links, costs and parent of the last search have to be
// wiped first.
void Navigation::PrepareRequestNodes(Vector2 start, Vector2 end) {
    for (auto [node, pos] : {std::pair{&startStorage_, start}, std::pair{&endStorage_, end}}) {
        node->pos = pos;
        node->ClearLinkItem();
        node->gCost = 1.0f;
        node->hCost = 0.0f;
        node->parent = nullptr;
        node->heapIndex = 0;
    }
    startNode = &startStorage_;
    endNode = &endStorage_;
}

void Navigation::TryNextFindPath() {
    // One request runs at a time, because the start and end nodes and the tail of the node list
    // are shared.
    if (isProcessingPath_ || pathRequests.empty()) return;
    isProcessingPath_ = true;
    currentRequest = std::move(pathRequests.front());
    pathRequests.pop_front();
    if (currentRequest.region) {
        // Region requests queue on region maps only; their own step answers them.
        isProcessingPath_ = false;
        pathRequests.push_front(std::move(currentRequest));
        TryNextFindRegionPath();
        return;
    }
    // Only the start is moved onto walkable ground; the end is used as given.
    if (!PointIsValid(currentRequest.start)) {
        std::optional<Vector2> closer = GetCloserEdgePoint(currentRequest.start);
        if (!closer) {
            RequestDone(std::nullopt);
            return;
        }
        currentRequest.start = *closer;
    }
    const Vector2 d = currentRequest.start - currentRequest.end;
    // Checked again because moving the start may have brought it next to the end.
    if (magnitude(d.x, d.y) < kMinRequestDistance) {
        RequestDone(std::nullopt);
        return;
    }
    PrepareRequestNodes(currentRequest.start, currentRequest.end);
    // The order matters: LinkEnd takes the last position as the end's own index, so the end is
    // appended after the start and just before LinkEnd runs.
    nodes.push_back(startNode);
    LinkStart(startNode, nodes);
    nodes.push_back(endNode);
    LinkEnd(endNode, nodes);
    AStar::CalculatePath(startNode, endNode, nodes, [this](const NavPath& p) { RequestDone(p); });
}

// Links one way only, from the start outwards. No permanent node ever points at the start, so
// RequestDone can drop it without cleaning up links.
void Navigation::LinkStart(PathNode* node, std::vector<PathNode*>& list) {
    for (size_t k = 0; k < list.size(); ++k)
        if (CheckLOS(node->pos, list[k]->pos)) node->AddLinkItem(static_cast<uint16_t>(k));
}

// Links both ways so that the search can arrive at the end. The list already holds the start,
// which gets a direct link if it sees the end.
void Navigation::LinkEnd(PathNode* node, std::vector<PathNode*>& list) {
    const uint16_t self = static_cast<uint16_t>(list.size() - 1);
    for (size_t k = 0; k < list.size(); ++k) {
        if (CheckLOS(node->pos, list[k]->pos)) {
            node->AddLinkItem(static_cast<uint16_t>(k));
            list[k]->AddLinkItem(self);
        }
    }
}

void Navigation::RequestDone(const NavPath& path) {
    // Both pointers are null when the request failed before its nodes were appended, and then
    // nothing is popped. Otherwise links to the end are removed first, since its index will belong
    // to another node in the next request.
    if (endNode != nullptr) {
        const uint16_t self = static_cast<uint16_t>(nodes.size() - 1);
        for (int32_t k = 0; k < endNode->uCount; ++k) {
            const uint16_t index = endNode->uLinks[static_cast<size_t>(k)];
            if (index < nodes.size()) {
                nodes[index]->RemoveLinkItem(self);
            } else {
                Debug::LogWarning("navigation node index " + std::to_string(index) + " is out of range");
            }
        }
        nodes.pop_back();
        endNode = nullptr;
    }
    if (startNode != nullptr) {
        nodes.pop_back();
        startNode = nullptr;
    }
    // The callback is moved out and the busy flag cleared before the call, so it may itself call
    // FindPath. Requests still waiting are picked up afterwards.
    NavPathCallback callback = std::move(currentRequest.callback);
    currentRequest.callback = nullptr;
    isProcessingPath_ = false;
    callback(path);
    if (!pathRequests.empty() && pathRequests.front().region) {
        TryNextFindRegionPath();
    } else {
        TryNextFindPath();
    }
}

}  // namespace storyworld
