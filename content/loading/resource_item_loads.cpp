// The typed reads of a resource item's open bundle: by name with a counted
// reference or with a request id, every asset of a kind, and the main asset.
#include <memory>

#include "content/bundles/resource_item.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {

void Warn(const std::string& text) { engine::LogConsole::Write(engine::LogType::Warning, text); }

// The size test must come first: for a text shorter than the ending the unsigned subtraction would
// wrap round. With "a.fbx" and ".fbx" the comparison starts at position 1.
bool EndsWith(const std::string& s, std::string_view x) {
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// The engine is asked for a typed asset for these kinds, any asset otherwise.
std::string EngineKind(const std::string& kind) {
    if (kind == engine::AssetBundle::kTemplateKind || kind == AssetKind::Material || kind == AssetKind::Texture ||
        kind == AssetKind::Sprite)
        return kind;
    // A kind such as "text" is turned into an empty one here, so the engine may return something
    // else and the caller has to test the result itself.
    return {};
}

// A null object fails even for an empty kind; an empty kind accepts any object that exists.
bool IsKind(engine::Object* obj, std::string_view kind) {
    return obj && (kind.empty() || AssetKind::Is(obj, kind));
}

engine::GameObject* AsTemplate(engine::Object* obj) { return dynamic_cast<engine::GameObject*>(obj); }

}  // namespace

// Null is returned only for a closed bundle or when the engine gives none, so callers test
// m_bundle before they attach to the request.
std::shared_ptr<engine::AssetBundleRequest> ResourceItem::LoadAssetAsync(const std::string& path, const std::string& kind) {
    return m_bundle ? m_bundle->LoadAssetAsync(path, EngineKind(kind)) : nullptr;
}

engine::Object* ResourceItem::LoadAssetSync(const std::string& path, const std::string& kind) {
    return m_bundle ? m_bundle->LoadAsset(path, EngineKind(kind)) : nullptr;
}

// Finds the first asset in the bundle's own name order that is not a model file and fits the kind,
// and remembers it. Once found it is returned whatever kind is asked for next, which is why both
// id reads test the result with IsKind again.
engine::Object* ResourceItem::BundleMainAsset(const std::string& kind) {
    if (m_bundleMainAsset || !m_bundle) return m_bundleMainAsset.get();
    // The item counts as being read for the whole search; EndReading below is the matching step
    // and has to be reached on each way out of the loop.
    ++m_readingCount;
    for (const std::string& name : m_bundle->GetAllAssetNames()) {
        // EndsWith is case-sensitive, hence the two spellings of one extension.
        if (EndsWith(name, ".fbx") || EndsWith(name, ".FBX") || EndsWith(name, ".obj")) continue;
        if (engine::Object* o = LoadAssetSync(name, kind); IsKind(o, kind)) {
            // Only a match is stored. A search that finds nothing leaves the field null, and the
            // next call searches again.
            m_bundleMainAsset = o;
            break;
        }
    }
    EndReading();
    return m_bundleMainAsset.get();
}

// Creates the entry for a CRC, replacing one already there. The map owns it, so the returned
// pointer is good only until the entry is replaced or removed. The release callback captures the
// bare item pointer, which relies on entries not outliving their item.
ResItemCacheObj* ResourceItem::NewCacheEntry(uint32_t assetCRC) {
    auto entry = std::make_unique<ResItemCacheObj>(m_bundleCRC);
    entry->OnReleaseAsset([this](uint32_t crc, engine::Object* asset) { return OnReleaseAsset(crc, asset); });
    ResItemCacheObj* raw = entry.get();
    m_cacheBundleAssets[assetCRC] = std::move(entry);
    m_lastCached = nullptr;  // the entry may replace the remembered one
    TouchSweep();
    return raw;
}

// Hands one answer to the callback: nothing, the asset, or a fresh instance of a template. The
// count is taken only after both refusals, so an empty answer leaves the entry's count as it was.
[[gnu::always_inline]] inline void ResourceItem::Deliver(ResItemCacheObj* entry, engine::Object* asset, bool requestIns, const RefCallback& cb) {
    if (!asset) {
        cb(nullptr, {});
        return;
    }
    // Asking for an instance of something that is not a template, a texture for example, leaves
    // this null and the asset itself is handed over.
    engine::GameObject* t = requestIns ? AsTemplate(asset) : nullptr;
    // A template on its way out gives no instance.
    if (t && t->destroyRequested()) {
        Warn("Load<T> may be invalid, " + Data.resName + " clone is nil.");
        cb(nullptr, {});
        return;
    }
    // The reference belongs to the cached asset even when an instance is handed out, so the
    // template stays counted for as long as the caller holds the handle.
    AssetHandle handle = entry->OperatorReference()->Acquire();
    if (t)
        cb(engine::Instantiate(t, nullptr), std::move(handle));
    else
        cb(asset, std::move(handle));
}

// A read refused before the cache is asked, answered as every load is: once.
int ResourceItem::LoadSyncRefused(bool known, const RefCallback& onLoadFinished) {
    // LoadSyncEntry lumps five conditions into one test to keep the hit path short. They are told
    // apart again here, in an order that leaves only the empty name at the end.
    if (!known) {
        if (onLoadFinished) onLoadFinished(nullptr, {});
        return 0;
    }
    // A discarded item answers with nothing: every load is answered once.
    if (m_dispose || !m_bundle) {
        if (onLoadFinished) onLoadFinished(nullptr, {});
        return 0;
    }
    // Only an open item warns about a missing callback; with an unknown name or a closed item the
    // call returns 0 silently.
    if (!onLoadFinished) {
        Warn("Load<T> onLoadFinished is must.");
        return 0;
    }
    UnusedResumeLoaded();
    // What is left: an empty name.
    Warn("Load<T> assetName is null.");
    onLoadFinished(nullptr, {});
    return 0;
}

// A read the cache does not answer: the asset read from the bundle and
// cached, or nothing for an entry cached without an asset.
int ResourceItem::LoadSyncMiss(const CatalogItem* entry, ResItemCacheObj* cached, std::string_view kind,
                               const RefCallback& onLoadFinished, int requestId, bool requestIns) {
    if (!cached) {
        if (auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry)) {
            engine::Object* asset = LoadAssetSync(*path, std::string(kind));
            // The kind is tested before anything is cached. A read with the wrong kind therefore
            // leaves no entry behind, and a later read with the right one can still succeed.
            if (IsKind(asset, kind)) {
                cached = NewCacheEntry(entry->AssetCRC);
                cached->CacheAsset(entry->AssetCRC, asset);
                // The cache's own count: a synchronously read asset stays until a forced unload.
                cached->OperatorReference()->IncrementReferenceCount();
            }
        }
        if (engine::Object* asset = cached ? cached->Asset() : nullptr) {
            Deliver(cached, cached->OfKind(asset, kind), requestIns, onLoadFinished);
            return requestId;
        }
    }
    // A missing path, an asset of the wrong kind and an entry without an asset all end here, with
    // an empty answer and id 0.
    onLoadFinished(nullptr, {});
    return 0;
}

// Inlined into both reads: a hit is a handful of tests and the answer; the
// refusals and the misses are calls of their own.
[[gnu::always_inline]] inline int ResourceItem::LoadSyncEntry(const std::string& assetName, const CatalogItem* entry, bool known,
                                std::string_view kind, const RefCallback& onLoadFinished, int requestId,
                                bool requestIns) {
    // The known test also guards the entry pointer, which is dereferenced below without a further
    // check.
    if (!known || m_dispose || !m_bundle || !onLoadFinished || assetName.empty()) [[unlikely]]
        return LoadSyncRefused(known, onLoadFinished);
    UnusedResumeLoaded();
    ResItemCacheObj* cached = CachedAsset(entry->AssetCRC);
    engine::Object* asset = cached ? cached->Asset() : nullptr;
    if (!asset) [[unlikely]]
        return LoadSyncMiss(entry, cached, kind, onLoadFinished, requestId, requestIns);
    // If OfKind gives null for a cached asset, the callback receives nothing but the request id is
    // still returned, so a non-zero id does not prove that an asset was delivered.
    Deliver(cached, cached->OfKind(asset, kind), requestIns, onLoadFinished);
    return requestId;
}

int ResourceItem::LoadSync(const std::string& assetName, std::string_view kind, const RefCallback& onLoadFinished,
                           int requestId, bool requestIns) {
    bool known = false;
    const CatalogItem* entry = LookUp(assetName, known);
    return LoadSyncEntry(assetName, entry, known, kind, onLoadFinished, requestId, requestIns);
}

// Differs from the string form only in how the catalog is looked up; the plain name is passed on
// just for the empty-name test.
int ResourceItem::LoadSync(const AssetNameKey& assetName, std::string_view kind, const RefCallback& onLoadFinished,
                           int requestId, bool requestIns) {
    bool known = false;
    const CatalogItem* entry = LookUp(assetName, known);
    return LoadSyncEntry(assetName.Name(), entry, known, kind, onLoadFinished, requestId, requestIns);
}

// Reads an asset with a counted reference. The first caller creates the cache entry and starts the
// read; later callers find the entry and check it once a frame until its request is gone. Refusals
// and cached assets are answered before the call returns. The dependency list is borrowed, so each
// way out has to hand it back through ReturnDependencies.
void ResourceItem::LoadAsync(const std::string& assetName, const std::string& kind, RefCallback onLoadFinished,
                             bool requestIns, ResourceItemListPtr dependBundleNames) {
    bool known = false;
    auto entry = LookUp(assetName, known);
    if (!known) {
        if (onLoadFinished) onLoadFinished(nullptr, {});
        // No life reference has been lent yet at this point, so the early exits only return the
        // list and have nothing to remove.
        ReturnDependencies(dependBundleNames);
        return;
    }
    if (m_dispose || !m_bundle) {
        if (onLoadFinished) onLoadFinished(nullptr, {});
        ReturnDependencies(dependBundleNames);
        return;
    }
    if (!onLoadFinished) {
        Warn("Load<T> onLoadFinished is must.");
        ReturnDependencies(dependBundleNames);
        return;
    }
    UnusedResumeLoaded();
    if (assetName.empty()) {
        Warn("Load<T> assetName is null.");
        onLoadFinished(nullptr, {});
        ReturnDependencies(dependBundleNames);
        return;
    }
    AddSonLifeRef(dependBundleNames);
    // From here on the read is open: whichever way it ends, EndReading must be called exactly once
    // for this increment.
    ++m_readingCount;
    // Only the CRC is carried across frames. The cache entry is looked up by it again at each
    // step, because a pointer kept from an earlier frame could belong to an entry since replaced.
    const uint32_t crc = entry->AssetCRC;
    // Shared ownership keeps the item alive until the last step has run, even if its other owners
    // let go meanwhile.
    auto self = shared_from_this();
    // Waits frame by frame while the entry's read (ours or another load's) runs.
    auto finish = std::make_shared<std::function<void(ResourceItemListPtr)>>();
    *finish = [self, crc, kind, requestIns, onLoadFinished, finish](ResourceItemListPtr deps) mutable {
        // The item may have been discarded while the step was waiting. The caller still gets its
        // one answer, an empty one.
        if (self->m_dispose) {
            self->ReturnDependencies(deps);
            self->EndReading();
            auto cb = std::move(onLoadFinished);
            *finish = nullptr;
            cb(nullptr, {});
            return;
        }
        ResItemCacheObj* cached = self->CachedAsset(crc);
        // A request still attached to the entry means the read is in flight. A missing entry does
        // not wait; it goes on to Answer as null.
        if (cached && cached->BundleRequest()) {
            FrameRoutines::NextFrame([finish, deps]() mutable {
                if (auto step = *finish) step(std::move(deps));  // a copy: the step clears *finish
            });
            return;
        }
        // The item's own bookkeeping is settled before the callback runs, so a callback that
        // starts another load on this item does not meet this read's leftovers.
        self->EndReading();
        self->RemoveSonLifeRef(deps);
        self->ReturnDependencies(deps);
        auto cb = std::move(onLoadFinished);
        *finish = nullptr;  // breaks the self-reference
        self->Answer(cached, requestIns, kind, cb);
    };
    // The entry may be complete or still loading. The step handles both: it answers inside this
    // call or puts itself off to the next frame.
    if (CachedAsset(crc)) {
        auto step = *finish;
        step(std::move(dependBundleNames));
        return;
    }
    auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry);
    if (!path) {
        RemoveSonLifeRef(dependBundleNames);
        ReturnDependencies(dependBundleNames);
        EndReading();
        *finish = nullptr;
        // The step captured a copy of the callback, so the parameter is still callable after the
        // step has been dropped.
        onLoadFinished(nullptr, {});
        return;
    }
    // The entry is registered before the read completes. A second load of the same asset in the
    // same frame then finds it and shares the request instead of starting another.
    ResItemCacheObj* cached = NewCacheEntry(crc);
    auto request = LoadAssetAsync(*path, kind);
    cached->CacheAsset(crc, request);
    cached->OperatorReference()->IncrementReferenceCount();  // held while the read is in flight
    request->OnCompleted([self, crc, finish, deps = std::move(dependBundleNames)]() mutable {
        // The in-flight hold is given back before the answer, so two callers sharing one read end
        // with a count of 2 and not 3. The entry is looked up afresh and may be gone.
        if (ResItemCacheObj* c = self->CachedAsset(crc)) c->OperatorReference()->DecrementReferenceCount();
        if (auto step = *finish) step(std::move(deps));
    });
}

// Gives the same kind of answer as LoadAsync but attaches to the entry's request instead of
// checking it each frame. With nothing pending, the handler runs inside the call.
void ResourceItem::LoadAsyncCallBack(const std::string& assetName, const std::string& kind, RefCallback onLoadFinished,
                                     bool requestIns, ResourceItemListPtr dependBundleNames) {
    bool known = false;
    auto entry = LookUp(assetName, known);
    if (!known) {
        if (onLoadFinished) onLoadFinished(nullptr, {});
        ReturnDependencies(dependBundleNames);
        return;
    }
    if (m_dispose || !m_bundle || !onLoadFinished || assetName.empty()) {
        if (m_dispose) {
            if (onLoadFinished) onLoadFinished(nullptr, {});
        } else {
            if (!m_bundle) {
                if (onLoadFinished) onLoadFinished(nullptr, {});
            } else if (!onLoadFinished) {
                Warn("Load<T> onLoadFinished is must.");
            } else {
                UnusedResumeLoaded();
                Warn("Load<T> assetName is null.");
                onLoadFinished(nullptr, {});
            }
        }
        ReturnDependencies(dependBundleNames);
        return;
    }
    UnusedResumeLoaded();
    AddSonLifeRef(dependBundleNames);
    ++m_readingCount;
    const uint32_t crc = entry->AssetCRC;
    // Remembers whether this call took the in-flight hold. A caller that merely joined an existing
    // read must not give back a count that belongs to another.
    bool created = false;
    ResItemCacheObj* cached = CachedAsset(crc);
    if (!cached) {
        auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry);
        if (!path) {
            ReturnDependencies(dependBundleNames);
            EndReading();
            onLoadFinished(nullptr, {});
            return;
        }
        cached = NewCacheEntry(crc);
        cached->CacheAsset(crc, LoadAssetAsync(*path, kind));
        cached->OperatorReference()->IncrementReferenceCount();
        created = true;
    }
    auto self = shared_from_this();
    auto handler = [self, crc, created, kind, requestIns, onLoadFinished,
                    deps = std::move(dependBundleNames)]() mutable {
        ResItemCacheObj* c = self->CachedAsset(crc);
        // Comes before the disposal test so that the hold is returned on that way out too.
        if (created && c) c->OperatorReference()->DecrementReferenceCount();
        if (self->m_dispose) {
            self->ReturnDependencies(deps);
            self->EndReading();
            onLoadFinished(nullptr, {});
            return;
        }
        self->EndReading();
        self->RemoveSonLifeRef(deps);
        self->ReturnDependencies(deps);
        self->Answer(c, requestIns, kind, onLoadFinished);
    };
    // An entry created just above also takes this branch while its request is pending; only a
    // finished one is answered at once.
    if (auto pending = cached->BundleRequest())
        pending->OnCompleted(std::move(handler));
    else
        handler();
}

// Reads with a request id and no counted handle: a named asset is read from the bundle on each
// call, without an entry in the counted cache. Its use is tied to the item through a life
// reference instead.
int ResourceItem::LoadSyncId(const LifeRef& lifeRef, const std::string& assetName, const std::string& kind,
                             const IdCallback& onLoadFinished, int requestId, bool requestIns) {
    bool known = false;
    auto entry = LookUp(assetName, known);
    if (!known) {
        if (onLoadFinished) onLoadFinished(nullptr, 0);
        return 0;
    }
    if (m_dispose || !m_bundle) {
        if (onLoadFinished) onLoadFinished(nullptr, 0);
        return 0;
    }
    if (!onLoadFinished) {
        Warn("Load<T> onLoadFinished is must.");
        return 0;
    }
    UnusedResumeLoaded();
    engine::Object* asset = nullptr;
    // Unlike in the counted reads, an empty name is a valid request here and stands for the
    // bundle's main asset.
    if (assetName.empty()) {
        asset = BundleMainAsset(kind);
        if (!IsKind(asset, kind)) {
            // A missing main asset still returns the request id with a null object, while a named
            // asset that cannot be read returns 0. Callers need to test the object, not just the
            // id.
            onLoadFinished(nullptr, requestId);
            return requestId;
        }
    } else {
        auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry);
        asset = path ? LoadAssetSync(*path, kind) : nullptr;
        if (!IsKind(asset, kind)) {
            onLoadFinished(nullptr, 0);
            return 0;
        }
    }
    engine::Object* handed = asset;
    if (engine::GameObject* t = requestIns ? AsTemplate(asset) : nullptr) {
        engine::GameObject* ins = engine::Instantiate(t, nullptr);
        // The instance takes the template's own name, so code that looks objects up by name sees
        // "Hero" for a template called "Hero".
        ins->SetName(t->name());
        handed = ins;
    }
    onLoadFinished(handed, requestId);
    // Without a life reference from the caller, the object handed over becomes one itself: the
    // instance if one was made, otherwise the asset. A reference that was passed in is not added
    // here.
    if (lifeRef.empty()) AddLifeRef(LifeRef(handed));
    return requestId;
}

void ResourceItem::LoadAsyncId(const LifeRef& lifeRef, const std::string& assetName, const std::string& kind,
                               IdCallback onLoadFinished, int requestId, bool requestIns,
                               ResourceItemListPtr dependBundleNames) {
    bool known = false;
    auto entry = LookUp(assetName, known);
    if (!known) {
        if (onLoadFinished) onLoadFinished(nullptr, 0);
        ReturnDependencies(dependBundleNames);
        return;
    }
    if (m_dispose || !m_bundle || !onLoadFinished) {
        if ((m_dispose || !m_bundle) && onLoadFinished) onLoadFinished(nullptr, 0);
        if (!m_dispose && m_bundle && !onLoadFinished) Warn("Load<T> onLoadFinished is must.");
        ReturnDependencies(dependBundleNames);
        return;
    }
    UnusedResumeLoaded();
    AddSonLifeRef(dependBundleNames);
    auto self = shared_from_this();
    // Shared by the main-asset and the named branch, so both create instances and tie lifetimes in
    // the same way.
    auto deliver = [self, lifeRef, requestIns, requestId, onLoadFinished](engine::Object* asset) {
        engine::Object* handed = asset;
        if (engine::GameObject* t = requestIns ? AsTemplate(asset) : nullptr) {
            engine::GameObject* ins = engine::Instantiate(t, nullptr);
            ins->SetName(t->name());
            handed = ins;
        }
        onLoadFinished(handed, requestId);
        if (lifeRef.empty()) self->AddLifeRef(LifeRef(handed));
    };
    if (assetName.empty()) {
        // Finding the main asset is a synchronous read, so it is put off by a frame to keep its
        // answer out of the caller's own call.
        FrameRoutines::NextFrame([self, kind, requestId, onLoadFinished, deliver, deps = std::move(dependBundleNames)]() mutable {
            self->RemoveSonLifeRef(deps);
            self->ReturnDependencies(deps);
            // A frame has passed since the bundle was tested, and it may have been closed in
            // between.
            if (!self->m_bundle) {
                ZBDebug::LogError("Load<T> invalid, " + self->Data.resName + " bundle is nil.");
                onLoadFinished(nullptr, requestId);
                return;
            }
            engine::Object* asset = self->BundleMainAsset(kind);
            if (!IsKind(asset, kind)) {
                onLoadFinished(nullptr, requestId);
                return;
            }
            deliver(asset);
        });
        return;
    }
    auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry);
    // Raised only for a named read; the main-asset branch above has returned by now, and
    // BundleMainAsset does its own counting.
    ++m_readingCount;
    if (!path) {
        RemoveSonLifeRef(dependBundleNames);
        ReturnDependencies(dependBundleNames);
        EndReading();
        onLoadFinished(nullptr, 0);
        return;
    }
    auto request = LoadAssetAsync(*path, kind);
    request->OnCompleted([self, request, kind, onLoadFinished, deliver, deps = std::move(dependBundleNames)]() mutable {
        if (self->m_dispose) {
            self->ReturnDependencies(deps);
            self->EndReading();
            onLoadFinished(nullptr, 0);
            return;
        }
        self->EndReading();
        self->RemoveSonLifeRef(deps);
        self->ReturnDependencies(deps);
        // The result is taken from the captured request directly, as this form keeps no cache
        // entry to look it up in.
        engine::Object* asset = request->asset();
        if (!IsKind(asset, kind)) {
            onLoadFinished(nullptr, 0);
            return;
        }
        deliver(asset);
    });
}

// The callback gets a pointer to a local vector that is valid only during the call. A bundle with
// no asset of the kind gives an empty vector here, where the asynchronous form gives null.
void ResourceItem::LoadArraySync(const std::string& kind, const ArrayCallback& onLoadFinished) {
    if (m_dispose || !m_bundle) {
        if (onLoadFinished) onLoadFinished(nullptr);
        return;
    }
    if (!onLoadFinished) {
        Warn("LoadArraySync<T> onLoadFinished is must.");
        return;
    }
    UnusedResumeLoaded();
    const std::vector<engine::Object*> all = m_bundle->LoadAllAssets(kind);
    onLoadFinished(&all);
}

void ResourceItem::LoadArrayAsync(const std::string& kind, ArrayCallback onLoadFinished,
                                  ResourceItemListPtr dependBundleNames) {
    if (m_dispose || !m_bundle || !onLoadFinished) {
        if ((m_dispose || !m_bundle) && onLoadFinished) onLoadFinished(nullptr);
        if (m_bundle && !m_dispose && !onLoadFinished) Warn("ReadArray<T> onLoadFinished is must.");
        ReturnDependencies(dependBundleNames);
        return;
    }
    // Everything above returned without lending a life reference; from here the completion handler
    // has to take it back.
    UnusedResumeLoaded();
    AddSonLifeRef(dependBundleNames);
    ++m_readingCount;
    auto request = m_bundle->LoadAllAssetsAsync(kind);
    request->OnCompleted([self = shared_from_this(), request, onLoadFinished, deps = std::move(dependBundleNames)]() mutable {
        if (self->m_dispose) {
            self->ReturnDependencies(deps);
            self->EndReading();
            onLoadFinished(nullptr);
            return;
        }
        self->RemoveSonLifeRef(deps);
        self->ReturnDependencies(deps);
        self->EndReading();
        const std::vector<engine::Object*> all = request->allAssets();
        // An empty result, or one whose first element is null, is reported as a null list, so a
        // callback given a list can rely on its first object.
        onLoadFinished(all.empty() || !all.front() ? nullptr : &all);
    });
}

}  // namespace AssetBundleMgr
