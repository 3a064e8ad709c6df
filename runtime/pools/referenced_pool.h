#pragma once
// Pools of reusable elements (usually temporary lists, sets, maps) kept as
// wrappers in one static free queue per element type: ReferencedPool for the
// main thread, ReferencedPool_Thread_1 for the logic thread (its own queues).
// No lock.
//
//     {
//         auto w = Core::ReferencedPool<std::vector<int>>::Get();
//         w->ins.push_back(3);
//     }   // disposed here: the list is emptied and the wrapper queued again
//
// Disposing resets the element (IReferencedPoolReset::Reset, or clear() for
// vectors and deques; sets and maps are left as they are). A handle disposes
// its wrapper once; it cannot be returned twice. ClearReferencedPools<1>()
// clears every element type of the logic family, as a level's end does.

#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "runtime/pools/ring_queue.h"

namespace Core {

class IReferencedPoolReset {
public:
    virtual ~IReferencedPoolReset() = default;
    virtual void Reset() = 0;
};

namespace detail {

template <class T>
struct IsIndexableList : std::false_type {};
template <class U, class A>
struct IsIndexableList<std::vector<U, A>> : std::true_type {};
template <class U, class A>
struct IsIndexableList<std::deque<U, A>> : std::true_type {};

template <class T>
void ResetElement(T& ins) {
    if constexpr (std::is_base_of_v<IReferencedPoolReset, T>)
        ins.Reset();
    else if constexpr (IsIndexableList<T>::value)
        ins.clear();
}

// The Clear of every element type of a family that has been used.
template <int Family>
struct ReferencedPoolClears {
    static std::vector<void (*)()>& List() {
        static auto* list = new std::vector<void (*)()>;
        return *list;
    }
    static std::mutex& Lock() {
        static auto* m = new std::mutex;
        return *m;
    }
};

template <class T, int Family>
class ReferencedPoolImpl {
public:
    // The pooled element, created once with the wrapper.
    T ins{};

    // A taken wrapper; disposes it when it goes out of scope.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(std::unique_ptr<ReferencedPoolImpl> w) : w_(std::move(w)) {}
        Handle(Handle&&) noexcept = default;
        Handle& operator=(Handle&& o) noexcept {
            if (this != &o) {
                Dispose();
                w_ = std::move(o.w_);
            }
            return *this;
        }
        ~Handle() { Dispose(); }

        ReferencedPoolImpl* operator->() const { return w_.get(); }
        ReferencedPoolImpl& operator*() const { return *w_; }
        ReferencedPoolImpl* get() const { return w_.get(); }
        explicit operator bool() const { return w_ != nullptr; }

        // Resets the element and returns the wrapper to the free queue.
        void Dispose() {
            if (!w_) return;
            ResetElement(w_->ins);
            Free().push_back(std::move(w_));
        }

    private:
        std::unique_ptr<ReferencedPoolImpl> w_;
    };

    static Handle Get() {
        auto& free = Free();
        if (!free.empty()) return Handle(free.pop_front());
        return Handle(std::unique_ptr<ReferencedPoolImpl>(new ReferencedPoolImpl));
    }

    // Resets the element of every free wrapper and drops them.
    static void Clear() {
        auto& free = Free();
        for (size_t i = 0; i < free.size(); ++i) ResetElement(free[i]->ins);
        free.clear();
    }

    static size_t FreeCount() { return Free().size(); }

private:
    ReferencedPoolImpl() = default;
    static RingQueue<std::unique_ptr<ReferencedPoolImpl>>& Free() {
        static auto* free = [] {
            std::lock_guard<std::mutex> lock(ReferencedPoolClears<Family>::Lock());
            ReferencedPoolClears<Family>::List().push_back(&ReferencedPoolImpl::Clear);
            return new RingQueue<std::unique_ptr<ReferencedPoolImpl>>;
        }();
        return *free;
    }
};

}  // namespace detail

template <class T>
using ReferencedPool = detail::ReferencedPoolImpl<T, 0>;
template <class T>
using ReferencedPool_Thread_1 = detail::ReferencedPoolImpl<T, 1>;

// Clears every element type of the family (0: ReferencedPool, 1:
// ReferencedPool_Thread_1); on the family's own thread, or once it has stopped.
template <int Family>
void ClearReferencedPools() {
    std::vector<void (*)()> clears;
    {
        std::lock_guard<std::mutex> lock(detail::ReferencedPoolClears<Family>::Lock());
        clears = detail::ReferencedPoolClears<Family>::List();
    }
    for (void (*clear)() : clears) clear();
}

}  // namespace Core
