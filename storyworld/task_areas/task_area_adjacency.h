#pragma once
// The task areas of a story world in unlock order, read from the world's task
// configuration table, with each task area's first and last task.

#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace config {
class FlatbufferObjManager;
}

namespace StoryTask {
struct TaskConfigInWorldTable;
}

namespace storyworld {

class TaskAreaAdjacency {
public:
    static constexpr std::string_view TaskAreaAdjacencyBaseBytes = "TaskData/Task_W";
    static constexpr std::string_view AreaTaskFragmentBaseBytes = "ASF_W";
    static constexpr std::string_view AreaTaskRecordBaseBytes = "TFNS_W";
    static constexpr std::string_view AreaTaskFragmentABaseBytes = "A";
    static constexpr std::string_view AreaTaskRecordABaseBytes = "A";

    // No manager: the shared table instance.
    explicit TaskAreaAdjacency(int32_t worldId = 0, int32_t roomId = 0, config::FlatbufferObjManager* manager = nullptr);
    virtual ~TaskAreaAdjacency();
    TaskAreaAdjacency(const TaskAreaAdjacency&) = delete;
    TaskAreaAdjacency& operator=(const TaskAreaAdjacency&) = delete;

    // "TaskData/Task_W2.bin"; worlds from 10 on take two digits.
    static std::string TablePath(int32_t worldId);
    // prefix + world (2 digits) + "A" + area (2 digits) + ".bin" of a task area id 1WWAA.
    static std::string AreaTablePath(std::string_view prefix, std::string_view a, int32_t taskWorldAreaId);

    // Loads the world's table unless already initialised; a missing table leaves it uninitialised.
    virtual std::future<void> PrepareTable();
    void Initialize(const StoryTask::TaskConfigInWorldTable& table);

    // The order, zero-filled after its last area; empty before initialisation.
    std::span<const int32_t> GetAreaAdjacencySort() const { return _areaAdjacency; }
    int32_t Length() const { return static_cast<int32_t>(_areaAdjacency.size()); }
    int32_t GetTaskAreaSortIndex(int32_t taskWorldAreaId) const;
    int32_t GetTaskHeadId(int32_t taskWorldAreaId) const;
    int32_t GetTaskEndId(int32_t taskWorldAreaId) const;
    bool Initialized() const { return _initialized; }
    int32_t WorldId() const { return _worldId; }
    int32_t RoomId() const { return _roomId; }

    // Position of a task area in the unlock order; -1 when not listed.
    virtual int32_t GetSortIndex(int32_t taskAreaId) const { return GetTaskAreaSortIndex(taskAreaId); }
    // The task area at a position of the order; -1 outside it.
    virtual int32_t GetTaskAreaId(int32_t sortIndex) const;
    // Number of task areas in the order.
    virtual int32_t Count() const;
    virtual int32_t CalNativeSize() const;
    virtual void Dispose();

private:
    struct TaskAreaConfigRow {
        int32_t TaskHeadId = -1;
        int32_t TaskEndId = -1;
    };

    int32_t _worldId;
    int32_t _roomId;
    config::FlatbufferObjManager* _manager;
    bool _initialized = false;
    std::vector<int32_t> _areaAdjacency;
    std::unordered_map<int32_t, int32_t> _areaIdToSortIndexMap;
    std::unordered_map<int32_t, TaskAreaConfigRow> _areaIdToConfigMap;
};

}  // namespace storyworld
