#pragma once
// A stack of free objects with get and release callbacks (user-interface
// effects, main thread), and ListPool, its pool of temporary lists.
// Releasing an object that is already free writes an error and leaves the
// stack unchanged, so the object can never be handed out twice.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/log_console.h"

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;
    ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    // The newest free object, or a new one.
    std::shared_ptr<T> Get() {
        std::shared_ptr<T> element;
        if (!m_Stack.empty()) {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        } else {
            element = std::make_shared<T>();
            ++countAll;
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(std::shared_ptr<T> element) {
        if (!element) return;
        if (std::find(m_Stack.begin(), m_Stack.end(), element) != m_Stack.end()) {
            engine::LogConsole::Write(engine::LogType::Error,
                                      "Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(std::move(element));
    }

    // Objects ever created by this pool.
    int32_t countAll = 0;
    int32_t countActive() const { return countAll - countInactive(); }
    int32_t countInactive() const { return static_cast<int32_t>(m_Stack.size()); }

private:
    std::vector<std::shared_ptr<T>> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
};

template <class T>
class ListPool {
public:
    static std::shared_ptr<std::vector<T>> Get() { return Pool().Get(); }
    static void Release(std::shared_ptr<std::vector<T>> toRelease) { Pool().Release(std::move(toRelease)); }

private:
    static ObjectPool<std::vector<T>>& Pool() {
        static auto* s_ListPool = new ObjectPool<std::vector<T>>(nullptr, [](std::vector<T>& l) { l.clear(); });
        return *s_ListPool;
    }
};
