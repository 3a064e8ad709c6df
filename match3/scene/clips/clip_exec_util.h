#pragma once
// What the clip executors share: scheduling at the clip's start time (bound to
// the view or not, recorded in the item's clip action list or not), node
// lookup, the strict reading of clip strings and the null-view message.

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/object.h"
#include "match3/board/logic_view_exec_clip_system.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/view/view.h"
#include "match3/view/view_exec_clip_system.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Core {

class View;
class ViewClipAction;

namespace clips {

enum class Bind { View, None };
enum class Record { Yes, No };

// Runs the work at the clip's start time (at once within 0.01 s). Bound to a
// null view, nothing at all happens. The action made, or null. A malformed
// string the work meets is logged with the clip kind and the item, and the
// rest of that work is skipped.
namespace detail {
// Within this of zero a delay is none (as the clip actions read it).
inline constexpr float kAtOnce = 0.01f;
void LogSkippedClip(int32_t kind, int32_t itemHashCode, const char* what);
// The work inside the guard, in one callable so that the action holds one
// function object and not one wrapped in another.
template <class F>
struct GuardedClipWork {
    int32_t kind;
    int32_t itemHashCode;
    F work;
    void operator()() {
        try {
            work();
        } catch (const std::exception& e) {
            LogSkippedClip(kind, itemHashCode, e.what());
        }
    }
};
ViewClipAction* ScheduleGuarded(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData, Bind bind,
                                Record record, std::function<void()> guarded);
}  // namespace detail

// True when Schedule runs the work in the call itself.
inline bool RunsAtOnce(const ActionClipTableCache::Values& values) {
    return std::fabs(values.startTime) <= detail::kAtOnce;
}
inline bool RunsAtOnce(const ActionClipTableCache& clip) { return RunsAtOnce(clip.Read()); }

template <class F>
ViewClipAction* Schedule(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData, Bind bind,
                         Record record, F work) {
    const ActionClipTableCache::Values& values = clip.Read();
    detail::GuardedClipWork<std::decay_t<F>> guarded{values.actionClipEnum, userData.itemHashCode, std::move(work)};
    // Work due now runs here, as the action would run it, without a callback
    // object: no action is made and nothing is recorded.
    if (RunsAtOnce(values)) {
        if (bind == Bind::View && view == nullptr) return nullptr;
        guarded();
        return nullptr;
    }
    return detail::ScheduleGuarded(view, clip, userData, bind, record, std::move(guarded));
}

// "view is null hashcode {0}" to the engine's error log.
void LogViewNull(int32_t itemHashCode);

inline bool IsFlag(const std::string& s) { return s.size() == 1 && s[0] == '1'; }
// "True" or "False" in any letter case; anything else is an error.
bool ParseClipBool(const std::string& s);
// The i-th string when present, else false.
inline bool ParamFlag(const ActionClipTableCache& clip, int32_t i) {
    return i < clip.ParamLength() && IsFlag(clip.Param(i));
}
// IsFlag of each of the first n strings (n at most 32) as bit i, from the
// bits the clip keeps; a clip with fewer strings throws as Param does at the
// first one missing.
inline uint32_t LeadingFlags(const ActionClipTableCache& clip, const ActionClipTableCache::Values& values,
                             int32_t n) {
    if (values.paramLength < n) (void)clip.Param(values.paramLength);
    return n >= 32 ? values.paramFlagBits : values.paramFlagBits & ((uint32_t{1} << n) - 1);
}
inline uint32_t LeadingFlags(const ActionClipTableCache& clip, int32_t n) { return LeadingFlags(clip, clip.Read(), n); }

inline engine::GameObject* SceneObject(View* view) { return view != nullptr ? view->getSceneObject() : nullptr; }
// The node found by name below the view's object (the object itself when none
// matches); null when the view has no object.
engine::Transform* Node(View* view, const std::string& name);

template <class T>
T* ComponentOn(engine::Transform* node);

// Degrees from p toward q, -360 to 0: the angle of p - q, less 180. Equal
// points give -180.
float DirectionAngle(float px, float py, float qx, float qy);

// The running level's board position of a cell, (0, 0) without a level.
void CellXY(int32_t row, int32_t col, float& x, float& y);

}  // namespace clips
}  // namespace Core

#include "engine/game_object.h"

namespace Core::clips {
template <class T>
T* ComponentOn(engine::Transform* node) {
    return node != nullptr ? node->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace Core::clips
