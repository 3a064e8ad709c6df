#pragma once
// The bus's small pool of reusable objects (each channel keeps its frames in
// one): Get hands out the object that has waited longest, or a new one;
// Release resets an object and queues it. No lock: every Get and Release of a
// channel's pool happens on the channel's producing thread.
//
// Ownership: a queued object belongs to the pool, a handed-out one to whoever
// took it; Dispose disposes and deletes the queued ones only.

#include <concepts>
#include <cstdint>

#include "runtime/pools/ring_queue.h"

namespace Core::Message {

class IObjectPoolReset {
public:
    virtual ~IObjectPoolReset() = default;
    // Back to a clean state before the object waits in the pool.
    virtual void OnReset4EnterObjectPool() = 0;
};

template <class T>
    requires std::derived_from<T, IObjectPoolReset> && std::default_initializable<T> && requires(T& t) { t.Dispose(); }
class ObjectPool {
public:
    explicit ObjectPool(int32_t capacity) : _queue(capacity > 0 ? static_cast<size_t>(capacity) : 0) {}
    ~ObjectPool() { Dispose(); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() {
        if (!_queue.empty()) return _queue.pop_front();
        ++CountAll;
        return new T();
    }

    void Release(T* obj) {
        if (obj == nullptr) return;
        obj->OnReset4EnterObjectPool();
        _queue.push_back(obj);
    }

    bool Has(const T* obj) const {
        for (size_t i = 0; i < _queue.size(); ++i)
            if (_queue[i] == obj) return true;
        return false;
    }

    void Dispose() {
        while (!_queue.empty()) {
            T* obj = _queue.pop_front();
            if (obj == nullptr) continue;
            obj->Dispose();
            delete obj;
        }
        CountAll = 0;
    }

    int32_t CountInactive() const { return static_cast<int32_t>(_queue.size()); }
    int32_t CountActive() const { return CountAll - CountInactive(); }

    // Objects created and not forgotten since (Dispose forgets them).
    int32_t CountAll = 0;

private:
    detail::RingQueue<T*> _queue;
};

}  // namespace Core::Message
