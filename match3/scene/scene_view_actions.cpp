/*
 * Runs timed view animations and effect removal on the runner of the current GameViewLogic, and
 * builds the effects and frames they work with. The runner is looked up anew on each use, since
 * the instance may be missing. Every action is added with its view as the last argument, which
 * ties the two together.
 */
#include "match3/scene/scene_view_actions.h"

#include "match3/core/engine_view_id.h"
#include "match3/view/effect_view_action.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

namespace {

// The pointer is borrowed from the view logic, so use it at once and do not store it. Null without
// an instance.
AnimRunner* sceneViewActionsRunner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}

}  // namespace

GameAction* RunViewKeyFrames(View* view, std::shared_ptr<KeyFrameArray> frames, std::function<void()> end) {
    AnimRunner* r = sceneViewActionsRunner();
    // A null return drops the end callback without running it, so a caller that waits on it must
    // check the result.
    if (view == nullptr || r == nullptr || frames == nullptr) return nullptr;
    return r->addAction(KeyFrameAction::GetAction(r, view, std::move(frames)), std::move(end), view);
}

GameAction* RunViewKeyFrames(View* view, std::shared_ptr<OneKeyFrameDataList> frames, std::function<void()> end) {
    AnimRunner* r = sceneViewActionsRunner();
    if (view == nullptr || r == nullptr || frames == nullptr) return nullptr;
    return r->addAction(KeyFrameAction::GetAction(r, view, std::move(frames)), std::move(end), view);
}

void RemoveEffectWhenDone(View* effect) {
    AnimRunner* r = sceneViewActionsRunner();
    if (effect == nullptr) return;
    // With no runner, no action could ever remove the effect, so it goes now.
    if (r == nullptr) {
        NewViewManager::RemoveEffectView(effect);
        return;
    }
    r->addAction(EffectViewAction::GetAction(r, effect, false), {}, effect);
}

View* KeptEffectOnCell(int32_t viewId, int32_t row, int32_t col) {
    int32_t lod = 0;
    std::shared_ptr<View> effect =
        NewViewManager::CreateEffectViewByEngineViewId(static_cast<EngineViewId>(viewId), row, col, lod);
    if (effect == nullptr) return nullptr;
    if (NewViewManager::EffectView2HashDic.count(effect.get()) == 0 &&
        NewViewManager::EffectView2HashKey.find(effect.get()) == nullptr) {
        effect->remove();
        return nullptr;
    }
    // The local shared pointer ends here, so the returned raw pointer lives only as long as the
    // registry keeps the effect.
    return effect.get();
}

std::shared_ptr<OneKeyFrameDataList> StraightMoveFrames(Point from, Point to, int32_t steps, float stepSeconds) {
    auto list = OneKeyFrameDataList::GetItem();
    for (int32_t i = 0; i < steps; ++i) {
        // Counting from i + 1 makes the last step land on the target: 4 steps from x 0 to 8 go to
        // 2, 4, 6 and 8, starting at 0, 1, 2 and 3 step times. Zero or fewer steps give an empty
        // list.
        const float f = static_cast<float>(i + 1) / static_cast<float>(steps);
        list->pushData(KeyFrameType::MoveToX, stepSeconds * static_cast<float>(i), stepSeconds, from.x + (to.x - from.x) * f);
        list->pushData(KeyFrameType::MoveToY, stepSeconds * static_cast<float>(i), stepSeconds, from.y + (to.y - from.y) * f);
    }
    return list;
}

}  // namespace Core
