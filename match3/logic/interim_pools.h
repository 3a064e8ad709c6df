/*
 * Keeps used objects in queues for later reuse and lets whole groups of queues be emptied at once.
 * A pool's getItem pops a returned object or makes a new one; recycle resets the object and queues
 * it again. Most concrete pool templates register themselves on construction with one of two
 * managers, which hold separate lists and separate locks. A manager's Clear calls then reach each
 * registered pool through IPool::clearPool.
 */
#pragma once
// Interim copy of the runtime's pool interfaces (runtime/pools): the same
// names and shapes, so that switching to them is an include change. Pools
// hand out shared objects; IReusable carries its pool and a queued mark.

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "match3/bus/ring_queue.h"

namespace Core {

class IReusable;

class IPool {
public:
    virtual ~IPool() = default;
    virtual void recycle(std::shared_ptr<IReusable> o) = 0;
    virtual void clearPool() = 0;
};

// Sharing from this lets an object hand itself to its pool's recycle. The pool pointer is not
// owning, so the pool must outlive any use of it.
class IReusable : public std::enable_shared_from_this<IReusable> {
public:
    virtual ~IReusable() = default;
    virtual void reuse() = 0;
    IPool* pool = nullptr;
    bool IsQueuedInPool() const { return queued_; }

private:
    friend class PoolAccess;
    bool queued_ = false;
};

class PoolAccess {
public:
    static bool IsQueued(const IReusable& o) { return o.queued_; }
    static void SetQueued(IReusable& o, bool q) { o.queued_ = q; }
};

namespace interim {
struct Lists {
    // Guards the vectors of one manager; getItem and recycle do not take it.
    std::mutex lock;
    std::vector<IPool*> view, timer, action, command, item, common, ease;
};
// Only the raw pointer is stored and there is no removal, so a registered pool must stay alive for
// as long as a Clear may run.
inline void Add(Lists& l, std::vector<IPool*>& v, IPool* p) {
    std::lock_guard<std::mutex> g(l.lock);
    v.push_back(p);
}
inline void Clear(Lists& l, std::vector<IPool*>& v) {
    std::lock_guard<std::mutex> g(l.lock);
    // clearPool runs with the lock held. Nothing it destroys may register a pool with the same
    // manager, because std::mutex is not recursive and the thread would block itself.
    for (IPool* p : v) p->clearPool();
}
}  // namespace interim

class PoolManager {
public:
    static void AddTimerPool(IPool* p) { interim::Add(L(), L().timer, p); }
    static void AddActionPool(IPool* p) { interim::Add(L(), L().action, p); }
    static void AddCommandPool(IPool* p) { interim::Add(L(), L().command, p); }
    static void AddItemPool(IPool* p) { interim::Add(L(), L().item, p); }
    static void AddCommmonPool(IPool* p) { interim::Add(L(), L().common, p); }
    static void AddEasePool(IPool* p) { interim::Add(L(), L().ease, p); }
    static void ClearAction() { interim::Clear(L(), L().action); }
    static void ClearCommand() { interim::Clear(L(), L().command); }
    static void ClearItem() { interim::Clear(L(), L().item); }
    static void ClearEase() { interim::Clear(L(), L().ease); }
    static void ClearPoolAfterGameScene() {
        ClearAction();
        ClearCommand();
        ClearItem();
        ClearEase();
    }

private:
    // Built on first use, so a pool that is itself a static object can register during start-up,
    // whatever the initialisation order.
    static interim::Lists& L() {
        static auto* l = new interim::Lists();
        return *l;
    }
};

class MainThreadPoolManager {
public:
    static void AddViewPool(IPool* p) { interim::Add(L(), L().view, p); }
    static void AddTimerPool(IPool* p) { interim::Add(L(), L().timer, p); }
    static void AddActionPool(IPool* p) { interim::Add(L(), L().action, p); }
    static void AddCommandPool(IPool* p) { interim::Add(L(), L().command, p); }
    static void AddItemPool(IPool* p) { interim::Add(L(), L().item, p); }
    static void AddCommmonPool(IPool* p) { interim::Add(L(), L().common, p); }
    static void AddEasePool(IPool* p) { interim::Add(L(), L().ease, p); }
    static void ClearView() { interim::Clear(L(), L().view); }
    static void ClearAction() { interim::Clear(L(), L().action); }
    static void ClearCommand() { interim::Clear(L(), L().command); }
    static void ClearItem() { interim::Clear(L(), L().item); }
    static void ClearEase() { interim::Clear(L(), L().ease); }
    static void ClearPoolAfterGameScene() {
        ClearView();
        ClearAction();
        ClearCommand();
        ClearItem();
        ClearEase();
    }

private:
    static interim::Lists& L() {
        static auto* l = new interim::Lists();
        return *l;
    }
};

namespace detail {
template <class T>
class QueuePool : public IPool {
public:
    // A copy would skip the registering constructor, and no manager could then clear it.
    QueuePool(const QueuePool&) = delete;
    QueuePool& operator=(const QueuePool&) = delete;

    std::shared_ptr<T> getItem() {
        if (queue_.empty()) {
            auto o = std::make_shared<T>();
            // Set only at creation; an object keeps this pointer through later rounds of
            // recycling.
            o->pool = this;
            return o;
        }
        std::shared_ptr<IReusable> o = queue_.pop();
        PoolAccess::SetQueued(*o, false);
        // The cast is unchecked, so only objects of type T may be passed to recycle.
        return std::static_pointer_cast<T>(o);
    }
    void recycle(std::shared_ptr<IReusable> o) override {
        // Queuing an object twice would let two later getItem calls share it, so a repeated return
        // is ignored, as is null.
        if (!o || PoolAccess::IsQueued(*o)) return;
        // The reset happens on return rather than in getItem, so a waiting object has already been
        // through reuse.
        o->reuse();
        PoolAccess::SetQueued(*o, true);
        queue_.push(std::move(o));
    }
    void clearPool() override {
        while (!queue_.empty()) queue_.pop();
    }
    int32_t Count() const { return static_cast<int32_t>(queue_.size()); }

protected:
    QueuePool() = default;
    RingQueue<std::shared_ptr<IReusable>> queue_;
};
}  // namespace detail

template <class T>
class Pool : public detail::QueuePool<T> {};
template <class T>
class ItemPool : public Pool<T> {
public:
    ItemPool() { PoolManager::AddItemPool(this); }
};
template <class T>
class ActionPool : public Pool<T> {
public:
    ActionPool() { PoolManager::AddActionPool(this); }
};
template <class T>
class CommonPool : public Pool<T> {
public:
    // Joins the item list, so ClearItem empties this pool too.
    CommonPool() { PoolManager::AddItemPool(this); }
};
template <class T>
class MainThreadPool : public detail::QueuePool<T> {};
template <class T>
class MainThreadCommonPool : public MainThreadPool<T> {
public:
    MainThreadCommonPool() { MainThreadPoolManager::AddItemPool(this); }
};
template <class T>
class MainThreadActionPool : public MainThreadPool<T> {
public:
    MainThreadActionPool() { MainThreadPoolManager::AddActionPool(this); }
};

}  // namespace Core
