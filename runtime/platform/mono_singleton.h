#pragma once
// Base of engine components kept once for the whole run: T::Instance()
// creates the component on first use, on its own object named after the
// type under one persistent root object named and tagged "MonoSingleton".
// A second component of a type derived from it destroys its own object
// when it wakes. Override OnAwake (not Awake) to initialise. Main thread only.

#include <string>
#include <typeinfo>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace HotUpdate {

namespace detail {
// The type's name without namespaces or template arguments.
std::string SimpleTypeName(const std::type_info& type);
engine::Transform* GetRootTrans();
}  // namespace detail

template <class T>
class MonoSingleton : public engine::Component {
public:
    static constexpr const char* TAG = "MonoSingleton";

    static T* Instance() {
        if (!HasInstance()) CreateSingleton();
        return s_instance.get();
    }
    static bool HasInstance() {
        T* s = s_instance.get();
        return s && !s->destroyRequested();
    }
    engine::Transform* CachedTrans() {
        if (!m_cachedTrans) m_cachedTrans = transform();
        return m_cachedTrans;
    }

protected:
    MonoSingleton() = default;

    static void CreateSingleton() {
        engine::GameObject* go = engine::GameObject::Create(detail::SimpleTypeName(typeid(T)));
        go->transform()->SetParent(detail::GetRootTrans(), false);
        T* c = go->template AddComponent<T>();
        s_instance = c;
    }

    virtual void OnAwake() {}

    void Awake() final {
        T* self = static_cast<T*>(this);
        if (HasInstance()) {
            if (s_instance.get() != self) engine::Object::Destroy(gameObject());
            return;
        }
        s_instance = self;
        engine::Transform* top = transform()->root();
        if (top != transform() && top->gameObject()->CompareTag(TAG)) {
            transform()->SetParent(top, false);
            gameObject()->SetName(detail::SimpleTypeName(typeid(T)));
        }
        OnAwake();
    }

private:
    static inline engine::ObjectRef<T> s_instance;
    engine::Transform* m_cachedTrans = nullptr;
};

}  // namespace HotUpdate
