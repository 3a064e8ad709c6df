// The typed loads of the loader service: from an asset name to its bundle's
// item, the dependency queue that opens the bundles, and the item's read.
#include <algorithm>
#include <utility>

#include "content/bundles/load_asset_mgr.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {
// The async loads and LoadArraySync go straight to the read when the item is in one of these three
// states, and build no dependency queue for it.
bool IsOpen(const ResourceItem& item) {
    return item.State == RES_ITEM_STATE::LOADED || item.State == RES_ITEM_STATE::UNUSED ||
           item.State == RES_ITEM_STATE::WILL_UNLOAD;
}
// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold for bytes above 127. Only the array loads lower their bundle name; a name found in
// the catalog is passed on as it is.
std::string LoadAssetMgrLoadsLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

// The common front of the single-asset loads: catalog lookup, item lookup, then a request id. A
// failure at any step logs the caller's text and returns an empty Front without calling the load's
// callback, so callers test item alone and return 0. The id is taken last, so a refused load uses
// none up.
LoadAssetMgr::Front LoadAssetMgr::LoadFront(const LifeRef* lifeRef, const std::string& assetName, bool hasCallback,
                                            const char* missingText, FrontText notInCatalogText,
                                            const char* noItemText) {
    if (!m_assetCatalog || assetName.empty() || !hasCallback) {
        ZBDebug::LogError(missingText + assetName);
        return {};
    }
    auto bundleName = m_assetCatalog->GetResourceBundleCRCByAssetName(assetName);
    if (!bundleName) {
        // The text comes from a function rather than a ready string, so it is put together only
        // when the lookup has failed.
        ZBDebug::LogError(notInCatalogText(assetName));
        return {};
    }
    // Done before the item lookup, so the name is remembered even when no item is found for the
    // bundle.
    RememberBundleName(assetName, *bundleName);
    auto item = GetResourceItemByBundleName(lifeRef, *bundleName, -1);
    if (!item) {
        ZBDebug::LogWarning(noItemText + *bundleName + ", resItem must not be nil");
        return {};
    }
    return {std::move(item), RequestIndex()};
}

// Decides what keeps an open item's dependencies for a read. With a life ref the item is tied to
// it here and the read gets null; without one the read is handed the dependency list instead. As
// an argument of the read call it runs before the read starts. The queued path passes the life ref
// to GetDependsResourceLoadQueue and makes the same choice in its finish callback.
ResourceItemListPtr LoadAssetMgr::ReadDependencies(const LifeRef* lifeRef, const ResourceItemPtr& item) {
    if (lifeRef) {
        AddLifeRef(*lifeRef, item);
        return nullptr;
    }
    return GetDependBundleItem(item->Data.resName);
}

std::string LoadAssetMgr::QueueLine(const char* what, const std::string& assetName, const ResourceLoadQueue& queue) {
    // One buffer for the whole line: each load writes one.
    size_t size = std::char_traits<char>::length(what) + assetName.size() + 3;
    // The 2 is for ':' and ',', the 3 above for " - ". The first job has no comma, so the reserve
    // is one over: jobs a:1 and b:2 count 8 characters and "a:1,b:2" takes 7.
    for (const auto& job : queue.Jobs()) size += job->Data.resName.size() + job->Data.resHash.size() + 2;
    std::string line;
    line.reserve(size);
    line += what;
    line += assetName;
    line += " - ";
    bool first = true;
    for (const auto& job : queue.Jobs()) {
        if (!first) line += ',';
        first = false;
        line += job->Data.resName;
        line += ':';
        line += job->Data.resHash;
    }
    return line;
}

// An open item is read at once; otherwise the read waits in the finish callback of a dependency
// queue. The returned id is 0 when the front refused the load or no queue came back, and in those
// cases onLoadFinished is not called from here.
int LoadAssetMgr::LoadAsync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                            ResourceItem::RefCallback onLoadFinished, bool requestIns) {
    // Recorded before any check, so refused loads are recorded too.
    Record(assetName, true, AssetLoaderRecorder::AssetType::Unknown, "LoadAsync<T>");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onLoadFinished),
                        "LoadAsync, dependentTool or assetName or onReadFinished must not be nil，assetName = ",
                        [](const std::string& a) {
                            return "LoadAsync assetName = " + a + ", bundleName must not be nil";
                        }, "LoadAsync bundleName = ");
    if (!f.item) return 0;
    if (IsOpen(*f.item)) {
        f.item->LoadAsync(assetName, kind, std::move(onLoadFinished), requestIns, ReadDependencies(lifeRef, f.item));
        return f.requestId;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    // The switch is tested first because QueueLine walks all jobs to build its text, a cost to
    // avoid when logging is off.
    if (ZBDebug::EnableLog.load()) ZBDebug::Log(QueueLine("AssetLoader : LoadAsync 1 - ", assetName, *queue));
    // Only the fact that there was a life ref is kept. The pointer belongs to the caller and may
    // no longer be valid when the queue finishes.
    const bool withLife = lifeRef != nullptr;
    // Captures this as a plain pointer, so the manager must outlive a running queue. The queue
    // goes back to the pool as the last step, after the read has been issued, and nothing touches
    // it afterwards.
    queue->SetFinishedCallBack([this, withLife, item = f.item, assetName, kind, onLoadFinished, requestIns](
                                   ResourceLoadQueue* q) {
        item->LoadAsync(assetName, kind, onLoadFinished, requestIns,
                        withLife ? nullptr : GetDependBundleItem(item->Data.resName));
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    // Runs only after the callback is set, so a queue that finishes inside Run still finds it.
    queue->Run(assetName);
    return f.requestId;
}

// Same course as LoadAsync, but the item's read also receives the life ref and the request id, so
// the id returned here is the one the read was given.
int LoadAssetMgr::LoadAsyncId(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                              ResourceItem::IdCallback onLoadFinished, bool requestIns) {
    Record(assetName, true, AssetLoaderRecorder::AssetType::Unknown, "LoadAsync<T>");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onLoadFinished),
                        "LoadAsync, dependentTool or assetName or onReadFinished must not be nil，assetName = ",
                        [](const std::string& a) {
                            return "LoadAsync assetName = " + a + ", bundleName must not be nil";
                        }, "LoadAsync bundleName = ");
    if (!f.item) return 0;
    // A copy, because the queued callback may run after the caller's LifeRef is gone. A null
    // pointer becomes an empty LifeRef, and on the queued path that emptiness decides whether the
    // read gets the dependency list.
    const LifeRef life = lifeRef ? *lifeRef : LifeRef{};
    if (IsOpen(*f.item)) {
        f.item->LoadAsyncId(life, assetName, kind, std::move(onLoadFinished), f.requestId, requestIns,
                            ReadDependencies(lifeRef, f.item));
        return f.requestId;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    if (ZBDebug::EnableLog.load()) ZBDebug::Log(QueueLine("AssetLoader : LoadAsync 0 - ", assetName, *queue));
    queue->SetFinishedCallBack([this, life, item = f.item, assetName, kind, onLoadFinished, requestIns,
                                id = f.requestId](ResourceLoadQueue* q) {
        item->LoadAsyncId(life, assetName, kind, onLoadFinished, id, requestIns,
                          life.empty() ? GetDependBundleItem(item->Data.resName) : nullptr);
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    queue->Run(assetName);
    return f.requestId;
}

// The variant LoadAsset builds on. It differs from LoadAsync in using the item's LoadAsyncCallBack
// and the queue's RunCallBack, and in writing no queue line; ids and refusals work the same way.
int LoadAssetMgr::LoadAsyncCallBack(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                                    ResourceItem::RefCallback onLoadFinished, bool requestIns) {
    Record(assetName, true, AssetLoaderRecorder::AssetType::Unknown, "LoadAsyncCallBack<T>");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onLoadFinished),
                        "LoadAsync, dependentTool or assetName or onReadFinished must not be nil，assetName = ",
                        [](const std::string& a) { return "LoadAsync assetName = " + a + ", assetFullName = " + a +
                            ", bundleName = ,bundleName must not be nil"; },
                        "LoadAsync ");
    if (!f.item) return 0;
    if (IsOpen(*f.item)) {
        f.item->LoadAsyncCallBack(assetName, kind, std::move(onLoadFinished), requestIns,
                                  ReadDependencies(lifeRef, f.item));
        return f.requestId;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    const bool withLife = lifeRef != nullptr;
    queue->SetFinishedCallBack([this, withLife, item = f.item, assetName, kind, onLoadFinished, requestIns](
                                   ResourceLoadQueue* q) {
        item->LoadAsyncCallBack(assetName, kind, onLoadFinished, requestIns,
                                withLife ? nullptr : GetDependBundleItem(item->Data.resName));
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    queue->RunCallBack(assetName);
    return f.requestId;
}

// Has no IsOpen shortcut: the queue is built even for an open bundle, and RunSyncAtOnce picks the
// path. On true the read is made right here; on false the finish callback makes it during the
// queue's run. Both paths read first and recover the queue second.
int LoadAssetMgr::LoadSync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                           ResourceItem::RefCallback onLoadFinished, bool requestIns) {
    Record(assetName, false, AssetLoaderRecorder::AssetType::Unknown, "LoadSync<T>");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onLoadFinished),
                        "LoadSync, dependentTool or assetName or onReadFinished must not be nil, assetName = ",
                        [](const std::string& a) {
                            return "LoadSync assetName = " + a + ", bundleName must not be nil";
                        }, "LoadSync bundleName = ");
    if (!f.item) return 0;
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    if (ZBDebug::EnableLog.load()) ZBDebug::Log(QueueLine("AssetLoader : LoadSync 1 - ", assetName, *queue));
    // Every bundle open: the run ends at once, and the read follows it
    // without a callback kept for later.
    if (queue->RunSyncAtOnce()) {
        f.item->LoadSync(assetName, kind, onLoadFinished, f.requestId, requestIns);
        // No finish callback was set on this path, so the queue has to be given back here.
        ResourceLoadQueuePool::Recover(std::move(queue));
        return f.requestId;
    }
    // Moving onLoadFinished is fine at this point, since the branch above that also uses it has
    // returned.
    queue->SetFinishedCallBack([item = f.item, assetName, kind, onLoadFinished = std::move(onLoadFinished),
                                requestIns, id = f.requestId](ResourceLoadQueue* q) {
        item->LoadSync(assetName, kind, onLoadFinished, id, requestIns);
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    queue->RunSync();
    return f.requestId;
}

// The id form of LoadSync. It always goes through the finish callback, with no attempt to run at
// once, and passes the item a copy of the life ref, empty when the caller gave none.
int LoadAssetMgr::LoadSyncId(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                             ResourceItem::IdCallback onLoadFinished, bool requestIns) {
    Record(assetName, false, AssetLoaderRecorder::AssetType::Unknown, "LoadSync<T>");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onLoadFinished),
                        "LoadSync, dependentTool or assetName or onReadFinished must not be nil, assetName = ",
                        [](const std::string& a) {
                            return "LoadSync assetName = " + a + ", bundleName must not be nil";
                        }, "LoadSync bundleName = ");
    if (!f.item) return 0;
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    if (ZBDebug::EnableLog.load()) ZBDebug::Log(QueueLine("AssetLoader : LoadSync 0 - ", assetName, *queue));
    const LifeRef life = lifeRef ? *lifeRef : LifeRef{};
    queue->SetFinishedCallBack([item = f.item, life, assetName, kind, onLoadFinished, requestIns,
                                id = f.requestId](ResourceLoadQueue* q) {
        item->LoadSyncId(life, assetName, kind, onLoadFinished, id, requestIns);
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    queue->RunSync();
    return f.requestId;
}

// Starts from a bundle name instead of an asset name, so it skips the catalog lookup and
// LoadFront. It returns no id: a refused load shows only in the log, a missing queue not even
// there, and in both cases onLoadFinished is not called from here.
void LoadAssetMgr::LoadArrayAsync(const LifeRef* lifeRef, const std::string& bundleName, const std::string& kind,
                                  ResourceItem::ArrayCallback onLoadFinished) {
    Record(bundleName, true, AssetLoaderRecorder::AssetType::Unknown, "LoadArrayAsync<T>");
    if (!m_assetCatalog || bundleName.empty() || !onLoadFinished) {
        ZBDebug::LogError("LoadArrayAsync, dependentTool or assetName or onReadFinished must not be nil");
        return;
    }
    auto item = GetResourceItemByBundleName(lifeRef, LoadAssetMgrLoadsLower(bundleName), -1);
    if (!item) {
        ZBDebug::LogWarning("LoadArrayAsync assetName = " + bundleName + ", resItem must not be nil");
        return;
    }
    if (IsOpen(*item)) {
        item->LoadArrayAsync(kind, std::move(onLoadFinished), ReadDependencies(lifeRef, item));
        return;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, item);
    if (!queue) return;
    const bool withLife = lifeRef != nullptr;
    queue->SetFinishedCallBack([this, withLife, item, kind, onLoadFinished](ResourceLoadQueue* q) {
        item->LoadArrayAsync(kind, onLoadFinished, withLife ? nullptr : GetDependBundleItem(item->Data.resName));
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    queue->Run(bundleName);
}

// The array load with the sync read and the queue's RunSync. Unlike LoadSync it does use the
// IsOpen shortcut, so a queue is built only for an item that is not open yet.
void LoadAssetMgr::LoadArraySync(const LifeRef* lifeRef, const std::string& bundleName, const std::string& kind,
                                 ResourceItem::ArrayCallback onLoadFinished) {
    Record(bundleName, false, AssetLoaderRecorder::AssetType::Bundle, "LoadArraySync<T>");
    if (!m_assetCatalog || bundleName.empty() || !onLoadFinished) {
        ZBDebug::LogError("LoadArraySync, dependentTool or bundleName or onReadFinished must not be nil");
        return;
    }
    auto item = GetResourceItemByBundleName(lifeRef, LoadAssetMgrLoadsLower(bundleName), -1);
    if (!item) {
        ZBDebug::LogWarning("LoadArraySync bundleName = " + bundleName + ", resItem must not be nil");
        return;
    }
    if (IsOpen(*item)) {
        // The sync array read takes no dependency list, so only the life ref half of
        // ReadDependencies is needed. It is attached before the read.
        if (lifeRef) AddLifeRef(*lifeRef, item);
        item->LoadArraySync(kind, onLoadFinished);
        return;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, item);
    if (!queue) return;
    queue->SetFinishedCallBack([item, kind, onLoadFinished](ResourceLoadQueue* q) {
        item->LoadArraySync(kind, onLoadFinished);
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    queue->RunSync();
}

// ---- awaitable loads ----

LoadAssetMgr::AsyncHandlerPtr LoadAssetMgr::LoadAsset(const std::string& assetName, const std::string& kind) {
    // The caller owns the handler's return: it awaits Done, moves Result out and then releases the
    // handler to this pool, as LoadAssetAsync and RecordHandlers do.
    AsyncHandlerPtr handler = _asyncHandlerPool.Get();
    Moment("LoadAssetAsync Start " + assetName);
    if (AB_MODE) {
        // Every answer, or none, completes the handler, so no wait outlives its load.
        auto answered = std::make_shared<bool>(false);
        const int id = LoadAsyncCallBack(nullptr, assetName, kind,
                                         [this, handler, assetName, answered](engine::Object* asset, AssetHandle h) {
                                             *answered = true;
                                             // The load itself ran without a life ref, so the tie
                                             // between the asset name and the loaded object is
                                             // made here, once there is an object, and before the
                                             // waiter is told.
                                             if (asset) AddLifeRef(LifeRef(asset), assetName);
                                             handler->Complete(std::move(h));
                                         },
                                         false);
        // An id of 0 alone does not prove that no answer came, hence the flag. For an empty asset
        // name LoadFront refuses, the id is 0, answered is still false, and the handler completes
        // with an empty handle.
        if (id == 0 && !*answered) handler->Complete({});
    } else {
        handler->Complete({});
    }
    Moment("[Asset Load] LoadAssetAsync End " + assetName);
    return handler;
}

// The strings come by value so that the coroutine frame owns them across the wait; the closing
// Moment still reads assetName.
Framework::Tasks::Task<LoadAssetMgr::SharedAssetHandle> LoadAssetMgr::LoadAssetAsync(std::string assetName,
                                                                                     std::string kind,
                                                                                     const Cancellation*) {
    AsyncHandlerPtr handler = LoadAsset(assetName, kind);
    auto handlerDone = handler->Done();
    co_await handlerDone;
    handler->Finish = true;
    Moment("LoadAssetAsync End " + assetName);
    // The result is moved out before the handler is released, because the pool may give the
    // handler to another load.
    auto result = std::make_shared<AssetHandle>(std::move(handler->Result));
    _asyncHandlerPool.Release(std::move(handler));
    co_return result;
}

// Returns an empty handle when AB_MODE is off or LoadSync refuses the name. As in LoadAsset, a
// loaded object is tied to its asset name before the handle is passed on.
AssetHandle LoadAssetMgr::LoadAssetSync(const std::string& assetName, const std::string& kind) {
    if (!AB_MODE) return {};
    AssetHandle got;
    LoadSync(nullptr, assetName, kind,
             [&](engine::Object* asset, AssetHandle h) {
                 if (asset) AddLifeRef(LifeRef(asset), assetName);
                 got = std::move(h);
             },
             false);
    return got;
}

// Moves the results into the reference list in request order and empties handlers, giving each one
// back to the pool. Call it only when all handlers are done, since it reads Result without
// waiting.
void LoadAssetMgr::RecordHandlers(AssetOperatorListReference& result, std::vector<AsyncHandlerPtr>& handlers) {
    bool valid = true;
    for (auto& h : handlers) {
        // The first failure turns valid off for itself and everything after it: with three results
        // and a bad second one, the flags recorded are true, false, false. Only that first failure
        // can be logged, and only if its handle is valid, since the bundle CRC is read through it.
        if (valid && !(h->Result.valid() && h->Result.Result())) {
            valid = false;
            if (h->Result.valid()) ZBDebug::LogError("LoadAssetsSync Error, BundleCRC = " + std::to_string(h->Result->BundleCRC()));
        }
        result.RecordReference(std::move(h->Result), valid);
        _asyncHandlerPool.Release(std::move(h));
    }
    handlers.clear();
}

// Collects the names, starts all loads, waits for them, then records the results. A null result
// means cancelled; failed loads still give a list, with flags set by RecordHandlers. Cancellation
// is tested here on entry and again before the loads start, not after that, so started loads are
// always waited for.
Framework::Tasks::Task<LoadAssetMgr::ListReferencePtr> LoadAssetMgr::LoadListAsync(std::vector<std::string> keys,
                                                                                   bool includeDependent,
                                                                                   const Cancellation* cancellation,
                                                                                   bool timeline) {
    const std::string what = timeline ? "key:" + (keys.empty() ? std::string() : keys.front())
                                      : "keys count:" + std::to_string(keys.size());
    Moment("[Asset Load] LoadAssetsAsync Start " + what);
    if (cancellation && cancellation->IsCancellationRequested()) {
        Moment("[Asset Load] LoadAssetsAsync End " + what);
        co_return nullptr;
    }
    auto result = AssetOperatorListReference::CreateOperatorReference();
    // Taken from the pool for this call alone, as it is held across the awaits below, during which
    // another list load may start.
    auto set = _requestTempHashSetPool.Get();
    AssetCatalog::Visited visited(64);
    for (const auto& key : keys) {
        // The set drops repeats: keys a, b, a without dependents log "keys count:3" but "req
        // count:2".
        set->HashSet().insert(key);
        if (includeDependent && m_assetCatalog) {
            auto collect = m_assetCatalog->CollectDependentAssetsAsync(key, visited, set->HashSet(), cancellation);
            co_await collect;
        }
    }
    visited.clear();
    Moment("[Asset Load] LoadAssetsAsync CollectDependentKeys " + what + " ");
    auto names = _requestTempListPool.Get();
    // Puts the timeline's own key first, whatever order the collecting left. It is erased from the
    // set so that it is not requested twice: key t with dependents x and y gives t, x, y.
    if (timeline && !keys.empty()) {
        set->HashSet().erase(keys.front());
        names->List().push_back(keys.front());
    }
    names->List().insert(names->List().end(), set->HashSet().begin(), set->HashSet().end());
    // Only after the names are copied out, because going back to the pool empties the set.
    _requestTempHashSetPool.Release(std::move(set));
    const size_t requestCount = names->List().size();
    // Built while names is still held, as both exits below release the list before they write this
    // text.
    const std::string end = "[Asset Load] LoadAssetsAsync End " + what + " req count:" + std::to_string(requestCount);
    if (cancellation && cancellation->IsCancellationRequested()) {
        _requestTempListPool.Release(std::move(names));
        Moment(end);
        co_return nullptr;
    }
    auto handlers = _requestAsyncHandlerPool.Get();
    // All loads are started before the first wait, so they overlap instead of running one after
    // another. Handler order follows name order, which RecordHandlers relies on for its flags.
    for (const auto& name : names->List()) handlers->List().push_back(LoadAsset(name));
    Moment("[Asset Load] LoadAssetsAsync LoadAsset " + what + " ");
    for (auto& h : handlers->List()) {
        auto hDone = h->Done();
        co_await hDone;
        h->Finish = true;
    }
    RecordHandlers(*result, handlers->List());
    _requestTempListPool.Release(std::move(names));
    _requestAsyncHandlerPool.Release(std::move(handlers));
    Moment(end);
    co_return result;
}

// Not a coroutine itself: it moves the keys into LoadListAsync's frame and returns that task. The
// cancellation pointer is read again after suspensions, so its target must live until the task
// ends.
Framework::Tasks::Task<LoadAssetMgr::ListReferencePtr> LoadAssetMgr::LoadAssetsAsync(std::vector<std::string> keys,
                                                                                     bool includeDependent,
                                                                                     const Cancellation* cancellation) {
    return LoadListAsync(std::move(keys), includeDependent, cancellation, false);
}

// A one-key list with the timeline flag, which names the key in the log texts and keeps it at the
// head of the requests.
Framework::Tasks::Task<LoadAssetMgr::ListReferencePtr> LoadAssetMgr::LoadTimeLineAssetsAsync(
    std::string key, bool includeDependent, const Cancellation* cancellation) {
    return LoadListAsync({std::move(key)}, includeDependent, cancellation, true);
}

// The blocking counterpart of LoadListAsync, without cancellation or timeline order: names are
// requested as the set holds them, each key ahead of the dependents it newly adds.
LoadAssetMgr::ListReferencePtr LoadAssetMgr::LoadAssetsSync(const std::vector<std::string>& keys, bool includeDependent) {
    auto result = AssetOperatorListReference::CreateOperatorReference();
    auto set = _requestTempHashSetPool.Get();
    AssetCatalog::Visited visited(64);
    for (const auto& key : keys) {
        set->HashSet().insert(key);
        if (includeDependent && m_assetCatalog) m_assetCatalog->CollectDependentAssetsSync(key, visited, set->HashSet());
    }
    auto names = _requestTempListPool.Get();
    names->List().insert(names->List().end(), set->HashSet().begin(), set->HashSet().end());
    _requestTempHashSetPool.Release(std::move(set));
    auto refs = _requestObjectPool.Get();
    // Each load ends before the next begins. An empty handle is stored too, so refs stays in step
    // with names.
    for (const auto& name : names->List()) refs->List().push_back(LoadAssetSync(name));
    bool valid = true;
    for (auto& r : refs->List()) {
        // Same rule as in RecordHandlers: from the first bad handle on, every reference is
        // recorded with valid false, including later ones that did load.
        if (valid && !(r.valid() && r.Result())) {
            valid = false;
            if (r.valid()) ZBDebug::LogError("LoadAssetsSync Error, BundleCRC = " + std::to_string(r->BundleCRC()));
        }
        result->RecordReference(std::move(r), valid);
    }
    _requestTempListPool.Release(std::move(names));
    _requestObjectPool.Release(std::move(refs));
    return result;
}

}  // namespace AssetBundleMgr
