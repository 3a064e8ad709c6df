#pragma once
// Asset reference components: the materials, textures, sprites, animation
// clips and skeleton data a scene object's renderers and animations use,
// each named by an asset key, as recorded when the object was authored. In
// this system a reference's load and release do nothing: the components
// prepare their tables and start the authored default animation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"

namespace AssetBundleMgr {

class IAssetReference {
public:
    virtual ~IAssetReference() = default;
    virtual void Load() {}
    virtual void Unload() {}
};

class AtomicAssetReference : public engine::Component {
public:
    virtual std::vector<IAssetReference*> AssetReferences() = 0;
    void Awake() override {}
    virtual void LoadAssets();
    void OnDestroy() override;
};

struct AnimationReference final : IAssetReference {
    engine::ObjectRef<engine::Animation> animation;
    std::string mainAnimKey;
    std::vector<std::string> animClipKey;
    std::string _playAnimName;
    const std::string& PlayAnimName() const { return _playAnimName; }
    template <class F>
    static void ForEach(F&& f) {
        f("animation", &AnimationReference::animation);
        f("mainAnimKey", &AnimationReference::mainAnimKey);
        f("animClipKey", &AnimationReference::animClipKey);
        f("_playAnimName", &AnimationReference::_playAnimName);
    }
};

class AnimationAssetReference final : public AtomicAssetReference {
public:
    std::vector<AnimationReference> references;
    std::vector<IAssetReference*> AssetReferences() override;
    void Start() override;
};

struct MaterialReference {
    std::string matKey;
    std::vector<std::string> texturePropertyNames;
    std::vector<std::string> texKeys;
    template <class F>
    static void ForEach(F&& f) {
        f("matKey", &MaterialReference::matKey);
        f("texturePropertyNames", &MaterialReference::texturePropertyNames);
        f("texKeys", &MaterialReference::texKeys);
    }
};

struct SpriteReference {
    std::string atlasTextureKey;
    std::string spriteName;
    template <class F>
    static void ForEach(F&& f) {
        f("atlasTextureKey", &SpriteReference::atlasTextureKey);
        f("spriteName", &SpriteReference::spriteName);
    }
};

struct RenderReference final : IAssetReference {
    engine::ObjectRef<engine::Renderer> renderer;
    std::vector<std::optional<MaterialReference>> matReferences;  // nullopt: no material in that slot
    std::optional<SpriteReference> spriteReference;
};

struct RenderReferenceRuntime final : IAssetReference {
    engine::ObjectRef<engine::Renderer> renderer;
    std::vector<int32_t> matReferenceIndexes;
    int32_t spriteRefercenceIndex = -1;
    const std::vector<MaterialReference>* _matRefLib = nullptr;
    const std::vector<SpriteReference>* _spriteRefLib = nullptr;
    void Init(const std::vector<MaterialReference>* materials, const std::vector<SpriteReference>* sprites) {
        _matRefLib = materials;
        _spriteRefLib = sprites;
    }
    // Places for what a load would give; loading fills none of them here.
    std::shared_ptr<engine::Material> _spriteMaterial;
    std::vector<std::shared_ptr<engine::Material>> _materialInstances;
    engine::ObjectRef<engine::SkeletonAnimation> _skeletonRenderer;
    static constexpr const char* SpriteShaderName = "UI/Default";
    // Looked up once and kept.
    static const std::shared_ptr<engine::Shader>& SpriteShader() {
        static const std::shared_ptr<engine::Shader> _spriteShader = engine::Shader::Find(SpriteShaderName);
        return _spriteShader;
    }
    template <class F>
    static void ForEach(F&& f) {
        f("renderer", &RenderReferenceRuntime::renderer);
        f("matReferenceIndexes", &RenderReferenceRuntime::matReferenceIndexes);
        f("spriteRefercenceIndex", &RenderReferenceRuntime::spriteRefercenceIndex);
    }
};

class RenderAssetReference final : public AtomicAssetReference {
public:
    std::vector<RenderReferenceRuntime> references;
    std::vector<MaterialReference> _matRefLib;
    std::vector<SpriteReference> _spriteRefLib;
    std::vector<std::string> matKeyList;
    std::vector<std::string> spriteKeyList;

    void SetReferences(const std::vector<RenderReference>& authored);
    std::vector<IAssetReference*> AssetReferences() override;
    void LoadAssets() override;

private:
    int32_t AddMaterial(const MaterialReference& material);
    int32_t AddSprite(const SpriteReference& sprite);
};

struct SpineReference final : IAssetReference {
    engine::ObjectRef<engine::SkeletonAnimation> renderer;
    std::string defaultAnimation;
    std::string skeletonDataKey;
    template <class F>
    static void ForEach(F&& f) {
        f("renderer", &SpineReference::renderer);
        f("defaultAnimation", &SpineReference::defaultAnimation);
        f("skeletonDataKey", &SpineReference::skeletonDataKey);
    }
};

class SpineAssetReference final : public AtomicAssetReference {
public:
    std::vector<SpineReference> references;
    std::vector<IAssetReference*> AssetReferences() override;
};

// An attachment's order: the first skeleton component, then every render and
// animation component, in component order.
void LoadAttachmentAssets(const std::vector<AtomicAssetReference*>& components);

}  // namespace AssetBundleMgr

namespace AssetBundleMgr {

// The three reference components as content kinds ("AnimationAssetReference",
// "RenderAssetReference", "SpineAssetReference") with their authored fields,
// and the engine kinds they point at ("Animation", "SkeletonAnimation").
// A reference is an object of its fields by name, a node a path in the template:
//   AnimationReference  {"animation", "mainAnimKey", "animClipKey", "_playAnimName"}
//   RenderReferenceRuntime {"renderer", "matReferenceIndexes", "spriteRefercenceIndex"}
//   MaterialReference   {"matKey", "texturePropertyNames", "texKeys"}
//   SpriteReference     {"atlasTextureKey", "spriteName"}
//   SpineReference      {"renderer", "defaultAnimation", "skeletonDataKey"}
// Registering twice changes nothing.
void RegisterAssetReferenceKinds();

}  // namespace AssetBundleMgr
