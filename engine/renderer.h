#pragma once
// Renderers, headless: what the game reads and writes of them (sorting order
// and layer, enabled flag, sprite, colour, material properties). Cameras
// "draw" them into RGBA8 pixels (see engine/graphics.h); tests read the
// recorded values and calls.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

// An image asset, known by its name.
class Texture;
class Sprite {
public:
    explicit Sprite(std::string name) : name_(std::move(name)) {}
    Sprite(std::string name, std::shared_ptr<const Texture> texture, Rect rect)
        : texture(std::move(texture)), rect(rect), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // The texture it is cut from (none for a sprite known by name only) and its part of it, in pixels.
    std::shared_ptr<const Texture> texture;
    Rect rect{};
    // Where it is held, in 0..1 of the rectangle.
    Vector2 pivot{};
    // The nine-slice borders in pixels: left, bottom, right, top.
    Vector4 border{};
    // A sprite over a pixel rectangle of a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot);

private:
    std::string name_;
};

// One RGBA8 pixel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// A texture asset, known by its name; RGBA8 pixels, rows from the bottom,
// when it has a size (render targets and readable textures).
class Texture {
public:
    explicit Texture(std::string name, int width = 0, int height = 0) : name_(std::move(name)) {
        Resize(width, height);
    }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Keeps nothing of the old pixels: all clear (0, 0, 0, 0).
    void Resize(int width, int height);
    // Clear for a point outside.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);
    // Nearest-pixel copy of the whole of from, scaled to this size.
    void CopyFrom(const Texture& from);
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// A shader, known by its name; a device may not support one.
class Shader {
public:
    explicit Shader(std::string name) : name(std::move(name)) {}
    std::string name;
    bool isSupported = true;
    // The shader of that name (one object per name); none for an empty name.
    static std::shared_ptr<Shader> Find(std::string_view name);

    // Property names as ints: the fixed colour names (Material::kFixedColors)
    // first, then 1 + their count, ... in order of first use. A fixed name's id
    // is answered without touching the shared table.
    static int PropertyToID(std::string_view property);
    static const std::string& IdToName(int id);

    // Values every shader may read, by name.
    static void SetGlobalTexture(std::string_view property, std::shared_ptr<Texture> value);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view property);
    static void SetGlobalFloat(std::string_view property, float value);
    static float GetGlobalFloat(std::string_view property);
    static void SetGlobalVector(std::string_view property, Vector4 value);
    static Vector4 GetGlobalVector(std::string_view property);
    static void SetGlobalColor(std::string_view property, Color value);
    static Color GetGlobalColor(std::string_view property);
    static void SetGlobalMatrix(std::string_view property, const Matrix4x4& value);
    static Matrix4x4 GetGlobalMatrix(std::string_view property);
    static bool HasGlobal(std::string_view property);
    // Forgets the global values and the shaders found (tests).
    static void ResetGlobals();
};

// A material with its property bag: named ints, floats and colours.
class Material {
public:
    explicit Material(std::string name = "Default-Material") : name(std::move(name)) {}
    // Unique per material object: a copy gets a new one, an assignment keeps its own.
    int GetInstanceID() const { return id_.value; }
    // A material on that shader, named after it.
    explicit Material(std::shared_ptr<Shader> shader)
        : name(shader ? shader->name : "Default-Material"), shader(std::move(shader)) {}
    std::string name;
    std::shared_ptr<const Texture> mainTexture;
    std::shared_ptr<Shader> shader;
    int renderQueue = 2000;
    bool dontSave = false;  // not saved with the scene
    bool hidden = false;    // not shown in the editor's hierarchy

    void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
    void DisableKeyword(std::string_view k) { keywords_.erase(std::string(k)); }
    bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) != 0; }
    void SetTextureScale(std::string_view property, Vector2 v) { SetVector(std::string(property) + "_ST.scale", {v.x, v.y, 0, 0}); }
    void SetTextureOffset(std::string_view property, Vector2 v) { SetVector(std::string(property) + "_ST.offset", {v.x, v.y, 0, 0}); }
    Vector2 GetTextureScale(std::string_view property) const;
    Vector2 GetTextureOffset(std::string_view property) const;
    // The pass the next immediate draw uses (GL); records it.
    bool SetPass(int pass);
    // By property id (Shader::PropertyToID).
    void SetFloat(int id, float value) { SetFloat(Shader::IdToName(id), value); }
    void SetInt(int id, int value) { SetInt(Shader::IdToName(id), value); }
    void SetTexture(int id, std::shared_ptr<Texture> value) { SetTexture(Shader::IdToName(id), std::move(value)); }
    float GetFloat(int id) const { return GetFloat(Shader::IdToName(id)); }
    void SetColor(int id, Color value) {
        if (id >= 1 && id <= kFixedColorCount)
            setFixedColor(id - 1, value);
        else
            setColorByIdName(id, value);
    }
    Color GetColor(int id) const {
        if (id >= 1 && id <= kFixedColorCount) return fixedColor(id - 1);
        return GetColor(Shader::IdToName(id));
    }

    // Colour names set on every fade: kept in slots of their own rather than
    // the named map (the ids 1, 2, ... of Shader::PropertyToID, in this order).
    static constexpr int kFixedColorCount = 3;
    static constexpr std::string_view kFixedColors[kFixedColorCount] = {"_TintColor", "_MainColor", "_Color"};
    // The slot of a fixed colour name, -1 for any other name.
    static constexpr int FixedColorSlot(std::string_view property) {
        for (int i = 0; i < kFixedColorCount; ++i)
            if (property == kFixedColors[i]) return i;
        return -1;
    }

    void SetInt(std::string_view property, int value) { ints_[std::string(property)] = value; }
    // 0 for a property never set.
    int GetInt(std::string_view property) const;
    void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value) {
        if (const int slot = FixedColorSlot(property); slot >= 0)
            setFixedColor(slot, value);
        else
            colors_[std::string(property)] = value;
    }
    Color GetColor(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value);
    Vector4 GetVector(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // Named textures; none for a name never set.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> value) {
        textures_[std::string(property)] = std::move(value);
    }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const {
        auto it = textures_.find(property);
        return it == textures_.end() ? nullptr : it->second;
    }

private:
    // Out of line, so that the fixed-slot path inlines small.
    void setColorByIdName(int id, Color value);
    void setFixedColor(int slot, Color value) {
        fixedColors_[slot] = value;
        fixedColorsSet_ |= 1u << slot;
    }
    // A slot never set holds Color(), as a name never set reads.
    Color fixedColor(int slot) const { return fixedColors_[slot]; }

    Color fixedColors_[kFixedColorCount]{};
    uint32_t fixedColorsSet_ = 0;  // the slots set, for HasProperty
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::set<std::string> keywords_;
    struct InstanceId {
        InstanceId();
        InstanceId(const InstanceId&) : InstanceId() {}
        InstanceId& operator=(const InstanceId&) { return *this; }
        int value;
    } id_;
};

// Per-renderer overrides of material values.
class MaterialPropertyBlock : public Material {
public:
    MaterialPropertyBlock() : Material("PropertyBlock") {}
};

// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vector3 center{}, extents{};
    Vector3 min() const { return {center.x - extents.x, center.y - extents.y, center.z - extents.z}; }
    Vector3 max() const { return {center.x + extents.x, center.y + extents.y, center.z + extents.z}; }
    // Grows to hold the other box.
    void Encapsulate(const Bounds& o);
};

// Where an index buffer's entries end: 16 bits hold at most 65,536 vertices.
enum class IndexFormat { UInt16 = 0, UInt32 = 1 };

// What a vertex stream carries.
enum class VertexAttribute { Position = 0, Normal, Tangent, Color, TexCoord0, TexCoord1, TexCoord7 = TexCoord0 + 7 };
enum class VertexAttributeFormat { Float32 = 0 };

struct VertexAttributeDescriptor {
    VertexAttribute attribute = VertexAttribute::Position;
    VertexAttributeFormat format = VertexAttributeFormat::Float32;
    int dimension = 3;
    int stream = 0;
    constexpr bool operator==(const VertexAttributeDescriptor&) const = default;
};

enum class MeshTopology { Triangles = 0 };

struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
};

// Vertices and triangles of a mesh. Positions, first texture coordinates,
// colours and channel-7 coordinates are separate streams; indices are 16- or
// 32-bit. Uploads through the buffer calls below never recalculate bounds:
// the owner sets them.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;  // one per vertex when set
    std::vector<Color> colors;  // one per vertex when set
    std::vector<Vector2> uv7;  // texture coordinate channel 7, one per vertex when set
    bool dynamic = false;   // changed often
    bool dontSave = false;  // not saved with the scene
    Bounds bounds;
    IndexFormat indexFormat = IndexFormat::UInt16;
    std::vector<VertexAttributeDescriptor> layout;
    SubMeshDescriptor subMesh;
    void RecalculateBounds();

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // Sizes the streams the layout names (zero-filled) and drops the others.
    // Refused (false, logged, mesh untouched) for a negative count, an
    // attribute twice, a dimension that does not fit it, or more vertices
    // than the index format can reach.
    bool SetVertexBufferParams(int vertexCount, const std::vector<VertexAttributeDescriptor>& newLayout);
    // Writes a whole stream of the layout; refused when the stream holds
    // another kind of value or the count is not the vertex count.
    bool SetVertexBufferData(const Vector3* data, int count, int stream);
    bool SetVertexBufferData(const Vector2* data, int count, int stream);
    bool SetVertexBufferData(const Color* data, int count, int stream);
    // Channel 0 or 7; refused when the count is not the vertex count.
    bool SetUVs(int channel, const Vector2* data, int count);
    // Refused for a 16-bit format over a mesh of more than 65,536 vertices.
    bool SetIndexBufferParams(int indexCount, IndexFormat format);
    // Refused when the count differs from the index buffer's or an index is
    // past what the format holds; the indices are not checked against the
    // vertex count (the caller's data is trusted there, as on a device).
    bool SetIndexBufferData(const uint32_t* data, int count);
    bool SetIndexBufferData(const uint16_t* data, int count);
    void SetSubMesh(int index, SubMeshDescriptor descriptor);
    static constexpr int kMaxUInt16Vertices = 65536;
};

class Renderer : public Component {
public:
    // Where it draws in the world; set by its owner (nothing is drawn here).
    Bounds bounds;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // The renderer's own materials; a renderer made without one gets one on first use.
    std::vector<std::shared_ptr<Material>> materials;
    // The renderer's own material: a shared one is copied on first use.
    Material* material();
    // The first material as it stands, shared with others or not.
    std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    bool materialIsShared() const { return sharedFirst_; }
    // Per-renderer overrides of material values, read and written whole.
    void GetPropertyBlock(Material& out) const { out = propertyBlock_; }
    void SetPropertyBlock(const Material& block) {
        propertyBlock_ = block;
        ++propertyBlockWrites;
    }
    int propertyBlockWrites = 0;
    // Enabled on an active object and inside the view of an enabled camera
    // whose culling mask holds its layer.
    bool isVisible() const;

protected:
    // The renderer's own values onto a copy (the materials copied, not shared).
    void CopyTo(Renderer& to) const;

private:
    Material propertyBlock_{"PropertyBlock"};
    bool sharedFirst_ = false;
};

// How a sprite renderer meets sprite masks.
enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // The drawn size in sliced or tiled mode.
    Vector2 size{1, 1};
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    // Copies keep the sprite, colour, flips, size and their own copies of the materials.
    std::unique_ptr<Component> CloneComponent() const override;
    // The sprite's name, empty without one.
    std::string spriteName() const { return sprite ? sprite->name() : std::string(); }
};

class MeshRenderer : public Renderer {
public:
    std::unique_ptr<Component> CloneComponent() const override;
};

// Masks sprites; with a custom range it masks only the sorting orders between
// back and front.
class SpriteMask : public Renderer {
public:
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

class Transform;

class SkinnedMeshRenderer : public Renderer {
public:
    Transform* rootBone = nullptr;
    std::vector<Transform*> bones;
};

// The renderer of a particle system.
class ParticleSystemRenderer : public Renderer {};

// Sorting layers: each name keeps the id it got when first named; its value
// is its place in the drawing order ("Default" has id 0 and starts alone).
class SortingLayer {
public:
    // The layers in drawing order; names not given are dropped, "Default"
    // is kept first when left out.
    static void SetLayers(const std::vector<std::string>& namesInOrder);
    static void ResetLayers();
    // 0 ("Default") for an unknown name.
    static int NameToID(std::string_view name);
    // Empty for an unknown id.
    static std::string IDToName(int id);
    // The place in the drawing order counted from "Default" (layers before it
    // are negative); 0 for an unknown id.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
};

// Sorts its object and the renderers below it as one.
class SortingGroup : public Component {
public:
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
    void SetSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }
    std::unique_ptr<Component> CloneComponent() const override {
        auto c = std::make_unique<SortingGroup>();
        c->sortingOrder = sortingOrder;
        c->sortingLayerID = sortingLayerID;
        return c;
    }
};

}  // namespace engine
