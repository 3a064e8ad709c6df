#pragma once
// Where the match-3 view gets, pools and orders the scene objects of its
// views (the level scene's view object factory implements it).

#include <cstdint>

#include "match3/core/engine_view_id.h"
#include "match3/view/object_table.h"

namespace engine {
class GameObject;
}

namespace Core {

class IViewFactory {
public:
    virtual ~IViewFactory() = default;
    virtual void setGameLayer(engine::GameObject* layer) = 0;
    virtual engine::GameObject* gameLayer() const = 0;
    // The parent node of a drawing order, made on first use.
    virtual engine::GameObject* getParentNodeByZorder(int32_t zOrder) = 0;
    // A pooled copy of the view's template when there is one, else a new one; null when none can be made.
    virtual engine::GameObject* getView(EngineViewId id, int32_t lod) = 0;
    virtual engine::GameObject* createView(EngineViewId id, int32_t lod) = 0;
    virtual bool hasView(EngineViewId id, int32_t lod) = 0;
    virtual int32_t getViewCount(EngineViewId id, int32_t lod) = 0;
    // Back to its pool (or destroyed when the factory did not make it).
    virtual void recycle(engine::GameObject* obj, int32_t lod) = 0;
    virtual void setZOrder(engine::GameObject* obj, int32_t zOrder) = 0;
    // 0 when none was recorded.
    virtual int32_t getZOrder(engine::GameObject* obj) = 0;
    // getZOrder read in line from the factory's table when it keeps one:
    // the view cells read orders on every filing.
    int32_t zOrderOf(engine::GameObject* obj) {
        if (zOrders_ == nullptr) return getZOrder(obj);
        const int32_t* z = zOrders_->find(obj);
        return z == nullptr ? 0 : *z;
    }
    virtual void clear() = 0;
    virtual void clear(int32_t rate) = 0;
    virtual void clearCache() = 0;

protected:
    // The table getZOrder reads, for a factory whose getZOrder is just that read.
    const ObjectZOrders* zOrders_ = nullptr;
};

}  // namespace Core
