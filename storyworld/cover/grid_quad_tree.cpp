/*
 * Builds a complete loose quadtree as one flat native array, level after level, with parents and
 * children linked by array index rather than by pointer. Both constructors settle a square world
 * and then run Build, which sizes the levels, allocates the array and links the nodes. A refused
 * size leaves inited_ false and nodesPtr null, which the lookups report as -1, 0 or null. The
 * leaves fill the tail of the array, so the per-node item counts need to cover its front part
 * only.
 */
#include "storyworld/cover/grid_quad_tree.h"

#include <string>

#include "engine/log_console.h"
#include "engine/native_memory.h"
#include "runtime/motion/rect_extend.h"

namespace storyworld {

int32_t GridQuadTree::DepthFor(float worldLength, float objMinLength, bool* capped) {
    if (capped) *capped = false;
    if (!(std::isfinite(worldLength) && std::isfinite(objMinLength) && worldLength > 0 && objMinLength > 0)) return -1;
    // 100 / 10 gives 3.32 + 1 = 4.32, so depth 4; 100 / 150 gives 0.42, so depth 0.
    const float l = static_cast<float>(std::log2(static_cast<double>(worldLength) / objMinLength) + 1.0);
    const float d = std::floor(l);
    // Strictly greater, so a depth of exactly 10 is not reported as capped.
    if (d > static_cast<float>(kMaxLevel)) {
        if (capped) *capped = true;
        return kMaxLevel;
    }
    return d < 0 ? 0 : static_cast<int32_t>(d);
}

GridQuadTree::GridQuadTree(float centerX, float centerY, float worldLength_, float objMinLength_)
    : worldRect(centerX - worldLength_ / 2.0f, centerY - worldLength_ / 2.0f, worldLength_, worldLength_),
      objMinLength(objMinLength_),
      worldLength(worldLength_) {
    Build();
}

GridQuadTree::GridQuadTree(const engine::Rect& rect, float objMinLength_) : objMinLength(objMinLength_) {
    // The longer side makes the square, around the same centre: 100 by 30 with its corner at the
    // origin becomes x 0 to 100, y -35 to 65.
    worldLength = std::max(rect.width, rect.height);
    const engine::Vector2 c = rect.center();
    worldRect = engine::Rect(c.x - worldLength / 2.0f, c.y - worldLength / 2.0f, worldLength, worldLength);
    Build();
}

GridQuadTree::~GridQuadTree() {
    // Dispose leaves nodesPtr null, so a tree disposed earlier is not freed a second time here.
    if (nodesPtr != nullptr) engine::NativeMemory::Free(nodesPtr, engine::Allocator::Persistent);
    nodesPtr = nullptr;
    disposed = true;
}

void GridQuadTree::Build() {
    const int32_t d = DepthFor(worldLength, objMinLength);
    if (d < 0 || !std::isfinite(worldRect.x) || !std::isfinite(worldRect.y)) return;
    nodeMaxLevel = d;
    nodeLevelStartIndexs.assign(d + 1, 0);
    nodeLevelTotalCount.assign(d + 1, 0);
    sideNodeCounts.assign(d + 1, 0);
    cellLengths.assign(d + 1, 0.0f);
    totalCount_ = 0;
    // For depth 4 the levels start at 0, 1, 5, 21 and 85, and the total is 341.
    for (int32_t l = 0; l <= d; ++l) {
        nodeLevelStartIndexs[l] = totalCount_;
        nodeLevelTotalCount[l] = 1 << (2 * l);
        totalCount_ += nodeLevelTotalCount[l];
    }
    const int64_t bytes = static_cast<int64_t>(totalCount_) * static_cast<int64_t>(sizeof(GridQuadTreeNode));
    nodesPtr = static_cast<GridQuadTreeNode*>(
        engine::NativeMemory::Malloc(bytes, alignof(GridQuadTreeNode), engine::Allocator::Persistent));
    engine::NativeMemory::MemClear(nodesPtr, bytes);
    // Must come before the nodes are linked: GetNodeIndex answers -1 until it is set, and InitNode
    // would then write in front of the array. The level tables are complete by now too, as each
    // node looks up its neighbours one level away.
    inited_ = true;
    for (int32_t l = 0; l <= d; ++l) {
        const int32_t n = 1 << l;
        const float c = worldLength / static_cast<float>(n);
        sideNodeCounts[l] = n;
        cellLengths[l] = c;
        for (int32_t r = 0; r < n; ++r)
            for (int32_t k = 0; k < n; ++k)
                InitNode(GetNodeIndex(l, r * n + k),
                         engine::Rect(worldRect.x + c * static_cast<float>(k), worldRect.y + c * static_cast<float>(r), c, c), l);
    }
    rootNode_ = nodesPtr;
}

// Finds the cell of `level` that holds a point; `half` is the cell side of that level. Callers
// pass points well inside a cell, so truncation cannot slip over an edge: in a world from -50 to
// 50, x = 25 with half 50 gives 1.5, column 1.
int32_t GridQuadTree::ChildIndex(int32_t level, float cx, float cy, float half) const {
    const int32_t col = static_cast<int32_t>((cx - worldRect.x) / half);
    const int32_t row = static_cast<int32_t>((cy - worldRect.y) / half);
    return GetNodeIndex(level, col + (1 << level) * row);
}

void GridQuadTree::InitNode(int32_t index, const engine::Rect& cell, int32_t level) {
    GridQuadTreeNode& node = nodesPtr[index];
    node.id = index + 1;
    node.nodeRect = cell;
    // Twice the cell's side around the same centre, so an item no larger than the cell fits
    // whenever its centre is in the cell.
    const float side = cell.width * looseFactor;
    const engine::Vector2 centre = cell.center();
    node.looseRect = engine::Rect(centre.x - side / 2.0f, centre.y - side / 2.0f, side, side);
    node.NodeLevel = level;
    node.IsLeaf = level == nodeMaxLevel ? 1 : 0;
    if (node.IsLeaf) {
        node.TopLeftIndex = node.TopRightIndex = node.BottomLeftIndex = node.BottomRightIndex = -1;
    } else {
        const float q = cell.width / 4.0f, h = cell.width / 2.0f;
        node.TopLeftIndex = ChildIndex(level + 1, centre.x - q, centre.y - q, h);
        node.TopRightIndex = ChildIndex(level + 1, centre.x + q, centre.y - q, h);
        node.BottomLeftIndex = ChildIndex(level + 1, centre.x - q, centre.y + q, h);
        node.BottomRightIndex = ChildIndex(level + 1, centre.x + q, centre.y + q, h);
    }
    // A child's centre lies a quarter or three quarters across its parent, so the same lookup
    // works upwards with the doubled side.
    node.ParentIndex = level == 0 ? -1 : ChildIndex(level - 1, centre.x, centre.y, 2.0f * cell.width);
}

int32_t GridQuadTree::totalHadChildNodeCount() const {
    // Also the index of the first leaf: 341 - 256 = 85.
    return inited_ ? totalCount_ - nodeLevelTotalCount[nodeMaxLevel] : -1;
}

const GridQuadTreeNode* GridQuadTree::operator[](int32_t index) const {
    // Dispose does not reset totalCount_, so the null test is what turns lookups away afterwards.
    if (nodesPtr == nullptr || index < 0 || index >= totalCount_) return nullptr;
    return nodesPtr + index;
}

int32_t GridQuadTree::CalNativeSize() const {
    return nodesPtr == nullptr ? 0 : totalCount_ * static_cast<int32_t>(sizeof(GridQuadTreeNode));
}

int32_t GridQuadTree::GetNodeIndex(int32_t level, int32_t indexInLevel) const {
    if (!inited_ || level < 0 || level > nodeMaxLevel) return -1;
    // Without this bound an index past the level's end would land in the next level.
    if (indexInLevel < 0 || indexInLevel >= nodeLevelTotalCount[level]) return -1;
    return nodeLevelStartIndexs[level] + indexInLevel;
}

int32_t GridQuadTree::GetNodeParentIndex(int32_t index) const {
    if (nodesPtr == nullptr || disposed || index < 0 || index >= totalCount_) return -1;
    return nodesPtr[index].ParentIndex;
}

// Descends one level at most. The centre must lie in the node's own half-open cell, but children
// are tried by loose square in a fixed order, and the first that holds the whole rectangle wins.
int32_t GridQuadTree::GetContainsIndex(int32_t index, const engine::Rect& rect) const {
    if (nodesPtr == nullptr || index < 0 || index >= totalCount_) return -1;
    const GridQuadTreeNode& node = nodesPtr[index];
    const engine::Vector2 c = rect.center();
    const engine::Rect& cell = node.nodeRect;
    if (!(c.x >= cell.x && c.x < cell.x + cell.width && c.y >= cell.y && c.y < cell.y + cell.height)) return -1;
    if (node.IsLeaf) return index;
    for (int32_t child : {node.TopLeftIndex, node.TopRightIndex, node.BottomLeftIndex, node.BottomRightIndex}) {
        const GridQuadTreeNode* n = (*this)[child];
        if (n != nullptr && RectExtend::Contains(n->looseRect, rect)) return child;
    }
    return index;
}

int32_t GridQuadTree::GetSideNodeCount(int32_t level) const {
    if (!inited_ || level < 0 || level > nodeMaxLevel) return 0;
    return sideNodeCounts[level];
}

int32_t GridQuadTree::GetLevelFromSide(float length) const {
    if (!inited_) return 0;
    int32_t level = 0;
    // Cells halve at each level, so the first one that is too short ends the search.
    for (int32_t l = 0; l <= nodeMaxLevel; ++l) {
        if (cellLengths[l] >= length)
            level = l;
        else
            break;
    }
    return level;
}

void GridQuadTree::Dispose() {
    if (disposed) return;
    if (nodesPtr != nullptr) engine::NativeMemory::Free(nodesPtr, engine::Allocator::Persistent);
    nodesPtr = nullptr;
    rootNode_ = nullptr;
    // Keeps the level lookups away from the tables cleared below.
    inited_ = false;
    disposed = true;
    nodeLevelStartIndexs.clear();
    nodeLevelTotalCount.clear();
    sideNodeCounts.clear();
    cellLengths.clear();
}

GridQuadTreeChildCounts::GridQuadTreeChildCounts(int32_t count) : count_(count) {
    const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(int32_t));
    ptr_ = static_cast<int32_t*>(engine::NativeMemory::Malloc(bytes, alignof(int32_t), engine::Allocator::Persistent));
    engine::NativeMemory::MemClear(ptr_, bytes);
}

GridQuadTreeChildCounts::~GridQuadTreeChildCounts() { Free(); }

void GridQuadTreeChildCounts::Free() {
    if (ptr_ != nullptr) engine::NativeMemory::Free(ptr_, engine::Allocator::Persistent);
    ptr_ = nullptr;
    count_ = 0;
}

// Takes exactly NodeLevel steps, so a leaf on level 4 raises four counts and the root raises none.
// Counts raised before a failure stay raised.
bool GridQuadTreeChildCounts::RaiseAncestors(const GridQuadTree& tree, int32_t index) {
    const GridQuadTreeNode* node = tree[index];
    if (node == nullptr) return false;
    int32_t p = tree.GetNodeParentIndex(index);
    for (int32_t step = 0; step < node->NodeLevel; ++step) {
        if (p < 0 || p >= count_) return false;
        ++ptr_[p];
        p = tree.GetNodeParentIndex(p);
    }
    return p == -1;
}

// The item figure is the size of the child count array, not of the items themselves.
void GridQuadTreeLogNativeSize(int32_t itemBytes, int32_t treeBytes) {
    engine::LogConsole::Write(engine::LogType::Log, "CalNativeSize : item=" + std::to_string(itemBytes));
    engine::LogConsole::Write(engine::LogType::Log, "CalNativeSize : tree=" + std::to_string(treeBytes));
}

// Insert logs this after the item is filed and still returns true.
void GridQuadTreeLogTreeError() {
    engine::LogConsole::Write(engine::LogType::Error, "Tree error!!!!!!!!!!!!!!!!!!!!!!");
}

}  // namespace storyworld
