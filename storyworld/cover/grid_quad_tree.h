#pragma once
// A loose quadtree over one square of a story-world area: every node down to
// the leaf level lives in one native array, built once. The item manager files
// rectangles under those nodes and answers overlap queries into a caller's
// list without allocating. Main thread only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/vector.h"

namespace storyworld {

struct GridQuadTreeNode {
    int32_t id = 0;  // array index + 1; 0 for an unset record
    engine::Rect nodeRect;
    engine::Rect looseRect;
    uint8_t IsLeaf = 0;
    int32_t ParentIndex = -1;
    int32_t TopLeftIndex = -1;
    int32_t TopRightIndex = -1;
    int32_t BottomLeftIndex = -1;
    int32_t BottomRightIndex = -1;
    int32_t NodeLevel = 0;
};

class GridQuadTree {
public:
    // The deepest leaf level built: 4^10 leaves are ~1.4 million nodes.
    static constexpr int32_t kMaxLevel = 10;

    // The leaf depth for side W and least object length m: floor(log2(W/m) + 1),
    // at least 0 and at most kMaxLevel; -1 when W or m is not positive and
    // finite. `capped` tells whether the cap was applied.
    static int32_t DepthFor(float worldLength, float objMinLength, bool* capped = nullptr);

    // A tree refused by DepthFor has no nodes: every lookup finds nothing.
    GridQuadTree(float centerX, float centerY, float worldLength, float objMinLength);
    GridQuadTree(const engine::Rect& rect, float objMinLength);
    ~GridQuadTree();
    GridQuadTree(const GridQuadTree&) = delete;
    GridQuadTree& operator=(const GridQuadTree&) = delete;

    int32_t NodeMaxLevel() const { return nodeMaxLevel; }
    const engine::Rect& WorldRect() const { return worldRect; }
    float WorldLength() const { return worldLength; }
    const GridQuadTreeNode* rootNode() const { return rootNode_; }
    int32_t totalCount() const { return totalCount_; }
    int32_t totalHadChildNodeCount() const;
    bool isVaild() const { return !disposed; }
    bool inited() const { return inited_; }

    // Null outside the array or when it does not exist.
    const GridQuadTreeNode* operator[](int32_t index) const;
    int32_t CalNativeSize() const;
    int32_t GetNodeIndex(int32_t level, int32_t indexInLevel) const;
    int32_t GetNodeParentIndex(int32_t index) const;
    int32_t GetContainsIndex(int32_t index, const engine::Rect& rect) const;
    int32_t GetSideNodeCount(int32_t level) const;
    int32_t GetLevelFromSide(float length) const;
    static engine::Rect CreateRect(engine::Vector2 center, engine::Vector2 size) {
        return {center.x - size.x / 2.0f, center.y - size.y / 2.0f, size.x, size.y};
    }
    void Dispose();

private:
    void Build();
    void InitNode(int32_t index, const engine::Rect& cell, int32_t level);
    int32_t ChildIndex(int32_t level, float cx, float cy, float half) const;

    int32_t nodeMaxLevel = 0;
    engine::Rect worldRect;
    float objMinLength = 0;
    float worldLength = 0;
    const GridQuadTreeNode* rootNode_ = nullptr;
    float looseFactor = 2.0f;
    GridQuadTreeNode* nodesPtr = nullptr;
    bool disposed = false;
    std::vector<int32_t> nodeLevelStartIndexs;
    std::vector<int32_t> nodeLevelTotalCount;
    std::vector<int32_t> sideNodeCounts;
    std::vector<float> cellLengths;
    bool inited_ = false;
    int32_t totalCount_ = 0;
};

// Strict overlap: rectangles that only touch do not meet.
inline bool GridQuadTreeOverlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Counts of items filed below each non-leaf node, in native memory.
class GridQuadTreeChildCounts {
public:
    explicit GridQuadTreeChildCounts(int32_t count);
    ~GridQuadTreeChildCounts();
    GridQuadTreeChildCounts(const GridQuadTreeChildCounts&) = delete;
    GridQuadTreeChildCounts& operator=(const GridQuadTreeChildCounts&) = delete;
    int32_t size() const { return count_; }
    int32_t* data() { return ptr_; }
    const int32_t* data() const { return ptr_; }
    int32_t Bytes() const { return count_ * static_cast<int32_t>(sizeof(int32_t)); }
    void Free();
    // Raises every strict ancestor of the node; false when the parent chain
    // does not reach the root within the node's level (a broken tree).
    bool RaiseAncestors(const GridQuadTree& tree, int32_t index);

private:
    int32_t* ptr_ = nullptr;
    int32_t count_ = 0;
};

void GridQuadTreeLogNativeSize(int32_t itemBytes, int32_t treeBytes);
void GridQuadTreeLogTreeError();

template <class T>
class GridQuadTreeItemManager;

template <class T>
class GridQuadTreeItem {
public:
    GridQuadTreeItem(T holdObject, engine::Vector2 position, engine::Vector2 size)
        : itemRect(GridQuadTree::CreateRect(position, size)), HoldObject(std::move(holdObject)) {}
    ~GridQuadTreeItem() { Delete(); }
    GridQuadTreeItem(const GridQuadTreeItem&) = delete;
    GridQuadTreeItem& operator=(const GridQuadTreeItem&) = delete;

    engine::Vector2 Position() const { return itemRect.center(); }
    engine::Vector2 Size() const { return itemRect.size(); }
    const engine::Rect& ItemRect() const { return itemRect; }
    int32_t BindingNodeId() const { return bindingNodes; }
    bool isDisposed() const { return disposed; }
    void BindingNode(int32_t nodeId, GridQuadTreeItemManager<T>* manager) {
        bindingNodes = nodeId;
        itemManager = manager;
    }
    void Delete() {
        if (bindingNodes != -1 && itemManager != nullptr && itemManager->isVaild())
            itemManager->RemoveItem(bindingNodes, this);
        bindingNodes = -1;
        itemManager = nullptr;
    }
    void Dispose() {
        if (disposed) return;
        Delete();
        disposed = true;
    }

private:
    int32_t bindingNodes = -1;
    GridQuadTreeItemManager<T>* itemManager = nullptr;
    bool disposed = false;
    engine::Rect itemRect;

public:
    T HoldObject;
};

template <class T>
class GridQuadTreeItemManager {
public:
    using Item = GridQuadTreeItem<T>;
    // Takes the tree over: disposing the manager disposes it.
    explicit GridQuadTreeItemManager(std::unique_ptr<GridQuadTree> tree)
        : tree_(std::move(tree)),
          counts_(std::max(0, tree_->totalHadChildNodeCount())),
          filed_((static_cast<size_t>(std::max(0, tree_->totalCount())) + 63) / 64, 0) {}
    ~GridQuadTreeItemManager() { Dispose(); }
    GridQuadTreeItemManager(const GridQuadTreeItemManager&) = delete;
    GridQuadTreeItemManager& operator=(const GridQuadTreeItemManager&) = delete;

    const GridQuadTree& tree() const { return *tree_; }
    bool isVaild() const { return !disposed; }
    int32_t childenItemCount() const { return counts_.size(); }
    // Items ever filed below a non-leaf node; -1 outside the count array.
    int32_t ChildrenItemCount(int32_t index) const {
        return index >= 0 && index < counts_.size() ? counts_.data()[index] : -1;
    }

    // Throws std::invalid_argument for an item of size (0, 0); false when the
    // item is wider or taller than the tree or its centre lies outside it.
    bool Insert(Item* item) {
        if (item == nullptr || disposed || !tree_->inited()) return false;
        const engine::Rect& r = item->ItemRect();
        if (r.width == 0.0f && r.height == 0.0f) throw std::invalid_argument(Describe(item->HoldObject) + "的size为0");
        if (!(r.width >= 0 && r.height >= 0)) return false;
        const float w = tree_->WorldLength();
        if (!(r.width <= w && r.height <= w)) return false;
        const float longer = std::max(r.width, r.height);
        const int32_t level = std::min(tree_->NodeMaxLevel(), static_cast<int32_t>(std::log2(static_cast<double>(w) / longer)));
        const int32_t n = tree_->GetSideNodeCount(level);
        if (n == 0) return false;
        const float c = w / static_cast<float>(n);
        const engine::Vector2 centre = r.center();
        const float fx = (centre.x - tree_->WorldRect().x) / c, fy = (centre.y - tree_->WorldRect().y) / c;
        // A centre far outside would overflow the index arithmetic.
        if (!(fx >= 0 && fy >= 0 && fx < static_cast<float>(n) + 1 && fy < static_cast<float>(n) + 1)) return false;
        const int32_t col = static_cast<int32_t>(fx), row = static_cast<int32_t>(fy);
        if (col >= n || row >= n) return false;
        const int32_t i = tree_->GetNodeIndex(level, col + n * row);
        if (i == -1) return false;
        const int32_t j = tree_->GetContainsIndex(i, r);
        if (j == -1) return false;
        auto& list = itemMap_[j + 1];
        if (!Filed(j)) {
            const size_t level = static_cast<size_t>((*tree_)[j]->NodeLevel);
            if (filedPerLevel_.size() <= level) filedPerLevel_.resize(level + 1, 0);
            ++filedPerLevel_[level];
        }
        filed_[static_cast<size_t>(j) >> 6] |= uint64_t{1} << (j & 63);
        item->BindingNode(j + 1, this);
        list.push_back(item);
        if (!counts_.RaiseAncestors(*tree_, j)) GridQuadTreeLogTreeError();
        return true;
    }

    void RemoveItem(int32_t nodeId, Item* item) {
        auto it = itemMap_.find(nodeId);
        if (it == itemMap_.end() || item == nullptr) return;
        auto& list = it->second;
        auto pos = std::find(list.begin(), list.end(), item);
        if (pos != list.end()) list.erase(pos);
    }

    void GetItems(const engine::Rect& query, std::vector<Item*>* out) const {
        if (out == nullptr || disposed || !tree_->inited()) return;
        Visit(0, query, *out);
    }
    void GetItems(engine::Vector2 point, std::vector<Item*>* out) {
        _half = engine::Rect(point.x - 0.25f, point.y - 0.25f, 0.5f, 0.5f);
        GetItems(_half, out);
    }

    // Calls f for every item GetItems(point) would list, in level order rather
    // than the tree walk's: the cells whose loose squares can meet the point's
    // query square are found by arithmetic on the level's grid, and only
    // cells that were ever filed are read. A loose square lies inside its
    // parent's, so no ancestor needs asking.
    template <class F>
    void ForEachItemAt(engine::Vector2 point, F&& f) const {
        // A point that is not a number meets nothing, as in the tree walk.
        if (disposed || !tree_->inited() || !std::isfinite(point.x) || !std::isfinite(point.y)) return;
        const GridQuadTreeNode* nodes = (*tree_)[0];
        if (nodes == nullptr) return;
        const engine::Rect q(point.x - 0.25f, point.y - 0.25f, 0.5f, 0.5f);
        const engine::Rect& world = tree_->WorldRect();
        const float w = tree_->WorldLength();
        for (int32_t level = 0; level <= tree_->NodeMaxLevel(); ++level) {
            if (static_cast<size_t>(level) >= filedPerLevel_.size() || filedPerLevel_[static_cast<size_t>(level)] == 0) continue;
            const int32_t n = tree_->GetSideNodeCount(level);
            const int32_t start = tree_->GetNodeIndex(level, 0);
            if (n <= 0 || start < 0) continue;
            const float c = w / static_cast<float>(n);
            // Cell k's loose square spans c * (k - 0.5) to c * (k + 1.5) from
            // the world's corner; the floor and ceiling take in one cell more
            // each side against rounding, and the node's own square decides.
            auto range = [&](float lo, float hi, int32_t& from, int32_t& to) {
                const float a = std::floor(lo / c - 1.5f), b = std::ceil(hi / c + 0.5f);
                from = a < 0.0f ? 0 : (a > static_cast<float>(n - 1) ? n : static_cast<int32_t>(a));
                to = b > static_cast<float>(n - 1) ? n - 1 : (b < 0.0f ? -1 : static_cast<int32_t>(b));
            };
            int32_t k0, k1, r0, r1;
            range(q.x - world.x, q.x + q.width - world.x, k0, k1);
            range(q.y - world.y, q.y + q.height - world.y, r0, r1);
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t k = k0; k <= k1; ++k) {
                    const int32_t index = start + r * n + k;
                    if (!Filed(index) || !GridQuadTreeOverlaps(nodes[index].looseRect, q)) continue;
                    auto it = itemMap_.find(index + 1);
                    if (it == itemMap_.end()) continue;
                    for (Item* item : it->second)
                        if (GridQuadTreeOverlaps(item->ItemRect(), q)) f(item);
                }
        }
    }

    bool tryGetItems(int32_t nodeId, const std::vector<Item*>** out) const {
        *out = nullptr;
        if (nodeId < 1 || nodeId > tree_->totalCount()) return false;
        auto it = itemMap_.find(nodeId);
        if (it != itemMap_.end()) *out = &it->second;
        return true;
    }

    int32_t CalNativeSize() const {
        const int32_t item = counts_.Bytes(), treeBytes = tree_->CalNativeSize();
        GridQuadTreeLogNativeSize(item, treeBytes);
        return item + treeBytes;
    }

    void Dispose() {
        if (disposed) return;
        disposed = true;
        // Items outliving the manager must not reach back into it.
        for (auto& [id, list] : itemMap_)
            for (Item* item : list) item->BindingNode(-1, nullptr);
        itemMap_.clear();
        counts_.Free();
        tree_->Dispose();
    }

private:
    template <class U>
    static std::string Describe(const U& v) {
        if constexpr (requires(std::ostream& o, const U& u) { o << u; }) {
            std::ostringstream s;
            s << v;
            return s.str();
        } else {
            return "item";
        }
    }

    bool Filed(int32_t index) const { return (filed_[static_cast<size_t>(index) >> 6] >> (index & 63)) & 1u; }

    // Depth first, children top-left to bottom-right, on a fixed stack: each
    // level pushes at most four nodes. Subtrees where nothing was ever filed
    // are not entered.
    void Visit(int32_t rootIndex, const engine::Rect& q, std::vector<Item*>& out) const {
        const GridQuadTreeNode* nodes = (*tree_)[0];
        const int32_t nonLeaf = counts_.size();
        const int32_t* counts = counts_.data();
        if (nodes == nullptr || !GridQuadTreeOverlaps(nodes[rootIndex].looseRect, q)) return;
        int32_t stack[4 * (GridQuadTree::kMaxLevel + 1) + 1];
        int top = 0;
        stack[top++] = rootIndex;
        while (top > 0) {
            const int32_t index = stack[--top];
            const GridQuadTreeNode& node = nodes[index];
            if (Filed(index)) {
                auto it = itemMap_.find(index + 1);
                if (it != itemMap_.end())
                    for (Item* item : it->second)
                        if (GridQuadTreeOverlaps(item->ItemRect(), q)) out.push_back(item);
            }
            if (node.IsLeaf || index >= nonLeaf || counts[index] == 0) continue;
            const int32_t kids[4] = {node.BottomRightIndex, node.BottomLeftIndex, node.TopRightIndex, node.TopLeftIndex};
            for (int32_t child : kids) {
                // Most subtrees are empty: the bit and the count are asked
                // before the node itself is read.
                if (child < 0 || (!Filed(child) && (child >= nonLeaf || counts[child] == 0))) continue;
                if (!GridQuadTreeOverlaps(nodes[child].looseRect, q)) continue;
                stack[top++] = child;
            }
        }
    }

    engine::Rect _half{0, 0, 0.5f, 0.5f};
    std::unordered_map<int32_t, std::vector<Item*>> itemMap_;
    std::unique_ptr<GridQuadTree> tree_;
    GridQuadTreeChildCounts counts_;
    // Nodes that ever had an item filed: most nodes never do, and the map is
    // only asked about those that did.
    std::vector<uint64_t> filed_;
    // Nodes ever filed, by level: levels without any are not searched.
    std::vector<int32_t> filedPerLevel_;
    bool disposed = false;
};

}  // namespace storyworld
