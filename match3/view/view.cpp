/*
 * Keeps a view and its scene object in step, along with the board cell the view is filed under.
 * setSceneObject() binds an object and puts the state at its start values; the setters then store
 * a value and pass it on if there is an object to take it. remove() undoes the view's outside
 * effects and hands back first the object and then the view, and reuse() clears the view for its
 * next binding. Drawing order follows position: RefreshZOrder() passes coordinates to SetOrder(),
 * which finds the cell and shifts the renderers.
 */
#include "match3/view/view.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/action_manager.h"
#include "match3/core/hash_code_generator.h"
#include "match3/core/match3_exception.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/opacity_support_com.h"
#include "match3/view/set_view_order_com.h"
#include "match3/view/view_clip_action.h"
#include "runtime/motion/engine_utility.h"

namespace Core {

namespace {

// Compares bits, so -0.0f does not pass although it equals 0.0f.
bool IsPlusZero(float v) { return std::bit_cast<uint32_t>(v) == 0u; }

bool IsExactIdentity(engine::Quaternion q) {
    return IsPlusZero(q.x) && IsPlusZero(q.y) && IsPlusZero(q.z) && std::bit_cast<uint32_t>(q.w) == 0x3f800000u;
}

// Brings an angle into one positive turn: -90 becomes 270 and 450 becomes 90. fmod keeps the sign
// of its input, hence the correction after it.
float PositiveDegrees(float d) {
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

// The 0.4 is half a cell, which puts cell centres on multiples of 0.8. Without a level, x 0.8 and
// y -1.6 give column floor(1.2 / 0.8) = 1 and row floor(2.0 / 0.8) = 2.
RowCol CellUnder(float x, float y) {
    if (GameLogic* logic = GameLogic::Instance) return logic->getRowCol(x, y);
    // Without a level: the plain board geometry (cells 0.8, row 0 at the top).
    return RowCol(static_cast<int32_t>(std::floor(-(y - 0.4f) / 0.8f)),
                  static_cast<int32_t>(std::floor((x + 0.4f) / 0.8f)));
}

bool InMatchRect(RowCol rc) {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr && logic->inMatchRect(rc.row, rc.col);
}

}  // namespace

// ---- order component -------------------------------------------------------------

void OrderComponent::InitOrderComponent(engine::GameObject* go) {
    orderByRowCol = 0;
    renderers.clear();
    com = nullptr;
    if (go == nullptr) return;
    // The component is looked up on the topmost object, so the result depends on where go hangs in
    // the tree at the time of the call.
    com = go->transform()->root()->gameObject()->GetComponent<SetViewOrderCom>();
    // The renderers are only shifted while the root carries the order component.
    if (com.get() != nullptr)
        go->ForEachComponentInChildren<engine::Renderer>(true, [this](engine::Renderer* r) { renderers.emplace_back(r); });
}

// Adds just the difference to the last order, so a renderer's own value can be restored: at 10,
// cell orders 5 and then 3 move it to 15 and then 13, and ResetOrder() takes off the 3 and gives
// 10 back.
void OrderComponent::SetOrder(float x, float y) {
    SetViewOrderCom* c = com.get();
    if (c == nullptr) return;
    const RowCol cell = CellUnder(x, y);
    const int32_t next = c->GetOrder(cell.row, cell.col);
    const int32_t old = orderByRowCol;
    orderByRowCol = next;
    if (next == old) return;
    for (auto& ref : renderers)
        if (engine::Renderer* r = ref.get()) r->sortingOrder += next - old;
}

// Once a shift is undone the renderers are forgotten too, and InitOrderComponent() has to collect
// them before they can be shifted again.
void OrderComponent::ResetOrder() {
    if (orderByRowCol == 0) return;
    for (auto& ref : renderers)
        if (engine::Renderer* r = ref.get()) r->sortingOrder -= orderByRowCol;
    orderByRowCol = 0;
    renderers.clear();
}

// ---- view --------------------------------------------------------------------------

void View::GenGUID() { guid = ViewGUIDGenerator::GenGUID(); }


IViewFactory* View::viewFactory() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->ViewFactory : nullptr;
}

void View::setSceneObject(engine::GameObject* go, EngineViewId viewId) {
    isRemoved = false;
    gameObject_ = go;
    transform_ = go != nullptr ? go->transform() : nullptr;
    engineViewId = viewId;
    InitOrderComponent(go);
    orderLinked_ = needsOrderRefresh();
    if (go != nullptr) {
        LayerMask = go->layer();
        // Found before setOpacity(1) below, which passes the value on to this component.
        opacitySupportCom_ = go->GetComponent<OpacitySupportCom>();
    } else {
        opacitySupportCom_ = nullptr;
    }
    parentView = nullptr;
    if (needsOrderRefresh()) {
        // Each step refreshes the renderer order from the position it leaves.
        setX(0);
        setY(0);
        setZ(0);
        setOffsetX(0);
        setOffsetY(0);
    } else {
        // Nothing follows the steps: they leave the origin, written once.
        _x = _y = _z = 0;
        _offsetX = _offsetY = 0;
        if (engine::Transform* t = transform()) t->SetLocalPosition({0, 0, 0});
    }
    setOriScaleX(1);
    setOriScaleY(1);
    setScaleXY(1, 1);
    setRotation(0);
    setOpacity(1);
    isFallShakeAni = 0;
    isFallShakeForceIsOne = false;
    // A new guid for each binding; remove() uses it as the key for unlinking relations.
    GenGUID();
    setRowCol(RowCol(-1, -1));
    canSetRowCol = false;
}

void View::setZ(float value) {
    _z = value;
    if (engine::Transform* t = transform()) t->SetLocalPosition({_x, _y, _z});
}

void View::setOffsetX(float value) {
    _offsetX = value;
    setX(x() + value);
}

void View::setOffsetY(float value) {
    _offsetY = value;
    setY(y() + value);
}

void View::setRowCol(RowCol value) {
    // The board check applies while cell changes are on; while they are off any value is stored,
    // even (-1, -1).
    if (canSetRowCol && !InMatchRect(value)) return;
    setRowColInMatchRect(value);
}

void View::setRowColInMatchRect(RowCol value) {
    if (!canSetRowCol) {
        _rowCol = value;
        return;
    }
    // A move ending in the cell it is filed under mostly leaves the cell's list as it is.
    if (value == _rowCol && NewViewManager::RefileViewInItsCell(this)) return;
    // The view leaves its list while _rowCol still names the old cell, and joins a list once it
    // names the new one.
    NewViewManager::RemoveViewInCell(this);
    _rowCol = value;
    NewViewManager::AddViewInCell(this);
}

// Switching off keeps the view filed in its cell, remembered in _lastRowCol, while later moves
// change _rowCol alone. Switching on catches up: a view filed at (2, 3) and moved to (4, 3)
// meanwhile is taken from the first and added to the second. With the current cell outside the
// match rect, the lists stay as they are.
void View::SetCanChangeRowCol(bool value) {
    if (!value) {
        canSetRowCol = false;
        _lastRowCol = _rowCol;
        return;
    }
    canSetRowCol = true;
    if (InMatchRect(_rowCol)) {
        NewViewManager::RemoveViewInCellByRowCol(_lastRowCol, this);
        NewViewManager::AddViewInCell(this);
    }
}

void View::setScaleX(float value) {
    _scaleX = heldScale(value);
    if (engine::Transform* t = transform()) t->SetLocalScale(WithScaleX(t->localScale(), _scaleX));
}

void View::setScaleY(float value) {
    _scaleY = heldScale(value);
    if (engine::Transform* t = transform()) t->SetLocalScale(WithScaleY(t->localScale(), _scaleY));
}

void View::setRotation(float degrees) {
    _rotation = degrees;
    if (engine::Transform* t = transform()) {
        // An unturned object asked for no turn: the trip through angles gives it back bit for bit.
        if (IsPlusZero(degrees) && IsExactIdentity(t->localRotation())) return;
        const engine::Vector3 e = t->localEulerAngles();
        t->SetLocalEulerAngles({PositiveDegrees(e.x), PositiveDegrees(e.y), degrees});
    }
}

void View::setOpacity(float value) {
    _opacity = value;
    if (OpacitySupportCom* o = opacitySupportCom_.get()) o->opacity(value);
}

int32_t View::zOrder() const {
    engine::GameObject* go = gameObject_.get();
    IViewFactory* f = viewFactory();
    return go != nullptr && f != nullptr ? f->zOrderOf(go) : 0;
}

void View::setZOrder(int32_t value) {
    engine::GameObject* go = gameObject_.get();
    IViewFactory* f = viewFactory();
    if (go != nullptr && f != nullptr) f->setZOrder(go, value);
}

// Counts nested hides: two setActive(false) calls reach -2, the first setActive(true) gives -1 and
// the object stays hidden, the second gives 0 and shows it. The count moves even without a scene
// object.
void View::setActive(bool value) {
    hiddenCount += value ? 1 : -1;
    engine::GameObject* go = gameObject_.get();
    if (go == nullptr) return;
    if (hiddenCount == 0)
        go->SetActive(true);
    else if (hiddenCount == -1)
        go->SetActive(false);
}

void View::resetAnimation() {
    engine::GameObject* go = gameObject_.get();
    if (go == nullptr) return;
    // No callback of theirs runs on the switch, so the walk needs no copied list.
    go->ForEachComponentInChildren<engine::Animator>(false, [](engine::Animator* a) { a->SetEnabled(false); });
}

// Switches the animators back on after resetAnimation(), each rebound first, and starts the
// particle systems and animations, which resetAnimation() leaves alone.
void View::RePlay() {
    engine::GameObject* go = gameObject_.get();
    if (go == nullptr) return;
    for (engine::Animator* a : go->GetComponentsInChildren<engine::Animator>()) {
        a->Rebind();
        a->SetEnabled(true);
    }
    for (engine::ParticleSystem* p : go->GetComponentsInChildren<engine::ParticleSystem>()) p->Play(false);
    for (engine::Animation* a : go->GetComponentsInChildren<engine::Animation>()) a->Play();
}

void View::SetViewAni(bool enable) {
    engine::GameObject* go = gameObject_.get();
    if (go == nullptr) return;
    // The three kinds are found first and switch after, kind by kind in tree
    // order. A walk per kind lets the engine pass over the subtrees it knows lack
    // that kind (most of a view's tree). Switching these runs no callback of
    // theirs, so the tree holds still meanwhile and no second switch starts
    // inside the first.
    static std::vector<engine::Component*> found;
    found.clear();
    const auto keep = [](engine::Component* c) { found.push_back(c); };
    go->ForEachComponentInChildren<engine::Animator>(true, keep);
    go->ForEachComponentInChildren<engine::Animation>(true, keep);
    go->ForEachComponentInChildren<engine::SkeletonAnimation>(true, keep);
    for (engine::Component* c : found) c->SetEnabled(enable);
}

void View::ChangeLayer(const std::string& layerName) {
    if (engine::Transform* t = transform()) Engine::Utility::ChangeLayer(t, layerName, true);
}

// The child is linked by plain pointer and listed once. Its former parent's list is not touched,
// so a child that has one needs RemoveFromParent() first.
void View::AddChildView(View* child) {
    if (child == nullptr) return;
    bool present = false;
    for (View* c : childViews) present = present || c == child;
    if (!present) childViews.push_back(child);
    orderLinked_ = true;
    child->parentView = this;
}

void View::RemoveChildView(View* child) {
    if (child == nullptr) return;
    for (auto it = childViews.begin(); it != childViews.end(); ++it) {
        if (*it == child) {
            childViews.erase(it);
            break;
        }
    }
    child->parentView = nullptr;
}

void View::RemoveFromParent() {
    if (parentView == nullptr) return;
    parentView->RemoveChildView(this);
    parentView = nullptr;
}

// Cuts the links down the whole subtree, so grandchildren lose their parents too; the views
// themselves are not removed or recycled.
void View::RemoveAllChildren() {
    for (View* c : childViews) {
        c->parentView = nullptr;
        c->RemoveAllChildren();
    }
    childViews.clear();
}

void View::RefreshZOrder() {
    if (!needsOrderRefresh()) return;
    if (com.get() != nullptr) {
        float ox = x(), oy = y();
        // The parent's position is added for the cell lookup: a child at x 0.8 under a parent at x
        // 1.6 is ordered as if at 2.4.
        if (parentView != nullptr) {
            ox += parentView->x();
            oy += parentView->y();
        }
        SetOrder(ox, oy);
    }
    for (View* c : childViews) c->RefreshZOrder();
}

void View::remove() {
    if (!isDelayRemove) NewViewManager::RemoveViewInCell(this);
    isRemoved = true;
    RemoveAllChildren();
    RemoveFromParent();
    // Clip actions and relations are cut before the object is recycled, since the factory may then
    // give it to another view.
    ViewClipActionManager::Instance().StopActionByView(this);
    ActionMainThreadManager::UnlinkRelationObjByKey(guid);
    if (GameLogic* logic = GameLogic::Instance) logic->RequestUnlinkRelationObj(guid, this);
    if (engine::GameObject* go = gameObject_.get()) {
        go->ForEachComponentInChildren<engine::SkeletonAnimation>(
            true, [](engine::SkeletonAnimation* s) { s->AnimationState().ClearListeners(); });
        // The object has to go back with its own sorting orders and the layer it was bound with,
        // or its next user would inherit this view's changes.
        ResetOrder();
        if (LayerMask != QuorLayerMask::NotInit && LayerMask != go->layer())
            Engine::Utility::ChangeLayer(go->transform(), LayerMask, true);
        if (IViewFactory* f = viewFactory()) f->recycle(go, lod);
    }
    // shared_from_this() throws unless a shared_ptr owns the view, so a view with a pool has to be
    // held by one.
    if (pool != nullptr) pool->recycle(shared_from_this());
}

// Expects the parent link to be cut already, as remove() does. A view that still has a parent is
// refused before a field changes, because that parent's list may still point to it.
void View::reuse() {
    if (parentView != nullptr) {
        Match3LogBridge::LogError("view 父子结构错误----");
        throw Match3Exception("view 父子结构错误----");
    }
    // This call and the next work on the old object, so they come before the references are
    // dropped.
    ResetOrder();
    resetAnimation();
    gameObject_ = nullptr;
    transform_ = nullptr;
    opacitySupportCom_ = nullptr;
    hashKey.clear();
    hiddenCount = 0;
    StopPlayLineOrNoFirstTimeClip = false;
    canSetRowCol = false;
    isDelayRemove = false;
    _rotation = 0;
    _opacity = 1;
    _x = _y = 0;
    _offsetX = _offsetY = 0;
    _scaleX = _scaleY = _oriScaleX = _oriScaleY = 1;
    _rowCol = RowCol(-1, -1);
}

}  // namespace Core
