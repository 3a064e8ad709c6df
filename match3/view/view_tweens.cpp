/*
 * Supplies the pooled tweens that move, fade, turn, scale and reorder a view. GetAction takes an
 * action from its class's pool and runs init, which stores the change or target and finishes at
 * once when the length is practically zero. Moves also take the view out of its board cell at the
 * start, and FileViewAtPoint puts it into the cell under its final position. ScaleTo drives two
 * inner tweens itself, and ZOrderTo just waits for its end.
 */
#include "match3/view/view_tweens.h"

#include <cmath>

#include "match3/board/game_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

// A point outside the match rectangle leaves the view's cell as it is, so a view taken out of its
// cell by a move that ends there is not filed again. A view without an object is skipped too.
void FileViewAtPoint(View* view, float x, float y) {
    GameLogic* logic = GameLogic::Instance;
    if (view == nullptr || logic == nullptr || view->getSceneObject() == nullptr) return;
    const RowCol rc = logic->getRowCol(x, y);
    if (logic->inMatchRect(rc.row, rc.col)) view->setRowColInMatchRect(rc);
}

// The pool is created on first use and never destroyed, so it outlives other statics at exit.
// Items come back from earlier use, so init has to set the fields that a new run depends on. The
// value is a change for the By classes and a target for the To classes.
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

namespace {

// Compares the absolute value, so a tiny negative length counts as zero but a length of -1 does
// not.
bool IsZero(float seconds) { return std::fabs(seconds) < BaseViewAction::MinDurationTime; }

using detail::PropOpacity;
using detail::PropRotation;
using detail::PropScaleX;
using detail::PropScaleY;
using detail::PropX;
using detail::PropY;

// A zero length applies the change, or the value, at once.
template <class P, class A>
void InitBy(A& a, float seconds, BaseState* s, View* v, float value, bool leavesCell) {
    // The qualified call reaches the base init, which the four-argument init of the tween class
    // hides. It runs first because the code below reads a.view.
    a.ViewAction::init(seconds, s, v);
    a.deltaValue = value;
    if (leavesCell) NewViewManager::RemoveViewInCell(a.view);
    if (IsZero(seconds)) {
        // With x at 2.0 and a value of 0.8, a By tween of zero length sets 2.8 here, where the
        // matching To tween sets 0.8.
        if (a.view != nullptr) P::set(a.view, P::get(a.view) + value);
        a.isEnd = true;
    }
}

template <class P, class A>
void InitTo(A& a, float seconds, BaseState* s, View* v, float value, bool leavesCell) {
    a.ViewAction::init(seconds, s, v);
    a.toValue = value;
    // The view leaves its cell before its position changes, in the immediate case as well.
    if (leavesCell) NewViewManager::RemoveViewInCell(a.view);
    if (IsZero(seconds)) {
        if (a.view != nullptr) P::set(a.view, value);
        a.isEnd = true;
    }
}

// Reads the position when the move ends, so changes made to it by other actions in the meantime
// count as well.
void FileAtEnd(View* view) {
    if (view != nullptr) FileViewAtPoint(view, view->x(), view->y());
}

}  // namespace

#define TESSILY_BY_TWEEN(Class, P, leavesCell)                                \
    void Class::init(float seconds, BaseState* s, View* v, float value) {      \
        InitBy<P>(*this, seconds, s, v, value, leavesCell);                    \
    }
#define TESSILY_TO_TWEEN(Class, P, leavesCell)                                \
    void Class::init(float seconds, BaseState* s, View* v, float value) {      \
        InitTo<P>(*this, seconds, s, v, value, leavesCell);                    \
    }

// Moves take the view out of its cell and file it at their end.
TESSILY_BY_TWEEN(MoveByX, PropX, true)
TESSILY_TO_TWEEN(MoveToX, PropX, true)
TESSILY_BY_TWEEN(MoveByY, PropY, true)
TESSILY_TO_TWEEN(MoveToY, PropY, true)
void MoveByX::stepLogicEnd() { FileAtEnd(view); }
void MoveByY::stepLogicEnd() { FileAtEnd(view); }

// These leave the position alone, so the view stays filed in its cell while they run.
TESSILY_BY_TWEEN(OpacityBy, PropOpacity, false)
TESSILY_TO_TWEEN(OpacityTo, PropOpacity, false)
TESSILY_BY_TWEEN(RotationBy, PropRotation, false)
TESSILY_TO_TWEEN(RotationTo, PropRotation, false)
TESSILY_TO_TWEEN(ScaleToX, PropScaleX, false)
TESSILY_TO_TWEEN(ScaleToY, PropScaleY, false)
#undef TESSILY_BY_TWEEN
#undef TESSILY_TO_TWEEN

void ScaleTo::init(float seconds, BaseState* s, View* v, float value) {
    // A zero length sets both axes here and creates no inner tweens, which is why the other
    // methods test the parts for null.
    ViewAction::init(seconds, s, v);
    if (IsZero(seconds)) {
        if (view != nullptr) {
            view->setScaleX(value);
            view->setScaleY(value);
        }
        isEnd = true;
        return;
    }
    // The parts are not added to a runner; this action holds them and steps them itself.
    scaleToX = ScaleToX::GetAction(seconds, s, v, value);
    scaleToY = ScaleToY::GetAction(seconds, s, v, value);
}

// Both arguments go unused because each part is stepped as an action of its own. A part that has
// ended is left out while the other goes on.
void ScaleTo::stepLogic(float, float) {
    if (scaleToX != nullptr && !scaleToX->isEnd) scaleToX->stepAs<ScaleToX>();
    if (scaleToY != nullptr && !scaleToY->isEnd) scaleToY->stepAs<ScaleToY>();
}

void ScaleTo::destroy() {
    // The member is emptied before the part is destroyed, so a second destroy or a later reuse
    // cannot hand the same part back twice. The temporary pointer keeps the part alive during the
    // call.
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

// Written out because the value is an integer, while the macro above takes a float.
std::shared_ptr<ZOrderTo> ZOrderTo::GetAction(float seconds, BaseState* state, View* view, int32_t value) {
    auto a = ObjectPool().getItem();
    a->init(seconds, state, view, value);
    return a;
}

// Unlike the other tweens, a zero length gets no special case here: the order is not touched until
// stepLogicEnd. With a length of 2 seconds and a value of 5, the view keeps its old order until
// the end and then jumps to 5.
void ZOrderTo::init(float seconds, BaseState* s, View* v, int32_t value) {
    ViewAction::init(seconds, s, v);
    toValue = value;
}

void ZOrderTo::stepLogicEnd() {
    if (view != nullptr) view->setZOrder(toValue);
}

}  // namespace Core
