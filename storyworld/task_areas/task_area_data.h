#pragma once
// What the story world asks of the task progress of the open area, and the
// listeners it sets on the task manager. The task manager lives above the
// story world and installs itself into TaskProgressSlots.

#include <cstdint>
#include <functional>

namespace storyworld {

class ITaskStateData {
public:
    virtual ~ITaskStateData() = default;
    virtual int32_t TaskId() const = 0;
    virtual int32_t PostTasksLength() const = 0;
    // 0 outside the row's post tasks.
    virtual int32_t GetPostTasks(int32_t index) const = 0;
};

class ITaskAreaData {
public:
    virtual ~ITaskAreaData() = default;
    // One shared adapter, overwritten by the next call; none outside the rows.
    virtual ITaskStateData* GetTaskStateData(int32_t index) = 0;
    virtual int32_t GetTaskStateLength() const = 0;
    virtual void Dispose() = 0;
};

class ITaskReloadWorldEvent {
public:
    virtual ~ITaskReloadWorldEvent() = default;
    virtual void OnTaskReloadFinish(bool success, int32_t taskWorldAreaId) = 0;
};

class IJumpTaskEvent {
public:
    virtual ~IJumpTaskEvent() = default;
    virtual void OnJumpTask(int32_t taskId, bool isOneClickBuild) = 0;
};

struct TaskProgressSlots {
    // The open area's rows; none before the task manager has built a graph.
    static inline std::function<ITaskAreaData*()> AreaDataSet;
    // Sets (or, with nulls, clears) the task manager's two listeners.
    static inline std::function<void(ITaskReloadWorldEvent*, IJumpTaskEvent*)> SetListeners;
};

}  // namespace storyworld
