#include "services/tracking/local_databases.h"

#include "data/storage/archive_data_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "services/tracking/event_tracker_mgr.h"

namespace Tracking {

Framework::Tasks::Task<bool> AwaitLocalDatabases() {
    auto save = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    auto saveReady = save->AwaitInit();
    co_await saveReady;
    if (save->InitFailed()) Debug::LogError("save database preparation failed; saves are off for this run");
    auto tracker = Global::Singleton::GetInstance<EventTrackerMgr>();
    auto trackerReady = tracker->AwaitInit();
    co_await trackerReady;
    if (tracker->InitFailed()) Debug::LogError("event tracker preparation failed; events are off for this run");
    co_return save->IsInitialized() && tracker->IsInitialized();
}

}  // namespace Tracking
