#pragma once
// The client's picture of content versions: the version tables read from
// version files (local, current server, next server), each row's download
// state, the module groups, the rotation of content-server and
// version-control addresses and the gray-release decision. One instance per
// run (GetInstance); main thread only.
//
// Version text: "\r" removed, split at "\n"; line 1 the version id, line 2
// the hot-patch name; every line with at least four TAB-separated fields is
// a row (name, hash, size, "|"-separated groups). A row's hash must be 32
// hex digits and its name a relative path inside the download folder; a row
// that is neither fails the read, naming the row.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/coroutine_runner.h"
#include "runtime/core/enumerator.h"
#include "startup/update/download_lists.h"
#include "startup/update/net_reconnect_sim_anneal.h"
#include "startup/update/res_item_data.h"
#include "startup/update/update_enums.h"

namespace Services {
struct UpdateListener;
}

enum class VersionUpdate : int32_t { None = 0, Update = 1, ForceUpdate = 2, Fix = 3 };

struct HotUpdateError {
    static constexpr const char* DownloadError = "load error";
    static constexpr const char* DownloadVersionFileError = "version file not download yet!";
    static constexpr const char* FixResourceTimeout = "fix timeout!";
    static constexpr const char* FixResource = "fix res!";
    static constexpr const char* FixFirstPackBasicResource = "fix first pack basicres!";
};

struct UpdateOptions {
    std::string StreamingAssetBundlePath;
    std::string LocalAssetBundlePath;
    bool isAbMode = true;
    std::string Version;
    std::string platform;
};

class AssetBundleUpdate;
class UpdateListener;
struct DownloadProgress;
class IListener;
class HotUpdateFlow;
struct FlowType;

// One queued update request: the flow runner's arguments and the listener
// the flows of that run report to.
struct UpdateStruct {
    UpdateTime updateTime = UpdateTime::UpdateConfig;
    std::function<void()> onUpdateStart;
    std::function<void(HotUpdateFlow&)> onUpdate;
    std::function<void()> onUpdateComplete;
    std::function<void(const std::string&)> onUpdateFailed;
    std::shared_ptr<IListener> listener;
    UpdateOperation operation = UpdateOperation::None;
};
struct PackageUpdateInfo;
namespace AssetBundleMgr {
class ShippedBundleLists;
class DlcVersions;
struct DlcAssetPack;
class DownloadAssetsHandler;
}

struct ServerJson {
    int32_t resVer = 0;
    int32_t nextResVer = 0;
    std::string appVer;
    std::string appRange;
    std::string download;
};

class UpdateManager {
public:
    static constexpr const char* DownloadFinishFileTag = ".dfft";
    static constexpr int MaxGrayReleaseGroupsCount = 10000;
    static constexpr const char* GrayReleaseVersion = "GrayReleaseVersion";
    static constexpr const char* GrayReleaseGroupId = "GrayReleaseGroupId";
    static constexpr long kHttpsConnectTimeoutMs = 10'000;
    static constexpr long kHttpsTimeoutMs = 30'000;

    static UpdateManager& GetInstance();
    // The instance when one was created, else null (the frame tick).
    static UpdateManager* InstanceIfAlive();
    static void ResetForTests();
    ~UpdateManager();

    // The routines the manager hosts; Update is its frame tick (main thread).
    Framework::Tasks::CoroutineRunner& Runner() { return runner_; }
    // Also starts the next queued update request when no run is going on.
    void Update();
    // The bundle file updater, created from the options with the current
    // content address as its base on first use.
    AssetBundleUpdate& bundleUpdate();

    // Reads the local version file (the downloaded-content folder, else the
    // built-in text) into the local tables; false with error on a failure.
    bool Init(const UpdateOptions& options, std::string* error = nullptr);
    const UpdateOptions& options() const { return options_; }

    // The version text reader (all but text are outputs; tables are cleared).
    static bool ResolveDecryptedVersionData(const std::string& text, std::string& dlcDepListName,
                                            std::shared_ptr<NameTable>& assetBundleInfos,
                                            std::shared_ptr<GroupTable>& dlcInfos, std::string& csPatchName,
                                            std::string& versionID, std::string& error);

    NameTable& GetCurrentVersion();
    HashTable& GetCurrentHashVersion();
    NameTable& GetNextVersion();
    HashTable& GetNextHashVersion();
    GroupTable& GetCurrentDLC();
    GroupTable& GetNextDlc();
    void ResolveResourceVersion();

    // Replace the server tables (the flows that read version files).
    void SetServerVersion(std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable> groups);
    void SetNextServerVersion(std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable> groups);

    void SetServerVersionState(const std::string& resName, ResState resState, bool repair, bool force);
    void SetServerVersionHashState(const std::string& resHash, ResState resState, bool repair, bool force);
    void SetDLCState(const std::string& dlc, ResState resState, bool isRepair);
    void ResetState();

    static bool IsNewResVer();
    static std::string SplitVersion(const std::string& version, int length);
    static std::string VersionFileName(int32_t resVer) { return "Version" + std::to_string(resVer) + ".txt"; }

    std::string GetResAddress();
    void ChangeResAddress();
    std::string GetVersionUrl();
    void ChangeVersionUrl() { ++_curVersionUrlIndex; }
    bool InGray(float& grayRelease, int& groupId);
    // Tests and tools: where the random group id comes from.
    void SetGroupIdSource(std::function<int()> source) { groupIdSource_ = std::move(source); }
    // Called with the new address whenever ChangeResAddress moves on.
    void SetResAddressChanged(std::function<void(const std::string&)> hook) { resAddressChanged_ = std::move(hook); }

    // One GET (or form POST with userData) with time-outs; success gets the
    // body, a network error or non-2xx status the error and the status.
    Framework::Tasks::Routine OnConnectHttps(std::string connectURL, std::string userData,
                                             std::function<void(const std::string&)> successCallback,
                                             std::function<void(const std::string&, long)> errorCallback);

    // Download checkout: which rows must be fetched (download_checkout.cpp).
    struct FileEntry {
        std::string fullPath;
        int64_t length = 0;
    };
    using FileTable = tsl::ordered_map<std::string, FileEntry>;
    // Lists the folder; files of unfinished downloads go, with their tags.
    static FileTable GetAssetBundleFiles(const std::string& abFilePath);
    void UpdateServerVersionState();
    void UpdateServerVersionState(NameTable& serverVersion, const FileTable& persistentFiles);
    const std::optional<std::vector<ResItemPtr>>& CheckoutFileFull(NameTable& serverVersion,
                                                                  const NameTable* nextServerVersion,
                                                                  FileTable& persistentFiles);
    const std::optional<std::vector<ResItemPtr>>& CheckoutFileDownloadState(NameTable& serverVersion,
                                                                           const NameTable* nextServerVersion);
    void RefreshResourceState();
    const std::optional<std::vector<ResItemPtr>>* PatchesDownloadList() const;
    const std::optional<std::vector<ResItemPtr>>* NextDownloadList() const;
    AssetBundleDownloadList* GetCurrentDownloadList() { return m_currentVersionDownloadList.get(); }
    AssetBundleDownloadList* GetNextDownloadList() { return m_nextVersionDownloadList.get(); }
    std::string ResourceNameToFullPath(const std::string& resName, const std::string& resHash, bool isPackage) const;
    bool IsFileExistPackage(const RES_ITEM_DATA& resData) const;
    bool IsFileExistExternal(const RES_ITEM_DATA& resData) const;
    // The bundle lists shipped with the application (none: nothing shipped).
    void SetShippedBundles(const AssetBundleMgr::ShippedBundleLists* shipped) { shipped_ = shipped; }

    // Module downloads (update_manager_modules.cpp): the files of content
    // modules through one DownloadAssetsHandler per request, all sharing the
    // manager's reconnect cool-down. The handler runs on the manager's runner.
    using DlcProgressCb = std::function<void(uint64_t downloaded, uint64_t total, uint64_t speed)>;
    using HandlerPtr = std::shared_ptr<AssetBundleMgr::DownloadAssetsHandler>;
    struct DlcFileEntry {
        std::string fileName, hash;
        int64_t size = 0;
    };
    // Null versions: the package's current ones. Null for an empty list.
    static HandlerPtr DownloadByDLC(const std::vector<std::string>& dlc, std::function<void()> onDlcDownloaded,
                                    std::function<void(const std::string&)> onDownloadFailed,
                                    std::shared_ptr<UpdateListener> listener, std::function<void()> onDlcDownloadRetry,
                                    std::function<void(const std::vector<std::string>&)> onFailedFileList,
                                    const AssetBundleMgr::DlcVersions* versions = nullptr,
                                    DlcProgressCb progressCallback = {}, const std::string& source = {});
    HandlerPtr DownLoadAsyncWithSource(const std::string& source, const AssetBundleMgr::DlcVersions* ver,
                                       DlcProgressCb progressCb, std::function<void(const std::string&)> resultCb,
                                       std::function<void()> retryCallback,
                                       std::function<void(const std::vector<std::string>&)> failedFileList,
                                       const std::vector<std::string>& assetPaths);
    // DownLoadAsyncWithSource without a source name.
    HandlerPtr DownLoadAsync(const AssetBundleMgr::DlcVersions* ver, DlcProgressCb progressCb,
                             std::function<void(const std::string&)> resultCb, std::function<void()> retryCallback,
                             std::function<void(const std::vector<std::string>&)> failedFileList,
                             const std::vector<std::string>& assetPaths) {
        return DownLoadAsyncWithSource({}, ver, std::move(progressCb), std::move(resultCb), std::move(retryCallback),
                                       std::move(failedFileList), assetPaths);
    }
    // The progress record of the manager's listener; null while it has none.
    static DownloadProgress* GetTotalState();
    HandlerPtr ForceDownloadAsync(DlcProgressCb progressCb, std::function<void(const std::string&)> resultCb,
                                  std::function<void()> retryCallback,
                                  std::function<void(const std::vector<std::string>&)> failedFileList,
                                  const std::vector<DlcFileEntry>& assets);
    // The modules' missing files through the app's background download
    // plug-in, fetched from the current content address; the listener's
    // record follows BackgroundDownloadManager::UpdateProgress.
    static void BackgroundDownloadAsync(const std::vector<std::string>& dlc,
                                        std::function<void(const std::string&)> onDownloadFinished,
                                        std::shared_ptr<Services::UpdateListener> listener);
    static void CheckDlcNeedDownload(const std::vector<std::string>& dlc, bool isRepair);
    static void CheckAssetsNeedDownload(const std::vector<std::string>& assetNames, bool isRepair);
    // Queues the current row of exactly that name; a name without a row is ignored.
    static void AddAssetToDownload(const std::string& assetName, std::function<void()> onDownloadSuccess,
                                   std::function<void(const std::string&)> onDownloadFailed);
    AssetDownloadList& assetDownloadList() { return assetDownloadList_; }
    // Hands the queued single assets to DownloadByAssets unless a download of
    // them runs; each finished file reaches the list.
    void CheckAssetsToDownload();
    // Queues an update request for the named rows (the next version's with
    // the HotFix bit, else the patches); runs when queued requests run. An
    // empty list is done at once.
    static void DownloadByAssets(const std::vector<std::string>& assetNames, std::function<void()> onDlcDownloaded,
                                 std::function<void(const std::string&)> onDownloadFailed, UpdateOperation operation,
                                 std::shared_ptr<UpdateListener> listener = nullptr);
    // The package's update information: kept in updateInfo on success; cb
    // gets the outcome and the request's error text.
    Framework::Tasks::Routine CheckHotUpdate(std::function<void(bool, const std::string&)> cb);
    void CheckHotUpdateAsync(std::function<void(bool, const std::string&)> cb);
    std::shared_ptr<const PackageUpdateInfo> updateInfo;
    // Every asset pack of every version the record holds, in order; none without a record.
    static std::vector<const AssetBundleMgr::DlcAssetPack*> GetVersionFiles(const AssetBundleMgr::DlcVersions* ver);
    static bool GetDLCDownloaded(const std::string& dlc, bool checkFile = true);
    static bool GetDLCAnyDownloaded(const std::string& dlc, bool checkFile = true);
    static int64_t GetCurrentAllSize(const std::vector<std::string>& dlcs);
    static std::shared_ptr<UpdateListener> FixRes(const std::vector<std::string>& dlc, int operation = 0);

    NetReconnectSimAnneal& simAnneal() { return _simAnneal; }
    std::shared_ptr<ServerJson> serverJson;

    // The flow runner (startup/flow/update_flow_runner.cpp). The flow types
    // come from a fixed registry, ordered by their place.
    void UpdateFlowsHotFix();
    const std::vector<const FlowType*>& Flows() const { return m_flows; }
    // Other step types (tests), ordered by their places like the registry's.
    void SetFlows(std::vector<const FlowType*> flows);
    // Queues a request; Update runs queued requests one at a time, in order,
    // each with its own listener.
    static void CheckAndUpdate(UpdateTime updateType, std::shared_ptr<IListener> listener,
                               std::function<void()> onUpdateStart, std::function<void(HotUpdateFlow&)> onUpdate,
                               std::function<void()> onUpdateComplete,
                               std::function<void(const std::string&)> onUpdateFailed, UpdateOperation operation);
    static size_t QueuedUpdates();
    // Runs the flows of one kind of update; every run ends in exactly one of
    // onUpdateComplete and onUpdateFailed (a stopped run fails).
    Framework::Tasks::Routine CheckUpdate(UpdateTime updateTime, std::function<void()> onUpdateStart,
                                          std::function<void(HotUpdateFlow&)> onUpdate,
                                          std::function<void()> onUpdateComplete,
                                          std::function<void(const std::string&)> onUpdateFailed,
                                          UpdateOperation operation);
    bool IsFlowRunning() const { return flowRunning_; }
    HotUpdateFlow* CurrentFlow() const { return m_currentFlow; }

    std::shared_ptr<IListener> listener;
    // The listener's answer; true without a listener.
    bool CheckAvailableSpace(int64_t size);
    void AddVersionReadyListener(std::function<void()> action) { m_readyListener = std::move(action); }
    void CallVersionReady() {
        if (m_readyListener) m_readyListener();
    }
    // Adopts the next version's configuration when the downloaded one differs.
    void UpdateCurrentVersion();
    static void DownloadVersionFileFinish();
    int64_t m_downloadSize = 0;
    double m_updaetStartTime = 0;
    std::string serverAppVersion() const { return serverJson ? serverJson->appVer : ""; }

    std::string DLCDepListName, NextDLCDepListName;
    std::string HotPatchFileName, NextHotPatchFileName;
    ResourceCheckResult m_resourceState = ResourceCheckResult::ResourceFull;
    UpdateTime m_updateTime = UpdateTime::UpdateConfig;

    std::shared_ptr<NameTable> LocalVersion, ServerVersion, NextServerVersion, ResourceVersion;
    std::shared_ptr<HashTable> LocalHashVersion, ServerHashVersion, NextServerHashVersion;
    std::shared_ptr<GroupTable> LocalDLC, ServerDLC, NextServerDLC;

private:
    UpdateManager() = default;
    static std::shared_ptr<HashTable> HashOf(const NameTable& names);
    void ApplyState(RES_ITEM_DATA& row, ResState resState, bool repair, bool force);

    UpdateOptions options_;
    Framework::Tasks::CoroutineRunner runner_;
    std::unique_ptr<AssetBundleUpdate> bundleUpdate_;
    std::unique_ptr<AssetBundleDownloadList> m_currentVersionDownloadList, m_nextVersionDownloadList;
    const AssetBundleMgr::ShippedBundleLists* shipped_ = nullptr;
    void Refresh(RES_ITEM_DATA& row, bool isPackage, RES_PATH_TYPE where) const;
    NetReconnectSimAnneal _simAnneal;
    AssetDownloadList assetDownloadList_;
    int _curResAddressIndex = 0;
    int _curVersionUrlIndex = 0;
    std::optional<bool> _inGray;
    int _resNextVer = 0;
    int _groupId = 0;
    std::string _appVer;
    std::function<int()> groupIdSource_;
    std::function<void(const std::string&)> resAddressChanged_;
    std::vector<const FlowType*> m_flows;
    HotUpdateFlow* m_currentFlow = nullptr;
    std::vector<std::shared_ptr<HotUpdateFlow>> m_flowsList;
    std::function<void()> m_readyListener;
    bool flowRunning_ = false;
    static std::deque<UpdateStruct>& UpdateQueue();
    void StartQueuedUpdate();
    friend class FlowRunGuard;
};
