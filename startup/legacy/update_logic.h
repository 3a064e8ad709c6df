#pragma once
// The update operations the scripts may use beside the boot steps: the
// stored repair code, the store-update details with the once-a-day hint, the
// timed check for newer content, error reports, a screen-resolution cap and
// the stubs of a GM resource tool. One instance for the run; main thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/runtime/task_result.h"
#include "runtime/core/task.h"
#include "startup/legacy/update_pipeline.h"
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
