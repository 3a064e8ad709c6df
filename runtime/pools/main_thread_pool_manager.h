#pragma once
// Registry of the main-thread pools (views, view actions, key frames, eases),
// the same as PoolManager with a seventh list for view pools.

#include "runtime/pools/i_reusable.h"

namespace Core {

class MainThreadPoolManager {
public:
    static void AddViewPool(IPool* pool);
    static void AddTimerPool(IPool* pool);
    static void AddActionPool(IPool* pool);
    static void AddCommandPool(IPool* pool);
    static void AddItemPool(IPool* pool);
    static void AddCommmonPool(IPool* pool);
    static void AddEasePool(IPool* pool);

    static void ClearView();
    static void ClearAction();
    static void ClearCommand();
    static void ClearCommandPool() { ClearCommand(); }
    static void ClearItem();
    static void ClearEase();

    // After a level: ClearView, ClearAction, ClearCommand, ClearItem, ClearEase.
    static void ClearPoolAfterGameScene();

    static void Forget(IPool* pool);
};

}  // namespace Core
