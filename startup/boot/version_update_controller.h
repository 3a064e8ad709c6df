#pragma once
// Content versions after start-up: a hot-update check at most every 300 s,
// the store-update details for the scripts, the clean-up of downloaded files
// the current version no longer uses (overwrite installs), and the content
// repair controller. AssetsUpdateEnv owns the one instance and ticks it.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "runtime/core/task.h"
#include "startup/boot/hot_update_controller.h"
#include "startup/config/update_return_code.h"
#include "startup/repair/repair_controller.h"

class VersionUpdateController {
public:
    static constexpr const char* LastHintStoreUpdateTime = "LastHintStoreUpdateTime";
    static constexpr double CheckForUpdateFrequency = 300;
    // Deletions of old files per frame.
    static constexpr size_t DeletesPerFrame = 64;

    // File names looked up by view, without building a text per entry: an
    // open-addressing table over stable copies of the names.
    class KeepSet {
    public:
        void insert(std::string name);
        bool contains(std::string_view name) const;
        size_t size() const { return names_.size(); }
        bool empty() const { return names_.empty(); }

    private:
        struct Slot {
            size_t hash = 0;
            const std::string* name = nullptr;
        };
        void Place(const std::string* name, size_t hash);
        std::deque<std::string> names_;  // stable storage for the slots
        std::vector<Slot> slots_;        // a power of two, at most half full
    };

    VersionUpdateController();
    ~VersionUpdateController();
    VersionUpdateController(const VersionUpdateController&) = delete;
    VersionUpdateController& operator=(const VersionUpdateController&) = delete;

    void ActiveUpdate(bool enable);
    void StopUpdate();
    UpdateReturnCode GetHotUpdateReturnCode() const { return UpdateReturnCode::None; }
    int32_t GetUpdateDetails();
    // Seconds since the last check ended.
    double GetCheckForUpdateTime() const;
    void Update();
    void CheckDeleteResources();
    void DeleteResources();
    void CancelHintStoreUpdate();
    bool CanHintStoreUpdate() const;

    RepairController& repairController() { return *_repairController; }
    HotUpdateController* hotUpdateController() const { return _hotUpdateController.get(); }
    bool isHotUpdating() const { return _isHotUpdating; }
    bool hasProcessed() const { return _hasProcessed; }
    // The next frame starts a content check (one waiting for the content
    // address is not due).
    bool isCheckDue() const;
    bool needUpdate = false;
    // Frames ticked so far.
    int updates() const { return _updates; }
    const std::vector<std::string>& filesToDelete() const { return _filesToDelete; }

    // The hot-update component's content side (tests and the host replace it
    // before ActiveUpdate creates the component).
    static void SetHotUpdateSource(HotUpdateSource source);
    // Where "now" comes from (seconds); the engine's real time unless replaced.
    static void SetClock(std::function<double()> now);
    // Today as year * 10000 + month * 100 + day, local time (replaceable).
    static void SetToday(std::function<int32_t()> today);
    static int32_t Today();

    // The names a download folder keeps for the package's current content:
    // the version list, the manifest, and every file not shipped with the
    // application (with its ".txt" companion). Empty when the package's
    // version list or manifest is not complete.
    static KeepSet BuildKeepSet(bool& complete);
    // The files directly in folder whose names are not kept.
    static std::vector<std::string> ScanUnused(const std::string& folder, const KeepSet& keep);

private:
    bool CheckMayStart() const;
    Framework::Tasks::Task<void> CheckHotUpdate();

    std::unique_ptr<RepairController> _repairController;
    bool _isHotUpdating = false;
    std::string _constraintVersion;
    std::string _hintVersion;
    double _checkForUpdateTime;
    std::unordered_set<std::string> _canceledStoreVersion;
    bool _hasProcessed = false;
    bool _waitsForAddress = false;
    std::unique_ptr<HotUpdateController> _hotUpdateController;
    bool _isCheckedDeleteRes = false;
    std::vector<std::string> _filesToDelete;
    size_t _deleteNext = 0;
    int _updates = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Framework::Tasks::Task<void> _check;
};
