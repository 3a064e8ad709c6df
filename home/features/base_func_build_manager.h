#pragma once
// The building objects of one kind: a pool of idle ones and the bindings of
// function instance ids to the streamed objects that carry them. A binding
// remembers its instance object, so only that object unbinds it; a second
// object streamed in under a bound id gets nothing (logged). Taps go
// through the unlock gate. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "home/features/base_func_build.h"

namespace home {

class InstanceObject;

class IBaseFuncBuildManager {
public:
    virtual ~IBaseFuncBuildManager() = default;
    virtual void OnActivated(InstanceObject& object) = 0;
    virtual void OnUnactivated(InstanceObject& object) = 0;
    virtual void Update() = 0;
    virtual void Destroy() = 0;
    virtual void OnClick(uint64_t funcInstanceId) = 0;
    virtual BaseFuncBuild* GetFuncBuild(uint64_t funcInstanceId) = 0;
};

// Idle building objects of one class; made on demand, reset when returned.
template <class T>
class BaseFuncBuildPool {
public:
    explicit BaseFuncBuildPool(size_t capacity) { stack.reserve(capacity); }
    ~BaseFuncBuildPool() { Clear(); }
    std::unique_ptr<T> Get() {
        if (stack.empty()) return std::make_unique<T>();
        std::unique_ptr<T> t = std::move(stack.back());
        stack.pop_back();
        return t;
    }
    void Recycle(std::unique_ptr<T> t) {
        t->Reset();
        stack.push_back(std::move(t));
    }
    void Clear() {
        for (auto& t : stack) t->Destroy();
        stack.clear();
        stack.shrink_to_fit();
    }
    size_t IdleCount() const { return stack.size(); }

private:
    std::vector<std::unique_ptr<T>> stack;
};

namespace detail {
// The unlock gate: the tap's action for the building's state in the home shown.
void FuncBuildClick(BaseFuncBuild& build);
void LogDuplicateBinding(uint64_t funcInstanceId);
}  // namespace detail

template <class T>
class BaseFuncBuildManager : public IBaseFuncBuildManager {
public:
    BaseFuncBuildManager() { funcInstanceId2TDic.reserve(16); }
    ~BaseFuncBuildManager() override { Destroy(); }

    void OnActivated(InstanceObject& object) override;
    void OnUnactivated(InstanceObject& object) override;
    void Update() override {
        if (!NeedUpdate()) return;
        for (auto& b : funcInstanceId2TDic)
            if (b.build->NeedUpdate()) b.build->Update();
    }
    void Destroy() override {
        if (pool == nullptr) return;
        for (auto& b : funcInstanceId2TDic) pool->Recycle(std::move(b.build));
        funcInstanceId2TDic.clear();
        funcInstanceId2TDic.shrink_to_fit();
        pool->Clear();
        pool.reset();
    }
    void OnClick(uint64_t funcInstanceId) override {
        if (T* t = GetBuild(funcInstanceId)) detail::FuncBuildClick(*t);
    }
    BaseFuncBuild* GetFuncBuild(uint64_t funcInstanceId) override { return GetBuild(funcInstanceId); }
    virtual bool NeedUpdate() const { return false; }

    T* GetBuild(uint64_t funcInstanceId) const {
        for (const auto& b : funcInstanceId2TDic)
            if (b.id == funcInstanceId) return b.build.get();
        return nullptr;
    }
    T* GetBuildByFuncId(int32_t funcId) const {
        for (const auto& b : funcInstanceId2TDic)
            if (b.build->FunctionId() == funcId) return b.build.get();
        return nullptr;
    }
    // The bound buildings in binding order.
    template <class F>
    void ForEachBuild(F&& f) const {
        for (const auto& b : funcInstanceId2TDic) f(*b.build);
    }
    size_t BoundCount() const { return funcInstanceId2TDic.size(); }
    size_t IdleCount() const { return pool != nullptr ? pool->IdleCount() : 0; }
    bool Destroyed() const { return pool == nullptr; }

protected:
    struct Binding {
        uint64_t id;
        InstanceObject* object;
        std::unique_ptr<T> build;
    };
    std::unique_ptr<BaseFuncBuildPool<T>> pool = std::make_unique<BaseFuncBuildPool<T>>(4);
    // In binding order, as the frame and the lookups walk it.
    std::vector<Binding> funcInstanceId2TDic;
};

}  // namespace home

#include "home/features/base_func_build_manager.inl"
