#pragma once
// The task areas of a story world in unlock order.

#include <cstdint>
#include <future>

namespace storyworld {

class TaskAreaAdjacency {
public:
    virtual ~TaskAreaAdjacency() = default;
    virtual std::future<void> PrepareTable() = 0;
    // Position of a task area in the unlock order; -1 when not listed.
    virtual int32_t GetSortIndex(int32_t taskAreaId) const = 0;
    virtual int32_t GetTaskAreaId(int32_t sortIndex) const = 0;
    virtual int32_t Count() const = 0;
    virtual int32_t CalNativeSize() const = 0;
    virtual void Dispose() = 0;
};

}  // namespace storyworld
