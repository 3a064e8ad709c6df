#pragma once
// Renderers, headless: what the game reads and writes of them (sorting order
// and layer, enabled flag, sprite, colour, material properties). Nothing is
// drawn; tests read the recorded values.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

// An image asset, known by its name.
class Sprite {
public:
    explicit Sprite(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// A texture asset, known by its name.
class Texture {
public:
    explicit Texture(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// A material with its property bag: named ints, floats and colours.
class Material {
public:
    explicit Material(std::string name = "Default-Material") : name(std::move(name)) {}
    std::string name;
    std::shared_ptr<const Texture> mainTexture;

    void SetInt(std::string_view property, int value) { ints_[std::string(property)] = value; }
    // 0 for a property never set.
    int GetInt(std::string_view property) const;
    void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value) { colors_[std::string(property)] = value; }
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
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
};

// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vector3 center{}, extents{};
    Vector3 min() const { return {center.x - extents.x, center.y - extents.y, center.z - extents.z}; }
    Vector3 max() const { return {center.x + extents.x, center.y + extents.y, center.z + extents.z}; }
    // Grows to hold the other box.
    void Encapsulate(const Bounds& o);
};

// Vertices and triangles of a mesh.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;  // one per vertex when set
    bool dynamic = false;   // changed often
    bool dontSave = false;  // not saved with the scene
    Bounds bounds;
    void RecalculateBounds();
};

class Renderer : public Component {
public:
    // Where it draws in the world; set by its owner (nothing is drawn here).
    Bounds bounds;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // The renderer's own materials; a renderer made without one gets one on first use.
    std::vector<std::shared_ptr<Material>> materials;
    Material* material();
    // Per-renderer overrides of material values, read and written whole.
    void GetPropertyBlock(Material& out) const { out = propertyBlock_; }
    void SetPropertyBlock(const Material& block) {
        propertyBlock_ = block;
        ++propertyBlockWrites;
    }
    int propertyBlockWrites = 0;

protected:
    // The renderer's own values onto a copy (the materials copied, not shared).
    void CopyTo(Renderer& to) const;

private:
    Material propertyBlock_{"PropertyBlock"};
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

}  // namespace engine
