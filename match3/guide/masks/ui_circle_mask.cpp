/*
 * Builds the disc as a fan around the local origin, one quad per rim point, with the radius taken
 * from the rectangle's width and pivot; the height affects only the texture coordinates.
 */
#include "match3/guide/masks/ui_circle_mask.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace Core {

void UICircleMask::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const engine::RectTransform* rect = gameObject()->GetComponent<engine::RectTransform>();
    const float w = rect != nullptr ? rect->sizeDelta.x : 100.0f;
    const float h = rect != nullptr ? rect->sizeDelta.y : 100.0f;
    const float px = rect != nullptr ? rect->pivot.x : 0.5f;
    if (segments < 0) return;
    // Negative: the points are mirrored through the centre.
    const float r = -px * w;
    // The angle between rim points in radians: 100 per cent over 360 segments gives one degree
    // each, 25 per cent over 90 gives the same. Zero segments would divide by zero, hence the
    // guard.
    const float step =
        segments > 0 ? static_cast<float>(fillPercent) / 100.0f * 2.0f * 3.14159265f / static_cast<float>(segments) : 0.0f;
    auto vertex = [&](engine::Vector2 p) {
        engine::UIVertex v;
        v.position = engine::Vector3(p.x, p.y, 0);
        v.color = color;
        v.uv0 = engine::Vector2(w != 0 ? p.x / w + 0.5f : 0.5f, h != 0 ? p.y / h + 0.5f : 0.5f);
        return v;
    };
    engine::Vector2 prev(0, 0);
    float a = 0;
    // A fan of n triangles needs n + 1 rim points. The first pass starts from the centre, so its
    // quad has no area and only sets prev.
    for (int32_t i = 0; i <= segments; ++i) {
        const engine::Vector2 q(r * std::cos(a), r * std::sin(a));
        const engine::UIVertex quad[4] = {vertex(prev), vertex(q), vertex({0, 0}), vertex({0, 0})};
        vh.AddUIVertexQuad(quad);
        prev = q;
        a += step;
    }
}

void UICircleMask::OnRectTransformDimensionsChange() {
    const engine::RectTransform* rect = gameObject()->GetComponent<engine::RectTransform>();
    const float w = rect != nullptr ? rect->sizeDelta.x : 0.0f;
    thickness = std::clamp(thickness, 0.0f, std::max(0.0f, w / 2.0f));
}

}  // namespace Core
