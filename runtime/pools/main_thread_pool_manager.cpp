/*
 * Keeps the main-thread pools in one registry, split into lists by kind, and forwards the static
 * calls to it. Pools add themselves when constructed and are forgotten when destroyed; each
 * single-kind Clear function acts on one list.
 */
#include "runtime/pools/main_thread_pool_manager.h"

#include "runtime/pools/pool_registry_lists.h"

namespace Core {
namespace {
// The values index the lists, so MainCount must stay last to give their number, 7.
enum MainList : size_t { MainView, MainTimer, MainAction, MainCommand, MainItem, MainCommmon, MainEase, MainCount };
detail::PoolLists<MainCount>& MainLists() {
    // Never deleted, so a pool destroyed during process exit can still call Forget.
    static auto* lists = new detail::PoolLists<MainCount>;
    return *lists;
}
}  // namespace

void MainThreadPoolManager::AddViewPool(IPool* p) { MainLists().Add(MainView, p); }
void MainThreadPoolManager::AddTimerPool(IPool* p) { MainLists().Add(MainTimer, p); }
void MainThreadPoolManager::AddActionPool(IPool* p) { MainLists().Add(MainAction, p); }
void MainThreadPoolManager::AddCommandPool(IPool* p) { MainLists().Add(MainCommand, p); }
void MainThreadPoolManager::AddItemPool(IPool* p) { MainLists().Add(MainItem, p); }
void MainThreadPoolManager::AddCommmonPool(IPool* p) { MainLists().Add(MainCommmon, p); }
void MainThreadPoolManager::AddEasePool(IPool* p) { MainLists().Add(MainEase, p); }

void MainThreadPoolManager::ClearView() { MainLists().Clear(MainView); }
void MainThreadPoolManager::ClearAction() { MainLists().Clear(MainAction); }
void MainThreadPoolManager::ClearCommand() { MainLists().Clear(MainCommand); }
void MainThreadPoolManager::ClearItem() { MainLists().Clear(MainItem); }
void MainThreadPoolManager::ClearEase() { MainLists().Clear(MainEase); }

// The timer list is not swept here, so idle timers outlive the level.
void MainThreadPoolManager::ClearPoolAfterGameScene() {
    ClearView();
    ClearAction();
    ClearCommand();
    ClearItem();
    ClearEase();
}

void MainThreadPoolManager::Forget(IPool* p) { MainLists().Forget(p); }

}  // namespace Core
