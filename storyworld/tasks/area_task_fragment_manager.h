#pragma once
// Per scene area, the furniture snapshots taken at fragment-tag tasks.

#include <cstdint>
#include <functional>

#include "storyworld/tasks/i_scene_table_batch_loading.h"

namespace storyworld {

struct FragmentIndex {
    int32_t x = -1, y = -1, z = -1;
    bool operator==(const FragmentIndex&) const = default;
};

class AreaTaskFragmentManager : public ISceneTableBatchLoading {
public:
    // Fragment table of a scene area; -1 when the area has none.
    virtual int32_t GetFragmentTableIndex(int32_t sceneArea) const = 0;
    // Level of a task area in a fragment table; -1 when it has none.
    virtual int32_t GetLevel(int32_t tableIndex, int32_t taskAreaId) const = 0;
    // Calls report(tagTaskId) for every fragment-tag task of one level.
    virtual void ReportFragmentTagTaskIds(int32_t tableIndex, int32_t level, const std::function<void(int32_t)>& report) const = 0;
    // Level of the first task area from sortIndex down to 0 with a level in the table; -1 when none.
    virtual int32_t GetHighestLevel(int32_t tableIndex, int32_t sortIndex) const = 0;
    virtual FragmentIndex GetFragmentIndex(int32_t taskId, int32_t sceneArea) const = 0;
    // A node property in one task fragment; -1 when it holds none.
    virtual int64_t GetValue(int32_t tableIndex, int32_t level, int32_t taskFragment, int32_t fnIndex, int32_t type) const = 0;
    // The first value from level down to 0, each level's last task fragment; -1 when none.
    virtual int64_t GetFinishedValue(int32_t tableIndex, int32_t level, int32_t fnIndex, int32_t type) const = 0;
};

}  // namespace storyworld
