#pragma once
// Test support: whether the databases' background work has ended — no pool
// work, no open or close of a database under way, nothing queued for the
// main thread and no resumption posted to it. An open that has ended is no
// longer busy while its caller's resumption is still posted, and that caller
// may yet start a close; a registry reset before then leaves the routines
// waiting for the close to wait for good.

#include "data/storage/data_access_manager.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/thread_pool.h"

namespace storage::testing {

inline bool BackgroundIdle() {
    const bool busy = Global::Singleton::IsCreateInstance<DataAccessManager>() &&
                      Global::Singleton::GetInstance<DataAccessManager>()->Busy();
    const bool queued = Global::Singleton::IsCreateInstance<Global::MainThreadTaskManager>() &&
                        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Count() > 0;
    return Framework::Tasks::ThreadPool::Idle() && !busy && !queued &&
           Framework::Tasks::MainThreadContext::Instance().Pending() == 0;
}

}  // namespace storage::testing
