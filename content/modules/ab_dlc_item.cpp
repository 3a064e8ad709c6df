/*
 * Works out whether content is on the device, from module down to file. A module asks its packs,
 * each pack its file records, and each record the shared DownloadableStateSet; a module whose
 * packs are complete then asks the modules it depends on. Once a record reads Downloaded or Exist,
 * its update returns early. The set answers from a lasting set of finds, filled by a refresh on a
 * worker, and from answers held for one pass between BeginResItemCache and EndResItemCache.
 */
#include "content/modules/ab_dlc_item.h"

#include <algorithm>
#include <atomic>

#include "engine/asset_package.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {
std::atomic<bool>& TraceOn() {
    static std::atomic<bool> on{true};
    return on;
}
}  // namespace

void SetDlcTraceEnabled(bool on) { TraceOn() = on; }
bool DlcTraceEnabled() { return TraceOn(); }

void DlcTrace(const std::function<std::string()>& text) {
    if (!text || !TraceOn() || !ZBDebug::EnableLog) return;
    ZBDebug::Log("cl-log-DLC " + text());
}

const char* ToString(AbDlcState s) {
    switch (s) {
        case AbDlcState::None: return "None";
        case AbDlcState::NoNetwork: return "NoNetwork";
        case AbDlcState::NoSpace: return "NoSpace";
        case AbDlcState::Cancel: return "Cancel";
        case AbDlcState::Downloading: return "Downloading";
        case AbDlcState::Success: return "Success";
        case AbDlcState::Failed: return "Failed";
    }
    return "None";
}

const char* ToString(AbDlcItemState s) {
    switch (s) {
        case AbDlcItemState::None: return "None";
        case AbDlcItemState::WaitToDownload: return "WaitToDownload";
        case AbDlcItemState::Downloading: return "Downloading";
        case AbDlcItemState::Downloaded: return "Downloaded";
        case AbDlcItemState::DownloadFail: return "DownloadFail";
    }
    return "None";
}

const char* ToString(DlcResState s) {
    switch (s) {
        case DlcResState::None: return "None";
        case DlcResState::NeedDownload: return "NeedDownload";
        case DlcResState::Downloading: return "Downloading";
        case DlcResState::Downloaded: return "Downloaded";
        case DlcResState::Exist: return "Exist";
    }
    return "None";
}

bool Downloadable::IsDownloaded(bool countShipped) const {
    const auto& v = DlcVersions::Instance();
    if (pack) return v.IsDownloaded(*manifest, *pack, countShipped);
    return bundle && v.IsDownloaded(*bundle, countShipped);
}

const std::string& Downloadable::name() const {
    static const std::string none;
    return pack ? pack->fileName : bundle ? bundle->name : none;
}

// --- DownloadableStateSet ---

void DownloadableStateSet::AddDownloadableInfo(const Downloadable& d) { _requestList.emplace(d.key(), d); }

// Keys are addresses, so the manifests must stay in place while the set holds them. In a pass a
// negative answer is kept too: a file that arrives midway is not seen before the next
// BeginResItemCache, unless a refresh adds it to the lasting set.
bool DownloadableStateSet::IsDownloaded(const Downloadable& d) {
    if (_downloadedCaches.count(d.key())) return true;
    if (!_useDownloadedStateCache) return d.IsDownloaded(true);
    auto it = _tempCacheDownloadedState.find(d.key());
    if (it != _tempCacheDownloadedState.end()) {
        DlcTrace([&] {
            return "DownloadableStateSet IsDownloadedInternal with cache path: " + d.name() +
                   " state: " + ToString(it->second) + " in cache";
        });
        return it->second == DlcResState::Exist;
    }
    // For a pack of three bundles, none in the lasting set and the second missing, the first is
    // noted as Exist, the second as None, the third is not asked about, and the pack itself is
    // noted as None.
    bool yes = true;
    if (d.pack) {
        // A pack is its bundles: their answers in this pass serve it too.
        for (int b : d.manifest->BundlesOf(*d.pack))
            if (!IsDownloaded({d.manifest, nullptr, &d.manifest->bundles[size_t(b)]})) {
                yes = false;
                break;
            }
    } else {
        yes = d.IsDownloaded(true);
    }
    _tempCacheDownloadedState[d.key()] = yes ? DlcResState::Exist : DlcResState::None;
    DlcTrace([&] {
        return "DownloadableStateSet IsDownloadedInternal with cache path: " + d.name() +
               " state: " + (yes ? "Exist" : "None") + " not in cache";
    });
    return yes;
}

bool DownloadableStateSet::IsDownloaded(const std::string& assetPath) {
    const std::string bundle = engine::AssetPackage::BundleOf(assetPath);
    if (bundle.empty()) return false;
    auto find = [](const std::string& name) -> Downloadable {
        for (const auto& m : DlcVersions::Instance().manifests())
            for (const auto& b : m->bundles)
                if (b.name == name) return {m.get(), nullptr, &b};
        return {};
    };
    bool all = true;
    for (const std::string& name : engine::AssetPackage::BundleWithDependencies(bundle)) {
        const Downloadable d = find(name);
        if (!d.bundle) {
            all = false;
            break;
        }
        if (_downloadedCaches.count(d.key())) continue;
        // Outside a pass this ends at the first bundle not in the lasting set, without testing it,
        // because the package's own test below then decides. Inside a pass a false is the final
        // answer.
        if (!_useDownloadedStateCache || !IsDownloaded(d)) {
            all = false;
            break;
        }
    }
    if (all) return true;
    return !_useDownloadedStateCache && engine::AssetPackage::IsDownloaded(assetPath);
}

Framework::Tasks::Task<void> DownloadableStateSet::RefreshDownloadInfo() {
    // The coroutine holds its own share of the flag, so it can be read after the set is gone.
    const std::shared_ptr<bool> alive = alive_;
    ++waiting_;
    while (refreshing_ && !isDestroy_) {
        co_await Framework::Tasks::CoScheduler::YieldTask();
        if (!*alive) co_return;
    }
    --waiting_;
    if (isDestroy_) co_return;
    // The work list only grows: emplace leaves a known key as it is, and each refresh looks again
    // at whatever is not yet found.
    for (auto& [k, d] : _requestList) _workList.emplace(k, d);
    _requestList.clear();
    std::vector<Downloadable> todo;
    for (const auto& [k, d] : _workList)
        if (!_downloadedCaches.count(k)) todo.push_back(d);
    refreshing_ = true;
    // The worker sees only its own copy of the list and hands its findings back.
    auto found = std::make_shared<std::vector<const void*>>();
    // Kept in a member so that Destroy can wait for it. The capture holds a moved list and shared
    // pointers, none of the set's own containers, so registrations on the main thread do not
    // disturb the loop.
    work_ = Framework::Tasks::MultithreadAsyncOp::ExecuteTask([todo = std::move(todo), stop = stop_, found] {
        for (const auto& d : todo) {
            if (*stop) return;
            if (d.IsDownloaded(false)) found->push_back(d.key());
        }
    });
    // A local copy is awaited, because the member goes with the set if that is destroyed while
    // this is suspended.
    const Framework::Tasks::Task<void> work = work_;
    co_await work;
    if (!*alive) co_return;
    for (const void* k : *found) _downloadedCaches.insert(k);
    // A shut-down leaves the refresh marked as running.
    if (!*stop_) refreshing_ = false;
}

// Passes do not nest: a second Begin drops the answers so far, and the first End closes the pass
// for all. End leaves the answers in place, unread until the next Begin clears them.
void DownloadableStateSet::BeginResItemCache() {
    _useDownloadedStateCache = true;
    _tempCacheDownloadedState.clear();
    passStart_ = std::chrono::steady_clock::now();
    DlcTrace([] { return std::string("AbDlc BeginResItemCache GetSavedFileList time: 0"); });
}

void DownloadableStateSet::EndResItemCache() {
    _useDownloadedStateCache = false;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - passStart_).count();
    DlcTrace([ms] { return "AbDlc EndResItemCache time: " + std::to_string(ms); });
}

void DownloadableStateSet::Destroy() {
    // Both flags go up before the wait: isDestroy_ ends the refreshes waiting their turn, and
    // stop_ cuts the worker's loop short, so the wait lasts for one test at most. The destructor
    // calls this again, by which time the work has finished.
    isDestroy_ = true;
    *stop_ = true;
    if (work_.IsValid()) work_.Wait();
}

DownloadableStateSet::~DownloadableStateSet() {
    Destroy();
    *alive_ = false;
}

// --- AbDlcResItem ---

AbDlcResItem::AbDlcResItem(const DlcManifest& manifest, int bundleIndex, DownloadableStateSet& set)
    : bundleAsset(manifest.BundleAt(bundleIndex)), manifest_(&manifest), _downloadableStateSet(&set) {
    totalSize = _resSize = bundleAsset->size;
    assetPack = manifest.PackAt(bundleAsset->packIndex);
    if (assetPack) resGroupList.push_back(assetPack->name);
    set.AddDownloadableInfo({manifest_, nullptr, bundleAsset});
}

// Either answer is enough, the bundle's own or its pack's. Only Exist is stored, so a file still
// missing is asked about on each call, while a found one is not asked about again.
DlcResState AbDlcResItem::state() {
    if (_state == DlcResState::Downloaded || _state == DlcResState::Exist) return _state;
    // The bundle's own test is the cheaper one, so it goes first.
    if (_downloadableStateSet->IsDownloaded({manifest_, nullptr, bundleAsset}) ||
        (assetPack && _downloadableStateSet->IsDownloaded({manifest_, assetPack, nullptr}))) {
        DlcTrace([&] {
            return "AbDlcResItem name: " + resName() + ", packName: " + (assetPack ? assetPack->name : "") +
                   ", packFile: " + (assetPack ? assetPack->fileName : "") + ", ChangeState oldState: " +
                   ToString(_state) + ", newState: Exist";
        });
        _state = DlcResState::Exist;
        return _state;
    }
    DlcTrace([&] {
        return "AbDlcResItem name: " + resName() + ", packName: " + (assetPack ? assetPack->name : "") +
               ", packFile: " + (assetPack ? assetPack->fileName : "") + ", current state: " + ToString(_state);
    });
    return DlcResState::None;
}

// --- AbDlcAssetPackItem ---

AbDlcAssetPackItem::AbDlcAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack, DownloadableStateSet& set,
                                       IAbDlcRecords& mgr)
    : assetPack(&pack) {
    set.AddDownloadableInfo({&manifest, &pack, nullptr});
    for (int b : manifest.BundlesOf(pack))
        if (AbDlcResItem* r = mgr.GetDLCAssetResItem(manifest, b)) _items.push_back(r);
}

// Files of 10 and 20 bytes with only the first present give downloadedSize 10, isAnyItemExist true
// and an unchanged state. A pack without file records counts as complete. With a pass cache set, a
// pack already in it is skipped whatever its stored answer, and keeps its figures.
void AbDlcAssetPackItem::UpdateDownloadState() {
    if (_state == AbDlcItemState::Downloaded) return;
    if (ignoreAssetPackState && ignoreAssetPackState->count(this)) return;
    downloadedSize = 0;
    _isAnyItemExist = false;
    bool complete = true;
    for (auto* r : _items) {
        const DlcResState s = r->state();
        if (s == DlcResState::Downloaded || s == DlcResState::Exist) {
            _isAnyItemExist = true;
            downloadedSize += r->resSize();
        } else {
            complete = false;
        }
    }
    if (complete) {
        DlcTrace([&] {
            return "AbDlcAssetPackItem packName: " + assetPack->name + ", packFile: " + assetPack->fileName +
                   ", ChangeState oldState: " + ToString(_state) + ", newState: Downloaded";
        });
        _state = AbDlcItemState::Downloaded;
    } else {
        DlcTrace([&] {
            return "AbDlcAssetPackItem packName: " + assetPack->name + ", packFile: " + assetPack->fileName +
                   ", current state: " + ToString(_state);
        });
    }
    if (ignoreAssetPackState) (*ignoreAssetPackState)[this] = complete;
}

// --- AbDlcItem ---

AbDlcItem::AbDlcItem(std::string name, int32_t id, IAbDlcRecords& mgr) : name_(std::move(name)), id_(id), _dlcMgr(&mgr) {
    // The module's own name stays at index 0: the dependency loop starts at 1, and RemoveDepDLC
    // refuses to take that name out.
    _depDLCs.push_back(name_);
}

AbDlcItemState AbDlcItem::state() {
    UpdateDownloadState(ignoreDLCForUpdateState, ignoreAssetPackState, ignoreResItemState);
    return _state;
}

void AbDlcItem::UpdateDownloadState(EvalList* list, PackCache* packs, ResCache* res) {
    EvalList localList;
    if (!list) list = &localList;
    if (list->contains(name_)) return;
    // The list marks a module before it is judged, so a pass judges it once and a later meeting
    // returns with the state as it stands.
    list->push_back(name_);
    if (_state == AbDlcItemState::Downloaded) return;
    _isAnyItemExist = false;
    // A module without packs is complete at once, and its dependencies are not asked.
    if (_assetPacks.empty()) {
        _isAnyItemExist = true;
        ChangeState(AbDlcItemState::Downloaded);
        return;
    }
    downloadedSize = 0;
    PackCache localPacks;
    ResCache localRes;
    if (!packs) packs = &localPacks;
    if (!res) res = &localRes;
    bool complete = true;
    for (auto* p : _assetPacks) {
        if (p->isAnyItemExist()) _isAnyItemExist = true;
        p->SetIgnoreCacheState(packs, res);
        p->UpdateDownloadState();
        // Only complete packs add to the size: one full pack of 30 bytes and one with 10 of 20
        // give 30, not 40.
        if (p->currentState() == AbDlcItemState::Downloaded)
            downloadedSize += p->downloadedSize;
        else
            complete = false;
        if (p->isAnyItemExist()) _isAnyItemExist = true;
        // The caches may be locals of this call, so the pack must not keep pointers to them.
        p->SetIgnoreCacheState(nullptr, nullptr);
    }
    if (!complete) return;
    // If A and B need only each other and their packs are complete, A sets its flag, B skips A and
    // becomes Downloaded, and then A does.
    evaluating_ = true;
    for (size_t i = 1; i < _depDLCs.size(); ++i) {
        AbDlcItem* dep = _dlcMgr->GetModule(_depDLCs[i]);
        // A module still being evaluated up the chain is a cycle and is
        // skipped; one already judged in this pass counts with its answer.
        if (!dep || dep->evaluating_) continue;
        dep->UpdateDownloadState(list, packs, res);
        if (dep->currentState() != AbDlcItemState::Downloaded) {
            // Cleared on this way out too; a flag left up would make later passes skip the module
            // as a cycle.
            evaluating_ = false;
            return;
        }
    }
    evaluating_ = false;
    ChangeState(AbDlcItemState::Downloaded);
}

void AbDlcItem::ChangeState(AbDlcItemState s) {
    DlcTrace([&] {
        return "AbDlcItem name: " + name_ + " ChangeState oldState: " + ToString(_state) + ", newState: " + ToString(s);
    });
    _state = s;
}

AbDlcItem& AbDlcItem::AddAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack) {
    for (auto* p : _assetPacks)
        if (p->resName() == pack.fileName) return *this;
    if (AbDlcAssetPackItem* p = _dlcMgr->GetDLCAssetPackItem(manifest, pack)) _assetPacks.push_back(p);
    return *this;
}

void AbDlcItem::AddDepDLC(const std::string& name) {
    if (std::find(_depDLCs.begin(), _depDLCs.end(), name) == _depDLCs.end()) _depDLCs.push_back(name);
}

void AbDlcItem::AddDistinctDepDLCs(std::vector<std::string>::const_iterator first,
                                   std::vector<std::string>::const_iterator last) {
    // The range must not come from this module's own list, since growing it would move the names
    // being read.
    _depDLCs.reserve(_depDLCs.size() + size_t(last - first));
    for (; first != last; ++first)
        if (*first != name_) _depDLCs.push_back(*first);
}

void AbDlcItem::RemoveDepDLC(const std::string& name) {
    if (name == name_) return;
    _depDLCs.erase(std::remove(_depDLCs.begin(), _depDLCs.end(), name), _depDLCs.end());
}

bool AbDlcItem::AnyDepDLC(const std::function<bool(const std::string&)>& pred) const {
    if (!pred) return false;
    return std::any_of(_depDLCs.begin(), _depDLCs.end(), pred);
}

}  // namespace AssetBundleMgr
