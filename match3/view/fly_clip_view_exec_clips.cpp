/*
 * Turns a view clip into a flight action running on the level's animation runner. Both Run methods
 * go through Prepare, which resolves the runner, the target position and the duration, and they
 * start nothing when it fails. The rocket clip also reads its control point range and an optional
 * ease curve before it builds its action. Each action is added with the view it moves.
 */
#include "match3/view/fly_clip_view_exec_clips.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/game_object.h"
#include "match3/board/game_logic.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/core/game_status.h"
#include "match3/core/view_databases.h"
#include "match3/view/fly_path_actions.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/view.h"

namespace Core {

namespace {

// Filled by Prepare and valid only when that returns true. The runner is borrowed from the level
// view, which owns it.
struct Flight {
    BaseState* runner = nullptr;
    Point target;
    float duration = 0;
};

// The runner, the target's board position and the flight's length; false
// when the view data names no target or no level view runs.
bool Prepare(const ActionClipTableCache& clip, const ViewDatabases& data, Flight& out) {
    int32_t row = 0, col = 0;
    // Both coordinates are required; a row without a column starts no flight.
    if (!data.TryGetValue(ViewDatabasesKey::TargetRow, row) || !data.TryGetValue(ViewDatabasesKey::TargetCol, col))
        return false;
    GameViewLogic* level = GameViewLogic::Instance;
    if (level == nullptr || level->animRunner == nullptr || level->gameLogic == nullptr) return false;
    out.runner = level->animRunner.get();
    out.target = level->gameLogic->getXY(row, col);
    // A flight lasts at least one step.
    const float step = GameStatus::deltaTime.load(std::memory_order_relaxed);
    // With a step of 0.02 s, a clip length of 0 becomes 0.02 s and one of 0.5 s stays. Before a
    // step time is known, 1/60 s serves as the minimum.
    out.duration = std::max(clip.LastTime(), step > 0 ? step : 1.0f / 60.0f);
    return true;
}

// Parses a leading number and ignores what follows, so "2.5x" gives 2.5. A parameter past the end,
// or text where strtof consumes nothing, gives 0. The index must not be negative.
float ParamFloat(const ActionClipTableCache& clip, int32_t i) {
    if (i >= clip.ParamLength()) return 0.0f;
    const std::string& text = clip.Param(i);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    return end != text.c_str() ? v : 0.0f;
}

}  // namespace

void ButterFlyActionClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) {
    Flight f;
    if (view == nullptr || !Prepare(clip, data, f)) return;
    // The flight starts from where the view stands now, not from the cell its item belongs to.
    auto action = ButterFlyAction::GetAction(f.duration, f.runner, view, view->x(), view->y(), f.target.x, f.target.y);
    f.runner->addAction(std::move(action), {}, view);
}

void FireworkRocketFlyClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) {
    Flight f;
    if (view == nullptr || !Prepare(clip, data, f)) return;
    FireworkRocketFlyAction::Data d;
    d.start = engine::Vector3(view->x(), view->y(), 0.0f);
    d.end = engine::Vector3(f.target.x, f.target.y, 0.0f);
    // A missing parameter reads as 0; with both missing the range is 0 to 0, which puts both
    // control points on the start.
    d.rangeMin = ParamFloat(clip, 0);
    d.rangeMax = ParamFloat(clip, 1);
    // Stays null when the clip names no node or the node has no curve component. Otherwise it
    // points into the component and is not a copy.
    const engine::AnimationCurve* curve = nullptr;
    if (engine::Transform* node = ClipViewUtility::FirstNode(view, clip))
        if (auto* com = node->gameObject()->GetComponent<AnimationCurveCom>()) curve = &com->curve;
    auto action = FireworkRocketFlyAction::GetAction(curve, f.duration, f.runner, view, d);
    f.runner->addAction(std::move(action), {}, view);
}

}  // namespace Core
