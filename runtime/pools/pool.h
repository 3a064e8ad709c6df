#pragma once
// Object pools of one class: Pool for the logic side (the match-3 logic
// thread, or the main thread when logic runs there; also the timer service),
// MainThreadPool for the main thread. Free objects wait in a queue, oldest
// handed out first; an object is reset by its own reuse when it comes back.
// No lock: each pool belongs to one thread.
//
// The kinds (ItemPool, ActionPool, ...) register with PoolManager or
// MainThreadPoolManager when constructed, so the sweep after a level can drop
// their idle objects. A pooled class reaches its pool through a static
// function whose pool is never destroyed, so an object given back while the
// process exits still finds it:
//
//     class ColorItem : public Item {
//     public:
//         static Core::ItemPool<ColorItem>& ObjectPool();
//     };
//     Core::ItemPool<ColorItem>& ColorItem::ObjectPool() {
//         static auto* p = new Core::ItemPool<ColorItem>();
//         return *p;
//     }

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <type_traits>

#include "runtime/pools/i_reusable.h"
#include "runtime/pools/ring_queue.h"

namespace Core {

namespace detail {

template <class T>
class QueuePool : public IPool {
    static_assert(std::is_base_of_v<IReusable, T>, "pooled objects implement IReusable");

public:
    // A pool that goes away leaves both registries. Pools normally live for the
    // whole run; one must not be destroyed while another thread may sweep.
    ~QueuePool() override;
    QueuePool(const QueuePool&) = delete;
    QueuePool& operator=(const QueuePool&) = delete;

    // A free object, or a new one bound to this pool. Nothing is reset on the
    // way out: objects were reset when they came back. An idle object of
    // another type yields null.
    std::shared_ptr<T> getItem() {
        if (queue_.empty()) {
            auto o = std::make_shared<T>();
            o->pool = this;
            return o;
        }
        std::shared_ptr<IReusable> o = queue_.pop_front();
        PoolAccess::SetQueued(*o, false);
        // Nearly always the pool's own type: that needs no cast search.
        const IReusable& object = *o;
        if (typeid(object) == typeid(T)) return std::static_pointer_cast<T>(std::move(o));
        return std::dynamic_pointer_cast<T>(std::move(o));
    }

    void recycle(std::shared_ptr<IReusable> o) override {
        if (!o) return;
        if (PoolAccess::IsQueued(*o)) {
            ReportDoubleRecycle(family_);
            return;
        }
        o->reuse();
        PoolAccess::SetQueued(*o, true);
        queue_.push_back(std::move(o));
    }

    // Idle objects stay marked as returned, so a late second recycle of one
    // of them is still refused.
    void clearPool() override { queue_.clear(); }

    // Pre-creates `size` new objects when fewer than `size` are idle.
    void reserve(int size) {
        if (static_cast<int64_t>(queue_.size()) >= size) return;
        for (int i = 0; i < size; ++i) {
            auto o = std::make_shared<T>();
            o->pool = this;
            PoolAccess::SetQueued(*o, true);
            queue_.push_back(std::move(o));
        }
    }

    int32_t Count() const { return static_cast<int32_t>(queue_.size()); }

protected:
    explicit QueuePool(const char* family) : family_(family) {}
    RingQueue<std::shared_ptr<IReusable>> queue_;

private:
    const char* family_ = "Pool";
};

}  // namespace detail

template <class T>
class Pool : public detail::QueuePool<T> {
public:
    Pool() : detail::QueuePool<T>("Pool") {}
    // Read access to the free queue.
    const detail::RingQueue<std::shared_ptr<IReusable>>& pool() const { return this->queue_; }
};

template <class T>
class ItemPool : public Pool<T> {
public:
    ItemPool();
};
template <class T>
class ActionPool : public Pool<T> {
public:
    ActionPool();
};
template <class T>
class CommandPool : public Pool<T> {
public:
    CommandPool();
};
// Registers in the item list, so its idle objects go with the item pools.
template <class T>
class CommonPool : public Pool<T> {
public:
    CommonPool();
};
template <class T>
class TimerPool : public Pool<T> {
public:
    TimerPool();
};

}  // namespace Core

#include "runtime/pools/main_thread_pool_manager.h"
#include "runtime/pools/pool_manager.h"

namespace Core {
template <class T>
detail::QueuePool<T>::~QueuePool() {
    PoolManager::Forget(this);
    MainThreadPoolManager::Forget(this);
}
template <class T>
ItemPool<T>::ItemPool() { PoolManager::AddItemPool(this); }
template <class T>
ActionPool<T>::ActionPool() { PoolManager::AddActionPool(this); }
template <class T>
CommandPool<T>::CommandPool() { PoolManager::AddCommandPool(this); }
template <class T>
CommonPool<T>::CommonPool() { PoolManager::AddItemPool(this); }
template <class T>
TimerPool<T>::TimerPool() { PoolManager::AddTimerPool(this); }
}  // namespace Core
