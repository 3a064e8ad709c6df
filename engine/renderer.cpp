/*
 * Holds the data side of rendering: RGBA textures, shaders and their property ids, materials, mesh
 * buffers, renderers and sorting layers. Shader globals are kept in a Material of their own, so
 * global and per-material values go through the same getters. Mesh calls check their input before
 * they change anything, and they build on each other: buffer sizes are set first, then data of
 * exactly that size is written. Shader names, ids, globals and sorting layers live in function
 * statics shared by the whole process, without locks.
 */
#include "engine/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/log_console.h"

namespace engine {

Color32 Color32::From(Color c) {
    // Rounds to the nearest step after clamping: 0.5 becomes 127.5 and is stored as 128, and 1.7
    // is stored as 255.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

void Texture::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // The old picture is not kept: every byte becomes 0, which is transparent black. Negative
    // sizes have become 0 and give an empty buffer.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Rows lie one after another with four bytes a pixel. In a texture 10 wide, pixel (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    // Callers such as Texture2D::ReadPixels rely on this to clip against the edges.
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
    // An empty texture on either side leaves the destination untouched, and also keeps zero out of
    // the divisions below.
    if (width_ == 0 || height_ == 0 || from.width_ == 0 || from.height_ == 0) return;
    if (from.width_ == width_ && from.height_ == height_) {
        std::memcpy(pixels_.data(), from.pixels_.data(), pixels_.size());
        return;
    }
    for (int y = 0; y < height_; ++y) {
        // Takes the nearest lower source pixel without smoothing. From 4 columns to 8, column 5
        // reads column 5 * 4 / 8 = 2. The product is 64-bit so that large sizes do not overflow.
        const int sy = static_cast<int>(static_cast<long long>(y) * from.height_ / height_);
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, from.GetPixel(static_cast<int>(static_cast<long long>(x) * from.width_ / width_), sy));
    }
}

namespace {
struct Globals {
    std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    std::unordered_map<std::string, int> ids;
    // The index in this list is the property id. Entry 0 is the empty name for unknown ids, and
    // the fixed colours follow in slot order, so slot n has id n + 1.
    std::vector<std::string> names = [] {
        std::vector<std::string> n{""};
        for (std::string_view f : Material::kFixedColors) n.emplace_back(f);
        return n;
    }();
    Material values{"Globals"};
    // Matrices have their own map beside the material. The transparent comparison allows lookups
    // by string_view without building a string.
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
    // Any name that is not empty yields a shader, made on first request. Callers share that object
    // until ResetGlobals empties the table.
    if (!slot) slot = std::make_shared<Shader>(std::string(name));
    return slot;
}

int Shader::PropertyToID(std::string_view property) {
    // Fixed colours get their id from the slot alone and never enter the ids map.
    if (const int slot = Material::FixedColorSlot(property); slot >= 0) return slot + 1;
    // The new id is the length of names before the push, so the push must follow at once. With two
    // fixed colours the list starts at length 3, and the first other property gets id 3.
    auto [it, added] = G().ids.emplace(std::string(property), static_cast<int>(G().names.size()));
    if (added) G().names.push_back(std::string(property));
    return it->second;
}

const std::string& Shader::IdToName(int id) {
    const auto& n = G().names;
    // Zero, negative and unknown ids give the empty name. The reference points into a vector that
    // grows, so use it before PropertyToID adds another name.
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
    // Textures are asked for separately because HasProperty does not look at them; one that was
    // set to null counts as absent.
    return G().values.HasProperty(p) || G().values.GetTexture(p) != nullptr || G().matrices.count(p) != 0;
}
void Shader::ResetGlobals() {
    // Ids and names are kept, so an id that a caller has stored still means the same property
    // after a reset. Shaders are forgotten, and the next Find makes a new object.
    G().values = Material("Globals");
    G().matrices.clear();
    G().shaders.clear();
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const std::string key = std::string(property) + "_ST.scale";
    // The scale of "_MainTex" is kept as the vector "_MainTex_ST.scale". Without this check an
    // unset scale would come out as a default vector instead of 1.
    if (!HasProperty(key)) return {1, 1};
    Vector4 v = GetVector(key);
    return {v.x, v.y};
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    Vector4 v = GetVector(std::string(property) + "_ST.offset");
    return {v.x, v.y};
}

bool Material::SetPass(int pass) {
    // Lines completed through GL after this carry this material and pass.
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
    // Fixed colours live in slots outside colors_, so looking only in the map would miss them.
    if (const int slot = FixedColorSlot(property); slot >= 0) return fixedColor(slot);
    auto it = colors_.find(property);
    return it == colors_.end() ? Color() : it->second;
}

void Material::SetVector(std::string_view property, Vector4 value) {
    // Looking first means that overwriting a value builds no string; only a new property pays for
    // its key.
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
    // Each fixed colour has a bit that tells whether it was set: slot 2 is tested with bit value
    // 4. A slot that was never set does not count as a property.
    if (slot >= 0 && (fixedColorsSet_ >> slot & 1u) != 0) return true;
    return ints_.count(property) != 0 || floats_.count(property) != 0 || colors_.count(property) != 0 ||
           vectors_.count(property) != 0;
}

void Bounds::Encapsulate(const Bounds& o) {
    // Joins the boxes as corners, then goes back to centre and half size. On one axis, centre 0
    // with extent 1 joined with the point 5 spans -1 to 5, which gives centre 2 and extent 3.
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
    // Starts as a point at the first vertex. Starting from a default box would pull that box into
    // the result even when the mesh lies far from it.
    bounds = {vertices.front(), {}};
    for (const Vector3& v : vertices) bounds.Encapsulate({v, {}});
}

void Renderer::CopyTo(Renderer& to) const {
    to.sortingOrder = sortingOrder;
    to.sortingLayerName = sortingLayerName;
    to.bounds = bounds;
    to.materials.clear();
    // The copy gets materials of its own, so changing one on a clone does not show on the
    // original. Null entries stay null to keep the positions.
    for (const auto& m : materials) to.materials.push_back(m ? std::make_shared<Material>(*m) : nullptr);
    to.propertyBlock_ = propertyBlock_;
}

std::unique_ptr<Component> SpriteRenderer::CloneComponent() const {
    // The caller owns the result. A field added to SpriteRenderer must be copied here as well, or
    // clones will have its default value.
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
    // The first call after SetSharedMaterial swaps the shared material for a private copy, so
    // edits made through the pointer do not reach other users. Later calls return that same copy.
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
    // The renderer keeps ownership; the pointer may die when the first material is replaced.
    return materials.front().get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    // Makes the next material() call copy before it hands out something that can be changed.
    sharedFirst_ = true;
}

Material::InstanceId::InstanceId() {
    static std::atomic<int> next{1};
    // Ids start at 1. Relaxed order is enough because the only need is that two threads never get
    // the same number.
    value = next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot) {
    // The name has to be read before the next line moves the texture away. A null texture gives an
    // empty name.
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
        // The ranges start inside out, so the first corner sets both ends.
        float x0 = INFINITY, y0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, z1 = -INFINITY;
        // The three bits of i choose the corner: i = 5 has bits 0 and 2 set and takes hi.x, lo.y,
        // hi.z.
        for (int i = 0; i < 8; ++i) {
            const Vector3 v = cam->WorldToViewportPoint(
                {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
        }
        // Compares the ranges of the projected corners, not the shape itself, so a box that only
        // touches the view's edge counts as visible. The viewport runs from 0 to 1, and z is
        // checked against the clip planes.
        if (x1 >= 0 && x0 <= 1 && y1 >= 0 && y0 <= 1 && z1 >= cam->nearClipPlane && z0 <= cam->farClipPlane)
            return true;
    }
    return false;
}

}  // namespace engine

namespace engine {

namespace {

// Returns false so that a caller can log and refuse in one statement.
bool MeshRefuse(const std::string& what) {
    LogConsole::Write(LogType::Error, "Mesh: " + what);
    return false;
}

int DimensionOf(VertexAttribute a) {
    switch (a) {
        case VertexAttribute::Position:
        case VertexAttribute::Normal: return 3;
        case VertexAttribute::Tangent:
        case VertexAttribute::Color: return 4;
        default: return 2;
    }
}

}  // namespace

bool Mesh::SetVertexBufferParams(int count, const std::vector<VertexAttributeDescriptor>& newLayout) {
    if (count < 0) return MeshRefuse("negative vertex count " + std::to_string(count));
    // SetIndexBufferParams makes the same check from the other side, so the limit holds whichever
    // of the two is called first.
    if (indexFormat == IndexFormat::UInt16 && count > kMaxUInt16Vertices)
        return MeshRefuse("16-bit indices cannot reach " + std::to_string(count) + " vertices");
    // One flag per attribute value up to TexCoord7. The range check in the loop must come before
    // the flag is read.
    bool seen[static_cast<int>(VertexAttribute::TexCoord7) + 1] = {};
    for (const VertexAttributeDescriptor& d : newLayout) {
        const int a = static_cast<int>(d.attribute);
        if (a < 0 || a > static_cast<int>(VertexAttribute::TexCoord7)) return MeshRefuse("unknown vertex attribute");
        if (seen[a]) return MeshRefuse("vertex attribute " + std::to_string(a) + " given twice");
        if (d.dimension != DimensionOf(d.attribute))
            return MeshRefuse("vertex attribute " + std::to_string(a) + " with dimension " + std::to_string(d.dimension));
        // Normals, tangents and the middle texture channels are known attributes, but the mesh has
        // no array for them here, so they are refused.
        if (d.attribute != VertexAttribute::Position && d.attribute != VertexAttribute::Color &&
            d.attribute != VertexAttribute::TexCoord0 && d.attribute != VertexAttribute::TexCoord7)
            return MeshRefuse("vertex attribute " + std::to_string(a) + " is not kept");
        seen[a] = true;
    }
    // All checks are done by now; a refused layout has left the mesh as it was.
    layout = newLayout;
    const size_t n = static_cast<size_t>(count);
    // The old data is lost. Positions are sized even when the layout leaves them out, and an array
    // whose attribute is absent is emptied.
    vertices.assign(n, Vector3{});
    uv.assign(seen[static_cast<int>(VertexAttribute::TexCoord0)] ? n : 0, Vector2{});
    colors.assign(seen[static_cast<int>(VertexAttribute::Color)] ? n : 0, Color{});
    uv7.assign(seen[static_cast<int>(VertexAttribute::TexCoord7)] ? n : 0, Vector2{});
    return true;
}

namespace {

template <typename T>
bool WriteStream(Mesh& mesh, VertexAttribute want, const T* data, int count, int stream) {
    const VertexAttributeDescriptor* d = nullptr;
    for (const VertexAttributeDescriptor& a : mesh.layout)
        if (a.stream == stream && a.attribute == want) d = &a;
    if (d == nullptr) return MeshRefuse("stream " + std::to_string(stream) + " does not hold that attribute");
    // A stream is written whole: a mesh of 4 vertices refuses 3 values as well as 5.
    if (count != mesh.vertexCount() || (count > 0 && data == nullptr))
        return MeshRefuse("stream " + std::to_string(stream) + " given " + std::to_string(count) + " values for " +
                          std::to_string(mesh.vertexCount()) + " vertices");
    std::vector<T>* out = nullptr;
    // The branches must be constexpr, since the pointer's type depends on T and the other
    // assignments would not compile.
    if constexpr (std::is_same_v<T, Vector3>) out = &mesh.vertices;
    if constexpr (std::is_same_v<T, Color>) out = &mesh.colors;
    if constexpr (std::is_same_v<T, Vector2>) out = want == VertexAttribute::TexCoord7 ? &mesh.uv7 : &mesh.uv;
    out->assign(data, data + count);
    return true;
}

}  // namespace

bool Mesh::SetVertexBufferData(const Vector3* data, int count, int stream) {
    return WriteStream(*this, VertexAttribute::Position, data, count, stream);
}

bool Mesh::SetVertexBufferData(const Vector2* data, int count, int stream) {
    // Two channels share this element type, so the layout decides. A stream without TexCoord7 is
    // tried as TexCoord0, and WriteStream refuses it if it does not hold that either.
    for (const VertexAttributeDescriptor& a : layout)
        if (a.stream == stream && a.attribute == VertexAttribute::TexCoord7)
            return WriteStream(*this, VertexAttribute::TexCoord7, data, count, stream);
    return WriteStream(*this, VertexAttribute::TexCoord0, data, count, stream);
}

bool Mesh::SetVertexBufferData(const Color* data, int count, int stream) {
    return WriteStream(*this, VertexAttribute::Color, data, count, stream);
}

bool Mesh::SetUVs(int channel, const Vector2* data, int count) {
    if (channel != 0 && channel != 7) return MeshRefuse("texture coordinate channel " + std::to_string(channel) + " is not kept");
    // The layout is not consulted here, so a channel can be filled even when SetVertexBufferParams
    // left it empty.
    if (count != vertexCount() || (count > 0 && data == nullptr))
        return MeshRefuse("channel " + std::to_string(channel) + " given " + std::to_string(count) + " values for " +
                          std::to_string(vertexCount()) + " vertices");
    (channel == 0 ? uv : uv7).assign(data, data + count);
    return true;
}

bool Mesh::SetIndexBufferParams(int indexCount, IndexFormat format) {
    if (indexCount < 0) return MeshRefuse("negative index count " + std::to_string(indexCount));
    if (format == IndexFormat::UInt16 && vertexCount() > kMaxUInt16Vertices)
        return MeshRefuse("16-bit indices cannot reach " + std::to_string(vertexCount()) + " vertices");
    indexFormat = format;
    // Old indices are dropped; until SetIndexBufferData runs, each entry refers to vertex 0.
    triangles.assign(static_cast<size_t>(indexCount), 0);
    return true;
}

bool Mesh::SetIndexBufferData(const uint32_t* data, int count) {
    if (count != static_cast<int>(triangles.size()) || (count > 0 && data == nullptr))
        return MeshRefuse("given " + std::to_string(count) + " indices for a buffer of " + std::to_string(triangles.size()));
    // Triangles are stored as int, which sets the 32-bit limit at 0x7FFFFFFF. With 16-bit indices,
    // 70000 is refused because it is over 65535.
    const uint32_t limit = indexFormat == IndexFormat::UInt16 ? 0xFFFFu : 0x7FFFFFFFu;
    // A separate pass before the copy, so one bad index leaves the whole buffer unchanged.
    for (int i = 0; i < count; ++i)
        if (data[i] > limit) return MeshRefuse("index " + std::to_string(data[i]) + " past the index format");
    for (int i = 0; i < count; ++i) triangles[static_cast<size_t>(i)] = static_cast<int>(data[i]);
    return true;
}

bool Mesh::SetIndexBufferData(const uint16_t* data, int count) {
    if (count != static_cast<int>(triangles.size()) || (count > 0 && data == nullptr))
        return MeshRefuse("given " + std::to_string(count) + " indices for a buffer of " + std::to_string(triangles.size()));
    // No limit check is needed, because every 16-bit value fits both formats.
    for (int i = 0; i < count; ++i) triangles[static_cast<size_t>(i)] = data[i];
    return true;
}

void Mesh::SetSubMesh(int index, SubMeshDescriptor descriptor) {
    if (index != 0) {
        MeshRefuse("only sub-mesh 0 is kept");
        return;
    }
    subMesh = descriptor;
}

namespace {
// order is the current list. known remembers each name that ever got an id, so a layer that is
// removed and later comes back has the same id. Id 0 belongs to Default.
struct SortingLayers {
    std::vector<std::pair<std::string, int>> order{{"Default", 0}};
    std::vector<std::pair<std::string, int>> known{{"Default", 0}};
    int next = 1;
};
SortingLayers& Layers() {
    static SortingLayers layers;
    return layers;
}
}  // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& namesInOrder) {
    SortingLayers& l = Layers();
    l.order.clear();
    bool hasDefault = false;
    for (const std::string& name : namesInOrder) {
        bool dup = false;
        for (const auto& e : l.order) dup = dup || e.first == name;
        // The first place of a repeated name counts.
        if (dup) continue;
        int id = -1;
        for (const auto& e : l.known)
            if (e.first == name) id = e.second;
        if (id < 0) {
            // On a fresh table, Back, Default, Front get the ids 1, 0, 2: ids follow first
            // appearance, not position.
            id = l.next++;
            l.known.emplace_back(name, id);
        }
        hasDefault = hasDefault || id == 0;
        l.order.emplace_back(name, id);
    }
    // Default is put first when the caller leaves it out, so GetLayerValueFromID can count on
    // finding it.
    if (!hasDefault) l.order.insert(l.order.begin(), {"Default", 0});
}

// Also forgets the ids given so far, so ids stored before a reset may afterwards name other
// layers.
void SortingLayer::ResetLayers() { Layers() = SortingLayers{}; }

int SortingLayer::NameToID(std::string_view name) {
    for (const auto& e : Layers().order)
        if (e.first == name) return e.second;
    // An unknown name gives 0, which callers cannot tell from Default.
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (const auto& e : Layers().order)
        if (e.second == id) return e.first;
    return {};
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& order = Layers().order;
    int defaultAt = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].second == 0) defaultAt = static_cast<int>(i);
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].second == id) return static_cast<int>(i) - defaultAt;
    return 0;
}

}  // namespace engine
