#pragma once
// Stops what an item's clips started: its recorded clip actions, the effect
// views they made and the runner actions they added (clip kind 28, the
// deal clips and an item's new data change, which stops its waiting jumps).

#include <cstdint>

#include "match3/core/action_clip_enum.h"
#include "match3/view/view_clip_action.h"
#include "match3/view/view_exec_clip_system.h"

namespace Core {

class TriggerStopSelfAllClipViewExecClip : public IViewExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::TriggerStopSelfAllClip;
    // StopAll of the item at the clip's start time, bound to the view; not recorded.
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) override;

    static void StopAll(int32_t itemHashCode);
    // The item's recorded clip actions still waiting are stopped (a flagged
    // one runs its callback); the item's record.
    static ItemAniCacheData StopAction(int32_t itemHashCode);
    // Only those of the type; an item without a record gets none made.
    static void StopActionWhereType(const ViewDatabases& userData, ViewClipActionType type);
};

}  // namespace Core
