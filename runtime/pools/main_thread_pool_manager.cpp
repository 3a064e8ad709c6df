#include "runtime/pools/main_thread_pool_manager.h"

#include "runtime/pools/pool_registry_lists.h"

namespace Core {
namespace {
enum List : size_t { View, Timer, Action, Command, Item, Commmon, Ease, Count };
detail::PoolLists<Count>& Lists() {
    static auto* lists = new detail::PoolLists<Count>;
    return *lists;
}
}  // namespace

void MainThreadPoolManager::AddViewPool(IPool* p) { Lists().Add(View, p); }
void MainThreadPoolManager::AddTimerPool(IPool* p) { Lists().Add(Timer, p); }
void MainThreadPoolManager::AddActionPool(IPool* p) { Lists().Add(Action, p); }
void MainThreadPoolManager::AddCommandPool(IPool* p) { Lists().Add(Command, p); }
void MainThreadPoolManager::AddItemPool(IPool* p) { Lists().Add(Item, p); }
void MainThreadPoolManager::AddCommmonPool(IPool* p) { Lists().Add(Commmon, p); }
void MainThreadPoolManager::AddEasePool(IPool* p) { Lists().Add(Ease, p); }

void MainThreadPoolManager::ClearView() { Lists().Clear(View); }
void MainThreadPoolManager::ClearAction() { Lists().Clear(Action); }
void MainThreadPoolManager::ClearCommand() { Lists().Clear(Command); }
void MainThreadPoolManager::ClearItem() { Lists().Clear(Item); }
void MainThreadPoolManager::ClearEase() { Lists().Clear(Ease); }

void MainThreadPoolManager::ClearPoolAfterGameScene() {
    ClearView();
    ClearAction();
    ClearCommand();
    ClearItem();
    ClearEase();
}

void MainThreadPoolManager::Forget(IPool* p) { Lists().Forget(p); }

}  // namespace Core
