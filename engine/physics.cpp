/*
 * Answers point, ray and box queries by scanning lists of live colliders that the constructors and
 * destructors keep up to date. Each 2D shape is reduced to world-space rings by WorldPaths, and
 * the shared ring helpers do the geometry, so a new shape needs only its own WorldPaths and clone.
 * Physics2D::Simulate compares the trigger pairs overlapping now with those kept from its last
 * call and tells listeners the difference. The 3D side works on axis-aligned bounds instead. Lists
 * and pairs are static and unlocked, so everything must run on one thread.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/mathf.h"
#include "engine/transform.h"

namespace engine {

namespace {

// Layer n is bit n of the mask: layer 8 passes when bit value 256 is set, and a mask of -1 has
// every bit set. A component without an object matches no mask.
bool InLayer(const Component* c, int mask) {
    const GameObject* go = c->gameObject();
    return go != nullptr && (mask & (1 << go->layer())) != 0;
}

// Counts the edges crossed by a line running from p towards positive x; an odd count means inside.
// For an empty ring n - 1 wraps round, but the loop body never runs, so it is not used as an
// index.
bool Inside(const std::vector<Vector2>& ring, Vector2 p) {
    bool in = false;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = ring[i], b = ring[j];
        // Comparing one end with > on each side counts a vertex shared by two edges consistently
        // and skips horizontal edges, so the division never has b.y equal to a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return n > 0 && in;
}

// Distance along the ray (direction of length 1) to the segment, or none.
bool RaySegment(Vector2 o, Vector2 d, Vector2 a, Vector2 b, float& t) {
    const Vector2 e = b - a;
    // Zero when the ray and the edge are parallel, or the edge has no length. Example: from (-5,
    // 0.5) along (1, 0) to the edge (10, 0)-(10, 4), den is 4, s is 15 and u is 0.125, a hit 15
    // units away, an eighth of the way up the edge.
    const float den = d.x * e.y - d.y * e.x;
    if (den == 0) return false;
    const Vector2 w = a - o;
    const float s = (w.x * e.y - w.y * e.x) / den;
    const float u = (w.x * d.y - w.y * d.x) / den;
    // A negative s lies behind the origin, and u outside 0 to 1 misses the edge. t is written only
    // on a hit.
    if (s < 0 || u < 0 || u > 1) return false;
    t = s;
    return true;
}

// Each segment's ends must fall on different sides of the other's line. A cross product of 0
// counts with the negative side, so segments lying on one line do not meet.
bool SegmentsMeet(Vector2 p0, Vector2 p1, Vector2 q0, Vector2 q1) {
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    const float d1 = cross(q0, q1, p0), d2 = cross(q0, q1, p1), d3 = cross(p0, p1, q0), d4 = cross(p0, p1, q1);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool PhysicsRingsOverlap(const std::vector<std::vector<Vector2>>& pa, const std::vector<std::vector<Vector2>>& pb) {
    for (const auto& ra : pa)
        for (const auto& rb : pb) {
            // Edge crossings alone would miss a ring lying wholly within the other, so one vertex
            // of each is tested first. With no crossing, a single vertex speaks for its whole
            // ring.
            if (!ra.empty() && Inside(rb, ra[0])) return true;
            if (!rb.empty() && Inside(ra, rb[0])) return true;
            for (size_t i = 0; i < ra.size(); ++i)
                for (size_t j = 0; j < rb.size(); ++j)
                    if (SegmentsMeet(ra[i], ra[(i + 1) % ra.size()], rb[j], rb[(j + 1) % rb.size()])) return true;
        }
    return false;
}

bool Overlap(const Collider2D& a, const Collider2D& b) { return PhysicsRingsOverlap(a.WorldPaths(), b.WorldPaths()); }

void Tell(Collider2D* self, Collider2D* other, bool enter) {
    if (self->gameObject() == nullptr) return;
    // The listener interface does not derive from Component, so every component is fetched and
    // cast across to it.
    for (Component* c : self->gameObject()->GetComponents<Component>())
        if (auto* l = dynamic_cast<ITriggerListener2D*>(c)) enter ? l->OnTriggerEnter2D(other) : l->OnTriggerExit2D(other);
}

}  // namespace

// ---- 2D ----

std::vector<Collider2D*>& Physics2D::All() {
    // Built on first use, so a collider constructed during static initialisation still finds it.
    // The pointers are not owned, and their order is creation order, which the queries pass on to
    // their results.
    static std::vector<Collider2D*> all;
    return all;
}

// Trigger pairs that overlapped at the last Simulate. The earlier-created collider comes first in
// each pair, so the same two colliders give the same key on every call.
std::set<std::pair<const Collider2D*, const Collider2D*>>& Physics2D::Touching() {
    static std::set<std::pair<const Collider2D*, const Collider2D*>> touching;
    return touching;
}

Collider2D::Collider2D() { Physics2D::All().push_back(this); }

// Both containers hold raw pointers, so the collider must leave them before its memory goes. Pairs
// dropped here are forgotten, so Simulate reports no exit for them.
Collider2D::~Collider2D() {
    auto& all = Physics2D::All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    auto& t = Physics2D::Touching();
    for (auto it = t.begin(); it != t.end();) it = (it->first == this || it->second == this) ? t.erase(it) : std::next(it);
}

Vector2 Collider2D::ToWorld(Vector2 local) const {
    const Transform* t = transform();
    // The offset is added in local space, so it turns and scales with the object.
    const Vector2 p = local + offset;
    if (t == nullptr) return p;
    const Vector3 w = t->TransformPoint(Vector3(p.x, p.y, 0));
    return {w.x, w.y};
}

Bounds Collider2D::bounds() const {
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const auto& ring : WorldPaths())
        for (Vector2 v : ring) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
    Bounds b;
    // Still inverted means that no ring had a point, so the default Bounds is returned rather than
    // infinities.
    if (minX > maxX) return b;
    b.center = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0};
    b.extents = {(maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0};
    return b;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    // Even-odd over the paths: a path inside another is a hole.
    bool in = false;
    for (const auto& ring : WorldPaths())
        if (Inside(ring, point)) in = !in;
    return in;
}

// Starts as a unit square centred on the object, so a new collider has an area before SetPath is
// called.
PolygonCollider2D::PolygonCollider2D() { paths_.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}); }

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return {};
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) return;
    // Growing leaves empty paths in between: SetPath(3, ...) on a collider with one path gives
    // four, with 1 and 2 empty. Empty rings hold no point and have no edges.
    if (index >= pathCount()) SetPathCount(index + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
}

std::vector<std::vector<Vector2>> PolygonCollider2D::WorldPaths() const {
    std::vector<std::vector<Vector2>> out;
    out.reserve(paths_.size());
    for (const auto& p : paths_) {
        std::vector<Vector2> w;
        w.reserve(p.size());
        for (Vector2 v : p) w.push_back(ToWorld(v));
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<std::vector<Vector2>> BoxCollider2D::WorldPaths() const {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // The corners go round the box in order, because each ring is read as edges between
    // neighbours, the last joining the first.
    return {{ToWorld({-hx, -hy}), ToWorld({hx, -hy}), ToWorld({hx, hy}), ToWorld({-hx, hy})}};
}

// The 32 vertices lie on the circle, so the edges cut slightly inside it, to about 0.995 of the
// radius at their middles. Each vertex goes through ToWorld, so uneven scaling gives an ellipse.
std::vector<std::vector<Vector2>> CircleCollider2D::WorldPaths() const {
    std::vector<Vector2> ring;
    ring.reserve(32);
    for (int k = 0; k < 32; ++k) {
        const double a = 2.0 * 3.14159265358979323846 * k / 32;
        ring.push_back(ToWorld({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))}));
    }
    return {ring};
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : All())
        if (c->isActiveAndEnabled() && InLayer(c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    for (Collider2D* c : All())
        if (c->isActiveAndEnabled() && InLayer(c, layerMask) && c->OverlapPoint(point)) return c;
    return nullptr;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    const Vector2 d = direction.normalized();
    // No direction: the colliders under the origin, each at distance 0.
    if (d.sqrMagnitude() == 0) {
        for (Collider2D* c : All())
            if (c->isActiveAndEnabled() && InLayer(c, layerMask) && c->OverlapPoint(origin)) hits.push_back({c, origin, 0});
        return hits;
    }
    for (Collider2D* c : All()) {
        if (!c->isActiveAndEnabled() || !InLayer(c, layerMask)) continue;
        float best = std::numeric_limits<float>::infinity();
        // A ray starting inside would otherwise report the wall it leaves by. An origin in a hole
        // is not inside, so there the hole's edge is the hit.
        if (c->OverlapPoint(origin)) best = 0;
        for (const auto& ring : c->WorldPaths())
            for (size_t i = 0; i < ring.size(); ++i) {
                float t = 0;
                if (RaySegment(origin, d, ring[i], ring[(i + 1) % ring.size()], t)) best = std::min(best, t);
            }
        // With no edge hit, best is still infinity and fails any finite distance. The limit is
        // inclusive.
        if (best <= distance) hits.push_back({c, origin + d * best, best});
    }
    // Colliders at equal distance stay in creation order, which also decides the single hit that
    // Raycast returns.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

// Both depth limits are inclusive. Whether the collider is active is left to the caller.
bool ContactFilter2D::Keeps(const Collider2D& c) const {
    if (useLayerMask && !InLayer(&c, layerMask)) return false;
    if (useDepth) {
        const float z = c.transform()->position().z;
        if (z < minDepth || z > maxDepth) return false;
    }
    return true;
}

int Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, const ContactFilter2D& filter,
                          std::vector<Collider2D*>& results) {
    results.clear();
    // A positive angle turns the box counter-clockwise about its centre. A 2 by 2 box turned by 45
    // degrees moves its corner (1, -1) to about (1.41, 0), so it reaches further along x than the
    // unturned box.
    const float rad = angle * Mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    std::vector<std::vector<Vector2>> box(1);
    for (const Vector2 corner : {Vector2{-hx, -hy}, Vector2{hx, -hy}, Vector2{hx, hy}, Vector2{-hx, hy}})
        box[0].push_back({point.x + corner.x * c - corner.y * s, point.y + corner.x * s + corner.y * c});
    for (Collider2D* col : All())
        if (col->isActiveAndEnabled() && filter.Keeps(*col) && PhysicsRingsOverlap(box, col->WorldPaths())) results.push_back(col);
    return static_cast<int>(results.size());
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    // A miss gives a hit with a null collider, which converts to false.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

void Physics2D::Simulate() {
    std::set<std::pair<const Collider2D*, const Collider2D*>> now;
    const auto& all = All();
    // Starting j after i visits each pair once and never pairs a collider with itself.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            Collider2D* a = all[i];
            Collider2D* b = all[j];
            // One trigger of the two is enough. A pair with a disabled or inactive collider is
            // left out of now, so if it was touching before it is reported as an exit.
            if (!(a->isTrigger || b->isTrigger) || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            if (Overlap(*a, *b)) now.insert({a, b});
        }
    auto& before = Touching();
    std::vector<std::pair<Collider2D*, Collider2D*>> entered, exited;
    for (const auto& p : now)
        if (!before.count(p)) entered.emplace_back(const_cast<Collider2D*>(p.first), const_cast<Collider2D*>(p.second));
    for (const auto& p : before)
        if (!now.count(p)) exited.emplace_back(const_cast<Collider2D*>(p.first), const_cast<Collider2D*>(p.second));
    // Stored before any listener runs, so a Simulate call made from a listener compares with the
    // new state and does not report these same entries again.
    before = std::move(now);
    for (auto [a, b] : entered) {
        Tell(a, b, true);
        Tell(b, a, true);
    }
    for (auto [a, b] : exited) {
        Tell(a, b, false);
        Tell(b, a, false);
    }
}

// ---- 3D ----

std::vector<BoxCollider*>& Physics::All() {
    static std::vector<BoxCollider*> all;
    return all;
}

BoxCollider::BoxCollider() { Physics::All().push_back(this); }

BoxCollider::~BoxCollider() {
    auto& all = Physics::All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Bounds BoxCollider::bounds() const {
    Bounds b;
    const Transform* t = transform();
    // Only scale affects the extents; the object's rotation does not turn the box. The absolute
    // values below keep them positive when a scale is negative.
    const Vector3 scale = t ? t->lossyScale() : Vector3(1, 1, 1);
    // An uncentred box sits on its object's position: no full matrix for it.
    const bool uncentred = center.x == 0 && center.y == 0 && center.z == 0;
    const Vector3 c = !t ? center : uncentred ? t->position() : t->TransformPoint(center);
    b.center = c;
    b.extents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f, std::fabs(size.z * scale.z) * 0.5f};
    return b;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray3& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // The direction is brought to length 1 so that the distances along it are in world units.
    // Unlike the 2D query, a zero direction gives no hits.
    const float len = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y + ray.direction.z * ray.direction.z);
    if (len == 0) return hits;
    const float d[3] = {ray.direction.x / len, ray.direction.y / len, ray.direction.z / len};
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    for (BoxCollider* box : All()) {
        if (!box->isActiveAndEnabled() || !InLayer(box, layerMask)) continue;
        const Bounds b = box->bounds();
        const float lo[3] = {b.min().x, b.min().y, b.min().z}, hi[3] = {b.max().x, b.max().y, b.max().z};
        // The ray is clipped against the box's two planes on each axis, and what remains from tmin
        // to tmax lies inside all three. Example: from z = -10 along +z, a box from -0.5 to 0.5
        // gives 9.5 and 10.5, so the hit is at 9.5. Starting tmin at 0 rejects boxes behind the
        // origin and gives distance 0 from inside.
        float tmin = 0, tmax = maxDistance;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            // A ray parallel to these planes never crosses them, so the origin must already lie
            // between them; this also avoids dividing by zero.
            if (d[k] == 0) {
                miss = o[k] < lo[k] || o[k] > hi[k];
                continue;
            }
            float t0 = (lo[k] - o[k]) / d[k], t1 = (hi[k] - o[k]) / d[k];
            // With a negative direction the upper plane is met first.
            if (t0 > t1) std::swap(t0, t1);
            tmin = std::max(tmin, t0);
            tmax = std::min(tmax, t1);
            miss = tmin > tmax;
        }
        if (miss) continue;
        hits.push_back({box, {o[0] + d[0] * tmin, o[1] + d[1] * tmin, o[2] + d[2] * tmin}, tmin});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray3& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    // On a miss the caller's hit is left as it was.
    hit = hits.front();
    return true;
}

// Copies keep their shapes, so instantiated templates stay clickable.
std::unique_ptr<Component> PolygonCollider2D::CloneComponent() const {
    // Construction already registers the copy for queries, as its own collider. Its default square
    // is replaced by the assignment of paths_ below.
    auto c = std::make_unique<PolygonCollider2D>();
    CopyTo(*c);
    c->paths_ = paths_;
    return c;
}

std::unique_ptr<Component> BoxCollider2D::CloneComponent() const {
    auto c = std::make_unique<BoxCollider2D>();
    CopyTo(*c);
    c->size = size;
    return c;
}

std::unique_ptr<Component> CircleCollider2D::CloneComponent() const {
    auto c = std::make_unique<CircleCollider2D>();
    CopyTo(*c);
    c->radius = radius;
    return c;
}

std::unique_ptr<Component> BoxCollider::CloneComponent() const {
    auto c = std::make_unique<BoxCollider>();
    c->center = center;
    c->size = size;
    return c;
}

}  // namespace engine
