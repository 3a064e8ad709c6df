#include "match3/view/fall_view_action.h"

#include <cmath>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/view/anim_runner.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/view/view_tweens.h"

namespace Core {

namespace {
AnimRunner* LevelRunner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}
}  // namespace

MainThreadActionPool<GenericFallViewAction>& GenericFallViewAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<GenericFallViewAction>();
    return *p;
}

std::shared_ptr<GenericFallViewAction> GenericFallViewAction::GetAction(float total, float seconds, BaseState* state,
                                                                        View* view, float startX, float endX,
                                                                        float startY, float endY) {
    auto a = ObjectPool().getItem();
    a->ViewAction::init(seconds, state, view);
    a->deltaX = endX - startX;
    a->deltaY = endY - startY;
    a->endX = endX;
    a->endY = endY;
    a->totalDuration = total;
    return a;
}

GameAction* GenericFallViewAction::Run(float total, float seconds, int32_t hashCode, float startX, float endX,
                                       float startY, float endY, bool needRemoveView) {
    return Run(total, seconds, NewViewManager::FindItemViewByHashCode(hashCode), startX, endX, startY, endY,
               needRemoveView);
}

GameAction* GenericFallViewAction::Run(float total, float seconds, View* view, float startX, float endX, float startY,
                                       float endY, bool needRemoveView) {
    AnimRunner* runner = LevelRunner();
    if (view == nullptr || runner == nullptr) return nullptr;
    auto a = GetAction(total, seconds, runner, view, startX, endX, startY, endY);
    std::function<void()> end;
    if (needRemoveView) end = [view] { view->remove(); };
    return runner->addAction(std::move(a), std::move(end), view);
}

void GenericFallViewAction::stepLogic(float p, float lp) {
    if (view == nullptr) return;
    const float fallen = GameLogicBridge::getAnimationCurveDelta1(totalDuration + durationTime * p) -
                         GameLogicBridge::getAnimationCurveDelta1(totalDuration + durationTime * lp);
    if (std::fabs(deltaX - 0.8f) < 0.1f)
        view->setX(view->x() + fallen);
    else
        view->setX(view->x() + (deltaX * p - deltaX * lp));
    if (std::fabs(deltaY + 0.8f) < 0.1f)
        view->setY(view->y() - fallen);
    else
        view->setY(view->y() + (deltaY * p - deltaY * lp));
}

void GenericFallViewAction::stepLogicEnd() { FileViewAtPoint(view, endX, endY); }

MainThreadActionPool<GenericRefreshViewAction>& GenericRefreshViewAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<GenericRefreshViewAction>();
    return *p;
}

std::shared_ptr<GenericRefreshViewAction> GenericRefreshViewAction::GetAction(float seconds, BaseState* state,
                                                                              View* view, float startX, float endX,
                                                                              float startY, float endY) {
    auto a = ObjectPool().getItem();
    a->ViewAction::init(seconds, state, view);
    a->deltaX = endX - startX;
    a->deltaY = endY - startY;
    a->endX = endX;
    a->endY = endY;
    return a;
}

GameAction* GenericRefreshViewAction::Run(float seconds, int32_t hashCode, float startX, float endX, float startY,
                                          float endY) {
    return Run(seconds, NewViewManager::FindItemViewByHashCode(hashCode), startX, endX, startY, endY);
}

GameAction* GenericRefreshViewAction::Run(float seconds, View* view, float startX, float endX, float startY,
                                          float endY) {
    AnimRunner* runner = LevelRunner();
    if (view == nullptr || runner == nullptr) return nullptr;
    return runner->addAction(GetAction(seconds, runner, view, startX, endX, startY, endY), {}, view);
}

void GenericRefreshViewAction::stepLogic(float p, float lp) {
    if (view == nullptr) return;
    view->setX(view->x() + (deltaX * p - deltaX * lp));
    view->setY(view->y() + (deltaY * p - deltaY * lp));
}

void GenericRefreshViewAction::stepLogicEnd() { FileViewAtPoint(view, endX, endY); }

}  // namespace Core
