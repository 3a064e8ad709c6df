#include "match3/scene/clips/clip_exec_util.h"

#include <cmath>

#include "engine/game_object.h"
#include "match3/board/game_logic.h"
#include "engine/log_console.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"

namespace Core::clips {

ViewClipAction* Schedule(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData, Bind bind,
                         Record record, std::function<void()> work) {
    ViewClipAction* a = bind == Bind::View ? ViewClipAction::GetAction(clip.StartTime(), view, std::move(work))
                                           : ViewClipAction::GetAction(clip.StartTime(), std::move(work));
    if (a != nullptr && record == Record::Yes)
        ViewExecClipSystem::Instance().AddViewClipActionCache(userData.itemHashCode, a->guid);
    return a;
}

void LogViewNull(int32_t itemHashCode) {
    engine::LogConsole::Write(engine::LogType::Error, "view is null hashcode " + std::to_string(itemHashCode));
}

engine::GameObject* SceneObject(View* view) { return view != nullptr ? view->getSceneObject() : nullptr; }

engine::Transform* Node(View* view, const std::string& name) {
    return ClipViewUtility::FindNode(SceneObject(view), name);
}

float DirectionAngle(float px, float py, float qx, float qy) {
    const float dx = px - qx, dy = py - qy;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0f) return -180.0f;
    float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dx / len))) * 57.29578f;
    if (dy < 0) a = -a;
    return a - 180.0f;
}

void CellXY(int32_t row, int32_t col, float& x, float& y) {
    x = y = 0;
    if (GameLogic* logic = GameLogic::Instance) {
        const Point p = logic->getXY(row, col);
        x = p.x;
        y = p.y;
    }
}

}  // namespace Core::clips
