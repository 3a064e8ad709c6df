/*
 * Tests the box index in two ways: a long run of random edits compared with a plain map that gets
 * the same edits, and a small fixed set queried at touching edges, equal keys and outside the
 * block. Ids are compared without regard to order, so the random test checks the max-y order
 * separately.
 */
#include "home/world_data/block_sap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "home/world_data/utility.h"

namespace home {
namespace {
namespace block_sap_test {

std::vector<uint64_t> Ids(std::vector<AABBObject> v) {
    std::vector<uint64_t> out;
    for (const auto& o : v) out.push_back(o.instanceId);
    std::sort(out.begin(), out.end());
    return out;
}

// Random adds, box updates and removes on a 16 x 16 block, every step
// checked against a scan of the same records, results in max-y order.
TEST(BlockSAP, MatchesABruteForceScanOverRandomEdits) {
    const int4 block{32, 16, 48, 32};
    BlockSAP sap;
    sap.Init(block);
    std::map<uint64_t, int4> truth;
    // The fixed seed repeats the same edits on each run, so a failing step can be reached again.
    std::mt19937 rng(20261230);
    auto coord = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // Corners start between 3 cells before the block and its far edge, and sides are 1 to 5 long,
    // so some boxes straddle the border or miss the block.
    auto box = [&] {
        const int32_t x = coord(block.x - 3, block.z), y = coord(block.y - 3, block.w);
        return int4{x, y, x + coord(1, 5), y + coord(1, 5)};
    };
    for (int step = 0; step < 3000; ++step) {
        const int op = coord(0, 9);
        if (op < 5 || truth.empty()) {
            // With 80 possible ids, later adds often name one already present and so replace its
            // box.
            const uint64_t id = static_cast<uint64_t>(coord(1, 80));
            const int4 b = box();
            sap.Add({id, b});
            truth[id] = b;
        } else if (op < 8) {
            auto it = std::next(truth.begin(), coord(0, static_cast<int32_t>(truth.size()) - 1));
            EXPECT_TRUE(sap.Remove(it->first));
            truth.erase(it);
        } else {
            EXPECT_FALSE(sap.Remove(1000 + static_cast<uint64_t>(step)));
        }
        ASSERT_EQ(sap.Count(), static_cast<int32_t>(truth.size()));
        // On every third step a single cell is queried, and only x and y of q are used.
        const int4 q = step % 3 == 0 ? int4{coord(block.x, block.z), coord(block.y, block.w), 0, 0} : box();
        const int4 query = step % 3 == 0 ? int4{q.x, q.y, q.x + 1, q.y + 1} : q;
        // The expected list follows the query's early return: a query outside the block finds
        // nothing, even if an entry lies there.
        std::vector<uint64_t> want;
        if (Utility::IntersectAABB(query, block))
            for (const auto& [id, b] : truth)
                if (Utility::IntersectAABB(b, query)) want.push_back(id);
        const auto got = sap.QueryAreaEx(query);
        ASSERT_EQ(Ids(got), want) << "step " << step;
        for (size_t i = 1; i < got.size(); ++i) ASSERT_LE(got[i - 1].aabb.w, got[i].aabb.w);
    }
}

TEST(BlockSAP, EdgeCases) {
    BlockSAP sap;
    sap.Init({0, 0, 16, 16});
    sap.Add({1, {2, 2, 4, 4}});
    sap.Add({2, {4, 2, 6, 4}});   // touches 1 on its right edge
    sap.Add({3, {2, 2, 4, 4}});   // same box as 1
    sap.Add({4, {10, 10, 12, 12}});
    sap.Add({1, {8, 8, 9, 9}});   // replaces 1's box
    EXPECT_EQ(sap.Count(), 4);
    struct Case {
        const char* what;
        int4 query;
        std::vector<uint64_t> want;
    };
    const Case cases[] = {
        {"a replaced box is found at its new place", {8, 8, 9, 9}, {1}},
        {"equal keys are all found", {0, 0, 16, 16}, {1, 2, 3, 4}},
        {"touching along an edge is no overlap", {6, 2, 8, 4}, {}},
        {"point: min bound included", {4, 2, 5, 3}, {2}},
        {"point: max bound excluded", {6, 3, 7, 4}, {}},
        {"max x below every min x", {0, 0, 2, 16}, {}},
        {"outside the block", {20, 20, 30, 30}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ids(sap.QueryAreaEx(c.query)), c.want) << c.what;

    EXPECT_FALSE(sap.Remove(99));
    // Entries lie in the order 1, 2, 3, 4, since replacing 1 kept its position. Removing 4 moves
    // nothing; removing 2 then moves 3 from position 2 to position 1.
    EXPECT_TRUE(sap.Remove(4));  // the entry stored last
    EXPECT_TRUE(sap.Remove(2));  // one in the middle
    EXPECT_EQ(Ids(sap.QueryAreaEx({0, 0, 16, 16})), (std::vector<uint64_t>{1, 3}));
    sap.Clear();
    EXPECT_TRUE(sap.QueryAreaEx({0, 0, 16, 16}).empty());
}

}  // namespace block_sap_test
}  // namespace
}  // namespace home
