#include "engine/renderer.h"

#include <algorithm>

namespace engine {

int Material::GetInt(std::string_view property) const {
    auto it = ints_.find(property);
    return it == ints_.end() ? 0 : it->second;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color() : it->second;
}

void Material::SetVector(std::string_view property, Vector4 value) {
    auto it = vectors_.find(property);
    if (it != vectors_.end())
        it->second = value;
    else
        vectors_.emplace(std::string(property), value);
}

Vector4 Material::GetVector(std::string_view property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4() : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return ints_.count(property) != 0 || floats_.count(property) != 0 || colors_.count(property) != 0 ||
           vectors_.count(property) != 0;
}

void Bounds::Encapsulate(const Bounds& o) {
    const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    const Vector3 lo{std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)};
    const Vector3 hi{std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)};
    center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    extents = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds = {vertices.front(), {}};
    for (const Vector3& v : vertices) bounds.Encapsulate({v, {}});
}

void Renderer::CopyTo(Renderer& to) const {
    to.sortingOrder = sortingOrder;
    to.sortingLayerName = sortingLayerName;
    to.bounds = bounds;
    to.materials.clear();
    for (const auto& m : materials) to.materials.push_back(m ? std::make_shared<Material>(*m) : nullptr);
    to.propertyBlock_ = propertyBlock_;
}

std::unique_ptr<Component> SpriteRenderer::CloneComponent() const {
    auto c = std::make_unique<SpriteRenderer>();
    CopyTo(*c);
    c->sprite = sprite;
    c->color = color;
    c->flipX = flipX;
    c->flipY = flipY;
    c->size = size;
    c->maskInteraction = maskInteraction;
    c->SetEnabled(enabled());
    return c;
}

std::unique_ptr<Component> MeshRenderer::CloneComponent() const {
    auto c = std::make_unique<MeshRenderer>();
    CopyTo(*c);
    c->SetEnabled(enabled());
    return c;
}

Material* Renderer::material() {
    if (materials.empty()) materials.push_back(std::make_shared<Material>());
    return materials.front().get();
}

}  // namespace engine
