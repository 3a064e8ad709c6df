#pragma once
// The update operations the scripts may use beside the boot steps: the
// stored repair code, the store-update details with the once-a-day hint, the
// timed check for newer content, error reports, a screen-resolution cap and
// the stubs of a GM resource tool. One instance for the run; main thread.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/runtime/keyed_assets.h"
#include "content/runtime/task_result.h"
#include "runtime/core/task.h"
#include "runtime/platform/android_unzip.h"
#include "startup/legacy/update_pipeline.h"
#include "startup/update/res_item_data.h"
#include "startup/update/update_enums.h"

class UpdateView;

class UpdateLogic {
public:
    using Clock = std::chrono::system_clock;
    static constexpr const char* UpdateRootPath = "UpdateTemp";
    static constexpr double CheckForUpdateFrequency = 300;
    static constexpr int ThreadFrequencyInMS = 100;
    static constexpr const char* LastHintStoreUpdateTime = "LastHintStoreUpdateTime";
    static constexpr const char* NotImplemented = "Not implemented!";

    // A record the scripts may fill; nothing native reads it.
    struct BundleMap {
        bool useLocalFirstPack = false;
        std::string channel;
        std::string version;
        std::map<std::string, std::string> bundleInfos;
    };

    static UpdateLogic& Instance();
    static void ResetForTests();
    // Tests: where "now" comes from (the hint date and the check period).
    static void SetNowForTests(std::function<Clock::time_point()> now);

    Framework::Tasks::Task<void> InitAsync(std::function<void()> onUpdateCompleted);
    void DestroyUpdateView();
    void HideViewProgress();
    void HideRepairButton();
    void SetPercent(float percent);
    static void SetRepairCode(int32_t repairCode, bool mark);
    static void ResetRepairCode();
    static int32_t GetRepairCode();
    static void SendErrorLog(const std::string& msg, int32_t repairCode);
    void DownloadGamePackage();
    void CancelHintStoreUpdate();
    bool CanHintStoreUpdate() const;
    double GetCheckForUpdateTime() const;
    // Starts the timed check when it is due.
    void Update();
    void PauseCheckUpdate() { _isPauseCheckUpdate = true; }
    void ResumeCheckUpdate();
    static int GetMaxRepairRetryCount() { return 3; }
    bool IsUpdatePaused() const;
    void StopUpdate(bool finish, const std::string& error);
    bool IsUpdateCompleted() const { return _pipeline && _pipeline->IsCompleted(); }
    bool IsHaveHotUpdateDone() const { return _isHaveHotUpdateDone; }
    UpdateReturnCode GetHotUpdateReturnCode() const { return _updateReturnCode; }
    float GetHotUpdateProgress() const { return _hotUpdateProgressValue; }
    void SetRepairProgress(float f) { _repairProgress = f; }
    float GetRepairProgress() const { return _repairProgress; }
    UpdateReturnCode GetRepairReturnCode() const { return _repairReturnCode; }
    bool IsRepairDone() const { return _isRepairDone; }
    template <class Tasks>
    static bool IsTasksDone(const Tasks& tasks) {
        for (const auto& t : tasks)
            if (!t.IsCompleted()) return false;
        return true;
    }
    static void FixedResolution(int32_t fs);
    UpdateDetails GetUpdateDetails();

    // The GM resource tool is not part of this build.
    void GMDownloadRes(int32_t) {}
    void GMUpdateRes(int32_t) {}
    void GMDeleteRes() {}
    void UpdateDownloadSettings() {}
    void Pause() {}
    void Resume() {}
    bool GMIsDownloadingRes() const { return false; }
    float GMGetDownloadResProgress() const { return 0; }
    std::string GMGetDownloadResResult() const { return NotImplemented; }
    Framework::Tasks::Task<AssetBundleMgr::TaskResult> DownloadResAsync(const std::string& rootFolder,
                                                                        int32_t resVersion);
    Framework::Tasks::Task<void> CheckForUpdate(int32_t timeout);
    Framework::Tasks::Task<void> CheckForUpdateAsync(int32_t timeout);

    bool FirstEnterGame = true;
    // The scripts' switches of the timed check.
    void SetReady(bool ready) { _isReady = ready; }
    bool IsPreUpdating() const { return _isPreUpdate; }
    bool IsHaveHotUpdate() const { return _isHaveHotUpdate; }
    void CancelUpdateVersion(int32_t resVer) { _canceledUpdateVersion.insert(resVer); }
    UpdatePipeline* pipeline() const { return _pipeline.get(); }

    // Module repair and the timed check's hot update (update_logic_modules.cpp).
    // Starts the repair of the installed and downloaded modules; returns at once.
    void RepairInvalidAssets(int32_t operation);
    bool IsRepairing() const { return _isRepairing; }
    // --- start-up steps (update_logic_steps.cpp) ---
    ~UpdateLogic();
    // They call one another; the run's own start-up is the boot steps', so
    // nothing starts them but their callers.
    // The Lua side's popups by id; the answer comes to done (the content-module
    // manager's initiative view unless replaced).
    using PopupStarter = std::function<void(int32_t id, const std::string& text, std::function<void(int32_t)> done)>;
    void SetPopupStarter(PopupStarter popup) { _popup = std::move(popup); }
    // The module repair these steps drive: the whole repair for an operation,
    // and the download of one repair list; each answers its return code and
    // may report SetRepairProgress. Unset, they are the update manager's
    // module repair (RepairTask and the repair-list download).
    struct ModuleRepair {
        std::function<Framework::Tasks::Task<UpdateReturnCode>(int32_t operation)> repairModules;
        std::function<Framework::Tasks::Task<UpdateReturnCode>(std::vector<std::string> repairList, int32_t operation)>
            download;
    };
    void SetModuleRepair(ModuleRepair repair) { _moduleRepair = std::move(repair); }
    // The screen the steps drive; none unless attached.
    void AttachUpdateView(std::unique_ptr<UpdateView> view);
    UpdateView* view() const { return _view.get(); }
    void SeedTips(uint32_t seed) { _random.seed(seed); }
    bool IsCanceledUpdateVersion(int32_t resVer) const { return _canceledUpdateVersion.count(resVer) > 0; }

    // A localised start-up text by number (empty until the host provides them).
    static std::string GetUpdateText(int32_t id);
    static constexpr int32_t FirstPackRepairOperation = 4;
    static constexpr const char* FirstPackGroup = "FirstPack";
    static constexpr int32_t TipTexts[4] = {391, 2258, 2465, 2470};
    // True once the retried repair succeeded.
    Framework::Tasks::Task<bool> RepairInvalidAssetsAsync(float minProgress, float maxProgress, int32_t operation);
    Framework::Tasks::Task<bool> RepairFirstPackBasicAssetsAsync(float minProgress, float maxProgress);
    Framework::Tasks::Task<void> RepairFirstPackBasicAssetsInternalAsync();
    Framework::Tasks::Task<void> PopupRepairError();
    Framework::Tasks::Task<void> PopupCantRepairError();
    Framework::Tasks::Task<void> ThrowExceptionThenQuitAsync(const std::string& title, const std::string& msg);
    // 1 when reachable; otherwise the negated popup answer, -1 / -2 from the dialog, or -2.
    Framework::Tasks::Task<int32_t> CheckNetWorkAsync(bool isForceUpdate);
    // 1 when there is room; otherwise as CheckNetWorkAsync.
    Framework::Tasks::Task<int32_t> CheckStorageSpaceAsync(int64_t needSize, int32_t factor);
    // The negated popup answer, or 0 when no store update is offered.
    Framework::Tasks::Task<int32_t> CheckStoreUpdateAsync();
    // A forced notice never ends.
    Framework::Tasks::Task<void> NoticeUpdateAsync(bool forceUpdate);
    Framework::Tasks::Task<bool> UnZipStreamingAssetsAsync(int64_t needSize);
    Framework::Tasks::Task<bool> UnZip4AndroidAsync();
    Framework::Tasks::Task<bool> UnZipFileAsync();
    bool isUnzippedStreamingAssetsPack() const { return _isUnzippedStreamingAssetsPack; }
    void UpdateTips(float interval);
    // Bundle records by resource folder and group, installed in the keyed-asset system.
    using BundleTable = AssetBundleMgr::KeyedAssets::BundleTable;
    static BundleTable GroupBundleInfos(const NameTable& version);
    static AssetBundleMgr::TaskResult LoadBundleInfos(const std::string& rootFolder, const NameTable& version,
                                                      bool isRemote);
    static std::string TransformRootFolder(const std::string& rootFolder);
    // Logs a failed keyed-asset operation as an error (a success logs nothing);
    // true when it logged.
    static bool ExceptionHandler(const std::string& operation, const AssetBundleMgr::TaskResult& result);
    static float Min01(float a, float b);

private:
    Framework::Tasks::Task<bool> RepairWithRetriesAsync(float minProgress, float maxProgress,
                                                        std::function<void()> start);
    Framework::Tasks::Task<void> RunModuleRepairAsync(int32_t operation);
    // The Lua popup's answer (0 when nobody answers).
    Framework::Tasks::Task<int32_t> PopupAsync(int32_t id, std::string text);
    // The two-button dialog: -1 for done, -2 for failure (or without a screen).
    Framework::Tasks::Task<int32_t> AskAsync(int32_t title, std::string body, int32_t done, int32_t failure);
    Framework::Tasks::Task<void> ConfirmAsync(std::string title, std::string body, std::string button,
                                              std::function<void()> onClick);
    void DeclineNextResVersion();
    PopupStarter _popup;
    ModuleRepair _moduleRepair;
    std::unique_ptr<Core::AndroidUnzip> _unzip;
    bool _isUnzippedStreamingAssetsPack = false;
    bool _forceStoreEventSent = false, _hintStoreEventSent = false;
    std::optional<Clock::time_point> _lastTipsTime;
    std::mt19937 _random{std::random_device{}()};
    // Waiting steps end when the instance goes (tests replace it).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

private:
    UpdateLogic() = default;
    static Clock::time_point Now();
    static int32_t Today();
    Framework::Tasks::Task<void> PreUpdate();
    void AfterCheck(bool ok, const std::string& error);

    Framework::Tasks::Task<void> RepairInvalidAssetsAsync(std::vector<std::string> repairList, int32_t operation);
    Framework::Tasks::Task<void> HotUpdateAsync();
    Framework::Tasks::Task<void> HotUpdateInternalAsync(std::vector<std::string> updateList);
    static void EnableDlcDownload();
    // The distinct groups of a version's rows, kept when their module is in
    // the install pack or downloaded; one log line each under the heading.
    static std::vector<std::string> InstalledGroups(const std::string& heading, bool next);
    Framework::Tasks::Task<void> RepairTask(int32_t operation);
    std::optional<Framework::Tasks::Task<void>> _repairTask;
    bool _hotUpdateDue = false;

    bool _isPreUpdate = false;
    bool _isCheckingForUpdate = false;
    bool _isHaveHotUpdate = false;
    bool _isHaveHotUpdateDone = false;
    bool _isRepairing = false, _isRepairDone = false;
    bool _isReady = false;
    bool _isPauseCheckUpdate = false;
    std::set<std::string> _canceledStoreVersion;
    std::set<int32_t> _canceledUpdateVersion;
    std::string _constraintVersion, _hintVersion;
    Clock::time_point _checkForUpdateTime{};
    std::unique_ptr<UpdateView> _view;
    std::unique_ptr<UpdatePipeline> _pipeline;
    float _hotUpdateProgressValue = 0;
    float _repairProgress = 0;
    UpdateReturnCode _updateReturnCode = UpdateReturnCode::None;
    UpdateReturnCode _repairReturnCode = UpdateReturnCode::None;
    std::optional<Framework::Tasks::Task<void>> _preUpdateTask;
};

// Offers UpdateLogic to Lua under "CS.UpdateLogic" (Instance and the public
// operations; the return codes as their numbers).
namespace Lua {
class Env;
}
void InstallUpdateLogicBindings(Lua::Env& env);
