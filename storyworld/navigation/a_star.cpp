/*
 * Finds a shortest route through linked path nodes and returns it as positions. Search state
 * (gCost, hCost, parent, closedMark) lives in the nodes themselves, so a search overwrites what
 * the last one left there. The links of a node are indices into allNodes, whose order must
 * therefore match them.
 */
#include "storyworld/navigation/a_star.h"

#include <algorithm>
#include <cmath>

namespace storyworld {

namespace {
// The heap's storage stays with the thread between searches, so a warm
// search allocates only its answer.
thread_local Heap<PathNode> t_openSet;
thread_local uint32_t t_searchMark = 0;
}  // namespace

void AStar::CalculatePath(PathNode* start, PathNode* end, const std::vector<PathNode*>& allNodes,
                          const NavPathCallback& callback) {
    NavPath path = Internal_CalculatePath(start, end, allNodes);
    callback(path);
}

float AStar::GetDistance(engine::Vector2 a, engine::Vector2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

NavPath AStar::Internal_CalculatePath(PathNode* start, PathNode* end, const std::vector<PathNode*>& allNodes) {
    Heap<PathNode>& open = t_openSet;
    open.Reset(static_cast<int32_t>(allNodes.size()));
    // A fresh mark per search; on wrap every node's mark is cleared once.
    if (++t_searchMark == 0) {
        for (const auto& n : allNodes) n->closedMark = 0;
        t_searchMark = 1;
    }
    const uint32_t mark = t_searchMark;
    open.Add(start);
    bool found = false;
    while (open.Count() > 0) {
        PathNode* current = open.RemoveFirst();
        // Tested on removal, not when first seen, because a shorter route to end may still turn up
        // while it is open.
        if (current == end) {
            found = true;
            break;
        }
        current->closedMark = mark;
        if (!current->hasLinks) continue;
        for (int32_t k = 0; k < current->uCount; ++k) {
            PathNode* neighbour = allNodes[current->uLinks[static_cast<size_t>(k)]];
            // Closed nodes are not reopened: the straight-line estimate never exceeds the cost of
            // a link plus the estimate beyond it, so their cost is already the lowest.
            if (neighbour->closedMark == mark) continue;
            const float newCost = current->gCost + GetDistance(current->pos, neighbour->pos);
            const bool inOpen = open.Contains(neighbour);
            // A node outside the open set may hold costs from an earlier search, so it is
            // overwritten even if its old gCost is lower.
            if (newCost < neighbour->gCost || !inOpen) {
                neighbour->gCost = newCost;
                neighbour->hCost = GetDistance(neighbour->pos, end->pos);
                neighbour->parent = current;
                if (!inOpen) {
                    open.Add(neighbour);
                } else {
                    open.UpdateItem(neighbour);
                }
            }
        }
    }
    if (!found) return std::nullopt;
    // Sized once: the answer is the only allocation of a warm search.
    size_t count = 1;
    for (PathNode* n = end; n != start && n != nullptr; n = n->parent) ++count;
    std::vector<engine::Vector2> path(count);
    size_t k = count;
    for (PathNode* n = end; n != start && n != nullptr; n = n->parent) path[--k] = n->pos;
    // The walk back stops before start, so slot 0 is filled here; when start is end this is the
    // whole path.
    path[0] = start->pos;
    return path;
}

}  // namespace storyworld
