/*
 * Backs the clip executors with delayed scheduling, node lookup, strict flag parsing, direction
 * angles and cell positions. Schedule in the header runs work that is due at once and passes the
 * rest to ScheduleGuarded. Exceptions from guarded work end in LogSkippedClip, so one bad clip
 * string costs only its own clip.
 */
#include "match3/scene/clips/clip_exec_util.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/game_object.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "engine/log_console.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"

namespace Core::clips {

namespace detail {
void LogSkippedClip(int32_t kind, int32_t itemHashCode, const char* what) {
    Match3LogBridge::LogError("view clip " + std::to_string(kind) + " of item " + std::to_string(itemHashCode) +
                              " skipped: " + what);
}

ViewClipAction* ScheduleGuarded(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData, Bind bind,
                                Record record, std::function<void()> guarded) {
    ViewClipAction* a = bind == Bind::View ? ViewClipAction::GetAction(clip.StartTime(), view, std::move(guarded))
                                           : ViewClipAction::GetAction(clip.StartTime(), std::move(guarded));
    // The guid is filed under the item's hash code only when an action was made; a null one has no
    // guid to read.
    if (a != nullptr && record == Record::Yes)
        ViewExecClipSystem::Instance().AddViewClipActionCache(userData.itemHashCode, a->guid);
    return a;
}
}  // namespace detail

void LogViewNull(int32_t itemHashCode) {
    engine::LogConsole::Write(engine::LogType::Error, "view is null hashcode " + std::to_string(itemHashCode));
}

engine::Transform* Node(View* view, const std::string& name) {
    return ClipViewUtility::FindNode(SceneObject(view), name);
}

bool ParseClipBool(const std::string& s) {
    // Whitespace is dropped anywhere in the text, not just at its ends, so " T rue" also reads as
    // true.
    std::string lower;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw std::invalid_argument("not a flag: \"" + s + "\"");
}

float DirectionAngle(float px, float py, float qx, float qy) {
    const float dx = px - qx, dy = py - qy;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0f) return -180.0f;
    // The clamp keeps rounding from pushing the cosine outside acos's domain, which would give
    // NaN. From p (0,0) to q (0,1), dx is 0 and dy is -1, so 90 becomes -90 and the result is
    // -270.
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
