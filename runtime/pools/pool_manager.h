#pragma once
// Registry of the logic-side pools: the pools of the level logic register
// here when constructed, so the sweep after a level can drop their idle
// objects. One registry per process, shared by all threads; one lock guards
// every add and every clear. Timer and common lists are never swept.

#include "runtime/pools/i_reusable.h"

namespace Core {

class PoolManager {
public:
    static void AddTimerPool(IPool* pool);
    static void AddActionPool(IPool* pool);
    static void AddCommandPool(IPool* pool);
    static void AddItemPool(IPool* pool);
    static void AddCommmonPool(IPool* pool);
    static void AddEasePool(IPool* pool);

    // clearPool of every pool of one list, in registration order.
    static void ClearAction();
    static void ClearCommand();
    static void ClearCommandPool() { ClearCommand(); }
    static void ClearItem();
    static void ClearEase();

    // After a level: ClearAction, ClearCommand, ClearItem, ClearEase.
    static void ClearPoolAfterGameScene();

    // Drops a pool that is being destroyed from every list (pools normally
    // live for the whole run; this keeps short-lived ones from dangling).
    static void Forget(IPool* pool);
};

}  // namespace Core
