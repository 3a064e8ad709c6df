/*
 * Lends counted references from pools and ties them to the cache objects behind the assets. A
 * ResItemCacheObj or SpriteSheet takes a reference when built; holders get a Handle from it
 * through Acquire and give it back through Release. Destroying the reference clears it and raises
 * its generation before it returns to the pool, which turns the handles still out stale. A Handle
 * does not lower the count when it is destroyed, so the classes that store handles release them by
 * hand in Clear or Dispose.
 */
#include "content/bundles/asset_operator_reference.h"

#include <deque>

#include "engine/game_object.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

namespace {

// A pool of shared objects; each pool starts with `initial` spares.
template <class T>
class SharedPool {
public:
    using Make = std::shared_ptr<T> (*)();
    explicit SharedPool(size_t initial, Make make = [] { return std::make_shared<T>(); }) : make_(make) {
        for (size_t i = 0; i < initial; ++i) spares_.push_back(make_());
    }
    // Takes the spare put back last, or makes a new object when none is left, so the starting size
    // is not a limit. Objects come out as they were put in, which is why callers clear them before
    // Put and initialise them after Get.
    std::shared_ptr<T> Get() {
        if (spares_.empty()) return make_();
        auto r = std::move(spares_.back());
        spares_.pop_back();
        return r;
    }
    void Put(std::shared_ptr<T> item) { spares_.push_back(std::move(item)); }
    size_t size() const { return spares_.size(); }

private:
    Make make_;
    std::vector<std::shared_ptr<T>> spares_;
};

// The pools are never destroyed: owners torn down at exit still give their
// references back.
SharedPool<AssetOperatorReference>& RefPool() {
    static auto* pool = new SharedPool<AssetOperatorReference>(
        64, [] { return AssetOperatorReference::Pooled(new AssetOperatorReference); });
    return *pool;
}
SharedPool<AssetOperatorListReference>& ListPool() {
    static auto* pool = new SharedPool<AssetOperatorListReference>(64);
    return *pool;
}
SharedPool<InstacnceOperatorReference>& InstancePool() {
    static auto* pool = new SharedPool<InstacnceOperatorReference>(64);
    return *pool;
}

}  // namespace

// The deleter wraps the same raw pointer in a new shared_ptr instead of deleting it, because
// handles keep plain pointers and may read generation_ at any later time. The generation rises
// before the object is pooled, so an old handle cannot reach what the next borrower puts in it.
std::shared_ptr<AssetOperatorReference> AssetOperatorReference::Pooled(AssetOperatorReference* reference) {
    return std::shared_ptr<AssetOperatorReference>(reference, [](AssetOperatorReference* dropped) {
        dropped->Clear();
        ++dropped->generation_;
        try {
            RefPool().Put(Pooled(dropped));
        } catch (...) {
            // No room to pool it: it stays out of use, still never freed.
        }
    });
}

engine::Object* AssetOperatorReference::Handle::Result() const {
    AssetOperatorReference* r = get();
    return r ? r->Result() : nullptr;
}

IAssetCacheObject* AssetOperatorReference::Handle::CacheObject() const {
    AssetOperatorReference* r = get();
    return r ? r->CacheObject() : nullptr;
}

// The count is zero at this point; a holder's count begins with Acquire. The cache object is kept
// as a raw pointer, so it has to destroy the reference before it goes away itself.
std::shared_ptr<AssetOperatorReference> AssetOperatorReference::CreateOperatorReference(uint32_t bundleCRC,
                                                                                        IAssetCacheObject* cacheObj) {
    auto r = RefPool().Get();
    r->Init(bundleCRC, cacheObj);
    return r;
}

// Outstanding counts do not hold this back. A handle given out at generation 1 finds generation 2
// afterwards: its Result() is null, and releasing it cannot lower the next borrower's count.
void AssetOperatorReference::DestroyOperatorReference(std::shared_ptr<AssetOperatorReference>& operatorReference) {
    if (!operatorReference) return;
    operatorReference->OnReset4EnterObjectPool();
    // Handles given out before now turn stale.
    ++operatorReference->generation_;
    RefPool().Put(std::move(operatorReference));
    operatorReference.reset();
}

// A handle that was released or moved from has both fields zeroed, so releasing it again ends
// quietly at the first check. The error line is for a handle whose reference has since changed
// generation.
void AssetOperatorReference::ReleaseStale(Handle& handle) {
    if (!handle.ref_) {
        if (handle.generation_ == 0) return;  // never held anything
    } else {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "AssetOperatorReference.Release: the reference was recycled; nothing released");
    }
    handle.ref_ = nullptr;
    handle.generation_ = 0;
}

size_t AssetOperatorReference::PoolSpareCount() { return RefPool().size(); }

std::shared_ptr<AssetOperatorListReference> AssetOperatorListReference::CreateOperatorReference() {
    auto r = ListPool().Get();
    r->Initialize();
    return r;
}

void AssetOperatorListReference::Release(std::shared_ptr<AssetOperatorListReference>& listReference) {
    if (!listReference) return;
    listReference->Clear();
    ListPool().Put(std::move(listReference));
    listReference.reset();
}

void AssetOperatorListReference::Clear() {
    _valid = false;
    // Dropping the vector alone would leave the counts raised.
    for (auto& h : _result) AssetOperatorReference::Release(h);
    _result.clear();
}

std::shared_ptr<InstacnceOperatorReference> InstacnceOperatorReference::CreateOperatorReference(
    engine::GameObject* instance, AssetHandle assetHandle) {
    auto r = InstancePool().Get();
    r->Init(instance, std::move(assetHandle));
    return r;
}

void InstacnceOperatorReference::DestroyOperatorReference(std::shared_ptr<InstacnceOperatorReference>& reference) {
    if (!reference) return;
    reference->OnReset4EnterObjectPool();
    InstancePool().Put(std::move(reference));
    reference.reset();
}

// Move-assigning a Handle overwrites the old one without releasing it, so _assetHandle has to be
// empty here; Clear sees to that before the object is pooled.
void InstacnceOperatorReference::Init(engine::GameObject* instance, AssetHandle assetHandle) {
    _instance = instance;
    _assetHandle = std::move(assetHandle);
}

engine::GameObject* InstacnceOperatorReference::Result() const { return _instance.get(); }

bool InstacnceOperatorReference::IsLifeValid() const {
    // valid() has to come first, since operator-> gives null for a stale handle.
    return _assetHandle.valid() && _assetHandle->RefCount() >= 1 && _instance.get() != nullptr;
}

void InstacnceOperatorReference::Clear() {
    AssetOperatorReference::Release(_assetHandle);
    _instance = nullptr;
}

ResItemCacheObj::ResItemCacheObj(uint32_t bundleCRC)
    : _operatorReference(AssetOperatorReference::CreateOperatorReference(bundleCRC, this)) {}

ResItemCacheObj::~ResItemCacheObj() {
    if (_operatorReference) AssetOperatorReference::DestroyOperatorReference(_operatorReference);
}

void ResItemCacheObj::CacheAsset(uint32_t assetCRC, engine::Object* asset) {
    _assetCRC = assetCRC;
    _asset = asset;
    // OfKind recognises an asset by address alone, so a new asset at a reused address would
    // otherwise keep the old kind.
    _kindOf = nullptr;
}

void ResItemCacheObj::CacheAsset(uint32_t assetCRC, std::shared_ptr<engine::AssetBundleRequest> request) {
    _assetCRC = assetCRC;
    _bundleRequest = std::move(request);
}

// A finished read is noticed when someone asks, here or through Asset(); that call moves the asset
// in and returns null.
std::shared_ptr<engine::AssetBundleRequest> ResItemCacheObj::BundleRequest() {
    if (_bundleRequest && _bundleRequest->isDone()) {
        _asset = _bundleRequest->asset();
        _kindOf = nullptr;
        _bundleRequest.reset();
    }
    return _bundleRequest;
}

void ResItemCacheObj::RememberKind(engine::Object* asset) {
    _assetKind = AssetKind::Of(asset);
    _kindOf = asset;
}

void ResItemCacheObj::Dispose(bool unloadAsset) {
    if (engine::Object* asset = unloadAsset ? _asset.get() : nullptr) {
        // The hook needs the CRC and the asset, so it runs before the fields are cleared, and
        // false from it keeps the asset loaded. Kinds outside the list below, such as sprites and
        // templates, are dropped from the cache without an unload.
        if (!_onReleaseAsset || _onReleaseAsset(_assetCRC, asset)) {
            const std::string kind = AssetKind::Of(asset);
            if (kind == AssetKind::Texture || kind == AssetKind::Material || kind == AssetKind::AnimationClip ||
                kind == AssetKind::Mesh)
                engine::AssetBundle::UnloadAsset(asset);
        }
    }
    _onReleaseAsset = nullptr;
    _assetCRC = 0;
    _asset = nullptr;
    _kindOf = nullptr;
    _bundleRequest.reset();
    if (_operatorReference) AssetOperatorReference::DestroyOperatorReference(_operatorReference);
}

SpriteSheet::SpriteSheet(uint32_t assetCRC)
    : _operatorReference(AssetOperatorReference::CreateOperatorReference(assetCRC, this)) {}

SpriteSheet::~SpriteSheet() {
    if (_operatorReference) AssetOperatorReference::DestroyOperatorReference(_operatorReference);
}

// "ui.png#icon_1" gives "icon_1" and "a#b#c" gives "c"; a name without "#" is returned whole.
std::string SpriteSheet::SpriteName(const std::string& assetName) {
    const size_t hash = assetName.rfind('#');
    return hash == std::string::npos ? assetName : assetName.substr(hash + 1);
}

void SpriteSheet::Init(const std::vector<engine::Asset*>& sprites) {
    _sprites.clear();
    _spriteMap.clear();
    _sprites.reserve(sprites.size());
    _spriteMap.reserve(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        // A null entry keeps its slot, so positions match the input and SpriteCount includes it,
        // but it gets no name. When a short name repeats, emplace keeps the first.
        _sprites.emplace_back(sprites[i]);
        if (sprites[i]) _spriteMap.emplace(SpriteName(sprites[i]->name()), static_cast<int>(i));
    }
}

void SpriteSheet::Init(const std::vector<engine::Object*>& objects) {
    _sprites.clear();
    _spriteMap.clear();
    for (engine::Object* o : objects) {
        auto* a = dynamic_cast<engine::Asset*>(o);
        if (!a || a->kind() != AssetKind::Sprite) continue;
        // The index is the size before the append, so this has to precede the next line: from
        // {texture, sprite a, sprite b}, a gets 0 and b gets 1.
        _spriteMap.emplace(SpriteName(a->name()), static_cast<int>(_sprites.size()));
        _sprites.emplace_back(a);
    }
}

engine::Asset* SpriteSheet::GetSprite(const std::string& name) const {
    if (disposed_) return nullptr;
    auto it = _spriteMap.find(name);
    if (it == _spriteMap.end()) return nullptr;
    return _sprites[static_cast<size_t>(it->second)].get();
}

void SpriteSheet::Dispose() {
    if (_operatorReference) AssetOperatorReference::DestroyOperatorReference(_operatorReference);
    _sprites.clear();
    _spriteMap.clear();
    disposed_ = true;
}

MaterialInstance::MaterialInstance(engine::Asset* material)
    : _material(material ? std::make_unique<engine::Asset>(material->name(), material->kind(), material->bytes())
                         : nullptr) {}

MaterialInstance::~MaterialInstance() { Dispose(); }

void MaterialInstance::AddTexOperatorReference(AssetHandle operatorReference) {
    if (!_texReferences) _texReferences = std::make_unique<std::vector<AssetHandle>>();
    _texReferences->push_back(std::move(operatorReference));
}

// The private material goes before the texture counts, so its textures stay counted for as long as
// it exists. Running again from the destructor changes nothing, as both pointers are null by then.
void MaterialInstance::Dispose() {
    _material.reset();
    if (_texReferences) {
        for (auto& h : *_texReferences) AssetOperatorReference::Release(h);
        _texReferences.reset();
    }
    _inited = false;
}

std::string AssetKind::Of(const engine::Object* obj) {
    if (auto* a = dynamic_cast<const engine::Asset*>(obj)) return a->kind();
    if (dynamic_cast<const engine::GameObject*>(obj)) return engine::AssetBundle::kTemplateKind;
    if (dynamic_cast<const SpriteSheet*>(obj)) return "spritesheet";
    return {};
}

// Has to test the same types in the same order as Of. A null or unrecognised object has the empty
// kind, so it matches just an empty `kind`.
bool AssetKind::Is(const engine::Object* obj, std::string_view kind) {
    if (auto* a = dynamic_cast<const engine::Asset*>(obj)) return a->kind() == kind;
    if (dynamic_cast<const engine::GameObject*>(obj)) return kind == engine::AssetBundle::kTemplateKind;
    if (dynamic_cast<const SpriteSheet*>(obj)) return kind == "spritesheet";
    return kind.empty();
}

}  // namespace AssetBundleMgr
