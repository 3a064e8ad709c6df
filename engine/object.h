#pragma once
// Base of every engine-owned object (scene objects and their components):
// an instance id, deferred and immediate destruction, persistence across
// scene loads, and weak references that turn null once the object is gone.
// Engine objects belong to the main thread.

#include <memory>

namespace engine {

namespace detail {
class World;
}

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; never 0.
    int GetInstanceID() const { return instanceId_; }

    // Marks a scene object (with its children) or a component for removal at
    // the end of the current frame, or of the next frame when no frame is
    // running. From the call on it gets no more per-frame or application
    // callbacks; it stays readable until it is removed, when OnDisable and
    // OnDestroy run. Null is ignored.
    static void Destroy(Object* obj);
    // Removes it now, with the same callbacks. Pointers to it (including the
    // one of a callback still on the stack) must not be used afterwards.
    static void DestroyImmediate(Object* obj);
    // Keeps a root scene object (or a component's root object) alive across
    // scene loads; for a child object it logs a warning and does nothing.
    static void DontDestroyOnLoad(Object* obj);

    // True from Destroy until removal.
    bool destroyRequested() const { return destroyRequested_; }

    // Expires when the object is deleted (used by ObjectRef).
    std::weak_ptr<const void> lifetime() const { return life_; }

protected:
    Object();

private:
    friend class detail::World;
    int instanceId_;
    bool destroyRequested_ = false;
    std::shared_ptr<const void> life_;
};

// Weak reference to an engine object: get() is null once it was removed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    // Built in place: no empty reference to assign over and release.
    ObjectRef(T* obj) : ptr_(obj), life_(obj ? obj->lifetime() : std::weak_ptr<const void>()) {}  // NOLINT: implicit like a pointer
    // Only a reference to an object carries a lifetime, so the lifetime alone
    // tells both null and removed apart from live.
    T* get() const { return alive() ? ptr_ : nullptr; }
    bool alive() const { return !life_.expired(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine
