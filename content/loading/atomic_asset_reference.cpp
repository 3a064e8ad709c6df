/*
 * Connects the asset reference components to the engine: JSON codecs for their records,
 * registration of the component kinds, and the runtime steps that fill tables, load and start
 * animations. Records are checked, read and copied through the member lists their ForEach
 * functions give, so a member missing there is unknown to all three. RenderAssetReference keeps
 * each material and sprite once in shared tables, and its references hold indexes into them. Its
 * LoadAssets must run before a reference can reach those tables.
 */
#include "content/loading/atomic_asset_reference.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/component_fields.h"
#include "engine/component_registry.h"

namespace engine::field_detail {

// One authored record: an object whose members are read by name, each with
// the codec of its type; a member left out keeps its default.
template <class R>
struct RecordCodec {
    // Walks the JSON members and looks each up in R's list, so a misspelt name is refused here;
    // read would skip it and keep the default.
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        if (!v.is_object()) Fail("not a reference record");
        for (const auto& item : v.items()) {
            // Plain names: clang 14 cannot capture a structured binding in a lambda.
            const std::string& name = item.key();
            const nlohmann::json& value = item.value();
            bool known = false;
            R::ForEach([&](const char* member, auto pointer) {
                if (name != member) return;
                known = true;
                using M = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<R&>().*pointer)>>;
                try {
                    Codec<M>::check(value, nodes, sprites);
                } catch (const std::runtime_error& e) {
                    // Puts the member's name before the inner message, so errors from nested
                    // records build up a path to the bad value.
                    Fail("\"" + name + "\": " + e.what());
                }
            });
            if (!known) Fail("no member \"" + name + "\"");
        }
    }
    static R read(const nlohmann::json& v, const FieldContext& ctx) {
        R r;
        R::ForEach([&](const char* member, auto pointer) {
            using M = std::remove_cv_t<std::remove_reference_t<decltype(r.*pointer)>>;
            if (v.contains(member)) r.*pointer = Codec<M>::read(v[member], ctx);
        });
        return r;
    }
    // Copies just the members ForEach lists. The table pointers of RenderReferenceRuntime are not
    // listed, so a copy starts with null ones instead of pointing at the source's tables.
    static R copy(const R& from, const FieldContext& ctx) {
        R r;
        R::ForEach([&](const char*, auto pointer) {
            using M = std::remove_cv_t<std::remove_reference_t<decltype(r.*pointer)>>;
            r.*pointer = Codec<M>::copy(from.*pointer, ctx);
        });
        return r;
    }
};

// These specializations must stand before the ComponentFields::Add calls below, which may
// instantiate Codec for the same types.
template <>
struct Codec<AssetBundleMgr::AnimationReference> : RecordCodec<AssetBundleMgr::AnimationReference> {};
template <>
struct Codec<AssetBundleMgr::RenderReferenceRuntime> : RecordCodec<AssetBundleMgr::RenderReferenceRuntime> {};
template <>
struct Codec<AssetBundleMgr::MaterialReference> : RecordCodec<AssetBundleMgr::MaterialReference> {};
template <>
struct Codec<AssetBundleMgr::SpriteReference> : RecordCodec<AssetBundleMgr::SpriteReference> {};
template <>
struct Codec<AssetBundleMgr::SpineReference> : RecordCodec<AssetBundleMgr::SpineReference> {};

}  // namespace engine::field_detail

namespace AssetBundleMgr {

void RegisterAssetReferenceKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    // This kind is the marker that registration has been done. The engine kinds below are tested
    // one by one, since other code may have registered them already.
    if (ComponentRegistry::Has("AnimationAssetReference")) return;
    if (!ComponentRegistry::Has("Animation")) ComponentRegistry::Register<engine::Animation>("Animation");
    if (!ComponentRegistry::Has("SkeletonAnimation"))
        ComponentRegistry::Register<engine::SkeletonAnimation>("SkeletonAnimation");
    ComponentRegistry::Register<AnimationAssetReference>("AnimationAssetReference");
    ComponentFields::Add("AnimationAssetReference", "references", &AnimationAssetReference::references);
    ComponentRegistry::Register<RenderAssetReference>("RenderAssetReference");
    ComponentFields::Add("RenderAssetReference", "references", &RenderAssetReference::references);
    // Each table and its key list run in parallel: entry i of matKeyList is the key of entry i of
    // _matRefLib, so authored data has to fill both alike.
    ComponentFields::Add("RenderAssetReference", "_matRefLib", &RenderAssetReference::_matRefLib);
    ComponentFields::Add("RenderAssetReference", "_spriteRefLib", &RenderAssetReference::_spriteRefLib);
    ComponentFields::Add("RenderAssetReference", "matKeyList", &RenderAssetReference::matKeyList);
    ComponentFields::Add("RenderAssetReference", "spriteKeyList", &RenderAssetReference::spriteKeyList);
    ComponentRegistry::Register<SpineAssetReference>("SpineAssetReference");
    ComponentFields::Add("SpineAssetReference", "references", &SpineAssetReference::references);
}

void AtomicAssetReference::LoadAssets() {
    for (IAssetReference* r : AssetReferences()) r->Load();
}

void AtomicAssetReference::OnDestroy() {
    for (IAssetReference* r : AssetReferences()) r->Unload();
}

namespace {
// The pointers lead into the vector itself and hold only until it is resized or reassigned, so use
// them at once and do not keep them.
template <class T>
std::vector<IAssetReference*> Pointers(std::vector<T>& refs) {
    std::vector<IAssetReference*> out;
    out.reserve(refs.size());
    for (auto& r : refs) out.push_back(&r);
    return out;
}
int32_t IndexOf(const std::vector<std::string>& keys, const std::string& key) {
    auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? -1 : static_cast<int32_t>(it - keys.begin());
}
}  // namespace

std::vector<IAssetReference*> AnimationAssetReference::AssetReferences() { return Pointers(references); }

void AnimationAssetReference::Start() {
    for (auto& r : references) {
        // An empty reference gives null here and is skipped.
        engine::Animation* a = r.animation.get();
        if (a && a->playAutomatically && !r.PlayAnimName().empty()) a->Play(r.PlayAnimName());
    }
}

std::vector<IAssetReference*> RenderAssetReference::AssetReferences() { return Pointers(references); }
std::vector<IAssetReference*> SpineAssetReference::AssetReferences() { return Pointers(references); }

// The first material with a key wins: a later one with the same matKey gets the existing index,
// and its own texture lists are dropped.
int32_t RenderAssetReference::AddMaterial(const MaterialReference& material) {
    if (int32_t i = IndexOf(matKeyList, material.matKey); i >= 0) return i;
    matKeyList.push_back(material.matKey);
    _matRefLib.push_back(material);
    return static_cast<int32_t>(matKeyList.size()) - 1;
}

// Matches by spriteName alone; the atlas key plays no part.
int32_t RenderAssetReference::AddSprite(const SpriteReference& sprite) {
    if (int32_t i = IndexOf(spriteKeyList, sprite.spriteName); i >= 0) return i;
    spriteKeyList.push_back(sprite.spriteName);
    _spriteRefLib.push_back(sprite);
    return static_cast<int32_t>(spriteKeyList.size()) - 1;
}

void RenderAssetReference::SetReferences(const std::vector<RenderReference>& authored) {
    references.assign(authored.size(), {});
    _matRefLib.clear();
    _spriteRefLib.clear();
    matKeyList.clear();
    spriteKeyList.clear();
    for (size_t i = 0; i < authored.size(); ++i) {
        RenderReferenceRuntime& r = references[i];
        r.renderer = authored[i].renderer;
        // An empty slot becomes -1 rather than being left out, so indexes stay in line with the
        // renderer's slots. Slots {m1, none} followed by {m1, m2} give {0, -1} and {0, 1}.
        for (const auto& m : authored[i].matReferences) r.matReferenceIndexes.push_back(m ? AddMaterial(*m) : -1);
        r.spriteRefercenceIndex = authored[i].spriteReference ? AddSprite(*authored[i].spriteReference) : -1;
    }
}

void RenderAssetReference::LoadAssets() {
    // Points every reference at this component's own tables. SetReferences creates fresh
    // references with null pointers, so this has to run again after it.
    for (auto& r : references) r.Init(&_matRefLib, &_spriteRefLib);
    AtomicAssetReference::LoadAssets();
}

// Components {render, spine A, animation, spine B} load as spine A, render, animation; spine B is
// not loaded. A null entry fails each cast and is skipped.
void LoadAttachmentAssets(const std::vector<AtomicAssetReference*>& components) {
    AtomicAssetReference* spine = nullptr;
    for (auto* c : components)
        if (dynamic_cast<SpineAssetReference*>(c)) {
            spine = c;
            break;
        }
    if (spine) spine->LoadAssets();
    for (auto* c : components)
        if (dynamic_cast<RenderAssetReference*>(c) || dynamic_cast<AnimationAssetReference*>(c)) c->LoadAssets();
}

}  // namespace AssetBundleMgr
