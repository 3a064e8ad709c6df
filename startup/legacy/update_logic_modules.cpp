// The update logic's module work: the repair of the installed modules and
// the hot update a timed check starts, both through the update manager's
// module downloads, observed every 100 ms.

#include <memory>
#include <unordered_set>

#include "content/bundles/load_asset_mgr.h"
#include "content/modules/ab_dlc_manager.h"
#include "content/runtime/keyed_assets.h"
#include "engine/player_prefs.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "startup/legacy/update_logic.h"
#include "startup/repair/repair_controller.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// Null while IsCreateInstance reports no manager, so callers must test the result. Without one,
// InstalledGroups counts no module as downloaded and EnableDlcDownload does nothing.
std::shared_ptr<AssetBundleMgr::AbDlcManager> DlcManager() {
    using AssetBundleMgr::AbDlcManager;
    if (!Global::Singleton::IsCreateInstance<AbDlcManager>()) return nullptr;
    return Global::Singleton::GetInstance<AbDlcManager>();
}

const char* Bool(bool b) { return b ? "True" : "False"; }

// What the bundle loader reads after a hot update: the next version's rows.
AssetBundleMgr::ResourceVersionTable& NextVersionTable() {
    // Static because the loader is handed a function that returns this table's address: it must
    // outlive the hot update that fills it. A later hot update refills the same object.
    static AssetBundleMgr::ResourceVersionTable table;
    return table;
}

}  // namespace

std::vector<std::string> UpdateLogic::InstalledGroups(const std::string& heading, bool next) {
    auto& manager = UpdateManager::GetInstance();
    const NameTable& version = next ? manager.GetNextVersion() : manager.GetCurrentVersion();
    std::vector<std::string> groups;
    // The set drops repeats while the vector keeps the order of first sight: rows listing {A, B}
    // and {B, C} give A, B, C.
    std::unordered_set<std::string> seen;
    for (const auto& [name, row] : version) {
        if (!row) continue;
        for (const auto& group : row->resGroupList)
            if (seen.insert(group).second) groups.push_back(group);
    }
    auto dlc = DlcManager();
    std::vector<std::string> kept;
    std::string text = heading;
    for (const auto& group : groups) {
        // A name the catalog does not know belongs to the install pack.
        const bool installPack = !AssetBundleMgr::KeyedAssets::HasModule(group) ||
                                 AssetBundleMgr::KeyedAssets::GetModule(group).inInstallPack;
        // Asked only for a catalog module outside the install pack. Without a module manager such
        // a module counts as not downloaded and is left out.
        const bool downloaded = !installPack && dlc && dlc->IsAreaDownloaded(dlc->GetModuleId(group));
        if (installPack || downloaded) {
            kept.push_back(group);
            text += "\n" + group + ", 是否在初始包中: " + Bool(installPack) + ", Added";
        } else {
            text += "\n" + group + ", 是否在初始包中: " + Bool(false);
        }
    }
    ZBDebug::Log(text);
    return kept;
}

// A call during a running repair is ignored, so the task in _repairTask is not replaced under way.
// RepairTask runs up to its first wait inside this call: with nothing to repair, IsRepairDone() is
// already true on return.
void UpdateLogic::RepairInvalidAssets(int32_t operation) {
    if (_isRepairing) return;
    _repairTask = RepairTask(operation);
}

// Callers follow the repair through the members, not through a result. The code and flags are
// reset before the first wait, so nobody reads the previous run's outcome, and _isRepairDone is
// set last, when _repairReturnCode is final. An empty list counts as Success.
Task<void> UpdateLogic::RepairTask(int32_t operation) {
    RepairController::ResetRepairCode();
    _repairReturnCode = UpdateReturnCode::None;
    _isRepairing = true;
    _isRepairDone = false;
    StopUpdate(false, HotUpdateError::FixResource);
    std::vector<std::string> list = InstalledGroups("UpdateLogic - Repair Assets:", false);
    if (list.empty()) {
        _repairReturnCode = UpdateReturnCode::Success;
        _isRepairing = false;
        _isRepairDone = true;
        co_return;
    }
    ZBDebug::Log("UpdateLogic - Repair Assets: " + std::to_string(list.size()));
    auto repairInvalidAssets = RepairInvalidAssetsAsync(std::move(list), operation);
    co_await repairInvalidAssets;
    _isRepairing = false;
    _isRepairDone = true;
}

// Downloads one list and polls its record until it shows an error or full progress; there is no
// time limit. The outcome goes to _repairReturnCode, and the done flags are left to the caller.
Task<void> UpdateLogic::RepairInvalidAssetsAsync(std::vector<std::string> repairList, int32_t operation) {
    _repairProgress = 0;
    std::shared_ptr<UpdateListener> listener = UpdateManager::FixRes(repairList, operation);
    // A reference into the listener, valid across the waits because the local shared_ptr holds it.
    DownloadProgress& record = listener->downloadProgress;
    for (;;) {
        _repairProgress = record.progress;
        // Tested before the progress, so a record with both an error and progress 1 ends as
        // Failed.
        if (record.error && !record.error->empty()) {
            _repairReturnCode = UpdateReturnCode::Failed;
            break;
        }
        if (record.progress >= 1) {
            _repairReturnCode = record.needFix ? UpdateReturnCode::Success : UpdateReturnCode::SuccessNotRun;
            break;
        }
        auto pause = CoScheduler::DelayTask(static_cast<float>(ThreadFrequencyInMS));
        co_await pause;
    }
    const std::string text = record.error.value_or("") + ", size = " + std::to_string(record.needDownloadSize) +
                             ", " + UpdateReturnCodeName(_repairReturnCode);
    // Codes below 1 are failures here, matching RepairWithRetriesAsync, which accepts only codes
    // above 0.
    if (static_cast<int32_t>(_repairReturnCode) < 1)
        ZBDebug::Log("UpdateLogic - Repair Assets error = " + text);
    else
        ZBDebug::Log("UpdateLogic - Repair Assets completed! " + text);
    if (_pipeline) {
        const std::vector<std::string> items{"items", text};
        _pipeline->SendTidyEvent("repair", &items);
    }
}

void UpdateLogic::EnableDlcDownload() {
    if (auto dlc = DlcManager()) dlc->Resume();
}

// _isHaveHotUpdateDone says only that the run ended, also after a failure or with no module to
// update. GetHotUpdateReturnCode tells which: it stays None when the list was empty.
Task<void> UpdateLogic::HotUpdateAsync() {
    _isCheckingForUpdate = true;
    _updateReturnCode = UpdateReturnCode::None;
    std::vector<std::string> list = InstalledGroups("UpdateLogic - Hot Update:", true);
    if (!list.empty()) {
        ZBDebug::Log("UpdateLogic - Hot Update: " + std::to_string(list.size()));
        auto hotUpdate = HotUpdateInternalAsync(std::move(list));
        co_await hotUpdate;
    }
    _isCheckingForUpdate = false;
    _isHaveHotUpdateDone = true;
}

Task<void> UpdateLogic::HotUpdateInternalAsync(std::vector<std::string> updateList) {
    auto listener = std::make_shared<UpdateListener>();
    // The callbacks hold the listener weakly: they do not keep it alive, and one that fires after
    // it is gone does nothing.
    std::weak_ptr<UpdateListener> weak = listener;
    // A failed download also ends the wait: its text goes to the record.
    UpdateManager::DownloadByDLC(
        updateList,
        [weak] {
            if (auto l = weak.lock()) l->downloadProgress.progress = 1;
        },
        [weak](const std::string& error) {
            // The loop below takes an empty text for no error and would wait on, so a failure
            // without a message gets one.
            if (auto l = weak.lock()) l->downloadProgress.error = error.empty() ? std::string("failed") : error;
        },
        listener, nullptr, nullptr);
    EnableDlcDownload();
    int64_t needed = 0;
    DownloadProgress& record = listener->downloadProgress;
    for (;;) {
        // Keeps the largest size seen, as the list may shrink or be absent at a later poll:
        // readings of 500, 300 and none leave 500. If it stays 0, the update ends as
        // SuccessNotRun.
        if (auto* next = UpdateManager::GetInstance().GetNextDownloadList())
            needed = std::max(needed, next->GetNeedDownloadSize());
        _hotUpdateProgressValue = record.progress;
        if (record.error && !record.error->empty()) {
            _updateReturnCode = UpdateReturnCode::Failed;
            std::string text = *record.error + ", size = " + std::to_string(needed) + ", " +
                               UpdateReturnCodeName(_updateReturnCode) + ", ";
            for (const auto& m : updateList) text += m + ",";
            if (_pipeline) {
                const std::vector<std::string> error{"error", text};
                _pipeline->SendTidyEvent("download_hot_update_pack", &error);
            }
            ZBDebug::Log("UpdateLogic - Hot Update error! " + text);
            // Leaves before the table is touched, so after a failure the loader keeps the rows it
            // had.
            co_return;
        }
        if (record.progress >= 1) {
            _updateReturnCode = needed < 1 ? UpdateReturnCode::SuccessNotRun : UpdateReturnCode::Success;
            auto& table = NextVersionTable();
            // Cleared first so that rows dropped from the next version do not linger. There is no
            // wait between here and the hand-over to the loader, so other main-thread work cannot
            // see a half-filled table.
            table.clear();
            for (const auto& [name, row] : UpdateManager::GetInstance().GetNextVersion()) {
                if (!row) continue;
                AssetBundleMgr::RES_ITEM_DATA& entry = table[name];
                entry.resName = row->resName;
                entry.resHash = row->resHash;
                entry.resFullPath = row->resFullPath;
                entry.resIndex = row->resIndex;
                entry.isPackage = row->isPackage;
                entry.resSize = row->resSize;
                // Converted by number: the two enums must keep the same values.
                entry.resPathType = static_cast<AssetBundleMgr::RES_PATH_TYPE>(row->resPathType);
            }
            // Only a living loader is given the table; none is created for it.
            if (auto* loader = AssetBundleMgr::LoadAssetMgr::InstanceIfAlive())
                loader->SetGetResourceVersionFunction([] { return &NextVersionTable(); });
            if (_pipeline) {
                const std::vector<std::string> size{"size", std::to_string(needed)};
                _pipeline->SendTidyEvent("download_hot_update_pack", &size);
            }
            ZBDebug::Log("UpdateLogic - Hot Update completed! size = " + std::to_string(needed) + ", " +
                         UpdateReturnCodeName(_updateReturnCode));
            co_return;
        }
        auto pause = CoScheduler::DelayTask(static_cast<float>(ThreadFrequencyInMS));
        co_await pause;
    }
}
