// The quad tree against a plain scan: growth in every direction, splits,
// moves, removals and rectangles that cannot be placed.

#include "home/edit/iso_quad_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace home {
namespace {
namespace iso_quad_tree_test {

// The tree's visiting order depends on how it has split and grown, so results are compared as
// sorted lists.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(IsoQuadTree, MatchesAPlainScanThroughAddsMovesAndRemoves) {
    // A fixed seed repeats the same rectangles on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-500.0f, 500.0f), ext(0.0f, 40.0f);
    auto randomRect = [&] {
        float x = pos(rng), y = pos(rng);
        return IsoRect(x, y, x + ext(rng), y + ext(rng));
    };
    IsoQuadTree<int> tree;
    std::vector<IsoRect> rects(300);
    std::vector<bool> held(rects.size(), false);
    // Round 0 adds all 300 items, round 1 moves them, and round 2 removes each third one and moves
    // the rest.
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < rects.size(); ++i) {
            if (round == 2 && i % 3 == 0) {
                tree.Remove(static_cast<int>(i));
                held[i] = false;
                continue;
            }
            rects[i] = randomRect();
            tree.AddOrUpdate(static_cast<int>(i), rects[i]);
            held[i] = true;
        }
        for (int q = 0; q < 50; ++q) {
            IsoRect query = randomRect();
            std::vector<int> got, want;
            tree.VisitItemsByBounds(query, [&](int v) { got.push_back(v); });
            for (size_t i = 0; i < rects.size(); ++i)
                if (held[i] && rects[i].Overlaps(query)) want.push_back(static_cast<int>(i));
            // The scan collects indices in rising order, so only the tree's result needs sorting.
            EXPECT_EQ(Sorted(got), want) << "round " << round << " query " << q;
        }
    }
}

TEST(IsoQuadTree, TouchingIsNoOverlapAndOddRectanglesStayFindable) {
    IsoQuadTree<int> tree;
    tree.AddOrUpdate(1, {0, 0, 10, 10});
    tree.AddOrUpdate(2, {-1e30f, -1e30f, 1e30f, 1e30f});  // beyond any growth of the root
    // Not finite, so it goes to the side list; comparisons with NaN are false, so no query finds
    // it, yet it counts as held.
    tree.AddOrUpdate(3, {std::numeric_limits<float>::quiet_NaN(), 0, 1, 1});
    tree.AddOrUpdate(4, {1e6f, 1e6f, 1e6f + 1, 1e6f + 1});
    std::vector<int> got;
    // Starts at x 10, just where item 1 ends, so only the huge item 2 is reported.
    tree.VisitItemsByBounds({10, 0, 20, 10}, [&](int v) { got.push_back(v); });
    EXPECT_EQ(got, (std::vector<int>{2}));
    got.clear();
    tree.VisitItemsByBounds({1e6f, 1e6f, 1e6f + 0.5f, 1e6f + 0.5f}, [&](int v) { got.push_back(v); });
    EXPECT_EQ(Sorted(got), (std::vector<int>{2, 4}));
    // Items 2 and 3 are looked up by their key, not their rectangle, so the NaN one can be removed
    // too; 1 and 4 remain.
    tree.Remove(2);
    tree.Remove(3);
    EXPECT_EQ(tree.Count(), 2u);
}

}  // namespace iso_quad_tree_test
}  // namespace
}  // namespace home
