#pragma once
// The story world's small object pool: Get hands out the oldest queued
// object or makes a new one, Release resets an object and queues it (null is
// ignored). Main thread only; the pool owns the queued objects, whoever took
// an object owns it until it gives it back. TaskResultShell holds what an
// asynchronous routine produced when it finished before its caller read it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/logging/debug.h"

namespace IsometricWorld {

class IObjectPoolReset {
public:
    virtual ~IObjectPoolReset() = default;
    virtual void OnReset4EnterObjectPool() = 0;
};

// An object's hash code: its own GetHashCode when it has one, else its identity.
template <class T>
size_t ObjectPoolHashCode(const T& obj) {
    if constexpr (requires { obj.GetHashCode(); })
        return static_cast<size_t>(obj.GetHashCode());
    else
        return std::hash<const T*>{}(&obj);
}

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(int32_t capacity) { (void)capacity; }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() = default;

    T* Get() {
        if (_queue && !_queue->empty()) {
            T* obj = _queue->front().release();
            _queue->pop_front();
            return obj;
        }
        ++CountAll;
        return new T();
    }

    // False when obj is null, already queued (handing it out twice later would
    // let two users share it) or the pool is disposed (obj is then deleted).
    bool Release(T* obj) {
        if (obj == nullptr) return false;
        if (!_queue) {
            Debug::LogError("ObjectPool: release after Dispose");
            DisposeObject(obj);
            delete obj;
            return false;
        }
        for (const auto& queued : *_queue) {
            if (queued.get() == obj) {
                Debug::LogError("ObjectPool: object released twice");
                return false;
            }
        }
        obj->OnReset4EnterObjectPool();
        _queue->emplace_back(obj);
        return true;
    }

    // Whether some queued object has obj's hash code (not necessarily obj itself).
    bool Has(const T* obj) const {
        if (obj == nullptr || !_queue) return false;
        const size_t code = ObjectPoolHashCode(*obj);
        for (const auto& queued : *_queue)
            if (ObjectPoolHashCode(*queued) == code) return true;
        return false;
    }

    // Disposes the queued objects; those handed out stay their holders'.
    // Afterwards Get only makes new objects and Release deletes what comes back.
    void Dispose() {
        if (!_queue) return;
        for (auto& queued : *_queue)
            if (queued) DisposeObject(queued.get());
        _queue.reset();
        CountAll = 0;
    }

    int32_t CountInactive() const { return _queue ? static_cast<int32_t>(_queue->size()) : 0; }
    int32_t CountActive() const { return CountAll - CountInactive(); }
    int32_t CountAll = 0;

private:
    static void DisposeObject(T* obj) {
        if constexpr (requires { obj->Dispose(); }) obj->Dispose();
    }

    std::optional<std::deque<std::unique_ptr<T>>> _queue{std::in_place};
};

template <class T>
class TaskResultShell {
public:
    T result{};
};

}  // namespace IsometricWorld
