/*
 * Walks the task's index range and copies each row into a value of its own, so the result keeps no
 * pointers into the table.
 */
#include "story/npc/npc_task_state.h"

#include "storyworld/world/table_batch_npc_data.h"

namespace story {

std::vector<NpcTaskState> NpcStatesOfTask(const storyworld::TableBatchNpcData& batch, int32_t taskId) {
    std::vector<NpcTaskState> out;
    const auto [first, count] = batch.GetNpcStateInTaskRange(taskId);
    // With first 10 and count 3 the loop reads rows 10, 11 and 12.
    if (first < 0 || count <= 0) return out;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = first; i < first + count; ++i) {
        const auto* row = batch.GetNpcStateInTaskData4Index(i);
        // A missing row ends the walk; the rows gathered so far are still returned.
        if (!row) break;
        NpcTaskState s;
        s.NpcID = row->NpcID();
        s.NpcState = row->NpcState();
        s.NeedKeepState = row->NeedKeepState();
        // The state row is looked up by state and character together.
        if (s.NpcState != 0)
            if (const auto* state = batch.GetNpcState(s.NpcState, s.NpcID)) {
                s.Animation = state->Animation();
                s.HandObjectID = state->HandObjectID();
                if (state->HandObjAnimName()) s.HandObjAnimName = state->HandObjAnimName()->str();
            }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace story
