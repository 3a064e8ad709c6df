/*
 * getView() serves a request from the pool for its view id and level of detail when an object
 * waits there, and otherwise goes through createView(), which names a new object, runs its
 * template and records it in made. recycle() looks the object up in that record to find its pool
 * again. The state is public: templates and missing steer what is handed out, while requests,
 * recycles, clears and zOrders tell what was asked of the factory.
 */
#pragma once
// A view object factory over plain scene objects, for tests and benchmarks:
// per-view-id template builders, pools by view id and level of detail, and
// the drawing orders it was given.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/init_view_com.h"
#include "match3/view/quor_layer_mask.h"

namespace Core::view_testing {

class FakeViewFactory : public IViewFactory {
public:
    using Key = std::pair<int32_t, int32_t>;  // view id, level of detail
    // createView() runs the builder on a fresh object whose layer is already set; one builder
    // serves every level of detail of its view id.
    std::map<int32_t, std::function<void(engine::GameObject*)>> templates;
    std::set<Key> missing;
    std::vector<Key> requests;
    std::map<Key, std::deque<engine::GameObject*>> pooled;
    std::unordered_map<const engine::GameObject*, Key> made;
    std::unordered_map<const engine::GameObject*, int32_t> zOrders;
    std::map<int32_t, engine::GameObject*> parents;
    int recycles = 0;
    int clears = 0;
    engine::GameObject* layer = nullptr;

    void setGameLayer(engine::GameObject* l) override { layer = l; }
    engine::GameObject* gameLayer() const override { return layer; }
    engine::GameObject* getParentNodeByZorder(int32_t z) override {
        auto it = parents.find(z);
        if (it != parents.end()) return it->second;
        return parents[z] = engine::GameObject::Create(std::to_string(z));
    }
    engine::GameObject* getView(EngineViewId id, int32_t lod) override {
        const Key key{static_cast<int32_t>(id), lod};
        requests.push_back(key);
        // The request is logged before this check, so a refused one still shows in requests.
        if (missing.count(key) != 0) return nullptr;
        auto& queue = pooled[key];
        if (!queue.empty()) {
            engine::GameObject* go = queue.front();
            queue.pop_front();
            // A pooled object may carry an order from setZOrder(); it starts again from the order
            // of its id.
            zOrders[go] = EngineViewZOrder::getZOrder(id);
            go->SetActive(true);
            return go;
        }
        return createView(id, lod);
    }
    engine::GameObject* createView(EngineViewId id, int32_t lod) override {
        const Key key{static_cast<int32_t>(id), lod};
        std::string name = "view" + std::to_string(key.first);
        // View id 12 gives view12 at level 0 and view12_lod2 at level 2.
        if (lod > 0) name += "_lod" + std::to_string(lod);
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(QuorLayerMask::Game);
        auto t = templates.find(key.first);
        if (t != templates.end()) t->second(go);
        made[go] = key;
        zOrders[go] = EngineViewZOrder::getZOrder(id);
        return go;
    }
    bool hasView(EngineViewId id, int32_t lod) override {
        return missing.count({static_cast<int32_t>(id), lod}) == 0;
    }
    int32_t getViewCount(EngineViewId id, int32_t lod) override {
        return static_cast<int32_t>(pooled[{static_cast<int32_t>(id), lod}].size());
    }
    void recycle(engine::GameObject* go, int32_t lod) override {
        ++recycles;
        auto it = made.find(go);
        if (go == nullptr) return;
        // An object that createView() did not record has no view id to be pooled under, so it is
        // destroyed.
        if (it == made.end()) {
            engine::Object::DestroyImmediate(go);
            return;
        }
        if (RecycleCom* r = go->GetComponentInChildren<RecycleCom>()) r->Recycle();
        go->SetActive(false);
        // The pool follows the recorded view id but the caller's lod: an object made as {12, 0}
        // and returned with lod 1 waits under {12, 1}. getView() takes from the front, so the
        // longest waiting object leaves first.
        pooled[{it->second.first, lod}].push_back(go);
    }
    void setZOrder(engine::GameObject* go, int32_t z) override { zOrders[go] = z; }
    int32_t getZOrder(engine::GameObject* go) override {
        auto it = zOrders.find(go);
        return it == zOrders.end() ? 0 : it->second;
    }
    // Counts the call and leaves the pooled objects in place.
    void clear() override { ++clears; }
    void clear(int32_t) override {}
    void clearCache() override {}
};

}  // namespace Core::view_testing
