#include "match3/view/fall_view_action.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/core/flat_hash_map.h"
#include "match3/view/anim_runner.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/view/view_tweens.h"

namespace Core {

namespace {
// How often each view was put on a cell (main thread only; a pooled view
// keeps its count, which only ever grows and is never dropped, so a move may
// hold on to it). The counts sit in a deque, which never moves them, while
// the flat map's slots move as it grows.
struct PlacementCounts {
    FlatHashMap<const View*, uint32_t*> byView;
    std::deque<uint32_t> counts;
};

// As a count never moves or goes, the last one found for a slot of view
// addresses answers again with no look-up in the map.
struct RecentPlacement {
    const View* view = nullptr;
    uint32_t* count = nullptr;
};
constinit std::array<RecentPlacement, 256> g_recentPlacements{};

[[gnu::noinline]] uint32_t& FindPlacements(const View* view, RecentPlacement& recent) {
    static auto* p = new PlacementCounts();
    uint32_t*& count = p->byView[view];
    if (count == nullptr) count = &p->counts.emplace_back(0);
    recent = {view, count};
    return *count;
}

// Never asked for a null view.
uint32_t& Placements(const View* view) {
    const auto at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(view) * 0x9E3779B97F4A7C15ull) >> 56);
    RecentPlacement& recent = g_recentPlacements[at];
    if (recent.view == view) return *recent.count;
    return FindPlacements(view, recent);
}

AnimRunner* LevelRunner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}
}  // namespace

void FallViewAction::PlaceView(View* view, float x, float y) {
    if (view == nullptr) return;
    ++Placements(view);
    view->setPosition(x, y);
}

void FallViewAction::initMove(float seconds, BaseState* state, View* target) {
    ViewAction::init(seconds, state, target);
    placements_ = target != nullptr ? &Placements(target) : nullptr;
    placementAtStart_ = placements_ != nullptr ? *placements_ : 0;
}

bool FallViewAction::moving() const {
    return view != nullptr && placements_ != nullptr && *placements_ == placementAtStart_;
}

MainThreadActionPool<GenericFallViewAction>& GenericFallViewAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<GenericFallViewAction>();
    return *p;
}

std::shared_ptr<GenericFallViewAction> GenericFallViewAction::GetAction(float total, float seconds, BaseState* state,
                                                                        View* view, float startX, float endX,
                                                                        float startY, float endY) {
    auto a = ObjectPool().getItem();
    a->initMove(seconds, state, view);
    a->deltaX = endX - startX;
    a->deltaY = endY - startY;
    a->endX = endX;
    a->endY = endY;
    a->totalDuration = total;
    a->curveX_ = std::fabs(a->deltaX - 0.8f) < 0.1f;
    a->curveY_ = std::fabs(a->deltaY + 0.8f) < 0.1f;
    a->curveKnown_ = false;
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

// Flattened: every falling item steps one of these, and its logic is small.
[[gnu::flatten]] void GenericFallViewAction::step() { stepAs<GenericFallViewAction>(); }

void GenericFallViewAction::stepLogic(float p, float lp) {
    if (!moving()) return;
    const float now = totalDuration + durationTime * p;
    const float last = totalDuration + durationTime * lp;
    // The last step's curve value is this step's start: read only when the time differs.
    const float atLast =
        curveKnown_ && curveTime_ == last ? curveValue_ : GameLogicBridge::getAnimationCurveDelta1(last);
    const float atNow = GameLogicBridge::getAnimationCurveDelta1(now);
    curveKnown_ = true;
    curveTime_ = now;
    curveValue_ = atNow;
    const float fallen = atNow - atLast;
    const float x = view->x();
    const float nextX = curveX_ ? x + fallen : x + (deltaX * p - deltaX * lp);
    // Most falls are straight drops: an x that keeps its bits needs no setting,
    // as the y set next places the view and its order in full.
    if (std::bit_cast<uint32_t>(nextX) != std::bit_cast<uint32_t>(x)) view->setX(nextX);
    if (curveY_)
        view->setY(view->y() - fallen);
    else
        view->setY(view->y() + (deltaY * p - deltaY * lp));
}

void GenericFallViewAction::stepLogicEnd() {
    if (moving()) FileViewAtPoint(view, endX, endY);
}

MainThreadActionPool<GenericRefreshViewAction>& GenericRefreshViewAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<GenericRefreshViewAction>();
    return *p;
}

std::shared_ptr<GenericRefreshViewAction> GenericRefreshViewAction::GetAction(float seconds, BaseState* state,
                                                                              View* view, float startX, float endX,
                                                                              float startY, float endY) {
    auto a = ObjectPool().getItem();
    a->initMove(seconds, state, view);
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
    if (!moving()) return;
    view->setX(view->x() + (deltaX * p - deltaX * lp));
    view->setY(view->y() + (deltaY * p - deltaY * lp));
}

void GenericRefreshViewAction::stepLogicEnd() {
    if (moving()) FileViewAtPoint(view, endX, endY);
}

}  // namespace Core
