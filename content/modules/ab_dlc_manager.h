#pragma once
// The content module manager: the one service that knows which content
// modules exist (the table "DLCData/DLCData.bin" over the package's asset
// packs), their ids, which are on the device, and which must be fetched. It
// downloads queued modules in runs of batches through the download engine
// the update side installs (IDlcDownloadEngine), retries failed batches,
// records actions and failed files (DLCRecorder) and tells the Lua table
// "AbDlcManager" (IAbDlcDownload) about every change.
//
// A registry service; main thread. The runs are frame routines of the
// manager's own runner, ticked by its Update, so their waits follow the
// frame clock. The file re-examination runs on a worker and the record load
// and upload on another; both hand their results to the main thread. The
// reset of the module states runs on a worker too, holding the records'
// lock: the main-thread operations that read records or the download lists
// take it, and Update skips a frame of the routines while a reset holds it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tsl/ordered_map.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/formats/dlc_data_table_generated.h"
#include "content/modules/ab_dlc_item.h"
#include "content/modules/dlc_recorder.h"
#include "runtime/core/coroutine_runner.h"
#include "runtime/core/task.h"
#include "runtime/core/singleton_instance_base.h"

namespace Lua {
class LuaTable;
}

namespace AssetBundleMgr {

// The Lua handler's operations, in slot order.
class IAbDlcDownload {
public:
    virtual ~IAbDlcDownload() = default;
    virtual void OnStateChange(AbDlcState state) = 0;
    virtual void OnDownloadStart(const std::string& module, const std::string& address) = 0;
    virtual void OnDownloadFailFile(const std::string& module, const std::string& address,
                                    const std::vector<std::string>& files) = 0;
    virtual void OnDownloadComplete(const std::string& module, const std::string& address, int64_t bytes) = 0;
    virtual void RequestInitiativeView(int32_t promptId, const std::string& text, bool keepPrevious) = 0;
    // 0 until the player has answered.
    virtual int32_t ResponseInitiativeView() = 0;
};

// The progress record a module download keeps up to date.
struct DlcDownloadRecord {
    float progress = 0;
    int64_t totalSize = 0;
    int64_t downloadSize = 0;
    int64_t downloadSpeed = 0;
    std::string error;
};

class IDlcDownloadHandle {
public:
    virtual ~IDlcDownloadHandle() = default;
    virtual DlcDownloadRecord record() = 0;
    virtual void Stop() = 0;
    virtual void Dispose() = 0;
};

// The update manager's module downloads, installed by the update side.
class IDlcDownloadEngine {
public:
    virtual ~IDlcDownloadEngine() = default;
    // Downloads the files of the named modules; failed files (their save
    // paths) after every failed attempt. Null for an empty list.
    virtual std::shared_ptr<IDlcDownloadHandle> DownloadByDLC(
        const std::vector<std::string>& modules, std::function<void(const std::vector<std::string>&)> onFailedFiles) = 0;
    virtual std::string GetResAddress() = 0;
};

// What the manager asks of the rest of the game.
struct AbDlcHooks {
    std::function<bool()> lightGm;                // no download decisions
    std::function<int32_t()> currentLevel;        // the player's level
    std::function<bool(int32_t)> isTaskCompleted;
    std::function<int32_t()> currentMainTaskId;
    std::function<bool()> noNetwork;              // default: the device's network state
    std::function<int64_t()> freeSpace;           // default: the platform's free storage
    // The shown world's id and its (area number, furniture module id) needs.
    std::function<int32_t()> currentWorldId;
    std::function<std::vector<std::pair<int32_t, int32_t>>()> furnitureNeeds;
    // The status buttons' start-up: the shown world has finished switching,
    // the application configuration is read, a view is open and complete.
    std::function<bool()> worldSwitched;
    std::function<bool()> appConfigInited;
    std::function<bool(int32_t)> isViewOpen;
};

struct AbDlcData {
    bool Force = false;
    std::string ModuleName;
    int32_t Priority = 0;
};

class AbDlcManager : public Global::SingletonInstanceBase, public IAbDlcRecords {
public:
    // A cancellation: set once, read from any thread. Null is never set.
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    static inline std::atomic<bool> EnableLog{true};
    static constexpr const char* TableName = "DLCData/DLCData.bin";
    static constexpr float kStartDelaySeconds = 0.5f;
    static constexpr float kPollSeconds = 0.1f;
    static constexpr float kRetrySeconds = 30.0f;
    static constexpr float kPromptTimeoutSeconds = 120.0f;
    static constexpr const char* kScanFailed = "Get wait to download modules data failed";

    AbDlcManager();
    ~AbDlcManager() override;

    // --- registry service ---
    void Init() override;
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized; }
    void Update() override;

    static void SetHooks(AbDlcHooks hooks);
    static void SetDownloadEngine(std::shared_ptr<IDlcDownloadEngine> engine);
    static std::shared_ptr<IDlcDownloadEngine> DownloadEngine();
    static AbDlcHooks GetHooks();
    static void LogFunc(const std::function<std::string()>& text);

    // --- start-up ---
    // Record upload, catalogue, path maps, scan. Empty on success, else the
    // error text. The table comes from the configuration tables unless given.
    std::string LoadDLCInfo(const std::string& persistentDataPath);
    std::string LoadDLCInfo(const std::string& persistentDataPath, std::shared_ptr<const std::vector<uint8_t>> table);
    // The start-up's form: the load above, complete when returned (its steps
    // do not wait here); an exception faults the task.
    Framework::Tasks::Task<std::string> LoadDLCInfoAsync(std::string persistentDataPath);
    void Initialize() { _isInitialized = true; }
    void Dispose();
    // Binds the Lua handler (the global table "AbDlcManager" when none is given).
    void Setup();
    void Setup(std::shared_ptr<IAbDlcDownload> handler) { _luaManager = std::move(handler); }

    // --- catalogue (ids, records, queries) ---
    bool LoadDLCData(std::shared_ptr<const std::vector<uint8_t>> table, std::string* error = nullptr);
    static bool FilteredDLC(const std::string& name);
    int32_t GetModuleId(const std::string& name);
    int32_t GetOrCreateModuleId(const std::string& name, bool cache);
    std::string GetModuleName(int32_t id) const;
    bool IsContainsModule(const std::string& name) const;
    bool IsValidModule(const std::string& name) const { return IsContainsModule(name); }
    AbDlcItem* GetModule(const std::string& name) override;
    AbDlcItem* GetModuleByID(int32_t id) { return GetModule(GetModuleName(id)); }
    AbDlcItem* GetDLCItem(const std::string& name);
    AbDlcAssetPackItem* GetDLCAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack) override;
    AbDlcResItem* GetDLCAssetResItem(const DlcManifest& manifest, int bundleIndex) override;
    // Only the cache: the first record made for a bundle of that name, or null.
    AbDlcResItem* GetDLCAssetResItem(const std::string& bundleName) const;
    DownloadableStateSet& GetDownloadableStateSet() { return *_downloadableStateSet; }
    const std::vector<std::string>& sortedDLCs() const { return _sortedDLCs; }
    const std::vector<std::string>& GetSortDlCData() const { return _sortedDLCs; }
    void InitFilePathDLCMap();
    bool InitAreaDownloaded();
    // The trace names the caller as its stack: the calling function, or the
    // name a caller inside a lambda gives for itself.
    bool AddToCompleteList(int32_t id, std::string_view caller = __builtin_FUNCTION());
    bool IsDownloaded(int32_t id);
    bool IsAreaDownloaded(int32_t id) { return IsDownloaded(id); }
    bool IsAreaDownloaded(int32_t worldId, int32_t areaId) { return IsDownloaded(10000 + worldId * 100 + areaId); }
    bool IsDLCDownloaded(const std::string& moduleName, bool checkFile = true);
    std::vector<int32_t> GetDLCByLevel(int32_t level);
    std::vector<std::string> GetDLCNamesByLevel(int32_t level);
    std::vector<std::string> GetAssetNamesByLevel(int32_t level) { return GetDLCAssetNames(GetDLCByLevel(level)); }
    std::vector<std::string> GetDLCAssetNames(const std::vector<int32_t>& ids);
    std::vector<std::string> GetDownloadedAssetNames();
    std::vector<std::string> GetAllAssetNames();
    std::vector<std::string> GetDownloadedDLCNames() const;
    int64_t GetTotalSize(const std::string& name);
    int64_t GetDownloadedSize(const std::string& name);
    bool TryGetDownloadProgress(int32_t id, float& progress);

    // --- state ---
    AbDlcState State() const { return _state; }
    bool ForceUpdate() const { return _forceUpdate; }
    bool IsValid() const { return IsEnable && _isInitialized && !_dicDlcDatas.empty(); }
    bool isNoNetwork() const;
    bool IsDownloading() const { return _isDownloading; }
    bool IsPause() const { return _isPause; }
    void ResetDownloadState();
    // Shows a prompt and calls done with the first non-zero answer, or with 0
    // (declined) when none came within kPromptTimeoutSeconds.
    // Forwarded to the Lua handler (nothing, or answer 0, without one).
    void RequestInitiativeView(int32_t promptId, const std::string& text, bool keepPrevious) {
        if (_luaManager) _luaManager->RequestInitiativeView(promptId, text, keepPrevious);
    }
    int32_t ResponseInitiativeView() { return _luaManager ? _luaManager->ResponseInitiativeView() : 0; }
    void PopupInitiativeViewAsync(int32_t promptId, const std::string& text, bool keepPrevious,
                                  std::function<void(int32_t)> done);

    // --- area status ---
    using AreaListener = std::function<void(const std::vector<int32_t>& downloading, const std::vector<int32_t>& downloaded)>;
    int AddAreaListener(AreaListener l);
    void RemoveAreaListener(int id);
    std::vector<int32_t> ItemList;  // area module ids of the status buttons
    bool hasItemList = false;
    void UpdateState();
    void NeedDownDLC();
    bool TryGetDlcByAreaID(int32_t area, std::vector<int32_t>& ids) const;
    const std::map<int32_t, float>& GetAreaLoadingPercent();
    std::vector<int32_t> DownloadingListAreaIDs, DownloadedListAreaIDs;

    // --- record ---
    DLCRecorder* GetDLCRecorder() { return _dlcRecorder.get(); }
    void UploadDLCRecord();
    // Tests: waits for the record load started at start-up.
    void WaitForRecordLoad();

    // --- download runs ---
    bool AddToWaitQueue(const std::string& moduleName, int32_t priority, bool force);
    void StartDownload();
    void Pause() { _isPause = true; }
    void Resume();
    // Ends the run: stops the running download, resets the module states
    // (on a worker when supportThread, awaited) and empties both queues. When
    // the cancellation is set by the time the worker's reset is over, the end
    // stops there ("EndDownload return cancel after ResetDownload"): the
    // queues and the run are left to whoever cancelled.
    [[nodiscard]] Framework::Tasks::Routine EndDownload(bool supportThread, bool manualEnd, CancelFlag cancellation);
    // The same, the reset on the calling thread; done when it returns.
    void EndDownload(bool manualEnd);
    // Runs a routine on the manager's runner (its first step now).
    void StartCoroutine(Framework::Tasks::Routine routine);
    // A reset of the module states is running on a worker.
    bool resetting();
    void OnDownloadFailedFileList(const std::vector<std::string>& filePaths);
    std::string GetResAddress() const;
    bool IsAreaDownloading(int32_t id) const;
    bool IsAnyInWaitOrDownloadQueue(const std::vector<int32_t>& ids) const;
    std::vector<std::string> GetWaitQueue() const;
    std::vector<std::string> GetDownloadQueue() const;
    std::vector<std::string> GetDownloadingList() const;
    std::vector<std::string> GetDownloadedList() const;
    std::vector<std::string> GetCompleteList() const;

    // --- update check ---
    bool NeedUpdate(int32_t level);
    void CheckForUpdate(int32_t level);
    void ClearCurrentLevelData();
    void Download(const std::vector<int32_t>& moduleIds, bool startDownload);
    void Download(const std::vector<std::string>& moduleNames, bool startDownload, bool testDlc);
    void TestDLCDownload(const std::string& name) { Download(std::vector<std::string>{name}, true, true); }
    // Loads the template objects and timelines listed for the module in
    // "<persistent data>/TestAssetData.json" ({"<module>": ["a.prefab", ...]}),
    // logging each one that fails; the lists keep growing over calls.
    Framework::Tasks::Task<void> TestDLCLoad(std::string moduleName);
    Framework::Tasks::Task<void> loadTimeLineAsset(std::string name);
    static constexpr const char* kTestAssetData = "/TestAssetData.json";
    static constexpr const char* kTemplateExtension = "prefab";
    static constexpr const char* kTimelineExtension = "playable";
    static constexpr const char* kTestLoadError = "TestDLC----加载-当前资源出现问题！！请检查是加载还是资源问题！：";
    const std::vector<std::string>& testPrefabNames() const { return _testPrefabNames; }
    const std::vector<std::string>& testTimelineNames() const { return _testTimelineNames; }
    bool NeedForceDownloadArea(int32_t areaId) const;

    bool IsEnable = true;
    int64_t DownloadBytes = 0, DownloadedBytes = 0, RequiredSpace = 0;
    float DownloadSpeed = 0, DownloadProgress = 0;
    std::string Error;
    tsl::ordered_map<int32_t, AbDlcData> DownloadQueue, WaitQueue;
    std::vector<int32_t> DownloadedList, DownloadingList;
    std::unordered_set<int32_t> CompleteList;
    const std::unordered_map<std::string, std::string>& filePathDLCMap() const { return _filePathDLCMap; }
    static inline int32_t DownloadAssetsAsyncCount = 0;

private:
    struct Row {
        const AssetBundleMgr::DLCData* data = nullptr;
        int index = 0;
    };
    void SetState(AbDlcState s);
    void SetForceUpdate(bool f);
    void OnStateChange(AbDlcState s);
    void AddSortedDLC(const std::string& name);
    bool PreDownloadDue(const Row& r, int32_t level) const;
    bool ForcedDue(const Row& r, int32_t level) const;
    bool IsDLCDownloadedInternal(const std::string& name, EvalList* shared);
    bool AnyForcedQueued() const;
    void OnDownloadStart(int32_t id);
    void OnDownloadComplete(int32_t id);
    void ForeachWaitToDepModuleDownload();
    // Any thread; holds the records' lock.
    void ResetDownload(EvalList& list, const CancelFlag& cancellation);
    // Runs ResetDownload on a worker and waits for it.
    Framework::Tasks::Routine ResetDownloadOnWorker(std::shared_ptr<EvalList> list, CancelFlag cancellation);
    std::vector<AbDlcItem*> ItemGroupRecords() const;
    void BeginEnd(bool manualEnd);
    void FinishEnd(bool manualEnd);
    std::unique_lock<std::recursive_mutex> Guard() const { return std::unique_lock(recordsLock_); }
    void WaitForResets();
    static bool Requested(const CancelFlag& c) { return c && c->load(); }
    static bool Cancelled(const CancelFlag& c) { return !c || c->load(); }
    Framework::Tasks::Routine StartDownloadAsync(CancelFlag cancel);
    Framework::Tasks::Routine DownloadAssetsAsync(CancelFlag cancel);
    Framework::Tasks::Routine RefreshDownloadState();
    Framework::Tasks::Routine Prompt(int32_t promptId, std::string text, bool keep, std::function<void(int32_t)> done);

    bool _isInitialized = false, _isDownloading = false, _isPause = false, _forceUpdate = false, _isManualEndStop = false;
    int32_t _curTaskId = 0, _curLevel = 0;
    AbDlcState _state = AbDlcState::None;
    std::shared_ptr<IAbDlcDownload> _luaManager;
    std::vector<std::string> _waitToDepModuleDownload;
    std::map<int32_t, std::vector<int32_t>> dlcToArea, areaToDLC;
    std::map<int32_t, float> _areaLoadingPercent;
    std::map<int, AreaListener> areaListeners_;
    int nextListener_ = 1;
    std::map<int32_t, std::string> IdToModuleName;
    std::unordered_map<std::string, int32_t> ModuleNameToId;
    std::shared_ptr<const std::vector<uint8_t>> tableBytes_;
    tsl::ordered_map<std::string, Row> _dicDlcDatas;
    std::vector<std::string> _sortedDLCs;
    std::vector<Row> sortedRows_;  // the rows of _sortedDLCs, in its order
    std::unordered_map<std::string, AbDlcItem*> _itemGroups;
    std::unordered_map<std::string, std::string> _filePathDLCMap, _filePathNameMap;
    CancelFlag _downloadCancel;
    mutable std::recursive_mutex recordsLock_;
    std::mutex resetsLock_;
    std::vector<Framework::Tasks::Task<void>> resets_;  // worker resets not yet joined
    std::shared_ptr<IDlcDownloadHandle> _currDownloaderHandler;
    std::shared_ptr<DLCRecorder> _dlcRecorder;
    std::shared_future<std::shared_ptr<DLCRecorder>> recordLoad_;
    std::unordered_map<std::string, std::unique_ptr<AbDlcItem>> _dlcItems;
    std::unordered_map<const void*, std::unique_ptr<AbDlcAssetPackItem>> _dlcPackItems;
    std::unordered_map<const void*, std::unique_ptr<AbDlcResItem>> _dlcResItems;
    std::unordered_map<std::string, AbDlcResItem*> _dlcResItemsByName;
    std::unique_ptr<DownloadableStateSet> _downloadableStateSet;
    std::vector<std::string> _testPrefabNames, _testTimelineNames;
    uint32_t sceneObserver_ = 0;
    Framework::Tasks::CoroutineRunner runner_;
};

}  // namespace AssetBundleMgr
