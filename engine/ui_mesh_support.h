#pragma once
// What custom user-interface graphics build their geometry with: vertices of
// quads collected by a vertex helper and filled into a mesh, and the touch
// filter a component offers to the UI's raycasts. Headless: a screen point is
// a point in the canvas plane, and a rectangle is centred on its transform.

#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {

class Camera;
class RectTransform;

struct UIVertex {
    Vector3 position{};
    Color color = Color::white();
    Vector2 uv0{};
};

class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    // Two triangles (0, 1, 2) and (2, 3, 0) over the four vertices.
    void AddUIVertexQuad(const UIVertex (&quad)[4]) {
        const int start = static_cast<int>(vertices_.size());
        for (const UIVertex& v : quad) vertices_.push_back(v);
        for (int i : {0, 1, 2, 2, 3, 0}) indices_.push_back(start + i);
    }
    // The triangle list: one vertex per index.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const {
        stream.clear();
        for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
    }
    // Replaces everything by a triangle list.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
        for (const UIVertex& v : stream) {
            indices_.push_back(static_cast<int>(vertices_.size()));
            vertices_.push_back(v);
        }
    }
    void PopulateUIVertex(UIVertex& v, int i) const { v = vertices_[static_cast<size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { vertices_[static_cast<size_t>(i)] = v; }
    std::vector<UIVertex>& mutableVertices() { return vertices_; }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    void FillMesh(Mesh& mesh) const {
        mesh.vertices.clear();
        mesh.uv.clear();
        for (const UIVertex& v : vertices_) {
            mesh.vertices.push_back(v.position);
            mesh.uv.push_back(v.uv0);
        }
        mesh.triangles = indices_;
    }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // Whether the component takes a touch at the point.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

// Whether the point lies inside the rectangle (its size scaled by the
// transform, centred on its world position).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);

}  // namespace engine
