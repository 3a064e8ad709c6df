#pragma once
// Who stands in the story world during a task, and how: a task's run of
// task-state rows joined with each character's state row.

#include <cstdint>
#include <string>
#include <vector>

namespace storyworld {
class TableBatchNpcData;
}

namespace story {

struct NpcTaskState {
    int32_t NpcID = 0;
    // 0: the character is not in the world during the task.
    int32_t NpcState = 0;
    int32_t NeedKeepState = 0;
    // From the character's state row; all 0 (and no action) when it has none.
    int32_t Animation = 0;
    int32_t HandObjectID = 0;
    std::string HandObjAnimName;
};

// The task's characters in table order; empty for a task without rows.
std::vector<NpcTaskState> NpcStatesOfTask(const storyworld::TableBatchNpcData& batch, int32_t taskId);

}  // namespace story
