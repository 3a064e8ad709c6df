/*
 * Keeps N lists of raw pool pointers behind one mutex, so adding, clearing and forgetting never
 * overlap.
 */
#pragma once
// The lists behind PoolManager and MainThreadPoolManager.

#include <algorithm>
#include <mutex>
#include <vector>

#include "runtime/pools/i_reusable.h"

namespace Core::detail {

template <size_t N>
class PoolLists {
public:
    void Add(size_t list, IPool* pool) {
        std::lock_guard<std::mutex> lock(mutex_);
        lists_[list].push_back(pool);
    }
    void Clear(size_t list) {
        std::lock_guard<std::mutex> lock(mutex_);
        // clearPool runs with the lock held, so it must not call back into these lists: the mutex
        // is not recursive.
        for (IPool* p : lists_[list]) p->clearPool();
    }
    void Forget(IPool* pool) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A pool added twice to one list loses both entries.
        for (auto& l : lists_) l.erase(std::remove(l.begin(), l.end(), pool), l.end());
    }

private:
    std::mutex mutex_;
    std::vector<IPool*> lists_[N];
};

}  // namespace Core::detail
