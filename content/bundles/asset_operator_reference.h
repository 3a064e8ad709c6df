#pragma once
// Counted references handed out with the assets of the bundle runtime, and
// the per-asset cache objects behind them (cached asset, sprite sheet,
// private material copy). A holder owns one count through a Handle: it is
// move-only and carries the reference's generation, so releasing it twice,
// or releasing it after the pool recycled the reference for another asset,
// changes nothing and writes an error line. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/bundles/same_text.h"
#include "engine/asset_bundle.h"
#include "engine/object.h"

namespace AssetBundleMgr {

class IAssetCacheObject {
public:
    virtual ~IAssetCacheObject() = default;
    virtual engine::Object* Asset() = 0;
};

class AssetOperatorReference : public std::enable_shared_from_this<AssetOperatorReference> {
public:
    // One holder's count on a reference.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& o) noexcept : ref_(o.ref_), generation_(o.generation_) {
            o.ref_ = nullptr;
            o.generation_ = 0;
        }
        Handle& operator=(Handle&& o) noexcept {
            if (this == &o) return *this;
            ref_ = o.ref_;
            generation_ = o.generation_;
            o.ref_ = nullptr;
            o.generation_ = 0;
            return *this;
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;

        explicit operator bool() const { return valid(); }
        // The reference still stands for the asset this handle was given for.
        bool valid() const { return ref_ && ref_->generation_ == generation_; }
        AssetOperatorReference* get() const { return valid() ? ref_ : nullptr; }
        AssetOperatorReference* operator->() const { return get(); }
        // The held object (the asset, or the sheet itself), or null when stale.
        engine::Object* Result() const;
        IAssetCacheObject* CacheObject() const;

    private:
        friend class AssetOperatorReference;
        // References are never freed (a dropped one turns stale and goes back
        // to the pool), so a plain pointer with the generation is enough.
        AssetOperatorReference* ref_ = nullptr;
        uint32_t generation_ = 0;
    };

    static std::shared_ptr<AssetOperatorReference> CreateOperatorReference(uint32_t bundleCRC, IAssetCacheObject* cacheObj);
    static void DestroyOperatorReference(std::shared_ptr<AssetOperatorReference>& operatorReference);
    // Lowers the holder's count once and empties the handle.
    static void Release(Handle& handle) {
        if (handle.valid()) {
            handle.ref_->DecrementReferenceCount();
            handle.ref_ = nullptr;
            handle.generation_ = 0;
            return;
        }
        ReleaseStale(handle);
    }

    // Raises the count and gives the new holder its handle.
    Handle Acquire() {
        ++_refCount;
        Handle h;
        h.ref_ = this;
        h.generation_ = generation_;
        return h;
    }
    void IncrementReferenceCount() { ++_refCount; }
    void DecrementReferenceCount() {
        if (_refCount > 0) --_refCount;
        ++s_releases;
    }
    bool IsLifeValid() const { return _refCount > 0; }
    int RefCount() const { return _refCount; }
    engine::Object* Result() const { return _cacheObj ? _cacheObj->Asset() : nullptr; }
    IAssetCacheObject* CacheObject() const { return _cacheObj; }
    uint32_t BundleCRC() const { return _bundleCRC; }
    uint32_t Generation() const { return generation_; }
    void Init(uint32_t bundleCRC, IAssetCacheObject* cacheObj) {
        _bundleCRC = bundleCRC;
        _cacheObj = cacheObj;
    }
    void Clear() {
        _cacheObj = nullptr;
        _bundleCRC = 0;
        _refCount = 0;
        ++s_releases;
    }
    void OnReset4EnterObjectPool() { Clear(); }
    void Dispose() { Clear(); }

    static size_t PoolSpareCount();
    // Wraps a reference for the pool: when its last owner lets go, it is
    // cleared, turns its handles stale and goes back, never deleted.
    static std::shared_ptr<AssetOperatorReference> Pooled(AssetOperatorReference* reference);
    // Counts every lowering or clearing of any count: the unload sweep looks
    // again at the items it found in use once this moved.
    static uint64_t Releases() { return s_releases; }

private:
    // Release of an empty or recycled handle.
    static void ReleaseStale(Handle& handle);

    IAssetCacheObject* _cacheObj = nullptr;
    uint32_t _bundleCRC = 0;
    int _refCount = 0;
    uint32_t generation_ = 1;
    static inline uint64_t s_releases = 0;
};

using AssetHandle = AssetOperatorReference::Handle;

// The references of a set of assets loaded together.
class AssetOperatorListReference {
public:
    static std::shared_ptr<AssetOperatorListReference> CreateOperatorReference();
    // Clear, then back to the pool; the pointer is emptied.
    static void Release(std::shared_ptr<AssetOperatorListReference>& listReference);

    void RecordReference(AssetHandle operatorReference, bool operatorValid) {
        _result.push_back(std::move(operatorReference));
        _operatorValid = operatorValid;
    }
    const std::vector<AssetHandle>& Result() const { return _result; }
    bool OperatorValid() const { return _operatorValid; }
    bool IsLifeValid() const { return _valid; }
    void Initialize() { _valid = false; }
    void Clear();
    void OnReset4EnterObjectPool() { Clear(); }
    void Dispose() { Clear(); }

private:
    std::vector<AssetHandle> _result;
    bool _valid = false;
    bool _operatorValid = false;
};

// A scene object made from a template asset, with the template's count.
class InstacnceOperatorReference {
public:
    static std::shared_ptr<InstacnceOperatorReference> CreateOperatorReference(engine::GameObject* instance,
                                                                               AssetHandle assetHandle);
    static void DestroyOperatorReference(std::shared_ptr<InstacnceOperatorReference>& reference);

    void Init(engine::GameObject* instance, AssetHandle assetHandle);
    engine::GameObject* Result() const;
    bool IsLifeValid() const;
    const AssetHandle& AssetHandleRef() const { return _assetHandle; }
    void Clear();
    void OnReset4EnterObjectPool() { Clear(); }
    void Dispose() { Clear(); }

private:
    AssetHandle _assetHandle;
    engine::ObjectRef<engine::GameObject> _instance;
};

// The cache entry of one asset read through a counted reference.
class ResItemCacheObj final : public IAssetCacheObject {
public:
    using OnReleaseAssetCallBack = std::function<bool(uint32_t assetCRC, engine::Object* asset)>;

    explicit ResItemCacheObj(uint32_t bundleCRC);
    ~ResItemCacheObj() override;
    ResItemCacheObj(const ResItemCacheObj&) = delete;
    ResItemCacheObj& operator=(const ResItemCacheObj&) = delete;

    void CacheAsset(uint32_t assetCRC, engine::Object* asset);
    void CacheAsset(uint32_t assetCRC, std::shared_ptr<engine::AssetBundleRequest> request);
    // The read still under way, or null once it is done (its asset moves in).
    std::shared_ptr<engine::AssetBundleRequest> BundleRequest();
    engine::Object* Asset() override {
        if (_bundleRequest) BundleRequest();
        return _asset.get();
    }
    // The cached asset when AssetKind::Is holds for it, else null; the kind
    // is found once per asset, not by a type test on every hit.
    engine::Object* AssetOfKind(std::string_view kind) { return OfKind(Asset(), kind); }
    // The same for an asset Asset() just gave.
    [[gnu::always_inline]] engine::Object* OfKind(engine::Object* asset, std::string_view kind) {
        if (asset == nullptr || kind.empty()) return asset;
        if (asset != _kindOf) RememberKind(asset);
        return SameText(_assetKind, kind) ? asset : nullptr;
    }
    uint32_t AssetCRC() const { return _assetCRC; }
    AssetOperatorReference* OperatorReference() const { return _operatorReference.get(); }
    void OnReleaseAsset(OnReleaseAssetCallBack hook) { _onReleaseAsset = std::move(hook); }
    // Unloads a texture, material, animation clip or mesh unless the hook
    // keeps it (or unloadAsset is false); returns the reference to its pool.
    void Dispose(bool unloadAsset = true);

private:
    void RememberKind(engine::Object* asset);

    engine::ObjectRef<engine::Object> _asset;
    // The kind of the asset _kindOf, which AssetIs last looked at.
    const engine::Object* _kindOf = nullptr;
    std::string _assetKind;
    uint32_t _assetCRC = 0;
    std::shared_ptr<engine::AssetBundleRequest> _bundleRequest;
    std::shared_ptr<AssetOperatorReference> _operatorReference;
    OnReleaseAssetCallBack _onReleaseAsset;
};

// Every sprite cut from one sheet asset.
class SpriteSheet final : public IAssetCacheObject, public engine::Object {
public:
    explicit SpriteSheet(uint32_t assetCRC);
    ~SpriteSheet() override;
    void Init(const std::vector<engine::Asset*>& sprites);
    // From an asynchronous read: only live sprites are kept.
    void Init(const std::vector<engine::Object*>& objects);
    engine::Asset* GetSprite(const std::string& name) const;
    size_t SpriteCount() const { return _sprites.size(); }
    engine::Object* Asset() override { return this; }
    AssetOperatorReference* OperatorReference() const { return _operatorReference.get(); }
    void Dispose();

    // A sprite's short name: the part of its asset name after the sheet's "#".
    static std::string SpriteName(const std::string& assetName);

private:
    std::vector<engine::ObjectRef<engine::Asset>> _sprites;
    std::unordered_map<std::string, int> _spriteMap;
    std::shared_ptr<AssetOperatorReference> _operatorReference;
    bool disposed_ = false;
};

// A private copy of a material asset, with the textures its holder put on it.
class MaterialInstance {
public:
    explicit MaterialInstance(engine::Asset* material);
    ~MaterialInstance();
    MaterialInstance(const MaterialInstance&) = delete;
    MaterialInstance& operator=(const MaterialInstance&) = delete;
    engine::Asset* MaterialIns() const { return _material.get(); }
    bool Inited() const { return _inited; }
    void MaterialReady() { _inited = true; }
    void AddTexOperatorReference(AssetHandle operatorReference);
    void Dispose();

private:
    std::unique_ptr<engine::Asset> _material;
    std::unique_ptr<std::vector<AssetHandle>> _texReferences;
    bool _inited = false;
};

// Asset kinds the headless bundles use.
namespace AssetKind {
inline constexpr const char* Texture = "texture";
inline constexpr const char* Material = "material";
inline constexpr const char* AnimationClip = "animationclip";
inline constexpr const char* Mesh = "mesh";
inline constexpr const char* Sprite = "sprite";
inline constexpr const char* SpriteAtlas = "spriteatlas";
inline constexpr const char* Shader = "shader";
// The kind of an engine object: "template" for a scene object, else the asset's.
std::string Of(const engine::Object* obj);
// Of(obj) == kind, without making the string.
bool Is(const engine::Object* obj, std::string_view kind);
}  // namespace AssetKind

}  // namespace AssetBundleMgr
