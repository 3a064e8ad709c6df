#pragma once
// Typed object pools of the home world. A pool is made on the first take of
// its type and registers with its manager; the manager trims every pool on a
// 10-second repeater of unscaled frame time, destroying at most five surplus
// idle instances per pool per trim, oldest first. Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include <boost/circular_buffer.hpp>

#include "runtime/core/time_manager.h"

namespace home {

// Pooled classes that need it get these calls.
class IRefPoolReset {
public:
    virtual ~IRefPoolReset() = default;
    // An idle instance is taken again.
    virtual void Reset() = 0;
    // The pool throws an idle instance away for good.
    virtual void Destroy() = 0;
    // The instance is handed back.
    virtual void OnRecycle() = 0;
};

// What the manager sees of one pool.
class IRefPoolCentersSet {
public:
    virtual ~IRefPoolCentersSet() = default;
    virtual void Clear() = 0;
    virtual int32_t GetPoolCount() const = 0;
    virtual int32_t GetRefCount() const = 0;
    virtual std::type_index GetPoolType() const = 0;
    virtual void Clear(int32_t count) = 0;
};

class RefPoolManager;

// A type that behaves as a list is cleared when it is taken again.
template <class T>
concept RefPoolList = requires(T t) {
    t.clear();
    t.size();
};

template <class T>
class RefPool final : public IRefPoolCentersSet {
public:
    static T* Get(RefPoolManager& manager);
    static void Recycle(T* instance) {
        if (RefPool* pool = Instance()) pool->RecycleRef(instance);
    }

    T* GetRef() {
        if (idle_.empty()) {
            ++made_;
            return new T();
        }
        T* t = idle_.front();
        idle_.pop_front();
        if constexpr (std::is_base_of_v<IRefPoolReset, T>)
            t->Reset();
        else if constexpr (RefPoolList<T>)
            t->clear();
        return t;
    }
    void RecycleRef(T* instance) {
        if (instance == nullptr) return;
        if constexpr (std::is_base_of_v<IRefPoolReset, T>) instance->OnRecycle();
        // A ring that only grows: a steady take-and-give-back allocates nothing.
        if (idle_.full()) idle_.set_capacity(std::max<size_t>(16, idle_.capacity() * 2));
        idle_.push_back(instance);
    }

    // Destroys everything idle and drops the type's pool; the next take
    // makes and registers a new one.
    void Clear() override;
    void Clear(int32_t count) override {
        count = std::min<int32_t>(count, static_cast<int32_t>(idle_.size()));
        for (int32_t i = 0; i < count; ++i) DestroyOldest();
        made_ -= count;
    }
    int32_t GetPoolCount() const override { return static_cast<int32_t>(idle_.size()); }
    int32_t GetRefCount() const override { return made_; }
    std::type_index GetPoolType() const override { return typeid(T); }

    static RefPool* Instance() { return Slot().get(); }
    ~RefPool() override;

private:
    static std::unique_ptr<RefPool>& Slot() {
        static std::unique_ptr<RefPool> pool;
        return pool;
    }
    void DestroyOldest() {
        T* t = idle_.front();
        idle_.pop_front();
        if constexpr (std::is_base_of_v<IRefPoolReset, T>) t->Destroy();
        delete t;
    }

    // Oldest first: takes and clears go from the front.
    boost::circular_buffer<T*> idle_;
    int32_t made_ = 0;
    RefPoolManager* manager_ = nullptr;
};

class RefPoolManager {
public:
    static constexpr float kTrimSeconds = 10.0f;

    // Registers the trim with the time manager; the handle lives as long as the manager.
    explicit RefPoolManager(std::string modelName,
                            Core::Manager::TimeManager* timeManager = Core::Manager::TimeManager::Instance());
    ~RefPoolManager();
    RefPoolManager(const RefPoolManager&) = delete;
    RefPoolManager& operator=(const RefPoolManager&) = delete;

    // Nothing while the manager is clearing.
    template <class T>
    T* Get() {
        if (m_IsClear) return nullptr;
        return RefPool<T>::Get(*this);
    }
    template <class T>
    void Recycle(T* instance) {
        RefPool<T>::Recycle(instance);
    }

    // False (logged) while clearing.
    bool AddPool(IRefPoolCentersSet* pool);
    bool AddListPool(IRefPoolCentersSet* pool);
    void Clear();
    void Repeat();
    // A pool that clears itself outside the manager's clear leaves its set.
    void RemovePool(IRefPoolCentersSet* pool) {
        m_poolSets.erase(pool);
        m_listPoolSets.erase(pool);
    }

    template <class T>
    void SetPoolThreshold(int32_t threshold) {
        m_poolThreshold[typeid(T)] = threshold;
    }
    const std::string& ModelName() const { return m_modelName; }
    bool IsClearing() const { return m_IsClear; }

private:
    void ExceedLimitProgress(IRefPoolCentersSet* pool);

    std::unordered_set<IRefPoolCentersSet*> m_poolSets;
    std::unordered_set<IRefPoolCentersSet*> m_listPoolSets;
    std::unordered_map<std::type_index, int32_t> m_poolThreshold;
    int32_t m_poolDefeatThreshold = 1;
    int32_t m_poolReleaseMaxCount = 5;
    std::string m_modelName;
    bool m_IsClear = false;
    std::shared_ptr<Core::Manager::ICancel> repeat_;
};

template <class T>
T* RefPool<T>::Get(RefPoolManager& manager) {
    if (Instance() == nullptr) {
        auto pool = std::make_unique<RefPool>();
        const bool added = RefPoolList<T> ? manager.AddListPool(pool.get()) : manager.AddPool(pool.get());
        // A refused pool still serves this take; it is not kept.
        if (!added) return pool->GetRef();
        pool->manager_ = &manager;
        Slot() = std::move(pool);
    }
    return Instance()->GetRef();
}

// A pool destroyed outside its manager's clear (at exit, pools go before the
// manager made ahead of them) leaves the manager's sets first.
template <class T>
RefPool<T>::~RefPool() {
    if (manager_ != nullptr && !manager_->IsClearing()) manager_->RemovePool(this);
    while (!idle_.empty()) DestroyOldest();
}

template <class T>
void RefPool<T>::Clear() {
    made_ -= static_cast<int32_t>(idle_.size());
    while (!idle_.empty()) DestroyOldest();
    if (Instance() != this) return;
    if (manager_ != nullptr && !manager_->IsClearing()) manager_->RemovePool(this);
    Slot().reset();  // destroys this pool
}

// The one pool manager of the new home world ("Iso").
class IsoRefPoolManager {
public:
    static RefPoolManager& Pool();
};

// A T from the home pool, or a new one while the pool refuses (clearing).
template <class T>
T* TakeFromIsoPool() {
    T* t = IsoRefPoolManager::Pool().Get<T>();
    return t != nullptr ? t : new T();
}

// Gives p back to T's pool when it is a T (deleted when that pool is gone);
// false when p is of another kind.
template <class T, class Base>
bool GiveBackToIsoPool(Base* p) {
    auto* t = dynamic_cast<T*>(p);
    if (t == nullptr) return false;
    if (RefPool<T>::Instance() != nullptr)
        RefPool<T>::Recycle(t);
    else
        delete t;
    return true;
}

}  // namespace home
