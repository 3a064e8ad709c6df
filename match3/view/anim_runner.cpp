/*
 * Schedules a callback on the runner; a null return means the delay rounded to zero and nothing is
 * left to cancel.
 */
#include "match3/view/anim_runner.h"

#include "match3/core/logic_time.h"
#include "match3/view/base_view_action.h"

namespace Core {

GameAction* AnimRunner::delay(float seconds, std::function<void()> callback, const HashObject* o) {
    if (LogicTime::TimeToMsTime(seconds) == 0) {
        if (callback) callback();
        return nullptr;
    }
    return addAction(BaseViewAction::GetAction(seconds, this), std::move(callback), o);
}

}  // namespace Core
