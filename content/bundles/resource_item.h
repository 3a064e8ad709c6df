#pragma once
// One asset bundle of the in-house runtime: its version row, the open engine
// bundle, the assets read from it with their counted references, and the
// life references that keep it loaded. The loader service checks every item
// once a second; an item found unreferenced at two checks in a row is
// unloaded. Opening runs at once, through the engine's completion callback,
// or as a frame-stepped routine; the last two download a missing bundle once
// and try once more. Every caller of a load is answered exactly once.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/bundles/asset_catalog.h"
#include "content/bundles/asset_operator_reference.h"
#include "content/bundles/life_ref.h"
#include "content/bundles/res_item_data.h"
#include "engine/asset_bundle.h"
#include "engine/stream.h"

namespace AssetBundleMgr {

class ResourceItem;
using ResourceItemPtr = std::shared_ptr<ResourceItem>;
using ResourceItemList = std::vector<ResourceItemPtr>;
using ResourceItemListPtr = std::shared_ptr<ResourceItemList>;

// Spare lists of items that asset reads pass around.
class ResourceItemListPool {
public:
    static constexpr int DEF_SIZE = 5;
    // Fills the pool when empty, then takes the newest spare.
    static ResourceItemListPtr Get();
    static void Recover(ResourceItemListPtr target);
    static void Fill();
    static void Release();
    static size_t SpareCount();
};

// Steps that wait for the next frame, run by a persistent engine component.
class FrameRoutines {
public:
    static void NextFrame(std::function<void()> step);
    // Steps waiting now (for tests).
    static size_t Pending();
};

class ResourceItem final : public IAddLifeRef, public LifeToken, public std::enable_shared_from_this<ResourceItem> {
public:
    using FinishedCallback = std::function<void(ResourceItem*)>;
    using RefCallback = std::function<void(engine::Object*, AssetHandle)>;
    using IdCallback = std::function<void(engine::Object*, int)>;
    using ArrayCallback = std::function<void(const std::vector<engine::Object*>*)>;
    using SheetCallback = std::function<void(SpriteSheet*, AssetHandle)>;

    ResourceItem(RES_ITEM_DATA data, AssetCatalog* assetCatalog);
    ~ResourceItem() override;
    ResourceItem(const ResourceItem&) = delete;
    ResourceItem& operator=(const ResourceItem&) = delete;

    uint32_t BundleCRC() const { return m_bundleCRC; }
    void BundleCRC(uint32_t crc) { m_bundleCRC = crc; }
    int LoadTimes() const { return m_loadTimes; }
    const engine::AssetBundlePtr& Bundle() const { return m_bundle; }
    int ID() const { return m_id; }
    RES_ITEM_STATE State = RES_ITEM_STATE::UNLOADED;
    RES_ITEM_DATA Data;
    std::string ToString() const { return Data.resName; }
    bool IsDisposed() const { return m_dispose; }
    bool IsReadingAsset() const { return m_readingCount > 0; }

    // Life references.
    std::string MainResourceName() const override { return Data.resName; }
    void AddLifeRef(const LifeRef& lifeRef) override;
    void RemoveLifeRef(const void* obj);
    bool IsNilRef() const;
    size_t LifeRefCount() const { return m_lifeRefs.size(); }
    void AddSonLifeRef(const ResourceItemListPtr& dependBundleNames);
    void RemoveSonLifeRef(ResourceItemListPtr& dependBundleNames);

    // True while in use; an unused item moves one state on.
    bool Check();
    void MarkUnused();
    void UnusedResumeLoaded() {
        if (State == RES_ITEM_STATE::UNUSED || State == RES_ITEM_STATE::WILL_UNLOAD) ResumeLoaded();
    }
    void Unload(bool isForce);
    void UnloadBundleOnly(bool isForce);
    void Clear();
    void Dispose() {
        m_dispose = true;
        TouchSweep();
    }
    void MarkID();
    static void ResetID();

    // The unload sweep looks only at the items on its list: an item found in
    // use leaves it, and goes back on when something of its own changes or
    // when any reference anywhere may have ended (UseEpoch moved).
    void JoinSweep(std::vector<ResourceItem*>* list, uint64_t order);
    void LeaveSweep();
    void TouchSweep();
    bool OnSweepList() const { return m_sweepQueued; }
    void TakeOffSweepList() { m_sweepQueued = false; }
    uint64_t SweepOrder() const { return m_sweepOrder; }
    static uint64_t UseEpoch();

    // Opening the bundle.
    void LoadItemSync(FinishedCallback onReadFinished);
    void LoadItemCallBack(FinishedCallback onLoadFinished, const std::string& assetName);
    void LoadItemAsync(FinishedCallback onLoadFinished, const std::string& assetName);
    void AddLoadFinished(FinishedCallback callback) {
        if (callback) OnLoadFinishedEvent.push_back(std::move(callback));
    }
    size_t WaiterCount() const { return OnLoadFinishedEvent.size(); }
    // LoadItemSync would call its waiter back before returning, and only it.
    bool AnswersLoadAtOnce() const {
        return OnLoadFinishedEvent.empty() &&
               (m_dispose || (State != RES_ITEM_STATE::LOADING && State != RES_ITEM_STATE::UNLOADED));
    }

    // Sprite sheets.
    int LoadSpriteSheetSync(const std::string& assetName, const SheetCallback& onReadFinished, int requestID);
    void LoadSpriteSheetAsync(const std::string& assetName, SheetCallback onReadFinished, int requestID,
                              ResourceItemListPtr dependBundleNames);
    SpriteSheet* LoadSpriteSheetSync(uint32_t assetCRC, const std::string& assetPath);
    std::shared_ptr<engine::AssetBundleRequest> LoadSpriteSheetASync(const std::string& assetPath);

    MaterialInstance* GetMaterialInstance(const std::string& assetName);
    AssetHandle GetAssetOperatorReference(const std::string& assetName);
    bool OnReleaseAsset(uint32_t assetCRC, engine::Object* asset);

    // Typed reads of the open bundle; kind "" takes any asset, "template" a scene object.
    void LoadAsync(const std::string& assetName, const std::string& kind, RefCallback onLoadFinished, bool requestIns,
                   ResourceItemListPtr dependBundleNames);
    void LoadAsyncId(const LifeRef& lifeRef, const std::string& assetName, const std::string& kind,
                     IdCallback onLoadFinished, int requestId, bool requestIns, ResourceItemListPtr dependBundleNames);
    void LoadAsyncCallBack(const std::string& assetName, const std::string& kind, RefCallback onLoadFinished,
                           bool requestIns, ResourceItemListPtr dependBundleNames);
    // `kind` is a view: a hit with a constant kind makes no string.
    int LoadSync(const std::string& assetName, std::string_view kind, const RefCallback& onLoadFinished,
                 int requestId, bool requestIns);
    // The same for a name kept at the call site: a hit skips the name lookup.
    int LoadSync(const AssetNameKey& assetName, std::string_view kind, const RefCallback& onLoadFinished,
                 int requestId, bool requestIns);
    int LoadSyncId(const LifeRef& lifeRef, const std::string& assetName, const std::string& kind,
                   const IdCallback& onLoadFinished, int requestId, bool requestIns);
    void LoadArraySync(const std::string& kind, const ArrayCallback& onLoadFinished);
    void LoadArrayAsync(const std::string& kind, ArrayCallback onLoadFinished, ResourceItemListPtr dependBundleNames);
    engine::Object* BundleMainAsset(const std::string& kind);
    std::shared_ptr<engine::AssetBundleRequest> LoadAssetAsync(const std::string& path, const std::string& kind);
    engine::Object* LoadAssetSync(const std::string& path, const std::string& kind);

    // For tests and the sweep's benchmark.
    size_t CachedAssetCount() const { return m_cacheBundleAssets.size(); }
    size_t SpriteSheetCount() const { return m_spriteSheets.size(); }
    ResItemCacheObj* CachedAsset(uint32_t assetCRC) const {
        return m_lastCached != nullptr && m_lastCachedCRC == assetCRC ? m_lastCached : FindCachedAsset(assetCRC);
    }
    SpriteSheet* CachedSpriteSheet(uint32_t assetCRC) const;
    void CacheSpriteAtlas(const std::string& assetName, engine::Object* atlas) { m_cacheSpriteAtlases[assetName] = atlas; }
    engine::Object* CachedSpriteAtlas(const std::string& assetName) const;

    // Where "[Asset Load]" moments go (the loading stopwatch); unset: nowhere.
    static inline std::function<void(const std::string&)> AssetLoadMoment;

private:
    struct ReadGuard;
    void TriggerFinishedEvent();
    void LoadItemFinish();
    void Moment(const std::string& text) const;
    bool OpenSync();
    // Starts an asynchronous open as the path type and scrambling ask; null when no load started.
    std::shared_ptr<engine::AssetBundleCreateRequest> StartOpen(bool checkExists);
    void LoadAssetBundle(std::function<void()> done);
    // `routine`: the load routine's download (its own log texts), else the callback form's.
    void DownloadBundle(std::function<void(bool)> resultCallback, bool routine = false);
    void ReopenAfterDownload(bool succeeded);
    bool DownloadedFileMatches();
    bool CheckCacheObjectPool(std::vector<uint32_t>& listObject);
    bool CheckSpriteSheetPool(std::vector<uint32_t>& listObject);
    // The catalog's entry for a name, in place (null when unknown or the
    // name is empty; an empty name counts as known).
    const CatalogItem* LookUp(const std::string& assetName, bool& known) const {
        if (assetName.empty() || !m_assetCatalog) {
            known = assetName.empty();
            return nullptr;
        }
        const CatalogItem* item = m_assetCatalog->FindCatalogItem(assetName, m_nameMemo);
        known = item != nullptr;
        return item;
    }
    const CatalogItem* LookUp(const AssetNameKey& assetName, bool& known) const {
        return LookUpIn(assetName, assetName.Name(), known);
    }
    template <class Name>
    const CatalogItem* LookUpIn(const Name& key, const std::string& name, bool& known) const {
        if (name.empty() || !m_assetCatalog) {
            known = name.empty();
            return nullptr;
        }
        const CatalogItem* item = m_assetCatalog->FindCatalogItem(key);
        known = item != nullptr;
        return item;
    }
    void ResumeLoaded();
    ResItemCacheObj* FindCachedAsset(uint32_t assetCRC) const;
    int LoadSyncEntry(const std::string& assetName, const CatalogItem* entry, bool known, std::string_view kind,
                      const RefCallback& onLoadFinished, int requestId, bool requestIns);
    [[gnu::noinline]] int LoadSyncRefused(bool known, const RefCallback& onLoadFinished);
    [[gnu::noinline]] int LoadSyncMiss(const CatalogItem* entry, ResItemCacheObj* cached, std::string_view kind,
                                       const RefCallback& onLoadFinished, int requestId, bool requestIns);
    ResItemCacheObj* NewCacheEntry(uint32_t assetCRC);
    void ReturnDependencies(ResourceItemListPtr& list);
    void Answer(ResItemCacheObj* entry, bool requestIns, std::string_view kind, const RefCallback& cb) {
        Deliver(entry, entry ? entry->AssetOfKind(kind) : nullptr, requestIns, cb);
    }
    // Answers with the entry's asset already of the asked kind (null: nothing).
    void Deliver(ResItemCacheObj* entry, engine::Object* asset, bool requestIns, const RefCallback& cb);
    void EndReading();

    std::vector<FinishedCallback> OnLoadFinishedEvent;
    // Drops the references from index from on that drop says go, keeping the order.
    template <class Drop>
    void dropLifeRefs(size_t from, Drop drop);
    void purgeDeadLifeRefs();

    std::vector<LifeRef> m_lifeRefs;
    // How many references each identity holds (live or not), so that a
    // removal of an identity without any needs no search.
    std::unordered_map<const void*, int> m_lifeRefIdentities;
    // The dead are swept when the list reaches this size.
    size_t m_lifeRefPurgeAt = 64;
    engine::ObjectRef<engine::Object> m_bundleMainAsset;
    // Reads in flight, not one flag: of two overlapping reads, the first to
    // end must not let the sweep unload the bundle under the second.
    int m_readingCount = 0;
    bool m_dispose = false;
    uint32_t m_bundleCRC = 0;
    AssetCatalog* m_assetCatalog = nullptr;
    std::unordered_map<std::string, engine::ObjectRef<engine::Object>> m_cacheSpriteAtlases;
    std::unordered_map<uint32_t, std::unique_ptr<ResItemCacheObj>> m_cacheBundleAssets;
    // The catalog entry of the name LookUp found last.
    mutable AssetCatalog::NameMemo m_nameMemo;
    // The entry CachedAsset found last: repeated reads of one asset skip the
    // map. Cleared whenever an entry leaves or is replaced.
    mutable ResItemCacheObj* m_lastCached = nullptr;
    mutable uint32_t m_lastCachedCRC = 0;
    std::unordered_map<uint32_t, std::unique_ptr<SpriteSheet>> m_spriteSheets;
    std::unordered_map<uint32_t, std::unique_ptr<MaterialInstance>> m_MaterialInstances;
    int m_loadTimes = 0;
    engine::AssetBundlePtr m_bundle;
    std::shared_ptr<engine::Stream> m_stream;
    int m_id = 0;
    std::string m_loadAssetName;
    std::vector<ResourceItem*>* m_sweepList = nullptr;
    uint64_t m_sweepOrder = 0;
    bool m_sweepQueued = false;
    static inline int m_idSeed = 0;
};

}  // namespace AssetBundleMgr
