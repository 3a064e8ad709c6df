#pragma once
// The furniture changes each story task records, one table per task area.

#include <cstdint>
#include <span>

#include "storyworld/tasks/i_scene_table_batch_loading.h"

namespace storyworld {

// One recorded change: node FnIndex gets Value for property FnType.
struct TaskFnRecord {
    int32_t FnIndex = 0;
    int32_t FnType = 0;
    int64_t Value = 0;
};

class AreaTaskRecordManager : public ISceneTableBatchLoading {
public:
    virtual bool TryGetRecordIndex(int32_t taskId, int32_t& recordIndex) const = 0;
    // False when the record is absent.
    virtual bool TryGetRecord(int32_t recordIndex, std::span<const TaskFnRecord>& records) const = 0;
};

}  // namespace storyworld
