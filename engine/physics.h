#pragma once
// Headless colliders and queries: 2D polygon, box and circle colliders (world
// shapes through their object's transform, bounds, paths), 3D boxes, queries
// by point and ray filtered by a layer mask (engine::LayerMask names the
// layers), and trigger enter/exit reported to components that listen, once
// per Physics2D::Simulate. Main thread only. A circle is tested as a
// 32-sided polygon.

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {

class Collider2D;

// Components on a trigger's object (or on the object it touches) that want
// to know when two colliders start and stop overlapping.
class ITriggerListener2D {
public:
    virtual ~ITriggerListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) = 0;
    virtual void OnTriggerExit2D(Collider2D* other) = 0;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;
    bool isTrigger = false;
    Vector2 offset{};
    // The collider's outlines in world space, one ring per path.
    virtual std::vector<std::vector<Vector2>> WorldPaths() const = 0;
    Bounds bounds() const;
    bool OverlapPoint(Vector2 point) const;

protected:
    Collider2D();
    Vector2 ToWorld(Vector2 local) const;
    void CopyTo(Collider2D& to) const {
        to.isTrigger = isTrigger;
        to.offset = offset;
    }
};

class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void SetPathCount(int count) { paths_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
    // Local points; an index past the paths gives none.
    std::vector<Vector2> GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> points);
    // The first path.
    std::vector<Vector2> points() const { return GetPath(0); }
    std::vector<std::vector<Vector2>> WorldPaths() const override;
    std::unique_ptr<Component> CloneComponent() const override;

private:
    std::vector<std::vector<Vector2>> paths_;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size{1, 1};
    std::vector<std::vector<Vector2>> WorldPaths() const override;
    std::unique_ptr<Component> CloneComponent() const override;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    std::vector<std::vector<Vector2>> WorldPaths() const override;
    std::unique_ptr<Component> CloneComponent() const override;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// Which colliders a filtered query keeps: by layer mask and by depth (the
// object's z), each only when switched on.
struct ContactFilter2D {
    bool useLayerMask = false;
    int layerMask = -1;
    bool useDepth = false;
    float minDepth = 0, maxDepth = 0;
    void SetLayerMask(int mask) {
        layerMask = mask;
        useLayerMask = true;
    }
    void SetDepth(float min, float max) {
        minDepth = min;
        maxDepth = max;
        useDepth = true;
    }
    bool Keeps(const Collider2D& c) const;
};

class Physics2D {
public:
    static constexpr int kAllLayers = -1;
    // The colliders (in creation order) that overlap the box of size at point,
    // turned by angle degrees, and pass the filter; results is refilled, its
    // count returned.
    static int OverlapBox(Vector2 point, Vector2 size, float angle, const ContactFilter2D& filter,
                          std::vector<Collider2D*>& results);
    // The first collider (in creation order) that holds the point.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
    // Nearest first; a ray starting inside a collider hits it at distance 0.
    // A zero direction asks for the colliders under the origin (distance 0).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e30f, int layerMask = kAllLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = 1e30f,
                                                int layerMask = kAllLayers);
    // Reports the trigger pairs that began or ended overlapping since the last call.
    static void Simulate();

private:
    friend class Collider2D;
    static std::vector<Collider2D*>& All();
    static std::set<std::pair<const Collider2D*, const Collider2D*>>& Touching();
};

// An axis-aligned 3D box around its object's position (scaled by the object).
class BoxCollider final : public Component {
public:
    BoxCollider();
    ~BoxCollider() override;
    Vector3 center{};
    Vector3 size{1, 1, 1};
    Bounds bounds() const;
    std::unique_ptr<Component> CloneComponent() const override;
};

struct Ray3 {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point{};
    float distance = 0;
};

class Physics {
public:
    static bool Raycast(const Ray3& ray, RaycastHit& hit, float maxDistance = 1e30f, int layerMask = Physics2D::kAllLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray3& ray, float maxDistance = 1e30f, int layerMask = Physics2D::kAllLayers);

private:
    friend class BoxCollider;
    static std::vector<BoxCollider*>& All();
};

}  // namespace engine
