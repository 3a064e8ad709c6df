/*
 * Supplies the out-of-line parts of the timed view actions: the sampled Bezier ease, the pools,
 * and the resets that make an action usable again. An action leaves its pool through GetAction,
 * which sets its length and state, and is then advanced by stepAs in the header, which asks the
 * ease for its value at the present and previous progress. The ease is a pooled object too, so the
 * action hands it back both on stop and on reuse.
 */
#include "match3/view/base_view_action.h"

#include <algorithm>

#include "match3/core/base_state.h"
#include "match3/core/game_status.h"

namespace Core {

// ---- cubic Bezier ---------------------------------------------------------------------

MainThreadEasePool<CubeBezier>& CubeBezier::ObjectPool() {
    // Allocated once and not deleted, so no static destructor takes the pool away from curves that
    // still point to it.
    static auto* p = new MainThreadEasePool<CubeBezier>();
    return *p;
}

std::shared_ptr<CubeBezier> CubeBezier::GetItem() { return ObjectPool().getItem(); }

// A curve already queued is skipped; queued twice, it could be lent to two actions that would
// overwrite each other's samples.
void CubeBezier::Rcycle(const std::shared_ptr<CubeBezier>& curve) {
    if (curve != nullptr && curve->pool != nullptr && !curve->IsQueuedInPool()) curve->pool->recycle(curve);
}

// Stores the points at parameters 0.1 to 0.9 as x, y pairs. The ends (0, 0) and (1, 1) are implied
// and filled in by value().
CubeBezier& CubeBezier::SetCurve(float cx1, float cy1, float cx2, float cy2) {
    // Forward differences over ten equal steps of the curve parameter.
    const float tmpx1 = -2.0f * cx1 + cx2, tmpy1 = -2.0f * cy1 + cy2;
    const float tmpx2 = 3.0f * (cx1 - cx2) + 1.0f, tmpy2 = 3.0f * (cy1 - cy2) + 1.0f;
    float dfx = 0.3f * cx1 + 0.03f * tmpx1 + 0.001f * tmpx2;
    float dfy = 0.3f * cy1 + 0.03f * tmpy1 + 0.001f * tmpy2;
    float ddfx = 0.06f * tmpx1 + 0.006f * tmpx2, ddfy = 0.06f * tmpy1 + 0.006f * tmpy2;
    const float dddfx = 0.006f * tmpx2, dddfy = 0.006f * tmpy2;
    float x = dfx, y = dfy;
    for (int32_t i = 0; i < BEZIER_SIZE; i += 2) {
        curves[static_cast<std::size_t>(i)] = x;
        curves[static_cast<std::size_t>(i + 1)] = y;
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        x += dfx;
        y += dfy;
    }
    return *this;
}

float CubeBezier::value(float percent) {
    percent = std::clamp(percent, 0.0f, 1.0f);
    float prevX = 0, prevY = 0;
    for (int32_t i = 0; i < BEZIER_SIZE; i += 2) {
        const float x = curves[static_cast<std::size_t>(i)], y = curves[static_cast<std::size_t>(i + 1)];
        // Takes the first sample at or past percent and interpolates from the one before. With
        // control points (1/3, 1/3) and (2/3, 2/3) the samples are 0.1 apart, so 0.25 falls
        // between 0.2 and 0.3 and gives about 0.25. Equal x values would divide by zero, hence the
        // test.
        if (x >= percent) return x == prevX ? y : prevY + (percent - prevX) * (y - prevY) / (x - prevX);
        prevX = x;
        prevY = y;
    }
    return prevX >= 1.0f ? 1.0f : prevY + (percent - prevX) * (1.0f - prevY) / (1.0f - prevX);
}

// ---- base ------------------------------------------------------------------------------

MainThreadActionPool<BaseViewAction>& BaseViewAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<BaseViewAction>();
    return *p;
}

MainThreadActionPool<BaseViewAction>& BaseViewAction::AniObjectPool() {
    static auto* p = new MainThreadActionPool<BaseViewAction>();
    return *p;
}

std::shared_ptr<BaseViewAction> BaseViewAction::GetAction(float seconds, BaseState* state) {
    auto a = state != nullptr && state->stateName == StateName::AnimRunnerState ? AniObjectPool().getItem()
                                                                                : ObjectPool().getItem();
    a->init(seconds, state);
    return a;
}

void BaseViewAction::releaseBezier() {
    // An ease of another class fails the cast and just loses this reference.
    if (auto bezier = std::dynamic_pointer_cast<CubeBezier>(ease)) CubeBezier::Rcycle(bezier);
    ease.reset();
}

// Clearing isStart makes stepLogicStart run again in the next round; duration and ease stay.
void BaseViewAction::onLoop() {
    elapsedTime = 0;
    lastProgress = 0;
    isStart = isEnd = destroyed = false;
}

void BaseViewAction::reuse() {
    // A cancelled action was never stopped: its ease goes back here.
    releaseEase();
    elapsedTime = 0;
    lastProgress = 0;
    durationTime = 0;
    GameAction::reuse();
}

void ViewAction::reuse() {
    view = nullptr;
    BaseViewAction::reuse();
}

}  // namespace Core
