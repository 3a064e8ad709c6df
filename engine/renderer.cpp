#include "engine/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/graphics.h"

namespace engine {

Color32 Color32::From(Color c) {
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

void Texture::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Texture::Fill(Color32 c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

void Texture::CopyFrom(const Texture& from) {
    if (width_ == 0 || height_ == 0 || from.width_ == 0 || from.height_ == 0) return;
    if (from.width_ == width_ && from.height_ == height_) {
        std::memcpy(pixels_.data(), from.pixels_.data(), pixels_.size());
        return;
    }
    for (int y = 0; y < height_; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * from.height_ / height_);
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, from.GetPixel(static_cast<int>(static_cast<long long>(x) * from.width_ / width_), sy));
    }
}

namespace {
struct Globals {
    std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names = [] {
        std::vector<std::string> n{""};
        for (std::string_view f : Material::kFixedColors) n.emplace_back(f);
        return n;
    }();
    Material values{"Globals"};
    std::map<std::string, Matrix4x4, std::less<>> matrices;
};
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& slot = G().shaders[std::string(name)];
    if (!slot) slot = std::make_shared<Shader>(std::string(name));
    return slot;
}

int Shader::PropertyToID(std::string_view property) {
    if (const int slot = Material::FixedColorSlot(property); slot >= 0) return slot + 1;
    auto [it, added] = G().ids.emplace(std::string(property), static_cast<int>(G().names.size()));
    if (added) G().names.push_back(std::string(property));
    return it->second;
}

const std::string& Shader::IdToName(int id) {
    const auto& n = G().names;
    return id > 0 && static_cast<size_t>(id) < n.size() ? n[static_cast<size_t>(id)] : n.front();
}

void Shader::SetGlobalTexture(std::string_view p, std::shared_ptr<Texture> v) { G().values.SetTexture(p, std::move(v)); }
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view p) { return G().values.GetTexture(p); }
void Shader::SetGlobalFloat(std::string_view p, float v) { G().values.SetFloat(p, v); }
float Shader::GetGlobalFloat(std::string_view p) { return G().values.GetFloat(p); }
void Shader::SetGlobalVector(std::string_view p, Vector4 v) { G().values.SetVector(p, v); }
Vector4 Shader::GetGlobalVector(std::string_view p) { return G().values.GetVector(p); }
void Shader::SetGlobalColor(std::string_view p, Color v) { G().values.SetColor(p, v); }
Color Shader::GetGlobalColor(std::string_view p) { return G().values.GetColor(p); }
void Shader::SetGlobalMatrix(std::string_view p, const Matrix4x4& v) { G().matrices[std::string(p)] = v; }
Matrix4x4 Shader::GetGlobalMatrix(std::string_view p) {
    auto it = G().matrices.find(p);
    return it == G().matrices.end() ? Matrix4x4{} : it->second;
}
bool Shader::HasGlobal(std::string_view p) {
    return G().values.HasProperty(p) || G().values.GetTexture(p) != nullptr || G().matrices.count(p) != 0;
}
void Shader::ResetGlobals() {
    G().values = Material("Globals");
    G().matrices.clear();
    G().shaders.clear();
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const std::string key = std::string(property) + "_ST.scale";
    if (!HasProperty(key)) return {1, 1};
    Vector4 v = GetVector(key);
    return {v.x, v.y};
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    Vector4 v = GetVector(std::string(property) + "_ST.offset");
    return {v.x, v.y};
}

bool Material::SetPass(int pass) {
    GL::SetPass(this, pass);
    return true;
}

int Material::GetInt(std::string_view property) const {
    auto it = ints_.find(property);
    return it == ints_.end() ? 0 : it->second;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::setColorByIdName(int id, Color value) { SetColor(Shader::IdToName(id), value); }

Color Material::GetColor(std::string_view property) const {
    if (const int slot = FixedColorSlot(property); slot >= 0) return fixedColor(slot);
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
    const int slot = FixedColorSlot(property);
    if (slot >= 0 && (fixedColorsSet_ >> slot & 1u) != 0) return true;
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
    if (sharedFirst_) {
        if (materials.front()) {
            auto copy = std::make_shared<Material>(*materials.front());
            copy->name += " (Instance)";
            materials.front() = std::move(copy);
        } else {
            materials.front() = std::make_shared<Material>();
        }
        sharedFirst_ = false;
    }
    return materials.front().get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    sharedFirst_ = true;
}

Material::InstanceId::InstanceId() {
    static std::atomic<int> next{1};
    value = next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot) {
    auto s = std::make_shared<Sprite>(texture ? texture->name() : std::string());
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    return s;
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    const int layer = gameObject()->layer();
    if (layer < 0 || layer > 31) return false;
    const Vector3 lo = bounds.min(), hi = bounds.max();
    for (Camera* cam : Camera::allCamerasInScenes()) {
        if (!cam->isActiveAndEnabled() || (cam->cullingMask & (1 << layer)) == 0) continue;
        float x0 = INFINITY, y0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, z1 = -INFINITY;
        for (int i = 0; i < 8; ++i) {
            const Vector3 v = cam->WorldToViewportPoint(
                {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
        }
        if (x1 >= 0 && x0 <= 1 && y1 >= 0 && y0 <= 1 && z1 >= cam->nearClipPlane && z0 <= cam->farClipPlane)
            return true;
    }
    return false;
}

}  // namespace engine
