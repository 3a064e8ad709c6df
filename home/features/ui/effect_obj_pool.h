/*
 * Keeps finished effects for reuse instead of destroying them. Get hands out an inactive effect;
 * its activation starts the countdown through OnEnable, and when the time is up
 * PooledEffect::Update passes the effect to the pool it was bound to. The pool then deactivates it
 * and puts it back among the idle ones. The owner calls Clear before it drops the pool.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace home {

class IRecycle;

class IEffObjectPool {
public:
    virtual ~IEffObjectPool() = default;
    virtual void Recycle(IRecycle* effect) = 0;
};

class IRecycle {
public:
    virtual ~IRecycle() = default;
    virtual void BindPool(IEffObjectPool* pool) = 0;
    virtual void Recycle(engine::Transform* parent) = 0;
};

// A pooled effect: active for a fixed time from each activation, then handed
// back to its pool whatever it is doing.
class PooledEffect : public engine::Component, public IRecycle {
public:
    float _waitForSeconds = 1.0f;
    IEffObjectPool* bindPool = nullptr;

    void BindPool(IEffObjectPool* pool) override { bindPool = pool; }
    void Recycle(engine::Transform* /*parent*/) override { gameObject()->SetActive(false); }
    bool Waiting() const { return waitLeft_ >= 0; }

protected:
    void OnEnable() override { waitLeft_ = _waitForSeconds; }
    void OnDisable() override { waitLeft_ = -1; }
    void Update() override;
    void OnDestroy() override { bindPool = nullptr; }

private:
    // Negative means not waiting, so Update does nothing and Waiting is false.
    float waitLeft_ = -1;
};

template <class T>
class EffectObjPool final : public IEffObjectPool {
public:
    EffectObjPool(engine::GameObject* templateObj, engine::Transform* parent, std::string poolName, size_t capacity)
        : template_(templateObj) {
        holder_ = engine::GameObject::Create(std::move(poolName));
        holder_->transform()->SetParent(parent, false);
        holder_->transform()->SetLocalScale({1, 1, 1});
        // Reserves room only; Get goes on creating effects past this number.
        idle_.reserve(capacity);
    }
    // Destroys no engine objects; that is Clear's work.
    ~EffectObjPool() override = default;
    // Each effect holds a raw pointer to its pool, so the pool must stay at one address.
    EffectObjPool(const EffectObjPool&) = delete;
    EffectObjPool& operator=(const EffectObjPool&) = delete;

    // An idle effect (inactive until its Init), or a new copy of the template.
    T* Get() {
        if (!idle_.empty()) {
            T* e = idle_.back();
            idle_.pop_back();
            return e;
        }
        if (holder_ == nullptr || template_ == nullptr) return nullptr;
        engine::GameObject* go = engine::Instantiate(template_, holder_->transform());
        // Off before the component is added, so that its wait starts at the activation in Init and
        // not here.
        go->SetActive(false);
        T* e = go->AddComponent<T>();
        e->BindPool(this);
        ++created_;
        return e;
    }
    void Recycle(IRecycle* effect) override {
        T* e = dynamic_cast<T*>(effect);
        if (e == nullptr) return;
        e->Recycle(holder_ != nullptr ? holder_->transform() : nullptr);
        // Handing the same effect back twice must not list it twice, or Get would give one effect
        // to two callers.
        for (T* idle : idle_)
            if (idle == e) return;
        idle_.push_back(e);
    }
    // Destroys the idle effects, the holder with what is still active under it, and the template.
    void Clear() {
        for (T* e : idle_) engine::Object::DestroyImmediate(e->gameObject());
        idle_.clear();
        idle_.shrink_to_fit();
        if (holder_ != nullptr) engine::Object::DestroyImmediate(holder_);
        if (template_ != nullptr) engine::Object::DestroyImmediate(template_);
        // From here on Get returns null and a second Clear destroys nothing.
        holder_ = nullptr;
        template_ = nullptr;
    }

    size_t IdleCount() const { return idle_.size(); }
    size_t CreatedCount() const { return created_; }
    engine::GameObject* Holder() const { return holder_; }

private:
    engine::GameObject* template_ = nullptr;
    engine::GameObject* holder_ = nullptr;
    std::vector<T*> idle_;
    size_t created_ = 0;
};

}  // namespace home
