#pragma once
// The furniture of a shown story world as the story runs report it: each
// node's style, the nodes whose style changed between two looks, and the
// furniture a task's records set up.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

namespace storyworld {
class IsometricWorld;
struct TaskFnRecord;
}  // namespace storyworld

// Each node's style, area by area.
using NodeStyles = std::vector<std::vector<int64_t>>;
NodeStyles WorldNodeStyles(const storyworld::IsometricWorld& world);
// Each node whose style differs between the two looks: its area, node, the
// style before and now, and whether the scene shows the new one.
nlohmann::ordered_json BuiltFurniture(const storyworld::IsometricWorld& world, const NodeStyles& before, const NodeStyles& after);

// The furniture records of a task: the area they set up and each node's record.
struct TaskFurnitureRecords {
    int32_t area = -1;
    std::span<const storyworld::TaskFnRecord> records;
};
// None when the world's task records do not hold the task.
std::optional<TaskFurnitureRecords> TaskFurniture(const storyworld::IsometricWorld& world, int32_t task);
