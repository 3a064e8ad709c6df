#pragma once
// A lazily created single object of any class T, safe for concurrent first
// use. DestroyInstance forgets it; the next Instance() makes a new one.

#include <atomic>
#include <mutex>
#include <vector>

namespace Code::Tool {

template <class T>
class Singleton {
public:
    static T* Instance() {
        T* s = m_singleton.load(std::memory_order_acquire);
        if (s) return s;
        std::lock_guard<std::mutex> lock(m_objectLock);
        s = m_singleton.load(std::memory_order_relaxed);
        if (!s) {
            s = new T();  // a throwing constructor releases the lock and leaves it null
            m_singleton.store(s, std::memory_order_release);
        }
        return s;
    }

    // Forgets the object without any clean-up call. It is kept alive, since
    // callers may still hold it, and freed only when the process ends.
    static void DestroyInstance() {
        T* s = m_singleton.exchange(nullptr);
        if (s) {
            std::lock_guard<std::mutex> lock(m_objectLock);
            Retired().push_back(s);
        }
    }

private:
    static std::vector<T*>& Retired() {
        static auto* retired = new std::vector<T*>;  // never freed: reachable until exit
        return *retired;
    }
    static inline std::atomic<T*> m_singleton{nullptr};
    static inline std::mutex m_objectLock;
};

}  // namespace Code::Tool
