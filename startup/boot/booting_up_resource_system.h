#pragma once
// The resource side of start-up, step by step, as the Lua boot pipeline calls
// it: install checks, content repair, the content-module manager, the
// databases, the periodic update check and the asset package's start. Each
// step is an asynchronous bool; several are placeholders that succeed at
// once. The order is the pipeline's.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_package.h"
#include "runtime/core/task.h"
#include "startup/boot/booting_up_resource_environment.h"

class RepairController;
class UpdateView;
class VersionUpdateController;
struct RES_ITEM_DATA;
namespace AssetBundleMgr {
struct BundleInfo;
}

struct BootingUpResourceConfig {
    static constexpr const char* RepairCode = "RepairCode";
    static constexpr const char* UpdateRootPath = "UpdateTemp";
    static constexpr const char* IsUnpack = "IsUnpack";
    static constexpr const char* PreDownloadVersion = "PreDownloadVersion";
    static constexpr const char* LastHintStoreUpdateTime = "LastHintStoreUpdateTime";
    static constexpr int ThreadFrequencyInMS = 100;
    static constexpr const char* ThaiTTF = "NotoSerifThai_SemiCondensed-Black.ttf";
    static constexpr int CheckForUpdateFrequency = 300;
};

// The package's start: a request with a progress and a result.
struct PackageInitRequest {
    float progress = 0;
    bool isDone = false;
    engine::AssetRequest::Result result = engine::AssetRequest::Result::Default;
    std::string error;
};

// What the download hooks of the bundle loader reach: the update manager's
// module download and its single-asset queue.
struct BootDownloads {
    using Success = std::function<void()>;
    using Failure = std::function<void(const std::string&)>;
    std::function<void(const std::vector<std::string>& modules, Success, Failure)> downloadByDlc;
    std::function<void(const std::string& asset, Success, Failure)> addAssetToDownload;
};

// A download handler the package asks for per request.
enum class DownloadHandlerKind { WebRequest, HttpClient };

class BootingUpResourceSystem {
public:
    static std::shared_ptr<BootingUpResourceSystem> CreateInstance();
    static void ClearInstance(BootingUpResourceSystem* system);
    void Dispose();

    bool IsReady() const { return _isReady; }
    RepairController* repairController() const { return _repairController; }

    Framework::Tasks::Task<bool> IsFastestResourceSystemMode();
    Framework::Tasks::Task<bool> InitResourcesEnvironment();
    Framework::Tasks::Task<bool> CheckOverwriteInstallAsync() { co_return true; }
    Framework::Tasks::Task<bool> CheckOverwriteInstallAsyncInternal();
    Framework::Tasks::Task<bool> InitUpdateManager() { co_return true; }
    Framework::Tasks::Task<bool> LoadBundleInfos() { co_return true; }
    Framework::Tasks::Task<bool> UpdateServerVersionState() { co_return true; }
    Framework::Tasks::Task<bool> PauseDlc();
    static void ForceDebugAnalysis() {}
    Framework::Tasks::Task<bool> RepairFirstPackBasicAssetsAsync() { co_return true; }
    Framework::Tasks::Task<bool> RepairInvalidAssetsAsync(float minProgress, float maxProgress);
    Framework::Tasks::Task<bool> PreloadThaiFontAsync();
    Framework::Tasks::Task<bool> DlcLoadDomain();
    Framework::Tasks::Task<bool> LoadGlobalConfig();
    Framework::Tasks::Task<bool> LoadDefaultModuleConfig() { co_return true; }
    Framework::Tasks::Task<bool> WaitSQLiteInit();
    Framework::Tasks::Task<bool> DlcInitialize();
    Framework::Tasks::Task<bool> ActiveVersionUpdate();
    Framework::Tasks::Task<bool> InitABMgr() { co_return true; }
    // Starts the package; true only when the package reports success.
    Framework::Tasks::Task<bool> InitializeXAsset();

    // A hook of the package start that nothing sets: always empty.
    static inline const std::function<void()> InitializeAsyncCallBack;
    static void SetupDownloader();
    static DownloadHandlerKind GetDownloader(const std::string& url);
    // The boot-time check: reloads the package onto a newer version list
    // once every file of that version is on the device.
    static Framework::Tasks::Task<void> CheckHotUpdate();
    // The boot-time check is running (the periodic check waits for it).
    static bool IsCheckingHotUpdate();
    // Why the last boot-time check kept the old version although it found a
    // newer one; empty when it moved, found nothing newer or could not ask.
    static const std::string& hotUpdateError();
    // Why the last boot-time check could not ask the content server ("address:
    // reason"); empty when it got its answers.
    static const std::string& checkError();
    // The update screen the boot check opened when it found a newer version
    // (its bar follows that version's files); null when none is open. It
    // stays until closed, so the packs that follow can go on with it.
    static UpdateView* updateView();
    static void CloseUpdateView();
    static constexpr const char* FirstPacks[] = {"AssetKeyMapping", "BaseHome", "BasePack", "InLevel", "W1A1", "W1A2"};
    static Framework::Tasks::Task<bool> DownloadAssetPacks();
    static Framework::Tasks::Task<bool> Downloading(std::shared_ptr<engine::DownloadBatch> batch);

    // The update manager's downloads behind the loader's hooks (until they
    // are installed the hooks stay as the host left them).
    static void SetDownloads(BootDownloads downloads);
    // The package start (null: the package over the packaged and download folders).
    using PackageInitializer = std::function<std::shared_ptr<PackageInitRequest>(const std::string& appVersion)>;
    static void SetPackageInitializer(PackageInitializer initializer);
    // The factory the package asks for a handler (installed by SetupDownloader).
    static std::function<DownloadHandlerKind(const std::string&)>& DownloaderFactory();
    // The content address the first packs come from (null: the update manager's).
    static void SetFirstPackAddress(std::function<std::string()> address);
    static void ResetForTests();

private:
    BootingUpResourceSystem();

    bool _isReady = false;
    RepairController* _repairController = nullptr;
    VersionUpdateController* _versionUpdateController = nullptr;
    std::unique_ptr<BootingUpResourceEnvironment> _environment;
    int32_t _firstPartRepairCode = -1;
};

// Bundle records of the keyed-asset system from version rows: catalog
// (resource folder) -> module (group) -> bundles.
class BundleInfoLoader {
public:
    using Table = std::map<std::string, std::map<std::string, std::vector<AssetBundleMgr::BundleInfo>>>;
    // The md5 part of a bundle file name: after the last "_" up to the last
    // "."; std::invalid_argument when the last "." comes before the last "_".
    static std::string Md5Of(const std::string& resHash);
    static Table Build(const std::map<std::string, RES_ITEM_DATA>& version);
};
