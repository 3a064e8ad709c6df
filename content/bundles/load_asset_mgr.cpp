/*
 * Resolves asset and bundle names to shared resource items, keeps those items alive through life
 * references, and unloads the ones no longer used. A name goes through the catalog to a bundle
 * name, then through the version table to a row from which the item is made. Update runs LoopCheck
 * on a timer; it sweeps the items, queues the unused ones and unloads a limited number per pass.
 * Items hold a raw pointer to the catalog they were made with, so replacing the catalog drops the
 * items and retires the old catalog instead of freeing it.
 */
#include "content/bundles/load_asset_mgr.h"

#include <algorithm>
#include <filesystem>

#include "content/bundles/asset_bundle_utility.h"
#include "content/runtime/md5_utility.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/time.h"
#include "engine/web_request.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {
std::string LoadAssetMgrLower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative char values, which
    // bytes above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
// Gives DependList something lasting to refer to when a bundle has no list.
const std::vector<std::string>& EmptyList() {
    static const std::vector<std::string> empty;
    return empty;
}
}  // namespace

LoadAssetMgr::LoadAssetMgr() { m_willUnloadItems.reserve(64); }
LoadAssetMgr::~LoadAssetMgr() { ClearResourceItems(); }

// The sweep list holds raw pointers, and an item can outlive the map through a shared pointer held
// elsewhere. Each item therefore leaves the sweep before the containers are emptied.
void LoadAssetMgr::ClearResourceItems() {
    for (auto& [name, item] : m_resourceItems) item->LeaveSweep();
    m_sweepItems.clear();
    m_resourceItems.clear();
}

LoadAssetMgr* LoadAssetMgr::Instance() {
    // A manager already marked for destruction is passed over and a new one is made in its place.
    if (LoadAssetMgr* live = m_instance.get(); live && !live->destroyRequested()) return live;
    auto* go = engine::GameObject::Create("LoadAssetMgr");
    engine::Object::DontDestroyOnLoad(go);
    auto* mgr = go->AddComponent<LoadAssetMgr>();
    m_instance = mgr;
    mgr->OnStart();
    return mgr;
}

// Never creates a manager, which suits teardown and late callbacks. Unlike Instance, it does not
// look at destroyRequested.
LoadAssetMgr* LoadAssetMgr::InstanceIfAlive() { return m_instance.get(); }

ShippedBundleLists& LoadAssetMgr::ShippedLists() {
    static ShippedBundleLists lists;
    return lists;
}

void LoadAssetMgr::OnStart() {
    if (m_started) return;
    m_started = true;
    m_resourceTool = ResourceVersionTool{};
    ResourceLoadQueue::MaxParallelCnt = 10;
    m_nextLoopCheck = engine::Time::timeAsDouble();
}

void LoadAssetMgr::Update() {
    // The repeating timer: at once, then every LOOP_CHECK_CD seconds of game time.
    const double now = engine::Time::timeAsDouble();
    // The small tolerance keeps rounding in the summed times from delaying a due check by a frame.
    if (now + 1e-6 < m_nextLoopCheck) return;
    m_nextLoopCheck += LOOP_CHECK_CD;
    // Missed checks are dropped, not caught up. With a period of 1 s and a check due at 10,
    // running at 10.2 sets the next to 11, but running at 13.5 finds 11 already past and sets
    // 14.5.
    if (m_nextLoopCheck <= now) m_nextLoopCheck = now + LOOP_CHECK_CD;
    LoopCheck();
}

void LoadAssetMgr::OnDestroy() {
    if (m_assetCatalog) m_assetCatalog->Dispose();
    m_assetCatalog.reset();
    for (auto& retired : m_retiredCatalogs) retired->Dispose();
    m_retiredCatalogs.clear();
}

void LoadAssetMgr::InitMgr(const std::string& catalogPath) {
    if (ZBDebug::EnableLog.load()) {  // the engine logger is on
        _loaderRecorder = std::make_unique<AssetLoaderRecorder>();
        _loaderRecorder->BeginRecord({"T_GazeboUnlockgazeboarea", "T_GazeboRemovethejunk1"});
    }
    if (!AB_MODE) {
        m_bundlesManifestCache.clear();
        ClearResourceItems();
    }
    InitAssetCatalog(catalogPath);
}

void LoadAssetMgr::InitAssetCatalog(const std::string& catalogPath) {
    auto catalog = std::make_unique<AssetCatalog>();
    catalog->Initialize(catalogPath);
    InitAssetCatalog(std::move(catalog));
}

// Installing the first catalog leaves existing items alone; only replacing one unloads them. The
// mode is read at the end, so its value during this call decides whether shared assets are
// preloaded.
void LoadAssetMgr::InitAssetCatalog(std::unique_ptr<AssetCatalog> catalog) {
    if (m_assetCatalog && m_assetCatalog != catalog) {
        // Every item was made against the catalog that goes: its bundles go
        // with it. The catalog itself stays for an item still held elsewhere.
        for (auto& [name, item] : m_resourceItems) item->Unload(true);
        ClearResourceItems();
        m_retiredCatalogs.push_back(std::move(m_assetCatalog));
    }
    m_assetCatalog = std::move(catalog);
    if (AB_MODE) PreLoadSharedAsset();
}

void LoadAssetMgr::SetGetResourceVersionFunction(GetResourceVersionDelegete function) {
    m_resourceTool.GetResourceVersionFunc = std::move(function);
}

// Returns a pointer into the caller's table, valid only as long as that row is. The full path is
// filled in on first use and stored in the row, so a later change of the base folder does not
// affect it. PAD rows keep whatever path they have.
RES_ITEM_DATA* LoadAssetMgr::ResourceVersionTool::GetResourceItemInfo(const std::string& bundleName) {
    if (!GetResourceVersionFunc) return nullptr;
    ResourceVersionTable* table = GetResourceVersionFunc();
    if (!table) return nullptr;
    auto it = table->find(bundleName);
    if (it == table->end()) return nullptr;
    RES_ITEM_DATA& row = it->second;
    if (row.resPathType != RES_PATH_TYPE::PAD && row.resFullPath.empty())
        row.resFullPath = LoadAssetMgr::GetResourceFullPath(row.resHash, row.isPackage);
    return &row;
}

std::string LoadAssetMgr::GetResourceFullPath(const std::string& hash, bool isPackage) {
    return (isPackage ? AssetBundleUtility::StreamingAssetBundlePath() : AssetBundleUtility::LocalAssetBundlePath()) +
           "/" + hash;
}

RES_ITEM_DATA* LoadAssetMgr::GetResourceFullPath(const std::string& bundleName) {
    // The lookup uses the lower-cased name, while the warning prints the name as it was passed.
    RES_ITEM_DATA* row = m_resourceTool.GetResourceItemInfo(LoadAssetMgrLower(bundleName));
    if (!row) ZBDebug::LogWarning("GetResourceFullPath bundleName = " + bundleName + ", resData must not be nil");
    return row;
}

std::string LoadAssetMgr::GetResourceHashName(const std::string& bundleName, bool& isPackage) {
    RES_ITEM_DATA* row = m_resourceTool.GetResourceItemInfo(LoadAssetMgrLower(bundleName));
    if (!row) {
        ZBDebug::LogWarning("GetResourceHashName bundleName = " + bundleName + ", resData must not be nil");
        isPackage = false;
        return {};
    }
    isPackage = row->isPackage;
    return row->resHash;
}

// Finds or creates the item. The name is used as given, without lower-casing, and resourceIndex
// matters only when the item is created. The life reference is added to found and new items alike,
// but only in bundle mode.
ResourceItemPtr LoadAssetMgr::GetResourceItemByBundleName(const LifeRef* lifeRef, const std::string& bundleName,
                                                          int resourceIndex) {
    ResourceItemPtr item;
    if (auto it = m_resourceItems.find(bundleName); it != m_resourceItems.end()) {
        item = it->second;
    } else {
        item = CreateResourceItem(bundleName, resourceIndex);
        if (item) {
            m_resourceItems.emplace(bundleName, item);
            // The growing number records creation order, which LoopCheck later sorts by.
            item->JoinSweep(&m_sweepItems, ++m_sweepJoined);
        }
    }
    if (lifeRef && AB_MODE && item) item->AddLifeRef(*lifeRef);
    return item;
}

// Does not register the new item; GetResourceItemByBundleName puts it in the map and joins it to
// the sweep.
ResourceItemPtr LoadAssetMgr::CreateResourceItem(const std::string& bundleName, int resourceIndex) {
    if (auto it = m_resourceItems.find(bundleName); it != m_resourceItems.end()) return it->second;
    RES_ITEM_DATA* row = m_resourceTool.GetResourceItemInfo(bundleName);
    if (!row) {
        ZBDebug::LogWarning("GetResourceItemInfo bundleName = " + bundleName + ", resData must not be nil");
        return nullptr;
    }
    // Written to the table's row before the item is built from it, so the item sees the index.
    row->resIndex = resourceIndex;
    auto item = std::make_shared<ResourceItem>(*row, m_assetCatalog.get());
    if (auto crc = AssetCatalog::ParseBundleKey(bundleName)) item->BundleCRC(*crc);
    return item;
}

ResourceItemPtr LoadAssetMgr::GetResourceItemByAssetName(const std::string& assetName) {
    if (!m_assetCatalog || assetName.empty()) {
        ZBDebug::LogError(
            "GetResourceItemByAssetName, dependentTool or assetName or onReadFinished must not be nil, assetName = " +
            assetName);
        return nullptr;
    }
    auto bundleName = m_assetCatalog->GetResourceBundleCRCByAssetName(assetName);
    if (!bundleName) {
        ZBDebug::LogError("GetResourceItemByAssetName assetName = " + assetName + ", bundleName must not be nil");
        return nullptr;
    }
    // No life reference is passed, so a caller that needs the bundle kept must add one itself.
    auto item = GetResourceItemByBundleName(nullptr, *bundleName, -1);
    if (!item) ZBDebug::LogWarning("GetResourceItemByAssetName bundleName = " + *bundleName + ", resItem must not be nil");
    return item;
}

// Asks the catalog on each call and overwrites the cached list; DependList is the one that reads
// the cache first. A failed lookup leaves an earlier entry untouched. The result points into the
// cache and must not be kept across a clear.
const std::vector<std::string>* LoadAssetMgr::GetDependBundleNames(const std::string& bundleName) {
    if (!m_assetCatalog) return nullptr;
    auto deps = m_assetCatalog->GetAllDependenciesReal(bundleName);
    if (!deps) return nullptr;
    auto& slot = m_bundlesManifestCache[bundleName];
    slot = std::move(*deps);
    return &slot;
}

const std::vector<std::string>& LoadAssetMgr::DependList(const std::string& bundleName) {
    if (auto it = m_bundlesManifestCache.find(bundleName); it != m_bundlesManifestCache.end()) return it->second;
    const std::vector<std::string>* list = GetDependBundleNames(bundleName);
    // A failure is not cached, so the next call asks the catalog again.
    return list ? *list : EmptyList();
}

ResourceItemListPtr LoadAssetMgr::GetDependBundleItem(const std::string& bundleName) {
    const std::vector<std::string>* names = GetDependBundleNames(bundleName);
    if (!names) return nullptr;
    auto list = ResourceItemListPool::Get();
    // Counts down without letting the unsigned index pass zero in the body: three names give 2, 1,
    // 0, and an empty list gives no pass. The items therefore come out in reverse order of the
    // names.
    for (size_t i = names->size(); i-- > 0;)
        if (auto item = GetResourceItemByBundleName(nullptr, (*names)[i], -1)) list->push_back(std::move(item));
    return list;
}

// Queues the bundle's dependency list from last to first. A dependency with no item is logged and
// skipped, and the others are still queued.
ResourceLoadQueuePtr LoadAssetMgr::GetDependsResourceLoadQueue(const LifeRef* lifeRef, const ResourceItemPtr& item) {
    if (!m_assetCatalog || !item) return nullptr;
    auto queue = ResourceLoadQueuePool::Get();
    const std::vector<std::string> names = DependList(item->Data.resName);  // copy: creating items may refill the cache
    for (size_t i = names.size(); i-- > 0;) {
        if (auto dep = GetResourceItemByBundleName(lifeRef, names[i], -1)) {
            dep->MarkID();
            queue->AddJob(std::move(dep));
        } else {
            ZBDebug::LogError("LoadAsset GetResourceItem Invalid: " + names[i]);
        }
    }
    // Without a life reference from the caller, the queue is told to register life objects itself.
    if (!queue->IsLoading()) queue->SetIsAutoRegisterLifeObj(lifeRef == nullptr);
    return queue;
}

// The reference goes to the bundles in the dependency list, and to the item's own bundle only if
// the list names it. Items that do not exist yet are created on the way.
void LoadAssetMgr::AddLifeRef(const LifeRef& lifeRef, const ResourceItemPtr& item) {
    if (!item) return;
    const std::vector<std::string> names = DependList(item->Data.resName);
    for (size_t i = names.size(); i-- > 0;) GetResourceItemByBundleName(&lifeRef, names[i], -1);
}

void LoadAssetMgr::AddLifeRef(const LifeRef& lifeRef, const std::string& assetName) {
    if (!AB_MODE) return;
    // Only the error lines read the path: it is not copied out.
    std::optional<std::string_view> path =
        m_assetCatalog ? m_assetCatalog->AssetPathViewByAssetName(assetName) : std::nullopt;
    if (!path) ZBDebug::LogError("AddLifeRef assetName = " + assetName + ", bundleName must not be nil");
    // Only the cache is consulted here, so an asset whose bundle name has not been cached ends in
    // the error below even if the catalog knows it. A missing path, by contrast, is logged without
    // stopping the call.
    const std::string* bundleName = CachedBundleName(assetName);
    if (!bundleName) {
        ZBDebug::LogError("AddLifeRef assetName = " + assetName + ", assetFullName = " +
                          std::string(path.value_or(std::string_view())) + ", bundleName must not be nil");
        return;
    }
    if (lifeRef.empty()) {
        ZBDebug::LogError("AddLifeRef " + *bundleName + ", lifeRef must not be nil,assetName:" + assetName);
        return;
    }
    if (auto item = GetResourceItemByBundleName(nullptr, *bundleName, -1))
        AddLifeRef(lifeRef, item);
    else
        ZBDebug::LogWarning("Load " + *bundleName + ", resItem must not be nil,assetName:" + assetName);
}

const std::string* LoadAssetMgr::CachedBundleName(const std::string& assetName) const {
    auto it = m_bundleNameCaches.find(assetName);
    return it == m_bundleNameCaches.end() ? nullptr : &it->second;
}

int LoadAssetMgr::RequestIndex() {
    // Goes back to 1 after 2147483647, so the signed counter never overflows.
    m_requestSeedIndex = m_requestSeedIndex >= 2147483647 ? 1 : m_requestSeedIndex + 1;
    return m_requestSeedIndex;
}

void LoadAssetMgr::UnloadBundleOnly(const std::string& bundleName, bool isForce) {
    if (auto item = GetResourceItemByBundleName(nullptr, bundleName, -1)) item->UnloadBundleOnly(isForce);
}

void LoadAssetMgr::SweepItem(ResourceItem& item) {
    // Taken off the list before the walk: an item in use stays off until it
    // changes or a reference ends; an unused one goes back on, as it moves on
    // towards its unload.
    const bool inUse = item.Check();
    if (!inUse && item.State != RES_ITEM_STATE::UNLOADED) item.TouchSweep();
    if (inUse || item.State != RES_ITEM_STATE::WILL_UNLOAD) return;
    // The item may still be queued from an earlier sweep; a second entry would use up part of the
    // unload limit for nothing.
    auto known = std::find_if(m_willUnloadItems.begin(), m_willUnloadItems.end(),
                              [&item](const ResourceItemPtr& p) { return p.get() == &item; });
    if (known != m_willUnloadItems.end()) return;
    m_willUnloadItems.push_back(item.shared_from_this());
    m_unloadItemSorted = false;
}

void LoadAssetMgr::LoopCheck() {
    // Read before the walk, so a reference that ends during it changes the epoch again and brings
    // another full walk at the next check.
    const uint64_t epoch = ResourceItem::UseEpoch();
    if (epoch != m_sweepEpoch) {
        // Some reference somewhere may have ended: every item is looked at.
        m_sweepEpoch = epoch;
        for (ResourceItem* item : m_sweepItems) item->TakeOffSweepList();
        m_sweepItems.clear();
        for (auto& [name, item] : m_resourceItems) SweepItem(*item);
    } else if (!m_sweepItems.empty()) {
        // In the order of the full walk (the order the items were made in).
        m_sweepWalk.swap(m_sweepItems);
        std::sort(m_sweepWalk.begin(), m_sweepWalk.end(),
                  [](const ResourceItem* a, const ResourceItem* b) { return a->SweepOrder() < b->SweepOrder(); });
        for (ResourceItem* item : m_sweepWalk) item->TakeOffSweepList();
        for (ResourceItem* item : m_sweepWalk) SweepItem(*item);
        m_sweepWalk.clear();
    }
    if (m_willUnloadItems.empty()) return;
    if (m_willUnloadItems.size() > 1 && !m_unloadItemSorted) {
        // Sorted ascending and taken from the back, so the highest ID goes first: IDs 3, 9, 5
        // become 3, 5, 9, and with a limit of 2 the items 9 and 5 are handled while 3 waits for
        // the next check. Popping keeps the rest sorted, so the flag stays valid until SweepItem
        // adds an entry.
        std::stable_sort(m_willUnloadItems.begin(), m_willUnloadItems.end(),
                         [](const ResourceItemPtr& a, const ResourceItemPtr& b) { return a->ID() < b->ID(); });
        m_unloadItemSorted = true;
    }
    m_frameUnloadCount = 0;
    while (!m_willUnloadItems.empty() && m_frameUnloadCount < PER_FRAME_UNLOAD_MAX) {
        ++m_frameUnloadCount;
        ResourceItemPtr item = std::move(m_willUnloadItems.back());
        m_willUnloadItems.pop_back();
        // The item may have come into use again while it waited, so it is checked once more; if
        // so, it just leaves the queue. It counts towards the limit either way.
        if (!item->Check() && item->State == RES_ITEM_STATE::WILL_UNLOAD) item->Unload(false);
    }
}

// Handles all unused items in one call, without the per-pass limit. It also accepts items still in
// the UNUSED state, which LoopCheck would let move on to WILL_UNLOAD first, and passes true to
// Unload where LoopCheck passes false.
void LoadAssetMgr::ImmediatelyUnload() {
    for (auto& [name, item] : m_resourceItems) {
        if (item->Check()) continue;
        if (item->State != RES_ITEM_STATE::UNUSED && item->State != RES_ITEM_STATE::WILL_UNLOAD) continue;
        if (std::find(m_willUnloadItems.begin(), m_willUnloadItems.end(), item) != m_willUnloadItems.end()) continue;
        m_willUnloadItems.push_back(item);
    }
    for (size_t i = m_willUnloadItems.size(); i-- > 0;) {
        auto& item = m_willUnloadItems[i];
        if (!item->Check() && (item->State == RES_ITEM_STATE::UNUSED || item->State == RES_ITEM_STATE::WILL_UNLOAD))
            item->Unload(true);
    }
}

// Drops the items and cached dependency lists but keeps the catalog, so later requests can build
// new items.
void LoadAssetMgr::ClearCache() {
    ResourceItem::ResetID();
    for (auto& [name, item] : m_resourceItems) {
        item->UnloadBundleOnly(false);
        item->Dispose();
    }
    m_bundlesManifestCache.clear();
    ClearResourceItems();
}

LoadAssetMgr::DownloadDLCDelegate LoadAssetMgr::ContentAddressDownload(std::string address, long connectTimeoutMs,
                                                                       long timeoutMs) {
    // One slash is ensured between address and file name: "host/a" becomes "host/a/", and an empty
    // address stays empty.
    if (!address.empty() && address.back() != '/') address += '/';
    return [address, connectTimeoutMs, timeoutMs](const std::vector<std::string>& names, std::function<void()> success,
                                                  std::function<void(const std::string&)> failure) {
        LoadAssetMgr* mgr = InstanceIfAlive();
        // Starts at the full count before any request is sent, so an early completion cannot
        // report too soon. With three names, one lacking a version row, the count goes 3 to 2 at
        // once and failure is called only after the other two finish. If several fail, the last
        // message written is the one reported.
        auto remaining = std::make_shared<size_t>(names.size());
        auto failed = std::make_shared<std::string>();
        auto done = [remaining, failed, success, failure] {
            if (--*remaining > 0) return;
            if (failed->empty())
                success();
            else
                failure(*failed);
        };
        // Must return here: with no names, done would never run and neither callback would be
        // called.
        if (names.empty()) {
            success();
            return;
        }
        for (const auto& name : names) {
            RES_ITEM_DATA* row = mgr ? mgr->m_resourceTool.GetResourceItemInfo(LoadAssetMgrLower(name)) : nullptr;
            if (!row || row->resHash.empty()) {
                *failed = "no version row for " + name;
                done();
                continue;
            }
            // Lower-cased only for comparing with the computed MD5; the request address and the
            // target file keep the row's own spelling.
            const std::string hash = LoadAssetMgrLower(row->resHash);
            const std::string target = GetResourceFullPath(row->resHash, false);
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
            auto request = engine::WebRequest::GetToFile(address + row->resHash, target);
            request->SetTimeouts(connectTimeoutMs, timeoutMs);
            if (row->resSize > 0) request->SetMaxBodyBytes(row->resSize);  // nothing past the version row's size
            request->OnCompleted([failed, done, target, hash, name](engine::WebRequest& r) {
                if (!r.succeeded()) {
                    *failed = "download of " + name + " failed: " + r.error();
                } else if (Md5Utility::GetMd5FromFile(target).value_or("") != hash) {
                    // The file was written under its final name, so it is removed to keep a later
                    // load from opening it. An unreadable file also lands here, since its empty
                    // digest cannot equal the non-empty hash.
                    std::error_code rm;
                    std::filesystem::remove(target, rm);
                    *failed = "download of " + name + " does not match its hash";
                }
                // Runs for success and failure alike; a path that skipped it would leave the count
                // above zero and the caller without an answer.
                done();
            });
            request->Send();
        }
    };
}

}  // namespace AssetBundleMgr
