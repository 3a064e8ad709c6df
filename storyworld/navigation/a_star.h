#pragma once
// A* over the nodes of one navigation map: Euclidean cost and estimate, the
// open set a slot-knowing heap, the answer handed to the callback within the
// call.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/vector.h"
#include "storyworld/navigation/path_node.h"

namespace storyworld {

using NavPath = std::optional<std::vector<engine::Vector2>>;
using NavPathCallback = std::function<void(const NavPath&)>;

class AStar {
public:
    static void CalculatePath(PathNode* start, PathNode* end, const std::vector<PathNode*>& allNodes,
                              const NavPathCallback& callback);
    // Start to end, both included; none when end cannot be reached.
    static NavPath Internal_CalculatePath(PathNode* start, PathNode* end, const std::vector<PathNode*>& allNodes);
    static float GetDistance(engine::Vector2 a, engine::Vector2 b);
};

}  // namespace storyworld
