#pragma once
// Prepares what a level needs before the scene builds its logic: the host
// bridges (once per run), the core's and the view's configuration tables
// (each only when missing or loaded for other settings) and the level record.
// Table bytes are read on the calling (main) thread and parsed on pool
// workers; the steps are ordered by waiting on the workers.
//
// A step that fails (a reader throws or reports a bad table, the level file
// is missing or unreadable) ends the load as Failed: the failure goes to the
// log and to onLoadFailed, the state accepts the next start, and the load's
// parameters are not recorded, so a retry of the same level reads again.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "match3/core/item_type.h"
#include "runtime/core/task.h"

class LevelData;

namespace Core {

enum class LevelLoadProcessType : int32_t { None = 0, InProgress = 1, Completed = 2, Failed = 3 };

const char* LevelLoadProcessTypeName(LevelLoadProcessType t);

struct LevelLoadParams {
    int32_t levelId = 0;
    std::optional<std::string> levelDataType;
    int64_t levelType = 0;
    int32_t logicFps = 0;
    bool isNewMatch = false;
    std::optional<std::string> viewLods;
    std::optional<std::string> superPinwheelType;
    bool isMaster = false;
    bool operator==(const LevelLoadParams&) const = default;
};

class LevelLoadProcessManager {
public:
    static LevelLoadProcessManager& Instance();
    // A fresh manager (tests): nothing loaded, bridges not wired.
    static void ResetForTests();

    void StartLoadProcess(const LevelLoadParams& params, bool isAsync);
    bool IsNeedLoad(const LevelLoadParams& params) const;
    bool IsInProgress() const { return loadCompletedType == LevelLoadProcessType::InProgress; }
    bool LoadProcessCompleted() const { return loadCompletedType == LevelLoadProcessType::Completed; }
    bool LoadProcessFailed() const { return loadCompletedType == LevelLoadProcessType::Failed; }
    void LoadProcessHurry();

    // The load's guide steps (through LevelGuideManager): the catalog of the
    // level data group, when it is to be read; the level's guides, unless held
    // for this level and isMaster (no item kinds: no extra guide checks kinds).
    std::optional<Framework::Tasks::Task<void>> LoadGuideCatalogs(const std::optional<std::string>& levelDataType,
                                                                  int32_t levelId);
    std::optional<Framework::Tasks::Task<void>> LoadLevelGuideData(
        int32_t levelId, bool isMaster, const std::optional<std::set<ItemType>>& levelDataHasItemType);

    // Wires the host bridges, once per run.
    void InitBridge();

    // The level record of the last successful load (none after a failure).
    ::LevelData* levelData() const { return levelData_.get(); }
    // Shared, so that a running level keeps its record when a later load replaces it.
    std::shared_ptr<::LevelData> levelDataShared() const { return levelData_; }
    const std::optional<LevelLoadParams>& lastLoad() const { return last_; }
    // The last load (invalid before the first).
    const Framework::Tasks::Task<void>& loadTask() const { return task_; }

    // The middle name of the level file for a level type ("Extra" 7, "BonusCoin" 6).
    static std::optional<std::string> MiddleName(int64_t levelType);

    // Reports a failed load: the level id and the failure's text.
    std::function<void(int32_t levelId, const std::string& reason)> onLoadFailed;
    // Whether the host's replay robot drives the level (for the bridge).
    std::function<bool()> hasRecoveryRobot;
    // The QA test scene, while it hosts levels, fills these: whether it runs,
    // whether it plays (its single steps counted down), whether its robot is
    // switched on. Unset, the level scene is the host.
    std::function<bool()> testGameAvailable;
    std::function<bool()> testGamePlaying;
    std::function<bool()> testGameRobotOn;

    bool isNotStartPreLoad = false;
    LevelLoadProcessType loadCompletedType = LevelLoadProcessType::None;
    // Moves left, as the logic stores them through the bridge (logic thread).
    std::atomic<int32_t> _leftStep{0};
    bool bridgeInited = false;
    // Level files read so far (tests).
    int32_t levelFileReads = 0;

private:
    Framework::Tasks::Task<void> loadRoutine(LevelLoadParams params, bool isAsync);
    void fail(int32_t levelId, const std::string& reason);

    std::optional<LevelLoadParams> last_;
    std::shared_ptr<::LevelData> levelData_;
    Framework::Tasks::Task<void> task_;
};

}  // namespace Core
