/*
 * Moves shared objects between an idle and a busy vector and reports the moves to a typed handler.
 * Get creates an object only when none is idle; Recycle and RecycleAll put objects at the back of
 * the idle list. IObjectPool offers the same operations without naming T, by wrapping the pointers
 * in std::any. Dispose ends the pool's life: later Get, Recycle and RecycleAll calls throw
 * std::logic_error.
 */
#pragma once
// The pool of the async task scheduler: idle objects (oldest handed out
// first) and a busy list of handed-out ones, with a handler that is told when
// an object is taken, returned or disposed. A second return is ignored.

#include <algorithm>
#include <any>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Framework::ObjectPool {

class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    virtual std::any GetObject() = 0;
    // `ins` must hold a std::shared_ptr<T> of the pool's T (std::bad_any_cast otherwise).
    virtual void RecycleObject(const std::any& ins) = 0;
    virtual void RecycleAll() = 0;
};

template <class T>
class IObjectPoolHandler {
public:
    virtual ~IObjectPoolHandler() = default;
    virtual void ProcessActive(T& ins) = 0;
    virtual void ProcessRecycle(T& ins) = 0;
    virtual void ProcessDispose(T& ins) = 0;
    virtual void Dispose() = 0;
};

// Default handler with empty callbacks, for pools that need no notification.
template <class T>
class ObjectPoolNoneHandler : public IObjectPoolHandler<T> {
public:
    void ProcessActive(T&) override {}
    void ProcessRecycle(T&) override {}
    void ProcessDispose(T&) override {}
    void Dispose() override {}
};

template <class T, class THandler = ObjectPoolNoneHandler<T>>
class ObjectPool : public IObjectPool {
public:
    ObjectPool() : _handler(std::make_shared<THandler>()) {}
    // The handler must not be null, as Get dereferences it without a test.
    explicit ObjectPool(std::shared_ptr<THandler> handler) : _handler(std::move(handler)) {}
    ~ObjectPool() override = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    bool IsValid() const { return valid_; }

    std::shared_ptr<T> Get() {
        CheckValid();
        std::shared_ptr<T> ins;
        if (_idleList.empty()) {
            ins = std::make_shared<T>();
        } else {
            // Takes the oldest; erasing the front shifts the rest, so the cost grows with the idle
            // count.
            ins = std::move(_idleList.front());
            _idleList.erase(_idleList.begin());
        }
        _busyList.push_back(ins);
        _handler->ProcessActive(*ins);
        return ins;
    }
    // The any holds a std::shared_ptr<T>, the exact type RecycleObject casts back to.
    std::any GetObject() override { return Get(); }

    void Recycle(const std::shared_ptr<T>& ins) {
        CheckValid();
        if (!ins) return;
        auto b = std::find(_busyList.begin(), _busyList.end(), ins);
        if (b != _busyList.end()) _busyList.erase(b);
        // An object queued twice would later be handed out by Get to two users at once.
        if (std::find(_idleList.begin(), _idleList.end(), ins) != _idleList.end()) return;
        _idleList.push_back(ins);
        _handler->ProcessRecycle(*ins);
    }
    void RecycleObject(const std::any& ins) override { Recycle(std::any_cast<const std::shared_ptr<T>&>(ins)); }

    void RecycleAll() override {
        CheckValid();
        if (_busyList.empty()) return;
        std::vector<std::shared_ptr<T>> temp;
        // Emptying the busy list first lets a handler call Get during the loop below without
        // changing the vector being walked.
        temp.swap(_busyList);
        _idleList.insert(_idleList.end(), temp.begin(), temp.end());
        for (auto& ins : temp) _handler->ProcessRecycle(*ins);
    }

    void Dispose() {
        if (!valid_) return;
        // Cleared first, so a handler that calls Dispose again returns at once and one that calls
        // Get gets an exception.
        valid_ = false;
        for (auto& ins : _idleList) _handler->ProcessDispose(*ins);
        _idleList.clear();
        for (auto& ins : _busyList) _handler->ProcessDispose(*ins);
        _busyList.clear();
        _handler->Dispose();
        _handler.reset();
    }

    size_t IdleCount() const { return _idleList.size(); }
    size_t BusyCount() const { return _busyList.size(); }
    const std::vector<std::shared_ptr<T>>& IdleList() const { return _idleList; }

private:
    void CheckValid() const {
        if (!valid_) throw std::logic_error("ObjectPool used after Dispose");
    }
    std::vector<std::shared_ptr<T>> _idleList;
    std::vector<std::shared_ptr<T>> _busyList;
    std::shared_ptr<THandler> _handler;
    bool valid_ = true;
};

}  // namespace Framework::ObjectPool
