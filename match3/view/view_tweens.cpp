#include "match3/view/view_tweens.h"

#include <cmath>

#include "match3/board/game_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

namespace {
bool IsZero(float seconds) { return std::fabs(seconds) < BaseViewAction::MinDurationTime; }
}  // namespace

void FileViewAtPoint(View* view, float x, float y) {
    GameLogic* logic = GameLogic::Instance;
    if (view == nullptr || logic == nullptr || view->getSceneObject() == nullptr) return;
    const RowCol rc = logic->getRowCol(x, y);
    if (logic->inMatchRect(rc.row, rc.col)) view->setRowCol(rc);
}

#define TESSILY_VIEW_TWEEN_POOL_DEF(Class)                                                                \
    MainThreadActionPool<Class>& Class::ObjectPool() {                                                    \
        static auto* p = new MainThreadActionPool<Class>();                                               \
        return *p;                                                                                        \
    }                                                                                                     \
    std::shared_ptr<Class> Class::GetAction(float seconds, BaseState* state, View* view, float value) {   \
        auto a = ObjectPool().getItem();                                                                  \
        a->init(seconds, state, view, value);                                                             \
        return a;                                                                                         \
    }

TESSILY_VIEW_TWEEN_POOL_DEF(MoveByX)
TESSILY_VIEW_TWEEN_POOL_DEF(MoveToX)
TESSILY_VIEW_TWEEN_POOL_DEF(MoveByY)
TESSILY_VIEW_TWEEN_POOL_DEF(MoveToY)
TESSILY_VIEW_TWEEN_POOL_DEF(OpacityBy)
TESSILY_VIEW_TWEEN_POOL_DEF(OpacityTo)
TESSILY_VIEW_TWEEN_POOL_DEF(RotationBy)
TESSILY_VIEW_TWEEN_POOL_DEF(RotationTo)
TESSILY_VIEW_TWEEN_POOL_DEF(ScaleToX)
TESSILY_VIEW_TWEEN_POOL_DEF(ScaleToY)
TESSILY_VIEW_TWEEN_POOL_DEF(ScaleTo)
#undef TESSILY_VIEW_TWEEN_POOL_DEF

// ---- moves ------------------------------------------------------------------------------

void MoveByX::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    deltaValue = value;
    NewViewManager::RemoveViewInCell(view);
    if (IsZero(seconds)) {
        if (view != nullptr) view->setX(view->x() + value);
        isEnd = true;
    }
}

void MoveByX::stepLogic(float p, float lp) {
    if (view != nullptr) view->setX(view->x() + (deltaValue * p - deltaValue * lp));
}

void MoveByX::stepLogicEnd() {
    if (view != nullptr) FileViewAtPoint(view, view->x(), view->y());
}

void MoveToX::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
    NewViewManager::RemoveViewInCell(view);
    if (IsZero(seconds)) {
        if (view != nullptr) view->setX(value);
        isEnd = true;
    }
}

void MoveToX::stepLogicStart() {
    if (view == nullptr) return;
    startValue = view->x();
    deltaValue = toValue - startValue;
}

void MoveToX::stepLogic(float p, float) {
    if (view != nullptr) view->setX(startValue + deltaValue * p);
}

void MoveByY::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    deltaValue = value;
    NewViewManager::RemoveViewInCell(view);
    if (IsZero(seconds)) {
        if (view != nullptr) view->setY(view->y() + value);
        isEnd = true;
    }
}

void MoveByY::stepLogic(float p, float lp) {
    if (view != nullptr) view->setY(view->y() + (deltaValue * p - deltaValue * lp));
}

void MoveByY::stepLogicEnd() {
    if (view != nullptr) FileViewAtPoint(view, view->x(), view->y());
}

void MoveToY::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
    NewViewManager::RemoveViewInCell(view);
    if (IsZero(seconds)) {
        if (view != nullptr) view->setY(value);
        isEnd = true;
    }
}

void MoveToY::stepLogicStart() {
    if (view == nullptr) return;
    startValue = view->y();
    deltaValue = toValue - startValue;
}

void MoveToY::stepLogic(float p, float) {
    if (view != nullptr) view->setY(startValue + deltaValue * p);
}

// ---- opacity and rotation ------------------------------------------------------------------

void OpacityBy::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    deltaValue = value;
    if (IsZero(seconds)) {
        if (view != nullptr) view->setOpacity(view->opacity() + value);
        isEnd = true;
    }
}

void OpacityBy::stepLogic(float p, float lp) {
    if (view != nullptr) view->setOpacity(view->opacity() + (deltaValue * p - deltaValue * lp));
}

void OpacityTo::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
    if (IsZero(seconds)) {
        if (view != nullptr) view->setOpacity(value);
        isEnd = true;
    }
}

void OpacityTo::stepLogicStart() {
    if (view == nullptr) return;
    startValue = view->opacity();
    deltaValue = toValue - startValue;
}

void OpacityTo::stepLogic(float p, float) {
    if (view != nullptr) view->setOpacity(startValue + deltaValue * p);
}

void RotationBy::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    deltaValue = value;
    if (IsZero(seconds)) {
        if (view != nullptr) view->setRotation(view->rotation() + value);
        isEnd = true;
    }
}

void RotationBy::stepLogic(float p, float lp) {
    if (view != nullptr) view->setRotation(view->rotation() + (deltaValue * p - deltaValue * lp));
}

void RotationTo::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
    if (IsZero(seconds)) {
        if (view != nullptr) view->setRotation(value);
        isEnd = true;
    }
}

void RotationTo::stepLogicStart() {
    if (view == nullptr) return;
    startValue = view->rotation();
    deltaValue = toValue - startValue;
}

void RotationTo::stepLogic(float p, float) {
    if (view != nullptr) view->setRotation(startValue + deltaValue * p);
}

// ---- scales ------------------------------------------------------------------------------------

void ScaleToX::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
    if (IsZero(seconds)) {
        if (view != nullptr) view->setScaleX(value);
        isEnd = true;
    }
}

void ScaleToX::stepLogicStart() {
    if (view == nullptr) return;
    startValue = view->scaleX();
    deltaValue = toValue - startValue;
}

void ScaleToX::stepLogic(float p, float) {
    if (view != nullptr) view->setScaleX(startValue + deltaValue * p);
}

void ScaleToY::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
    if (IsZero(seconds)) {
        if (view != nullptr) view->setScaleY(value);
        isEnd = true;
    }
}

void ScaleToY::stepLogicStart() {
    if (view == nullptr) return;
    startValue = view->scaleY();
    deltaValue = toValue - startValue;
}

void ScaleToY::stepLogic(float p, float) {
    if (view != nullptr) view->setScaleY(startValue + deltaValue * p);
}

void ScaleTo::init(float seconds, BaseState* s, View* v, float value) {
    ViewAction::init(seconds, s, v);
    if (IsZero(seconds)) {
        if (view != nullptr) {
            view->setScaleX(value);
            view->setScaleY(value);
        }
        isEnd = true;
        return;
    }
    scaleToX = ScaleToX::GetAction(seconds, s, v, value);
    scaleToY = ScaleToY::GetAction(seconds, s, v, value);
}

void ScaleTo::stepLogic(float, float) {
    if (scaleToX != nullptr && !scaleToX->isEnd) scaleToX->step();
    if (scaleToY != nullptr && !scaleToY->isEnd) scaleToY->step();
}

void ScaleTo::destroy() {
    if (scaleToX != nullptr) std::exchange(scaleToX, nullptr)->destroy();
    if (scaleToY != nullptr) std::exchange(scaleToY, nullptr)->destroy();
    ViewAction::destroy();
}

void ScaleTo::reuse() {
    // Parts still held (an action dropped without destroy) go back to their pools too.
    if (scaleToX != nullptr) std::exchange(scaleToX, nullptr)->destroy();
    if (scaleToY != nullptr) std::exchange(scaleToY, nullptr)->destroy();
    ViewAction::reuse();
}

// ---- drawing order --------------------------------------------------------------------------------

MainThreadActionPool<ZOrderTo>& ZOrderTo::ObjectPool() {
    static auto* p = new MainThreadActionPool<ZOrderTo>();
    return *p;
}

std::shared_ptr<ZOrderTo> ZOrderTo::GetAction(float seconds, BaseState* state, View* view, int32_t value) {
    auto a = ObjectPool().getItem();
    a->init(seconds, state, view, value);
    return a;
}

void ZOrderTo::init(float seconds, BaseState* s, View* v, int32_t value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
}

void ZOrderTo::stepLogicEnd() {
    if (view != nullptr) view->setZOrder(toValue);
}

}  // namespace Core
