#pragma once
// The service registry. A service is created on first request by its
// parameterless constructor, initialised, and from the registry's next
// per-frame step on updated once per frame, in promotion order.
//
// The registry is an engine component on a persistent object named
// "Singleton". The engine hook forwards the component's callbacks to the
// static lifecycle functions below (Awake, Update, OnApplicationQuit,
// OnDestroy); the scene object itself is reached through ISingletonHost.
//
// Threads: the registry is main-thread code. Lookups of existing services
// (GetInstance, IsCreateInstance) are safe from any thread, so workers can
// reach MainThreadTaskManager while the main thread promotes services.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/type_id.h"

namespace Global {

// A scene object as the registry holds it (type-erased engine handle).
using SceneObjectRef = std::shared_ptr<void>;

// What the registry needs of the engine's scene.
class ISingletonHost {
public:
    virtual ~ISingletonHost() = default;
    // The scene object of that name, or null.
    virtual SceneObjectRef FindObject(std::string_view name) = 0;
    // A new object of that name carrying the registry component.
    virtual SceneObjectRef CreateRegistryObject(std::string_view name) = 0;
    // False in the editor's edit mode.
    virtual bool IsPlaying() const = 0;
    // Keeps the object across scene changes.
    virtual void MarkPersistent(const SceneObjectRef& object) = 0;
    virtual bool IsAlive(const SceneObjectRef& object) const = 0;
    virtual void DestroyObject(const SceneObjectRef& object) = 0;
};

// Stand-in scene for hosts without an engine: remembers the objects it made.
class HeadlessSingletonHost final : public ISingletonHost {
public:
    struct Object {
        std::string name;
        bool hasRegistry = false;
        bool persistent = false;
        bool alive = true;
    };
    SceneObjectRef FindObject(std::string_view name) override;
    SceneObjectRef CreateRegistryObject(std::string_view name) override;
    bool IsPlaying() const override { return playing; }
    void MarkPersistent(const SceneObjectRef& object) override;
    bool IsAlive(const SceneObjectRef& object) const override;
    void DestroyObject(const SceneObjectRef& object) override;

    // Puts an object into the scene (as a scene file would).
    std::shared_ptr<Object> AddObject(std::string name);
    const std::vector<std::shared_ptr<Object>>& Objects() const { return objects_; }

    bool playing = true;

private:
    std::vector<std::shared_ptr<Object>> objects_;
};

class Singleton {
public:
    static constexpr std::string_view SingletonName = "Singleton";

    // The live or pending service of that type, created and initialised when
    // there is none. Null when the type is not a service type. Exceptions of
    // the constructor or Init reach the caller and nothing is registered.
    static std::shared_ptr<SingletonInstanceBase> GetInstance(TypeId type);
    template <class T>
    static std::shared_ptr<T> GetInstance() {
        static_assert(std::is_base_of_v<SingletonInstanceBase, T>, "not a service type");
        return std::static_pointer_cast<T>(GetInstance(TypeId::Of<T>()));
    }

    // Whether a service of that type exists, pending or live. Never creates.
    static bool IsCreateInstance(TypeId type);
    template <class T>
    static bool IsCreateInstance() {
        return IsCreateInstance(TypeId::Of<T>());
    }

    // Calls OnDestroy of the live service of that type and removes it.
    // A pending service is not affected. Safe inside another service's Update.
    static void RemoveInstance(TypeId type);
    template <class T>
    static void RemoveInstance() {
        RemoveInstance(TypeId::Of<T>());
    }

    static SceneObjectRef GetContainer();
    static bool IsDestroyed();

    // Component lifecycle, driven by the engine hook.
    static void Awake();
    // The per-frame step: promote pending services, then update the live ones.
    // An exception from a service's Update ends the step (the services after
    // it miss this frame) and passes to the caller.
    static void Update();
    static void OnApplicationQuit();
    static void OnDestroy();

    // Installs the scene seam (owned by the caller); nullptr: the headless host.
    static void SetHost(ISingletonHost* host);
    static ISingletonHost* Host();
    // Releases the merged Lua script bundles on quit (installed by the content code).
    static void SetLuaBundleRelease(std::function<void()> release);

    // Live services in update order (diagnostics and tests).
    static std::vector<TypeId> LiveTypes();
    static std::vector<TypeId> PendingTypes();

    // Forgets every service (without OnDestroy), the container and the
    // destroyed state: a fresh registry for a new host or a test.
    static void ResetForTests();
};

}  // namespace Global
