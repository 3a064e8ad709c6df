/*
 * Adapts the engine to the interfaces the runtime asks for: a clock that reads engine time and a
 * host that finds, creates and destroys the registry's object. The host puts a component on that
 * object, and through it the engine's wake, update, quit and destroy callbacks reach the registry
 * and the frame loop. Install publishes the two static adapters and Uninstall takes them back; the
 * installed flag also decides whether handles can be turned into engine objects.
 */
#include "runtime/core/engine_hook.h"

#include <memory>

#include "engine/application.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/time.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/runtime_loop.h"
#include "runtime/core/singleton.h"

namespace Global {
namespace {

class EngineFrameClock final : public IFrameClock {
public:
    float deltaTime() const override { return engine::Time::deltaTime(); }
    float unscaledDeltaTime() const override { return engine::Time::unscaledDeltaTime(); }
    float maximumDeltaTime() const override { return engine::Time::maximumDeltaTime(); }
    float timeScale() const override { return engine::Time::timeScale(); }
    float time() const override { return engine::Time::time(); }
    double realtimeSinceStartup() const override { return engine::Time::realtimeSinceStartupAsDouble(); }
    int64_t frameCount() const override { return engine::Time::frameCount(); }
};

// The registry's component: runs the runtime's frame step before every other
// component of the frame.
class SingletonComponent final : public engine::Component {
public:
    // The low order puts the runtime's step ahead of components with higher values, so they see
    // services already updated for this frame.
    int executionOrder() const override { return -1000; }

protected:
    void Awake() override { Singleton::Awake(); }
    void Update() override { RuntimeLoop::Frame(); }
    void OnApplicationQuit() override { Singleton::OnApplicationQuit(); }
    void OnDestroy() override { Singleton::OnDestroy(); }
};

// The registry's handles keep a weak reference to the engine object.
struct ObjectHandle {
    engine::ObjectRef<engine::GameObject> object;
};

// The cast is valid only for handles made by Wrap, since the handle itself carries no type to
// check. Gives null for an empty handle and when the weak reference no longer has an object.
engine::GameObject* Resolve(const SceneObjectRef& ref) {
    if (!ref) return nullptr;
    return static_cast<ObjectHandle*>(ref.get())->object.get();
}

// A missing object becomes an empty handle, so a failed Find can be tested without resolving
// anything.
SceneObjectRef Wrap(engine::GameObject* go) {
    if (!go) return nullptr;
    auto h = std::make_shared<ObjectHandle>();
    h->object = go;
    return h;
}

class EngineSingletonHost final : public ISingletonHost {
public:
    SceneObjectRef FindObject(std::string_view name) override { return Wrap(engine::GameObject::Find(name)); }
    SceneObjectRef CreateRegistryObject(std::string_view name) override {
        engine::GameObject* go = engine::GameObject::Create(std::string(name));
        go->AddComponent<SingletonComponent>();
        return Wrap(go);
    }
    bool IsPlaying() const override { return engine::Application::isPlaying(); }
    void MarkPersistent(const SceneObjectRef& object) override {
        if (auto* go = Resolve(object)) engine::Object::DontDestroyOnLoad(go);
    }
    // An object whose destruction was requested may still resolve, so the request flag is tested
    // as well and such an object counts as gone.
    bool IsAlive(const SceneObjectRef& object) const override {
        engine::GameObject* go = Resolve(object);
        return go != nullptr && !go->destroyRequested();
    }
    void DestroyObject(const SceneObjectRef& object) override {
        if (auto* go = Resolve(object)) engine::Object::Destroy(go);
    }
};

// Static storage, because Install hands out plain pointers to both adapters and they must stay
// valid until Uninstall resets them.
EngineFrameClock g_clock;
EngineSingletonHost g_host;
bool g_installed = false;

}  // namespace

void EngineHook::Install() {
    // The clock and the host are in place before the loop starts, so anything that the start or
    // the first frame reads finds them.
    FrameClock::Set(&g_clock);
    Singleton::SetHost(&g_host);
    EventUpdateEnv::SetBackKeyReleasedQuery([] { return engine::Input::GetKeyUp(engine::KeyCode::Escape); });
    RuntimeLoop::Start();
    g_installed = true;
}

void EngineHook::Uninstall() {
    EventUpdateEnv::SetBackKeyReleasedQuery(nullptr);
    Singleton::SetHost(nullptr);
    FrameClock::Set(nullptr);
    g_installed = false;
}

bool EngineHook::IsInstalled() { return g_installed; }

// Another host may be set while the hook is installed, and its handles must not reach the cast in
// Resolve; hence the comparison with g_host as well as the flag.
engine::GameObject* EngineHook::ObjectOf(const SceneObjectRef& ref) {
    // Only the engine host's handles are engine objects.
    if (!g_installed || Singleton::Host() != &g_host) return nullptr;
    engine::GameObject* go = Resolve(ref);
    return go && !go->destroyRequested() ? go : nullptr;
}

}  // namespace Global
