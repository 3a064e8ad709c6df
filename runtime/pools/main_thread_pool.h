#pragma once
// The main-thread pool of one class (views, view actions, key frames, eases)
// and its kinds, which register with MainThreadPoolManager. Same operations
// as Pool (runtime/pools/pool.h).

#include "runtime/pools/main_thread_pool_manager.h"
#include "runtime/pools/pool.h"

namespace Core {

template <class T>
class MainThreadPool : public detail::QueuePool<T> {
public:
    MainThreadPool() : detail::QueuePool<T>("MainThreadPool") {}
};

#define TESSILY_MAIN_THREAD_POOL_KIND(Kind, Add)                          \
    template <class T>                                                    \
    class Kind : public MainThreadPool<T> {                               \
    public:                                                               \
        Kind() { MainThreadPoolManager::Add(this); }                      \
    };

TESSILY_MAIN_THREAD_POOL_KIND(MainThreadItemPool, AddItemPool)
TESSILY_MAIN_THREAD_POOL_KIND(MainThreadActionPool, AddActionPool)
TESSILY_MAIN_THREAD_POOL_KIND(MainThreadCommandPool, AddCommandPool)
// Registers in the item list, so its idle objects go with the item pools.
TESSILY_MAIN_THREAD_POOL_KIND(MainThreadCommonPool, AddItemPool)
TESSILY_MAIN_THREAD_POOL_KIND(MainThreadTimerPool, AddTimerPool)
TESSILY_MAIN_THREAD_POOL_KIND(MainThreadEasePool, AddEasePool)
TESSILY_MAIN_THREAD_POOL_KIND(MainThreadViewPool, AddViewPool)

#undef TESSILY_MAIN_THREAD_POOL_KIND

}  // namespace Core
