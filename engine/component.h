#pragma once
// A behaviour attached to a scene object. Derive from it and override the
// callbacks you need; the engine calls them in this order:
//
//   Awake        once, when the object is first active in the hierarchy
//                (at AddComponent, or later when it is activated)
//   OnEnable     each time it becomes enabled and active in the hierarchy
//   Start        once, just before its first FixedUpdate, Update or
//                LateUpdate (a component added during a pass waits for the
//                next pass)
//   FixedUpdate  once per fixed step, before Update
//   Update       once per frame
//   LateUpdate   once per frame, after every Update
//   OnDisable    each time it stops being enabled and active, and on removal
//   OnDestroy    once, on removal, if Awake ran
//
// OnApplicationFocus/Pause/Quit reach every enabled component of an active
// object. Components run in ascending executionOrder(), ties in creation
// order. An exception from any callback is logged and the frame goes on.

#include <memory>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The object's name.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    // Runs OnEnable/OnDisable at once when the object is active.
    void SetEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not being removed.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Read once when the component is added. Lower runs earlier.
    virtual int executionOrder() const { return 0; }
    // A copy for engine::Instantiate; null (the default) leaves it out of copies.
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class detail::World;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool removing_ = false;
    // The class replaces the empty OnEnable/OnDisable; read once when added.
    bool runsOnEnable_ = true;
    bool runsOnDisable_ = true;
    int order_ = 0;
    unsigned long long seq_ = 0;
};

}  // namespace engine

// GetComponent<T> is defined with GameObject.
#include "engine/game_object.h"
