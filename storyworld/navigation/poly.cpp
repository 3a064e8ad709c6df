/*
 * Compares, builds and shifts lists of polygons; results are new lists and the inputs stay
 * unchanged.
 */
#include "storyworld/navigation/poly.h"

#include <limits>

namespace storyworld {

bool Poly::Same(const std::vector<Poly>* a, const std::vector<Poly>* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->size() != b->size()) return false;
    // Vertex counts are checked for the whole list first, so the loop below can index both
    // polygons with the same k.
    for (size_t i = 0; i < a->size(); ++i)
        if ((*a)[i].polyUV.size() != (*b)[i].polyUV.size()) return false;
    // With the smallest positive float as limit, two points differ unless their squared distance
    // is zero, which also happens when a tiny difference such as 1e-30 underflows on squaring.
    const float eps = std::numeric_limits<float>::denorm_min();
    for (size_t i = 0; i < a->size(); ++i) {
        const auto& pa = (*a)[i].polyUV;
        const auto& pb = (*b)[i].polyUV;
        for (size_t k = 0; k < pa.size(); ++k)
            if ((pa[k] - pb[k]).sqrMagnitude() >= eps) return false;
    }
    return true;
}

std::vector<Poly> Poly::handle(const std::vector<std::vector<Vector2>>& points) {
    std::vector<Poly> out;
    out.reserve(points.size());
    for (const auto& p : points) out.emplace_back(p);
    return out;
}

std::optional<std::vector<Poly>> Poly::handleList(const std::optional<std::vector<std::vector<Vector2>>>& points) {
    // Absent input stays distinct from an empty list.
    if (!points) return std::nullopt;
    return handle(*points);
}

std::vector<Poly> Poly::offset(const std::vector<Poly>& polys, float dx, float dy) {
    std::vector<Poly> out;
    out.reserve(polys.size());
    for (const Poly& p : polys) {
        Poly q;
        q.polyUV.reserve(p.polyUV.size());
        for (Vector2 v : p.polyUV) q.polyUV.emplace_back(v.x + dx, v.y + dy);
        out.push_back(std::move(q));
    }
    return out;
}

}  // namespace storyworld
