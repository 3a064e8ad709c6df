#pragma once
// The update manager's downloads behind the start-up download seams: the
// bundle loader's module and single-asset hooks (through the boot step that
// installs them) and content repair's forced download. The in-game hot
// update reaches the manager through HotUpdateSource::Default.

#include "startup/boot/booting_up_resource_system.h"
#include "startup/repair/repair_controller.h"

class UpdateDownloads {
public:
    // Modules through UpdateManager::DownloadByDLC; single assets through
    // the manager's asset list, drained into a queued update run. A name
    // without a row of the current version fails at once.
    static BootDownloads Boot();
    // Exactly the damaged package files through UpdateManager::ForceDownloadAsync.
    static RepairController::ForceDownload Repair();
    // Unless a batch runs: queues one update run for the assets waiting in
    // the manager's list. Every waiting request ends in one of its callbacks.
    static void CheckAssetsToDownload();
    // Installs Boot() and Repair().
    static void Install();
};
