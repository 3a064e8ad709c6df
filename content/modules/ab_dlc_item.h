#pragma once
// The records of the content modules: a module (AbDlcItem) holds asset packs
// (AbDlcAssetPackItem), each holding one file record (AbDlcResItem) per
// bundle of the pack, and they answer whether a module, pack or file is on the
// device. They ask a shared DownloadableStateSet, which remembers what was
// found downloaded and, during an evaluation pass, answers each question once.
// Records are shared: the manager keeps one per module name, pack and bundle.
// Main thread, except an evaluation the manager runs while it waits.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/modules/dlc_versions.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

enum class AbDlcState : int32_t { None = 0, NoNetwork = 1, NoSpace = 2, Cancel = 3, Downloading = 4, Success = 5, Failed = 6 };
enum class AbDlcItemState : int32_t { None = 0, WaitToDownload = 1, Downloading = 2, Downloaded = 3, DownloadFail = 4 };
// The row state of the version table; a file record holds None or Exist.
enum class DlcResState : int32_t { None = 0, NeedDownload = 1, Downloading = 2, Downloaded = 3, Exist = 4 };

const char* ToString(AbDlcState s);
const char* ToString(AbDlcItemState s);
const char* ToString(DlcResState s);

// A pack or a bundle of a loaded manifest.
struct Downloadable {
    const DlcManifest* manifest = nullptr;
    const DlcAssetPack* pack = nullptr;
    const DlcBundle* bundle = nullptr;
    const void* key() const { return pack ? static_cast<const void*>(pack) : static_cast<const void*>(bundle); }
    bool IsDownloaded(bool countShipped) const;
    const std::string& name() const;
};

class DownloadableStateSet {
public:
    void AddDownloadableInfo(const Downloadable& d);
    bool IsDownloaded(const Downloadable& d);
    // An asset of the package by path: its bundle and every bundle that one
    // needs must be downloaded; with no pass open the package's own test of
    // the path answers when they are not all known to be.
    bool IsDownloaded(const std::string& assetPath);
    // Main thread: re-examines every registered downloadable on a worker and
    // completes once the findings are in. A refresh asked for while one runs
    // waits a frame at a time for it to end, then runs its own.
    Framework::Tasks::Task<void> RefreshDownloadInfo();
    bool refreshing() const { return refreshing_ || waiting_ > 0; }
    ~DownloadableStateSet();
    void BeginResItemCache();
    void EndResItemCache();
    void Destroy();
    bool destroyed() const { return isDestroy_; }
    size_t downloadedCount() const { return _downloadedCaches.size(); }

private:
    std::unordered_map<const void*, Downloadable> _requestList, _workList;
    std::unordered_set<const void*> _downloadedCaches;
    std::unordered_map<const void*, DlcResState> _tempCacheDownloadedState;
    bool _useDownloadedStateCache = false;
    bool isDestroy_ = false;
    bool refreshing_ = false;
    int waiting_ = 0;
    // The worker's task, waited for on shut-down (it reads the manifests).
    Framework::Tasks::Task<void> work_;
    // Cleared when the set goes, so a refresh resuming later touches nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::chrono::steady_clock::time_point passStart_;
};

class AbDlcItem;
class AbDlcAssetPackItem;
class AbDlcResItem;

// What the records ask of the manager: the shared records and the trace.
class IAbDlcRecords {
public:
    virtual ~IAbDlcRecords() = default;
    virtual AbDlcAssetPackItem* GetDLCAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack) = 0;
    virtual AbDlcResItem* GetDLCAssetResItem(const DlcManifest& manifest, int bundleIndex) = 0;
    virtual AbDlcItem* GetModule(const std::string& name) = 0;
};

// Trace through the manager's log switch; the text is built only when on.
void SetDlcTraceEnabled(bool on);
bool DlcTraceEnabled();
void DlcTrace(const std::function<std::string()>& text);

using PackCache = std::unordered_map<const AbDlcAssetPackItem*, bool>;
using ResCache = std::unordered_map<std::string, bool>;
// The module names already evaluated in a pass, in the order met.
class EvalList {
public:
    bool contains(const std::string& n) const { return seen_.count(n) != 0; }
    void push_back(const std::string& n) {
        if (seen_.insert(n).second) names_.push_back(n);
    }
    void clear() {
        names_.clear();
        seen_.clear();
    }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> seen_;
};

class AbDlcResItem {
public:
    AbDlcResItem(const DlcManifest& manifest, int bundleIndex, DownloadableStateSet& set);
    DlcResState state();
    const std::string& resName() const { return bundleAsset->name; }
    const std::string& filename() const { return bundleAsset->md5; }
    int64_t resSize() const { return _resSize; }
    int64_t totalSize = 0;
    void SetIgnoreCacheState(PackCache*, ResCache*) {}
    std::vector<std::string> resGroupList;
    const DlcBundle* bundleAsset;

private:
    const DlcManifest* manifest_;
    const DlcAssetPack* assetPack = nullptr;
    DlcResState _state = DlcResState::None;
    int64_t _resSize = 0;
    DownloadableStateSet* _downloadableStateSet;
};

class AbDlcAssetPackItem {
public:
    AbDlcAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack, DownloadableStateSet& set,
                       IAbDlcRecords& mgr);
    const DlcAssetPack* assetPack;
    int64_t downloadedSize = 0;
    const std::string& resName() const { return assetPack->fileName; }
    bool isAnyItemExist() const { return _isAnyItemExist; }
    AbDlcItemState state() {
        UpdateDownloadState();
        return _state;
    }
    AbDlcItemState currentState() const { return _state; }
    void UpdateDownloadState();
    void SetIgnoreCacheState(PackCache* packs, ResCache* res) {
        ignoreAssetPackState = packs;
        ignoreResItemState = res;
    }
    void ForEachResItem(const std::function<void(AbDlcResItem&)>& f) {
        if (f)
            for (auto* r : _items) f(*r);
    }

private:
    std::vector<AbDlcResItem*> _items;
    bool _isAnyItemExist = false;
    AbDlcItemState _state = AbDlcItemState::None;
    PackCache* ignoreAssetPackState = nullptr;
    ResCache* ignoreResItemState = nullptr;
};

class AbDlcItem {
public:
    AbDlcItem(std::string name, int32_t id, IAbDlcRecords& mgr);
    const std::string& name() const { return name_; }
    int32_t id() const { return id_; }
    bool isAnyItemExist() const { return _isAnyItemExist; }
    int64_t downloadedSize = 0;
    int64_t totalSize = 0;
    // Refreshes with the record's own evaluation list and caches first.
    AbDlcItemState state();
    // The state as it stands, without a refresh.
    AbDlcItemState currentState() const { return _state; }
    void UpdateDownloadState(EvalList* list, PackCache* packs, ResCache* res);
    void ChangeState(AbDlcItemState s);
    void SetIgnoreDLCForUpdateState(EvalList* list) { ignoreDLCForUpdateState = list; }
    void SetIgnoreCacheState(PackCache* packs, ResCache* res) {
        ignoreAssetPackState = packs;
        ignoreResItemState = res;
    }
    AbDlcItem& AddAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack);
    void ForEachAssetPackItem(const std::function<void(AbDlcAssetPackItem&)>& f) {
        if (f)
            for (auto* p : _assetPacks) f(*p);
    }
    void AddDepDLC(const std::string& name);
    // Appends names known to be distinct and not yet listed (the manager's
    // download order), without the per-name check.
    void AddDistinctDepDLCs(std::vector<std::string>::const_iterator first,
                            std::vector<std::string>::const_iterator last);
    void RemoveDepDLC(const std::string& name);
    int GetDepDLCCount() const { return static_cast<int>(_depDLCs.size()); }
    void ForEachDepDLC(const std::function<void(const std::string&)>& f) const {
        if (f)
            for (const auto& d : _depDLCs) f(d);
    }
    bool AnyDepDLC(const std::function<bool(const std::string&)>& pred) const;
    const std::vector<std::string>& depDLCs() const { return _depDLCs; }

private:
    std::string name_;
    int32_t id_;
    IAbDlcRecords* _dlcMgr;
    bool evaluating_ = false;  // on the current chain of dependency evaluations
    AbDlcItemState _state = AbDlcItemState::None;
    std::vector<AbDlcAssetPackItem*> _assetPacks;
    bool _isAnyItemExist = false;
    std::vector<std::string> _depDLCs;
    EvalList* ignoreDLCForUpdateState = nullptr;
    PackCache* ignoreAssetPackState = nullptr;
    ResCache* ignoreResItemState = nullptr;
};

}  // namespace AssetBundleMgr
