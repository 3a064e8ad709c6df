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

// Where a task places one character.
struct TaskNpcRecord {
    int32_t NpcId = 0;
    float X = 0, Y = 0;
    float Rotate = 0;
    bool IsDirty = false;
    bool IsInWater = false;
    float WaterHeight = 0;
    float WaterRotAgle = 0;
};

class AreaTaskRecordManager : public ISceneTableBatchLoading {
public:
    virtual bool TryGetRecordIndex(int32_t taskId, int32_t& recordIndex) const = 0;
    // False when the record is absent.
    virtual bool TryGetRecord(int32_t recordIndex, std::span<const TaskFnRecord>& records) const = 0;
    // The characters' places of a record in table order; false when it has none.
    virtual bool TryGetNpcRecords(int32_t recordIndex, std::span<const TaskNpcRecord>& records) const {
        (void)recordIndex;
        records = {};
        return false;
    }
};

}  // namespace storyworld
