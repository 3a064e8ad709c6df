#pragma once
// The bundle runtime's service: the asset catalog, one resource item per
// bundle, where each bundle file lies (the version table), the cache of
// dependency lists, request ids, and the once-a-second sweep that unloads
// bundles nobody uses (at the second idle sweep, at most
// PER_FRAME_UNLOAD_MAX items a sweep, newest load order first). It lives as
// a component on a persistent scene object; the sweep follows the engine's
// game clock. Main thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tsl/ordered_map.h>
#include <unordered_map>
#include <vector>

#include "content/bundles/asset_catalog.h"
#include "content/bundles/asset_loader_recorder.h"
#include "content/bundles/resource_item.h"
#include "content/bundles/resource_load_queue.h"
#include "content/bundles/shipped_bundle_lists.h"
#include "content/loading/list_object.h"
#include "runtime/core/task.h"
#include "engine/component.h"

namespace AssetBundleMgr {

using ResourceVersionTable = std::unordered_map<std::string, RES_ITEM_DATA>;

class LoadAssetMgr final : public engine::Component, public LifeToken {
public:
    using DownloadDLCDelegate = std::function<void(const std::vector<std::string>& names, std::function<void()> success,
                                                   std::function<void(const std::string&)> failure)>;
    using GetResourceVersionDelegete = std::function<ResourceVersionTable*()>;

    class ResourceVersionTool {
    public:
        GetResourceVersionDelegete GetResourceVersionFunc;
        RES_ITEM_DATA* GetResourceItemInfo(const std::string& bundleName);
    };

    // The completion record of one awaitable load; waiters wait on Done().
    struct AsyncHandler {
        std::atomic<bool> LoadingDone{false};
        AssetHandle Result;
        bool Finish = false;
        Framework::Tasks::TaskCompletionSource<bool> done;
        Framework::Tasks::Task<bool> Done() const { return done.Task(); }
        void Complete(AssetHandle result) {
            if (LoadingDone.exchange(true)) return;
            Result = std::move(result);
            done.TrySetResult(true);
        }
        void OnReset4EnterObjectPool() {
            LoadingDone = false;
            Result = {};
            Finish = false;
            done = {};
        }
        void Dispose() { OnReset4EnterObjectPool(); }
    };
    using AsyncHandlerPtr = std::shared_ptr<AsyncHandler>;
    using SharedAssetHandle = std::shared_ptr<AssetHandle>;
    using ListReferencePtr = std::shared_ptr<AssetOperatorListReference>;

    static inline DownloadDLCDelegate DownloadDLCFunction;
    static inline DownloadDLCDelegate DownloadAssetsFunction;
    static inline bool AB_MODE = false;
    static constexpr float LOOP_CHECK_CD = 1.0f;
    static constexpr int PER_FRAME_UNLOAD_MAX = 1800;

    // Creates and starts the service on first use (and again after the engine was reset).
    static LoadAssetMgr* Instance();
    static LoadAssetMgr* InstanceIfAlive();
    void CheckABMode() { AB_MODE = true; }
    void InitMgr(const std::string& catalogPath = "assetcatalog.bytes");
    void InitAssetCatalog(const std::string& catalogPath = "assetcatalog.bytes");
    // Uses an open catalog (owned from here on).
    void InitAssetCatalog(std::unique_ptr<AssetCatalog> catalog);
    AssetCatalog* Catalog() const { return m_assetCatalog.get(); }

    // The bundle lists shipped with the application ("StreamingAssetsList.txt",
    // "AssetPackDelivery.txt"), held for the whole run; the version check places
    // bundles by them.
    static ShippedBundleLists& ShippedLists();
    static void InitInPackageResourcesCache() { ShippedLists().InitInPackageResourcesCache(); }
    static void LoadStreamingAssets() { ShippedLists().LoadStreamingAssets(); }
    static void LoadPADBundles() { ShippedLists().LoadPADBundles(); }
    static bool IsInPackage(const std::string& name, const std::string& hash) { return ShippedLists().IsInPackage(name, hash); }
    static bool IsInPAD(const std::string& name, const std::string& hash) { return ShippedLists().IsInPAD(name, hash); }

    void SetGetResourceVersionFunction(GetResourceVersionDelegete function);
    RES_ITEM_DATA* GetResourceFullPath(const std::string& bundleName);
    static std::string GetResourceFullPath(const std::string& hash, bool isPackage);
    std::string GetResourceHashName(const std::string& bundleName, bool& isPackage);

    ResourceItemPtr GetResourceItemByBundleName(const LifeRef* lifeRef, const std::string& bundleName, int resourceIndex);
    ResourceItemPtr GetResourceItemByAssetName(const std::string& assetName);
    ResourceItemPtr CreateResourceItem(const std::string& bundleName, int resourceIndex);
    const std::vector<std::string>* GetDependBundleNames(const std::string& bundleName);
    // The cached dependency list, computed on first use; empty for a name that is not a number.
    const std::vector<std::string>& DependList(const std::string& bundleName);
    ResourceItemListPtr GetDependBundleItem(const std::string& bundleName);
    ResourceLoadQueuePtr GetDependsResourceLoadQueue(const LifeRef* lifeRef, const ResourceItemPtr& item);
    void AddLifeRef(const LifeRef& lifeRef, const ResourceItemPtr& item);
    void AddLifeRef(const LifeRef& lifeRef, const std::string& assetName);
    int RequestIndex();
    void UnloadBundleOnly(const std::string& bundleName, bool isForce);
    void ImmediatelyUnload();
    void ClearCache();
    void LoopCheck();

    // Typed loads; kind "" takes any asset, "template" a scene object.
    int LoadAsync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                  ResourceItem::RefCallback onLoadFinished, bool requestIns);
    int LoadAsyncId(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                    ResourceItem::IdCallback onLoadFinished, bool requestIns);
    int LoadAsyncCallBack(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                          ResourceItem::RefCallback onLoadFinished, bool requestIns);
    int LoadSync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                 ResourceItem::RefCallback onLoadFinished, bool requestIns);
    int LoadSyncId(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                   ResourceItem::IdCallback onLoadFinished, bool requestIns);
    void LoadArrayAsync(const LifeRef* lifeRef, const std::string& bundleName, const std::string& kind,
                        ResourceItem::ArrayCallback onLoadFinished);
    void LoadArraySync(const LifeRef* lifeRef, const std::string& bundleName, const std::string& kind,
                       ResourceItem::ArrayCallback onLoadFinished);
    // Returned at once; LoadingDone turns true (and Done() completes) when the load has answered.
    AsyncHandlerPtr LoadAsset(const std::string& assetName, const std::string& kind = {});
    Framework::Tasks::Task<SharedAssetHandle> LoadAssetAsync(std::string assetName, std::string kind = {},
                                                             const Cancellation* cancellation = nullptr);
    AssetHandle LoadAssetSync(const std::string& assetName, const std::string& kind = {});
    Framework::Tasks::Task<ListReferencePtr> LoadAssetsAsync(std::vector<std::string> keys, bool includeDependent,
                                                             const Cancellation* cancellation = nullptr);
    ListReferencePtr LoadAssetsSync(const std::vector<std::string>& keys, bool includeDependent);
    Framework::Tasks::Task<ListReferencePtr> LoadTimeLineAssetsAsync(std::string key, bool includeDependent,
                                                                     const Cancellation* cancellation = nullptr);
    // Outside bundle mode: nothing is loaded.
    int AssetLoadEditorOnly(const LifeRef*, const std::string&, const ResourceItem::RefCallback&, bool, bool) { return 0; }
    void AssetLoadArrayEditorOnly(const LifeRef*, const std::string&, const ResourceItem::ArrayCallback&) {}

    // Sprite sheets, instances, preloads, shared shaders and whole-file reads.
    using SheetCallback = ResourceItem::SheetCallback;
    using BundleCallback = std::function<void(const engine::AssetBundlePtr&)>;
    int LoadSpriteSheetSync(const LifeRef* lifeRef, const std::string& assetName, SheetCallback onReadFinished);
    int LoadSpriteSheetAsync(const LifeRef* lifeRef, const std::string& assetName, SheetCallback onReadFinished);
    // The waiting forms; they end with nothing when the load is refused.
    AssetHandle LoadSpriteSheetSync(const std::string& assetName);
    Framework::Tasks::Task<SharedAssetHandle> LoadSpriteSheetAsync(std::string assetName);
    std::shared_ptr<InstacnceOperatorReference> InstantiateSync(const std::string& assetName);
    Framework::Tasks::Task<std::shared_ptr<InstacnceOperatorReference>> InstantiateAsync(std::string assetName);
    static engine::Object* GetTimelineFromTask(const AssetOperatorListReference* list, const std::string& key);
    MaterialInstance* GetMaterialInstance(const std::string& assetName);
    void PreLoadBundle(const LifeRef* lifeRef, const std::string& bundleName, BundleCallback onReadFinished, bool isSync,
                       bool uptLifeRef);
    void PreLoadSharedAsset();
    engine::Object* FindShader(const std::string& shaderName);
    static std::string SharedShaderBundleName();
    // GET of a whole file through the engine's web request; null on any failure.
    void StartLoadTextAsync(const std::string& path, std::function<void(const std::string*)> onFinished);
    void StartLoadBytesAsync(const std::string& path, std::function<void(const std::vector<uint8_t>*)> onFinished);
    static std::string GetEditorFullPath(const std::string&) { return {}; }
    int AssetLoadSpriteSheetEditorOnly(const LifeRef*, const std::string&, const SheetCallback&, bool) { return 0; }
    static inline long WebConnectTimeoutMs = 10'000;
    static inline long WebTimeoutMs = 60'000;

    // The asset-name to bundle-name cache the loads fill (the first mapping stays).
    void RememberBundleName(const std::string& assetName, const std::string& bundleName) {
        m_bundleNameCaches.try_emplace(assetName, bundleName);
    }
    const std::string* CachedBundleName(const std::string& assetName) const;

    const tsl::ordered_map<std::string, ResourceItemPtr>& ResourceItems() const { return m_resourceItems; }
    AssetLoaderRecorder* LoaderRecorder() const { return _loaderRecorder.get(); }
    size_t PendingUnloadCount() const { return m_willUnloadItems.size(); }
    void SetRequestSeedForTest(int seed) { m_requestSeedIndex = seed; }

    // A download function that fetches each bundle's file by its hash from
    // the content address into the download folder, for hosts (and tests)
    // that have no update manager of their own.
    static DownloadDLCDelegate ContentAddressDownload(std::string address, long connectTimeoutMs = 10'000,
                                                      long timeoutMs = 120'000);

    LoadAssetMgr();
    ~LoadAssetMgr() override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnStart();

    std::unique_ptr<AssetLoaderRecorder> _loaderRecorder;
    int m_frameUnloadCount = 0;
    ResourceVersionTool m_resourceTool;
    std::unique_ptr<AssetCatalog> m_assetCatalog;
    std::vector<std::unique_ptr<AssetCatalog>> m_retiredCatalogs;  // replaced ones
    std::unordered_map<std::string, std::string> m_padBundlesCaches;
    std::unordered_map<std::string, std::string> m_StreamingAssetsCaches;
    std::unordered_map<std::string, std::string> m_bundleNameCaches;
    std::unordered_map<std::string, std::vector<std::string>> m_bundlesManifestCache;
    tsl::ordered_map<std::string, ResourceItemPtr> m_resourceItems;
    std::vector<ResourceItemPtr> m_willUnloadItems;
    // Items the sweep must look at (see ResourceItem::JoinSweep), and the
    // reference epoch of its last full walk.
    std::vector<ResourceItem*> m_sweepItems;
    std::vector<ResourceItem*> m_sweepWalk;
    uint64_t m_sweepEpoch = ~uint64_t{0};
    uint64_t m_sweepJoined = 0;
    void SweepItem(ResourceItem& item);
    void ClearResourceItems();
    bool m_unloadItemSorted = false;
    int m_requestSeedIndex = 0;
    double m_nextLoopCheck = 0;
    bool m_started = false;
    static inline engine::ObjectRef<LoadAssetMgr> m_instance;

    struct Front {
        ResourceItemPtr item;
        int requestId = 0;
    };
    // The not-in-catalogue line is built only when it is written.
    using FrontText = std::string (*)(const std::string& assetName);
    Front LoadFront(const LifeRef* lifeRef, const std::string& assetName, bool hasCallback, const char* missingText,
                    FrontText notInCatalogText, const char* noItemText);
    ResourceItemListPtr ReadDependencies(const LifeRef* lifeRef, const ResourceItemPtr& item);
    // "<what><asset> - <name>:<hash>,..." of the queue's jobs.
    static std::string QueueLine(const char* what, const std::string& assetName, const ResourceLoadQueue& queue);
    Framework::Tasks::Task<ListReferencePtr> LoadListAsync(std::vector<std::string> keys, bool includeDependent,
                                                           const Cancellation* cancellation, bool timeline);
    void RecordHandlers(AssetOperatorListReference& result, std::vector<AsyncHandlerPtr>& handlers);
    void Record(const std::string& name, bool isAsync, AssetLoaderRecorder::AssetType type, const char* label) {
        if (_loaderRecorder) _loaderRecorder->Log(name, isAsync, type, m_assetCatalog.get(), label);
    }
    static void Moment(const std::string& text) {
        if (ResourceItem::AssetLoadMoment) ResourceItem::AssetLoadMoment(text);
    }

    std::unordered_map<std::string, engine::ObjectRef<engine::Object>> m_shaderCache;
    ResetPool<AsyncHandler, AsyncHandlerPtr> _asyncHandlerPool{16};
    ResetPool<ListObject<std::string>> _requestTempListPool{16};
    ResetPool<HashSetObject<std::string>> _requestTempHashSetPool{16};
    ResetPool<ListObject<AsyncHandlerPtr>> _requestAsyncHandlerPool{16};
    ResetPool<ListObject<AssetHandle>> _requestObjectPool{16};
};

}  // namespace AssetBundleMgr
