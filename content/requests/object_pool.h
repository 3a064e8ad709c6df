#pragma once
// The story world's small object pool as the request handles and packs use
// it: Get hands out a queued object or makes a new one, Release resets an
// object and queues it (null is ignored). Main thread only; the pool owns the
// queued objects, whoever took an object owns it until it gives it back.

#include <deque>
#include <memory>

namespace IsometricWorld {

class IObjectPoolReset {
public:
    virtual ~IObjectPoolReset() = default;
    virtual void OnReset4EnterObjectPool() = 0;
};

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(int capacity) { (void)capacity; }
    T* Get() {
        if (!_queue.empty()) {
            T* obj = _queue.front().release();
            _queue.pop_front();
            return obj;
        }
        ++CountAll;
        return new T();
    }
    void Release(T* obj) {
        if (obj == nullptr) return;
        obj->OnReset4EnterObjectPool();
        _queue.emplace_back(obj);
    }
    size_t CountInactive() const { return _queue.size(); }
    int CountAll = 0;

private:
    std::deque<std::unique_ptr<T>> _queue;
};

}  // namespace IsometricWorld
