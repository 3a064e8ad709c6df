/*
 * Gives each engine object its id and lifetime token, counts deletions, and passes destruction and
 * persistence requests on to the world.
 */
#include "engine/object.h"

#include <atomic>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object_deletions.h"
#include "engine/world.h"

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
std::atomic<uint64_t> g_objectDeletedCount{0};
}

// The char is only a token: weak references taken through lifetime() expire when it goes.
Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)), life_(std::make_shared<char>(0)) {}

Object::~Object() { g_objectDeletedCount.fetch_add(1, std::memory_order_relaxed); }

uint64_t ObjectDeletedCount() { return g_objectDeletedCount.load(std::memory_order_relaxed); }

void Object::Destroy(Object* obj) { detail::World::Get().RequestDestroy(obj); }

void Object::DestroyImmediate(Object* obj) { detail::World::Get().DestroyNow(obj); }

// A component stands for its game object; null fails both casts and is ignored.
void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (go) detail::World::Get().MakePersistent(go);
}

}  // namespace engine
