#pragma once
// The view side's handle on one scene object of the board (an item, an
// effect, a flying piece): position in board units, offsets, depth, cell,
// scales, rotation, opacity, visibility, render layer and a parent/child
// relation to other views. Every write goes through to the bound object when
// there is one; without one the view still keeps its values. Pooled; handed
// out, filed and removed by NewViewManager. Main thread only.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/transform.h"
#include "match3/core/engine_view_id.h"
#include "match3/core/hash_object.h"
#include "match3/core/row_col.h"
#include "match3/view/quor_layer_mask.h"
#include "runtime/pools/i_reusable.h"

namespace engine {
class GameObject;
class Renderer;
class Transform;
}  // namespace engine

namespace Core {

class IViewFactory;
class OpacitySupportCom;
class SetViewOrderCom;

// Shifts the sorting order of the bound object's renderers by the bonus of
// the board cell under the view (when the object's root carries the order component).
class OrderComponent {
public:
    int32_t orderByRowCol = 0;
    std::vector<engine::ObjectRef<engine::Renderer>> renderers;
    engine::ObjectRef<SetViewOrderCom> com;

    void InitOrderComponent(engine::GameObject* go);
    void SetOrder(float x, float y);
    void ResetOrder();
};

class View : public HashObject, public OrderComponent, public IReusable {
public:
    View() = default;
    ~View() override = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    bool StopPlayLineOrNoFirstTimeClip = false;
    EngineViewId engineViewId = EngineViewId::None;
    int32_t lod = 0;
    bool isRemoved = false;
    bool isDelayRemove = false;
    int32_t isFallShakeAni = 0;
    bool isFallShakeForceIsOne = false;
    std::string hashKey;  // empty: none
    int32_t LayerMask = QuorLayerMask::NotInit;
    View* parentView = nullptr;
    std::vector<View*> childViews;
    int32_t guid = 0;
    int32_t hiddenCount = 0;

    int32_t GetHashCode() const override { return guid; }
    void GenGUID();

    // Binds the view to an object (none allowed) and resets it to the origin,
    // unit scale, no rotation, full opacity, no cell and a new guid.
    void setSceneObject(engine::GameObject* go, EngineViewId viewId);
    engine::GameObject* getSceneObject() const { return gameObject_.get(); }
    // The bound object's own transform, kept at binding: it lives as long as the object.
    engine::Transform* transform() const { return gameObject_.alive() ? transform_ : nullptr; }
    OpacitySupportCom* opacitySupportCom() const { return opacitySupportCom_.get(); }

    // Position in board units; x and y refresh the renderer order. Position,
    // scale and opacity are final, so the tweens that set them every step
    // call them directly; the position and two-axis scale writes are inline.
    virtual float x() const final { return _x; }
    virtual void setX(float value) final {
        _x = value;
        place();
    }
    virtual float y() const final { return _y; }
    virtual void setY(float value) final {
        _y = value;
        place();
    }
    float z() const { return _z; }
    void setZ(float value);
    // Offsets add to the position; the stored offset is the last one given.
    float offsetX() const { return _offsetX; }
    void setOffsetX(float value);
    float offsetY() const { return _offsetY; }
    void setOffsetY(float value);
    void setPosition(float px, float py) {
        setX(px);
        setY(py);
    }

    RowCol rowCol() const { return _rowCol; }
    // For an item view, moves it to the view cell of a cell inside the match rectangle.
    void setRowCol(RowCol value);
    // setRowCol for a cell the caller found inside the match rectangle.
    void setRowColInMatchRect(RowCol value);
    void SetIsItemView(bool value) { canSetRowCol = value; }
    void SetCanChangeRowCol(bool value);
    bool canSetRowCol = false;

    virtual float scaleX() const final { return _scaleX; }
    virtual void setScaleX(float value) final;
    virtual float scaleY() const final { return _scaleY; }
    virtual void setScaleY(float value) final;
    // Both at once, as setScaleX then setScaleY leave them (or the other way round).
    // The held values go to the object as they are, not read back after the liveness check.
    void setScaleXY(float sx, float sy) {
        const float hx = heldScale(sx), hy = heldScale(sy);
        _scaleX = hx;
        _scaleY = hy;
        if (gameObject_.alive()) transform_->SetLocalScale(WithScaleY(WithScaleX(transform_->localScale(), hx), hy));
    }
    void setScaleYX(float sy, float sx) {
        const float hy = heldScale(sy), hx = heldScale(sx);
        _scaleY = hy;
        _scaleX = hx;
        if (gameObject_.alive()) transform_->SetLocalScale(WithScaleX(WithScaleY(transform_->localScale(), hy), hx));
    }
    virtual float oriScaleX() const { return _oriScaleX; }
    virtual void setOriScaleX(float value) { _oriScaleX = value; }
    virtual float oriScaleY() const { return _oriScaleY; }
    virtual void setOriScaleY(float value) { _oriScaleY = value; }
    float rotation() const { return _rotation; }
    void setRotation(float degrees);
    virtual float opacity() const final { return _opacity; }
    virtual void setOpacity(float value) final;

    // Through the view factory of the running view side; 0 without object or factory.
    int32_t zOrder() const;
    void setZOrder(int32_t value);
    static IViewFactory* viewFactory();

    // Hides nest: two hides need two shows.
    virtual void setActive(bool value);
    virtual void resetAnimation();
    void RePlay();
    void SetViewAni(bool enable);
    void ChangeLayer(const std::string& layerName);

    void AddChildView(View* child);
    void RemoveChildView(View* child);
    void RemoveFromParent();
    void RemoveAllChildren();
    void RefreshZOrder();

    // The one way a view leaves the board: out of its cell and relations, its
    // clip actions stopped, its actions cancelled without their callbacks,
    // its object back to the factory and itself back to its pool.
    virtual void remove();
    // The pool's reset; a view that still has a parent is refused.
    void reuse() override;
    virtual bool CollectItemNeedChangeLayer() { return false; }

    RowCol _lastRowCol{-1, -1};

private:
    // What a scale set keeps: 1 while a fall shake holds the scale at one.
    // The flag first: it is rarely set, while a landing counts up on every fall.
    float heldScale(float value) const { return isFallShakeForceIsOne && isFallShakeAni > 0 ? 1.0f : value; }
    // Infinite or not a number: the exponent bits all set.
    static bool NotFinite(float v) { return (std::bit_cast<uint32_t>(v) & 0x7f800000u) == 0x7f800000u; }
    static float FiniteOrOne(float v) { return NotFinite(v) ? 1.0f : v; }
    // A scale set on one axis; tweens set scales every step: the other axes are
    // nearly always finite, tested as bits.
    static engine::Vector3 WithScaleX(engine::Vector3 s, float x) {
        if (NotFinite(s.y) || NotFinite(s.z)) [[unlikely]]
            return {x, FiniteOrOne(s.y), FiniteOrOne(s.z)};
        return {x, s.y, s.z};
    }
    static engine::Vector3 WithScaleY(engine::Vector3 s, float y) {
        if (NotFinite(s.x) || NotFinite(s.z)) [[unlikely]]
            return {FiniteOrOne(s.x), y, FiniteOrOne(s.z)};
        return {s.x, y, s.z};
    }
    // Without the order component SetOrder does nothing, and most objects have
    // none: a move then skips the refresh call altogether.
    bool needsOrderRefresh() const { return com.get() != nullptr || !childViews.empty(); }
    // A position write: through to the object, then the renderer order (the
    // refresh tests the exact condition itself).
    void place() {
        if (gameObject_.alive()) transform_->SetLocalPosition({_x, _y, _z});
        if (orderLinked_) RefreshZOrder();
    }

    engine::ObjectRef<engine::GameObject> gameObject_;
    // Set with gameObject_: while that is alive, this is its transform.
    engine::Transform* transform_ = nullptr;
    engine::ObjectRef<OpacitySupportCom> opacitySupportCom_;
    float _x = 0, _y = 0, _z = 0;
    float _offsetX = 0, _offsetY = 0;
    RowCol _rowCol{-1, -1};
    float _scaleX = 1, _scaleY = 1, _oriScaleX = 1, _oriScaleY = 1;
    float _rotation = 0;
    float _opacity = 1;
    // Whether a refresh may have anything to do, kept with what it tests: the
    // binding sets it from the order component and the children, a child
    // added sets it. A component found dead stays dead, so while this is
    // false needsOrderRefresh() is too.
    bool orderLinked_ = false;
};

}  // namespace Core
