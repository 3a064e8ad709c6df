#pragma once
// Content repair. A repair is asked for by a bit set stored under the
// preference "RepairCode" (UpdateRepairCode); a boot step of the next start
// runs it: the downloaded files the package lists are hashed, the damaged
// ones deleted and fetched again, and the start-up screen is told the
// progress and asked between failed attempts (events 10005 to 10008, 10012).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_package.h"
#include "runtime/core/task.h"
#include "startup/config/update_return_code.h"

class RepairController {
public:
    static constexpr const char* RepairCodeKey = "RepairCode";

    // A forced download of exactly these files: progress (downloaded, total,
    // speed) and the result text (empty on success), each on the main thread.
    using ProgressCallback = std::function<void(uint64_t, uint64_t, uint64_t)>;
    using ResultCallback = std::function<void(const std::string&)>;
    using ForceDownload = std::function<void(const std::vector<engine::PackageFile>&, ProgressCallback, ResultCallback)>;
    // Replaces the forced download (null: back to the package's own batch
    // from the update manager's content address).
    static void SetForceDownload(ForceDownload download);

    explicit RepairController(int32_t maxRepairCount = 3) : _maxRepairCount(maxRepairCount) {}
    ~RepairController();
    RepairController(const RepairController&) = delete;
    RepairController& operator=(const RepairController&) = delete;

    static int32_t GetRepairCode();
    static void SetRepairCode(int32_t repairCode, bool mark);
    static void ResetRepairCode();

    void SetMaxRepairRetryCount(int32_t count) { _maxRepairCount = count; }
    int32_t GetMaxRepairRetryCount() const { return _maxRepairCount; }
    void SetRepairProgress(float progress) { _repairProgress = progress; }
    float GetRepairProgress() const { return _repairProgress; }
    UpdateReturnCode GetRepairReturnCode() const { return _repairReturnCode; }
    bool IsRepairDone() const { return _isRepairDone; }
    bool IsRepairing() const { return _isRepairing; }

    // Starts one attempt and returns at once.
    void RepairAssetsAsync();
    // Attempts until one succeeds, the bar mapped into [minProgress, maxProgress].
    // A failure while the device is offline asks nothing and counts toward
    // no give-up: the next attempt follows on its own after a pause that
    // doubles from kOfflinePauseFirstSeconds up to kOfflinePauseMaxSeconds.
    Framework::Tasks::Task<void> RepairAssetsAsyncWithRetry(float minProgress, float maxProgress);

    static constexpr float kOfflinePauseFirstSeconds = 2;
    static constexpr float kOfflinePauseMaxSeconds = 60;
    // One failed attempt of the retry loop, told before the pause or popup that follows.
    struct RetryReport {
        int32_t attempt = 0;      // failed attempts of this loop so far, from 1
        bool offline = false;     // the device had no network
        float pauseSeconds = 0;   // the wait before the next attempt (offline only)
    };
    using RetryReporter = std::function<void(const RetryReport&)>;
    void SetRetryReporter(RetryReporter reporter) { _retryReporter = std::move(reporter); }
    // The damaged files of the download folder, deleted on the way.
    Framework::Tasks::Task<std::vector<engine::PackageFile>> GetDownloadableList();
    Framework::Tasks::Task<void> DownloadAssetsWithUpdateManager(std::function<void(float)> progressCallback,
                                                                 ResultCallback resultCallback);
    // The second strategy, which no repair path selects: the package fetches
    // again every file whose earlier download failed.
    Framework::Tasks::Task<void> DownloadAssetsWithXAsset(std::function<void(float)> progressCallback,
                                                          ResultCallback resultCallback);
    Framework::Tasks::Task<void> PopupRepairError();
    Framework::Tasks::Task<void> PopupCantRepairError();
    // Opens the full-package address of the server description (when known) and quits.
    static void DownloadGamePackage();

private:
    Framework::Tasks::Task<void> RunAttempt();
    static Framework::Tasks::Task<void> AskAndWait(uint32_t askEvent, uint32_t answerEvent);

    int32_t _maxRepairCount = 3;
    RetryReporter _retryReporter;
    bool _isRepairing = false;
    bool _isRepairDone = false;
    float _repairProgress = 0;
    UpdateReturnCode _repairReturnCode = UpdateReturnCode::None;
    // Cleared by the destructor, so a running attempt stops touching this object.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Framework::Tasks::Task<void> _attempt;
    // Damaged files deleted by an attempt whose download failed: the next
    // attempt fetches them again although they are no longer on disk.
    std::vector<engine::PackageFile> _unfinished;
};
