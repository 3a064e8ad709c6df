/*
 * Passes each registration, sweep and removal to one process-wide PoolLists, where an enum value
 * picks the list. Forget names no list because it searches them all.
 */
#include "runtime/pools/pool_manager.h"

#include "runtime/pools/pool_registry_lists.h"

namespace Core {
namespace {
// Count stays last: the values start at 0, so it equals the number of lists, 6, and sizes their
// array. A new list goes before it.
enum List : size_t { Timer, Action, Command, Item, Commmon, Ease, Count };
detail::PoolLists<Count>& Lists() {
    static auto* lists = new detail::PoolLists<Count>;  // pools may unregister during exit
    return *lists;
}
}  // namespace

void PoolManager::AddTimerPool(IPool* p) { Lists().Add(Timer, p); }
void PoolManager::AddActionPool(IPool* p) { Lists().Add(Action, p); }
void PoolManager::AddCommandPool(IPool* p) { Lists().Add(Command, p); }
void PoolManager::AddItemPool(IPool* p) { Lists().Add(Item, p); }
void PoolManager::AddCommmonPool(IPool* p) { Lists().Add(Commmon, p); }
void PoolManager::AddEasePool(IPool* p) { Lists().Add(Ease, p); }

void PoolManager::ClearAction() { Lists().Clear(Action); }
void PoolManager::ClearCommand() { Lists().Clear(Command); }
void PoolManager::ClearItem() { Lists().Clear(Item); }
void PoolManager::ClearEase() { Lists().Clear(Ease); }

void PoolManager::ClearPoolAfterGameScene() {
    ClearAction();
    ClearCommand();
    ClearItem();
    ClearEase();
}

void PoolManager::Forget(IPool* p) { Lists().Forget(p); }

}  // namespace Core
