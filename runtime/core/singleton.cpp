/*
 * Keeps services in two stages: GetInstance puts a new one in pending, and the next Update moves
 * it into a slot and updates it from then on. Lookups search both stages, so a second request
 * before promotion gets the same object. Init, Update and OnDestroy of a service run with
 * mapsMutex released, because they may call back into the registry and the mutex is not recursive.
 * The destroyed flag stops promotion and updates until Awake clears it.
 */
#include "runtime/core/singleton.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "runtime/core/event_manager.h"

namespace Global {
namespace {

// A removed service leaves its slot empty instead of erased, so the indices in liveIndex and an
// Update loop in progress stay valid.
struct Slot {
    TypeId type;
    std::shared_ptr<SingletonInstanceBase> service;  // null: free slot
};

struct Registry {
    std::mutex mapsMutex;
    // Live services. Enumeration is slot order; a freed slot is reused by the
    // next promotion, the most recently freed first.
    std::vector<Slot> slots;
    std::vector<size_t> freeSlots;
    std::unordered_map<TypeId, size_t> liveIndex;
    // Pending services in creation order.
    std::vector<std::pair<TypeId, std::shared_ptr<SingletonInstanceBase>>> pending;

    std::mutex containerMutex;
    SceneObjectRef container;

    std::atomic<bool> destroyed{false};
    std::function<void()> luaBundleRelease;

    HeadlessSingletonHost headless;
    std::atomic<ISingletonHost*> host{nullptr};

    ISingletonHost& Host() {
        ISingletonHost* h = host.load();
        return h ? *h : headless;
    }

    std::shared_ptr<SingletonInstanceBase> FindLocked(TypeId type) {
        auto it = liveIndex.find(type);
        if (it != liveIndex.end()) return slots[it->second].service;
        for (auto& [t, s] : pending)
            if (t == type) return s;
        return nullptr;
    }
};

Registry& R() {
    static auto* r = new Registry;  // outlives every static user at exit
    return *r;
}

void EnsureContainer() {
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.containerMutex);
    if (r.container || r.destroyed.load()) return;
    ISingletonHost& host = r.Host();
    SceneObjectRef obj = host.FindObject(Singleton::SingletonName);
    // The headless host calls Awake from here while containerMutex is held; that works because
    // Awake touches only the atomic flag.
    if (!obj) obj = host.CreateRegistryObject(Singleton::SingletonName);
    if (host.IsPlaying()) host.MarkPersistent(obj);
    r.container = obj;
}

}  // namespace

// Headless host

SceneObjectRef HeadlessSingletonHost::FindObject(std::string_view name) {
    for (auto& o : objects_)
        if (o->alive && o->name == name) return o;
    return nullptr;
}

SceneObjectRef HeadlessSingletonHost::CreateRegistryObject(std::string_view name) {
    auto o = AddObject(std::string(name));
    o->hasRegistry = true;
    Singleton::Awake();
    return o;
}

void HeadlessSingletonHost::MarkPersistent(const SceneObjectRef& object) {
    static_cast<Object*>(object.get())->persistent = true;
}

bool HeadlessSingletonHost::IsAlive(const SceneObjectRef& object) const {
    return object && static_cast<const Object*>(object.get())->alive;
}

void HeadlessSingletonHost::DestroyObject(const SceneObjectRef& object) {
    auto* o = static_cast<Object*>(object.get());
    o->alive = false;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; }),
                   objects_.end());
}

std::shared_ptr<HeadlessSingletonHost::Object> HeadlessSingletonHost::AddObject(std::string name) {
    auto o = std::make_shared<Object>();
    o->name = std::move(name);
    objects_.push_back(o);
    return o;
}

// Registry

std::shared_ptr<SingletonInstanceBase> Singleton::GetInstance(TypeId type) {
    // Tested before EnsureContainer, so asking for a type that is no service leaves the scene
    // untouched.
    if (!type.IsService()) return nullptr;
    Registry& r = R();
    EnsureContainer();
    {
        std::lock_guard<std::mutex> lock(r.mapsMutex);
        if (auto s = r.FindLocked(type)) return s;
    }
    // Outside the lock: Init may request further services, which register first.
    std::shared_ptr<SingletonInstanceBase> created = type.CreateService();
    // Registration waits until Init returns: if it throws, pending has no entry for this type and
    // the next request starts with a new object. If the Init of X requests Y, pending becomes Y,
    // X.
    created->Init();
    {
        std::lock_guard<std::mutex> lock(r.mapsMutex);
        if (auto s = r.FindLocked(type)) {
            // Registered meanwhile (another thread, or re-entrantly): keep the first.
            created.reset();
            return s;
        }
        r.pending.emplace_back(type, created);
    }
    return created;
}

bool Singleton::IsCreateInstance(TypeId type) {
    Registry& r = R();
    if (r.destroyed.load() || !type.IsService()) return false;
    std::lock_guard<std::mutex> lock(r.mapsMutex);
    return r.FindLocked(type) != nullptr;
}

void Singleton::RemoveInstance(TypeId type) {
    Registry& r = R();
    std::shared_ptr<SingletonInstanceBase> s;
    {
        std::lock_guard<std::mutex> lock(r.mapsMutex);
        auto it = r.liveIndex.find(type);
        if (it == r.liveIndex.end()) return;
        s = r.slots[it->second].service;
    }
    // The service is still registered during this call, so a GetInstance for its type from inside
    // OnDestroy finds it instead of creating a second one.
    s->OnDestroy();
    std::lock_guard<std::mutex> lock(r.mapsMutex);
    auto it = r.liveIndex.find(type);
    // The lock was released meanwhile, so the service may already be removed or replaced; without
    // this test its slot could be freed twice or a successor thrown out.
    if (it == r.liveIndex.end() || r.slots[it->second].service != s) return;
    // s was declared before the lock and still holds the service, so the lock is released before
    // the service can be destructed here.
    r.slots[it->second].service.reset();
    r.slots[it->second].type = TypeId();
    r.freeSlots.push_back(it->second);
    r.liveIndex.erase(it);
}

SceneObjectRef Singleton::GetContainer() {
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.containerMutex);
    return r.container;
}

bool Singleton::IsDestroyed() { return R().destroyed.load(); }

void Singleton::Awake() { R().destroyed.store(false); }

void Singleton::Update() {
    Registry& r = R();
    if (r.destroyed.load()) return;
    size_t count;
    {
        std::lock_guard<std::mutex> lock(r.mapsMutex);
        for (auto& [type, service] : r.pending) {
            size_t slot;
            // With A, B, C in slots 0, 1, 2 and A then B removed, freeSlots is 0, 1: the next
            // service promoted takes slot 1, the one after it slot 0, and it is updated first.
            if (!r.freeSlots.empty()) {
                slot = r.freeSlots.back();
                r.freeSlots.pop_back();
                r.slots[slot] = Slot{type, service};
            } else {
                slot = r.slots.size();
                r.slots.push_back(Slot{type, service});
            }
            r.liveIndex[type] = slot;
        }
        r.pending.clear();
        count = r.slots.size();
    }
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<SingletonInstanceBase> s;
        {
            // Locking slot by slot lets an earlier service's Update remove a later one, which is
            // then read as null and skipped. The copied pointer keeps a service alive while it
            // removes itself.
            std::lock_guard<std::mutex> lock(r.mapsMutex);
            if (i >= r.slots.size()) break;
            s = r.slots[i].service;
        }
        if (s) s->Update();
    }
}

void Singleton::OnApplicationQuit() {
    using namespace Core::Event;
    auto e = EventManager::Instance()->getGameEvent();
    e->ID(GameEventDef::ApplicationQuit);
    EventManager::Instance()->fireEvent(e);
    std::function<void()> release;
    {
        std::lock_guard<std::mutex> lock(R().mapsMutex);
        release = R().luaBundleRelease;
    }
    if (release) release();
}

void Singleton::OnDestroy() {
    Registry& r = R();
    // Set before the services' OnDestroy, so a GetInstance made from one of them creates no new
    // container.
    r.destroyed.store(true);
    std::vector<std::shared_ptr<SingletonInstanceBase>> live;
    {
        std::lock_guard<std::mutex> lock(r.mapsMutex);
        // The services are copied, not taken out: GetInstance still returns them afterwards, and
        // updates resume if Awake clears the flag.
        for (auto& s : r.slots)
            if (s.service) live.push_back(s.service);
    }
    for (auto& s : live) s->OnDestroy();
    SceneObjectRef container;
    {
        std::lock_guard<std::mutex> lock(r.containerMutex);
        container = std::move(r.container);
        r.container.reset();
    }
    // The registry has let go of the container by now, so if destroying the object leads back into
    // OnDestroy, it is not destroyed twice.
    if (container && r.Host().IsAlive(container)) r.Host().DestroyObject(container);
}

void Singleton::SetHost(ISingletonHost* host) { R().host.store(host); }

ISingletonHost* Singleton::Host() { return R().host.load(); }

void Singleton::SetLuaBundleRelease(std::function<void()> release) {
    std::lock_guard<std::mutex> lock(R().mapsMutex);
    R().luaBundleRelease = std::move(release);
}

std::vector<TypeId> Singleton::LiveTypes() {
    std::lock_guard<std::mutex> lock(R().mapsMutex);
    std::vector<TypeId> out;
    for (auto& s : R().slots)
        if (s.service) out.push_back(s.type);
    return out;
}

std::vector<TypeId> Singleton::PendingTypes() {
    std::lock_guard<std::mutex> lock(R().mapsMutex);
    std::vector<TypeId> out;
    for (auto& [t, s] : R().pending) out.push_back(t);
    return out;
}

void Singleton::ResetForTests() {
    Registry& r = R();
    // The services go outside the lock: one that goes may end routines whose
    // cleanup asks the registry again.
    std::vector<Slot> slots;
    std::vector<std::pair<TypeId, std::shared_ptr<SingletonInstanceBase>>> pending;
    std::function<void()> release;
    {
        std::lock_guard<std::mutex> lock(r.mapsMutex);
        slots.swap(r.slots);
        pending.swap(r.pending);
        release.swap(r.luaBundleRelease);
        r.freeSlots.clear();
        r.liveIndex.clear();
    }
    {
        std::lock_guard<std::mutex> lock(r.containerMutex);
        r.container.reset();
    }
    // Only the built-in host is renewed; one installed with SetHost stays in use.
    r.headless = HeadlessSingletonHost();
    r.destroyed.store(false);
}

}  // namespace Global
