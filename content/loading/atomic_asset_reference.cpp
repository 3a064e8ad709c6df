#include "content/loading/atomic_asset_reference.h"

#include <algorithm>

namespace AssetBundleMgr {

void AtomicAssetReference::LoadAssets() {
    for (IAssetReference* r : AssetReferences()) r->Load();
}

void AtomicAssetReference::OnDestroy() {
    for (IAssetReference* r : AssetReferences()) r->Unload();
}

namespace {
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
        engine::Animation* a = r.animation.get();
        if (a && a->playAutomatically && !r.PlayAnimName().empty()) a->Play(r.PlayAnimName());
    }
}

std::vector<IAssetReference*> RenderAssetReference::AssetReferences() { return Pointers(references); }
std::vector<IAssetReference*> SpineAssetReference::AssetReferences() { return Pointers(references); }

int32_t RenderAssetReference::AddMaterial(const MaterialReference& material) {
    if (int32_t i = IndexOf(matKeyList, material.matKey); i >= 0) return i;
    matKeyList.push_back(material.matKey);
    _matRefLib.push_back(material);
    return static_cast<int32_t>(matKeyList.size()) - 1;
}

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
        for (const auto& m : authored[i].matReferences) r.matReferenceIndexes.push_back(m ? AddMaterial(*m) : -1);
        r.spriteRefercenceIndex = authored[i].spriteReference ? AddSprite(*authored[i].spriteReference) : -1;
    }
}

void RenderAssetReference::LoadAssets() {
    for (auto& r : references) r.Init(&_matRefLib, &_spriteRefLib);
    AtomicAssetReference::LoadAssets();
}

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
