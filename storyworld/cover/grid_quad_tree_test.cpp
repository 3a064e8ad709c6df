/*
 * Checks the quadtree from its node layout up to item filing, queries and disposal, mostly on a
 * 100-unit square with a least length of 10, which gives 341 nodes on levels 0 to 4. Expected
 * values are worked out by hand, except in the point lookup test, which compares two search routes
 * over generated items. Items live in the tests themselves and the manager holds bare pointers to
 * them, so several tests turn on which of the two goes away first.
 */
#include "storyworld/cover/grid_quad_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "engine/native_memory.h"
#include "runtime/motion/rect_extend.h"

namespace storyworld {
namespace {

using QuadTreeOfInts = GridQuadTreeItemManager<int>;
using QuadItem = GridQuadTreeItem<int>;

// The world square is centred on (cx, cy), so the default with side 100 spans -50 to 50 on both
// axes. The manager owns the tree it is given.
std::unique_ptr<QuadTreeOfInts> MakeQuadTree(float side, float minLength, float cx = 0, float cy = 0) {
    return std::make_unique<QuadTreeOfInts>(std::make_unique<GridQuadTree>(cx, cy, side, minLength));
}

class QuadTreeLogCapture {
public:
    QuadTreeLogCapture() {
        engine::LogConsole::SetEcho(false);
        // The sink holds `this`, so the capture has to stay where it was built until the
        // destructor removes the sink. Each message is copied into a string of its own.
        sink_ = engine::LogConsole::AddSink([this](engine::LogType, std::string_view m) { lines.emplace_back(m); });
    }
    ~QuadTreeLogCapture() { engine::LogConsole::RemoveSink(sink_); }
    // Counts the lines that contain the text, so two hits in one line count once.
    int Count(std::string_view part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    int sink_ = 0;
};

TEST(GridQuadTree, NodeCountsAndLayoutFollowTheDepth) {
    struct Case {
        float side, minLength;
        int32_t depth, total, nonLeaf;
    } cases[] = {{100, 100, 1, 5, 1}, {100, 10, 4, 341, 85}, {100, 150, 0, 1, 0}, {8, 1, 4, 341, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + "/" + std::to_string(c.minLength));
        GridQuadTree t(0, 0, c.side, c.minLength);
        EXPECT_EQ(t.NodeMaxLevel(), c.depth);
        EXPECT_EQ(t.totalCount(), c.total);
        EXPECT_EQ(t.totalHadChildNodeCount(), c.nonLeaf);
        EXPECT_EQ(t.CalNativeSize(), c.total * static_cast<int32_t>(sizeof(GridQuadTreeNode)));
        // Every node's children name it as their parent and sit one level deeper in its quarter.
        for (int32_t i = 0; i < t.totalCount(); ++i) {
            const GridQuadTreeNode* n = t[i];
            ASSERT_EQ(n->id, i + 1);
            EXPECT_EQ(n->IsLeaf != 0, n->NodeLevel == c.depth);
            if (n->IsLeaf) continue;
            const int32_t kids[] = {n->TopLeftIndex, n->TopRightIndex, n->BottomLeftIndex, n->BottomRightIndex};
            // Signs follow the order of `kids`; top means the smaller y.
            const float dx[] = {-1, 1, -1, 1}, dy[] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                const GridQuadTreeNode* child = t[kids[k]];
                ASSERT_NE(child, nullptr);
                EXPECT_EQ(child->ParentIndex, i);
                EXPECT_EQ(child->NodeLevel, n->NodeLevel + 1);
                EXPECT_FLOAT_EQ(child->nodeRect.center().x, n->nodeRect.center().x + dx[k] * n->nodeRect.width / 4);
                EXPECT_FLOAT_EQ(child->nodeRect.center().y, n->nodeRect.center().y + dy[k] * n->nodeRect.width / 4);
                EXPECT_FLOAT_EQ(child->looseRect.width, child->nodeRect.width * 2);
            }
        }
    }
    GridQuadTree t(0, 0, 100, 10);
    // Levels 0 and 1 take the first 1 + 4 slots, so cell 5 of level 2 sits at index 10.
    EXPECT_EQ(t.GetNodeIndex(2, 5), 1 + 4 + 5);
    EXPECT_EQ(t.GetNodeIndex(5, 0), -1);
    EXPECT_EQ(t.GetNodeIndex(1, 4), -1);
    // Valid indexes end at 340.
    EXPECT_EQ(t[341], nullptr);
    EXPECT_EQ(t.GetSideNodeCount(3), 8);
    EXPECT_EQ(t.GetSideNodeCount(5), 0);
    // Level 3 cells are 100 / 8 = 12.5 wide and an equal length still fits. A length of 1 stops at
    // the leaves, and 200 falls back to the root.
    EXPECT_EQ(t.GetLevelFromSide(12.5f), 3);
    EXPECT_EQ(t.GetLevelFromSide(1), 4);
    EXPECT_EQ(t.GetLevelFromSide(200), 0);
}

TEST(GridQuadTree, UnusableSizesBuildNothingAndHugeOnesAreCapped) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[][2] = {{100, 0}, {0, 10}, {-100, 10}, {100, -1}, {inf, 10}, {100, nan}, {nan, 1}};
    for (const auto& b : bad) {
        EXPECT_EQ(GridQuadTree::DepthFor(b[0], b[1]), -1);
        // A refused tree reports -1 nodes with children, which the manager clamps to an empty
        // count array; inserting and querying then do nothing.
        QuadTreeOfInts tree(std::make_unique<GridQuadTree>(0, 0, b[0], b[1]));
        EXPECT_EQ(tree.tree().totalCount(), 0);
        QuadItem item(1, {0, 0}, {1, 1});
        EXPECT_FALSE(tree.Insert(&item));
        std::vector<QuadItem*> found;
        tree.GetItems(engine::Vector2(0, 0), &found);
        EXPECT_TRUE(found.empty());
    }
    bool capped = false;
    EXPECT_EQ(GridQuadTree::DepthFor(100, 1e-6f, &capped), GridQuadTree::kMaxLevel);
    EXPECT_TRUE(capped);
    // log2(512) + 1 is exactly 10. The call also clears the flag that the capped call before it
    // left true.
    EXPECT_EQ(GridQuadTree::DepthFor(512, 1, &capped), 10);  // the legal deepest level, not capped
    EXPECT_FALSE(capped);
}

TEST(GridQuadTree, ItemsGoToTheLevelOfTheirLongerSide) {
    auto tree = MakeQuadTree(100, 10);
    // The longer side 12 picks level 3, whose cells are 12.5 wide. The item spans x -3 to 9 and y
    // 0 to 8, which fits the top-left child's loose square of -3.125 to 9.375, so it moves down to
    // level 4.
    QuadItem small(1, {3, 4}, {12, 8});
    ASSERT_TRUE(tree->Insert(&small));
    const GridQuadTreeNode* node = tree->tree()[small.BindingNodeId() - 1];
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->NodeLevel == 3 || node->NodeLevel == 4) << node->NodeLevel;
    EXPECT_TRUE(RectExtend::Contains(node->looseRect, small.ItemRect()));

    // As wide as the world, so log2(1) = 0 picks the root, and no child's loose square of side 100
    // holds it from that offset.
    QuadItem whole(2, {0, 0}, {100, 30});
    ASSERT_TRUE(tree->Insert(&whole));
    EXPECT_EQ(tree->tree()[whole.BindingNodeId() - 1]->NodeLevel, 0);

    QuadItem tooWide(3, {0, 0}, {100.5f, 1});
    EXPECT_FALSE(tree->Insert(&tooWide));
    EXPECT_EQ(tooWide.BindingNodeId(), -1);

    // Lower edges are inside the square, upper edges outside.
    QuadItem onUpperX(4, {50, 0}, {1, 1}), onUpperY(5, {0, 50}, {1, 1}), onLower(6, {-50, -50}, {1, 1});
    // The centre at 50 gives (50 + 50) / 6.25 = 16, one past the last of the 16 leaf columns.
    EXPECT_FALSE(tree->Insert(&onUpperX));
    EXPECT_FALSE(tree->Insert(&onUpperY));
    // Only the centre has to be inside; this item reaches half a unit beyond the world on both
    // axes.
    EXPECT_TRUE(tree->Insert(&onLower));

    QuadItem zero(7, {1, 1}, {0, 0});
    try {
        // The throw comes before anything is filed, so the item stays unbound. The message starts
        // with the held object, here 7.
        tree->Insert(&zero);
        FAIL() << "a zero-size item was filed";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "7的size为0");
    }
    EXPECT_EQ(zero.BindingNodeId(), -1);
    // With one side negative this is no zero-size item, so it is refused with false instead of an
    // exception.
    QuadItem negative(8, {1, 1}, {-2, 1});
    EXPECT_FALSE(tree->Insert(&negative));
}

TEST(GridQuadTree, QueriesFindOverlapsOnlyAndAppend) {
    auto tree = MakeQuadTree(100, 10);
    QuadItem a(1, {0, 0}, {2, 2}), b(2, {2, 0}, {2, 2}), far(3, {30, 30}, {4, 4});
    for (QuadItem* i : {&a, &b, &far}) ASSERT_TRUE(tree->Insert(i));

    std::vector<QuadItem*> found;
    // a spans x -1 to 1 and b 1 to 3, and overlap is strict.
    tree->GetItems(a.ItemRect(), &found);  // b only touches a's right edge
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->HoldObject, 1);

    // A point query is a square of side 0.5, here x 30.25 to 30.75 and y 28.75 to 29.25, inside
    // the item that spans 28 to 32.
    tree->GetItems(engine::Vector2(30.5f, 29), &found);  // appends to what is there
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->HoldObject, 3);

    found.clear();
    tree->GetItems(engine::Rect(-5, -5, 10, 10), &found);
    EXPECT_EQ(found.size(), 2u);
    tree->GetItems(engine::Rect(-5, -5, 10, 10), nullptr);  // no list: nothing happens

    const std::vector<QuadItem*>* list = nullptr;
    // Node ids are array indexes plus one, so they run from 1 to 341 and both 0 and 342 are
    // refused.
    EXPECT_FALSE(tree->tryGetItems(0, &list));
    EXPECT_FALSE(tree->tryGetItems(342, &list));
    EXPECT_TRUE(tree->tryGetItems(a.BindingNodeId(), &list));
    ASSERT_NE(list, nullptr);
}

// The level-by-level point lookup finds what the tree walk finds, for items
// of every level, on cell edges, outside the world and at points that are
// not numbers, with a deleted item
// gone from both.
TEST(GridQuadTree, PointLookupByLevelFindsWhatTheTreeWalkFinds) {
    // The world spans x -54 to 74 and y -68 to 60, and 128 / 2 gives leaf level 7. The offset
    // centre would expose a lookup that forgot to subtract the world's corner.
    auto tree = MakeQuadTree(128, 2, 10, -4);
    std::vector<std::unique_ptr<QuadItem>> items;
    uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
        // A fixed seed and wrapping unsigned arithmetic give the same items on every run. The
        // upper 24 bits fit a float exactly and are scaled into the range.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        // Every tenth item is large and starts from level 1 or 2; the others start from level 4 or
        // deeper.
        const float side = i % 10 == 0 ? next(20, 60) : next(0.5f, 6);
        items.push_back(std::make_unique<QuadItem>(i, engine::Vector2(next(-50, 70), next(-66, 56)), engine::Vector2(side, side * 0.7f)));
        tree->Insert(items.back().get());
    }
    // The node keeps its filed mark after this, so both searches must cope with a marked node
    // whose list has lost an item.
    items[3]->Delete();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Here are the centre, both extreme corners, a point far outside, two points on cell edges and
    // three that are not finite: (26, 12) lies 80 units from the lower corner on each axis, an
    // edge of the 16-unit cells.
    std::vector<engine::Vector2> points = {{10, -4}, {-54, -68}, {74, 60}, {200, 0}, {26, 12}, {-22, -20}, {nan, 0}, {0, inf}, {-inf, nan}};
    for (int i = 0; i < 400; ++i) points.emplace_back(next(-60, 80), next(-75, 65));
    for (engine::Vector2 p : points) {
        std::vector<QuadItem*> walked, byLevel;
        tree->GetItems(p, &walked);
        tree->ForEachItemAt(p, [&](QuadItem* item) { byLevel.push_back(item); });
        // The two searches list items in different orders, so the ids are sorted first. Ids are
        // unique per item, which means an item reported twice would also fail the comparison.
        auto ids = [](const std::vector<QuadItem*>& v) {
            std::vector<int> out;
            for (const QuadItem* i : v) out.push_back(i->HoldObject);
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_EQ(ids(byLevel), ids(walked)) << p.x << "," << p.y;
    }
}

TEST(GridQuadTree, DeletedItemsVanishWhileAncestorCountsStay) {
    auto tree = MakeQuadTree(100, 10);
    QuadItem a(1, {10, 10}, {1, 1});
    ASSERT_TRUE(tree->Insert(&a));
    const int32_t parent = tree->tree().GetNodeParentIndex(a.BindingNodeId() - 1);
    // The item is filed in a leaf, so its level 3 parent and the root have each counted it once.
    EXPECT_EQ(tree->ChildrenItemCount(0), 1);
    EXPECT_EQ(tree->ChildrenItemCount(parent), 1);
    a.Delete();
    EXPECT_EQ(a.BindingNodeId(), -1);
    std::vector<QuadItem*> found;
    tree->GetItems(engine::Vector2(10, 10), &found);
    EXPECT_TRUE(found.empty());
    // Counts tell what was ever filed below a node. The tree walk uses them only to skip subtrees,
    // so a stale count costs extra steps but never a wrong result.
    EXPECT_EQ(tree->ChildrenItemCount(0), 1);
    EXPECT_EQ(tree->ChildrenItemCount(parent), 1);
    a.Delete();  // not filed: nothing changes
    a.Dispose();
    EXPECT_TRUE(a.isDisposed());
}

TEST(GridQuadTree, TheDeepestLegalLevelFilesWithoutATreeError) {
    QuadTreeLogCapture log;
    auto tree = MakeQuadTree(512, 1);
    ASSERT_EQ(tree->tree().NodeMaxLevel(), 10);
    // log2(512 / 0.3) is 10.7, which picks level 10, where cells are 0.5 wide.
    QuadItem leaf(1, {0.25f, 0.25f}, {0.3f, 0.3f});
    ASSERT_TRUE(tree->Insert(&leaf));
    EXPECT_EQ(tree->tree()[leaf.BindingNodeId() - 1]->NodeLevel, 10);
    // The root's count shows that the climb of ten parents got all the way up.
    EXPECT_EQ(tree->ChildrenItemCount(0), 1);
    EXPECT_EQ(log.Count("Tree error"), 0);
}

TEST(GridQuadTree, DisposeFreesTheNativeMemoryAndUnbindsItems) {
    // Created before either tree allocates and asked after both have released their arrays.
    engine::NativeMemoryCheck check;
    // Declared outside the block so that it outlives its manager.
    QuadItem a(1, {0, 0}, {1, 1});
    {
        auto tree = MakeQuadTree(100, 10);
        ASSERT_TRUE(tree->Insert(&a));
        QuadTreeLogCapture log;
        // Must be read before Dispose, which brings both parts to zero: 85 counts of 4 bytes make
        // the 340 in the log, and the 341 nodes are added.
        EXPECT_EQ(tree->CalNativeSize(), 85 * 4 + 341 * static_cast<int32_t>(sizeof(GridQuadTreeNode)));
        EXPECT_EQ(log.Count("CalNativeSize : item=340"), 1);
        tree->Dispose();
        EXPECT_FALSE(tree->isVaild());
        // Disposing the manager disposes the tree but keeps the object, so it can still be asked.
        EXPECT_FALSE(tree->tree().isVaild());
        EXPECT_EQ(a.BindingNodeId(), -1);
        tree->Dispose();
    }
    a.Delete();  // its manager is gone: nothing to reach
    auto tree = MakeQuadTree(100, 10);
    QuadItem b(2, {0, 0}, {1, 1});
    ASSERT_TRUE(tree->Insert(&b));
    // The manager's destructor runs Dispose, which unbinds b. Without that, b's own destructor
    // would later call into a destroyed manager.
    tree.reset();  // released without Dispose
    EXPECT_EQ(b.BindingNodeId(), -1);
    EXPECT_TRUE(check.Clean());
}

}  // namespace
}  // namespace storyworld
