/*
 * Applies the renderer adjustments declared in the header. The alpha supports fetch their material
 * in Awake and tint it on each opacity call. The mesh effects unpack a graphic's triangles into a
 * list, let ModifyVertices rework it and write it back.
 */
#include "match3/view/mesh_renderer_alpha_support.h"

#include <algorithm>

#include "engine/renderer.h"

namespace Core {

void BaseAlphaSupport::opacity(float value) { FadeAlphaSupport(this, value); }

// Without a renderer the material is not set here, and FadeAlphaSupport skips the tint when it is
// null.
void MeshRendererAlphaSupport::Awake() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) material = r->material();
}

void ParticleAdditiveAlphaSupport::Awake() {
    if (auto* r = GetComponent<engine::ParticleSystemRenderer>()) material = r->material();
}

void SetMeshRenderSortingOrderCom::Start() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->sortingOrder += MeshRenderOrder;
}

// Adds to the current orders, so repeated calls pile up. Disabled renderers are left out.
void BubbleItemCom::setOrderInLayer(int32_t value) {
    if (elementRenderer == nullptr) return;
    for (auto* r : elementRenderer->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->enabled()) r->sortingOrder += value;
}

void ModifiedShadow::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive()) return;
    // One list per thread, kept between meshes.
    thread_local std::vector<UIVertex> pool;
    vh.GetUIVertexStream(pool);
    ModifyVertices(pool);
    vh.Clear();
    vh.AddUIVertexTriangleStream(pool);
    pool.clear();
}

// Draws the text once per sample around the centre, with the original last and so on top. Half
// counts of 1 give 3 * 3 = 9 copies, turning 6 vertices into 54.
void MyOutline::ModifyVertices(std::vector<UIVertex>& verts) {
    if (!IsActive()) return;
    // The half counts are meant to lie in 1..maxHalfSampleCount; outside it the step would divide by zero.
    const int32_t hx = std::clamp(m_halfSampleCountX, 1, maxHalfSampleCount);
    const int32_t hy = std::clamp(m_halfSampleCountY, 1, maxHalfSampleCount);
    const size_t n = verts.size();
    const size_t total = n * static_cast<size_t>(2 * hx + 1) * static_cast<size_t>(2 * hy + 1);
    if (verts.capacity() < total) verts.reserve(total);
    const float dx = effectDistance.x, dy = effectDistance.y;
    size_t start = 0, end = n;
    for (int32_t i = -hx; i <= hx; ++i)
        for (int32_t j = -hy; j <= hy; ++j) {
            if (i == 0 && j == 0) continue;
            ApplyShadow(verts, start, end, dx / static_cast<float>(hx) * static_cast<float>(i),
                        dy / static_cast<float>(hy) * static_cast<float>(j));
            // ApplyShadow appends a copy of the range and shifts the old one, so the next pass has
            // to work on the newly added vertices.
            start = end;
            end = verts.size();
        }
}

}  // namespace Core
