#pragma once
// What a pooled object and its pool see of each other.
//
// Objects are shared: a pool hands out std::shared_ptr<T> and takes the
// object back with recycle. Each object remembers whether it is queued in a
// pool, so a second recycle of the same object is refused (and logged)
// instead of queueing it twice and later handing it out to two users.

#include <cstdint>
#include <memory>

namespace Core {

class IReusable;

class IPool {
public:
    virtual ~IPool() = default;
    // Resets the object with its reuse and queues it as idle.
    virtual void recycle(std::shared_ptr<IReusable> o) = 0;
    // Drops every idle object; handed-out objects stay valid and may come back.
    virtual void clearPool() = 0;
};

class IReusable : public std::enable_shared_from_this<IReusable> {
public:
    virtual ~IReusable() = default;
    // Resets the object for its next use; called by the pool when it comes back.
    virtual void reuse() = 0;

    // The pool the object returns to; set by the pool that created it.
    IPool* pool = nullptr;

    // True while the object sits idle in a pool.
    bool IsQueuedInPool() const { return queued_; }

private:
    friend class PoolAccess;
    bool queued_ = false;
};

// Lets the pool families mark their queued objects.
class PoolAccess {
public:
    static bool IsQueued(const IReusable& o) { return o.queued_; }
    static void SetQueued(IReusable& o, bool q) { o.queued_ = q; }
};

// Logs a refused second recycle (shared by the pool families).
void ReportDoubleRecycle(const char* poolFamily);

}  // namespace Core
