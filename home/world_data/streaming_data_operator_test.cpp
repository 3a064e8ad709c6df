/*
 * Exercises the streamed set with items whose unload answer depends on a box and a switch. The
 * items are locals passed as raw pointers, so recycling is merely counted by a callback and frees
 * nothing. The first test takes items through a reset, unload passes and a disposal that re-enters
 * itself; the second checks the exact comparison of the activated half.
 */
#include "home/world_data/streaming_data_operator.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace home {
namespace {
namespace streaming_data_operator_test {

struct Item final : IStreamingDataObject {
    explicit Item(int4 b = {}) : box(b) {}
    int4 box;
    bool mayUnload = true;
    bool UnloadCondition(int4 r) override {
        // Refuses while the two boxes share a cell; max edges are exclusive, so a box ending at 4
        // does not touch one starting at 4.
        return mayUnload && !(box.x < r.z && r.x < box.z && box.y < r.w && r.y < box.w);
    }
};

TEST(StreamingDataOperator, EveryItemIsRecycledOnceAndOnlyAfterItLeaves) {
    StreamingDataOperator<uint32_t, Item> s;
    Item a({0, 0, 1, 1}), b({5, 5, 6, 6}), c({9, 9, 10, 10}), extra;
    std::map<Item*, int> recycled;
    bool reenter = false;
    s.AddDataTypeRecycleCallback([&](Item* i) {
        ++recycled[i];
        // Nothing recycled is still held in either half.
        EXPECT_EQ(s.GetActivated(1) == i || s.GetUnactivated(1) == i, false);
        // A callback that disposes again must not hand anything twice.
        if (reenter) s.Dispose();
    });
    EXPECT_TRUE(s.AddToActivated(1, &a));
    EXPECT_TRUE(s.AddToActivated(2, &b));
    EXPECT_FALSE(s.AddToActivated(1, &extra));  // the old item stays
    EXPECT_TRUE(s.AddToActivated(3, &c));
    EXPECT_EQ(s.GetActivated(1), &a);

    s.ResetAllActivated();
    Item* got = nullptr;
    // Id 2 returns to the activated half, so the unload passes below never ask b.
    EXPECT_TRUE(s.UnactivatedToActivated(2, got));
    EXPECT_EQ(got, &b);
    c.mayUnload = false;
    s.UnloadUnactivated({4, 4, 8, 8});  // a is outside; c may not go
    EXPECT_EQ(recycled[&a], 1);
    EXPECT_EQ(recycled.count(&c), 0u);
    EXPECT_EQ(s.ActivatedCount(), 1);
    EXPECT_EQ(s.UnactivatedCount(), 1);
    s.UnloadUnactivated({4, 4, 8, 8});
    EXPECT_EQ(recycled.count(&c), 0u);  // survives any number of passes

    reenter = true;
    // Dispose takes b first because it is activated; the callback disposes again and takes c, so
    // the outer loop finds the set empty and each count stays at 1.
    s.Dispose();
    EXPECT_EQ(recycled[&b], 1);
    EXPECT_EQ(recycled[&c], 1);
    EXPECT_EQ(recycled.count(&extra), 0u);
    EXPECT_EQ(s.ActivatedCount() + s.UnactivatedCount(), 0);
    s.UnloadUnactivated({0, 0, 1, 1});  // empty: nothing to do
    EXPECT_EQ(recycled.size(), 3u);
}

TEST(StreamingDataOperator, ActivatedAreTheActivatedHalfExactlyEachIdOnce) {
    StreamingDataOperator<uint32_t, Item> s;
    Item a, b, c;
    s.AddToActivated(1, &a);
    s.AddToActivated(2, &b);
    s.AddToActivated(3, &c);
    s.ResetAllActivated();
    Item* got = nullptr;
    s.UnactivatedToActivated(1, got);
    s.UnactivatedToActivated(2, got);
    struct Case {
        std::vector<uint32_t> ids;
        bool are;
    };
    // The lists of one, three and no ids fail on the count of 2; {1, 3} fails on the unactivated
    // 3, {1, 1} on the repeated mark and {1, 4} on an unknown id.
    const Case cases[] = {
        {{1, 2}, true},  {{2, 1}, true},  {{1}, false},    {{1, 2, 3}, false},
        {{1, 3}, false}, {{1, 1}, false}, {{1, 4}, false}, {{}, false},
    };
    std::vector<Item*> items;
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.ids));
        EXPECT_EQ(s.ActivatedAre(k.ids, items), k.are);
    }
    // An entry that leaves moves the later ones; the marks follow.
    s.UnloadUnactivated({100, 100, 101, 101});
    // c has left, so the marks are rebuilt for two entries before this comparison.
    EXPECT_TRUE(s.ActivatedAre({2, 1}, items));
    EXPECT_EQ(items, (std::vector<Item*>{&b, &a}));
    EXPECT_FALSE(s.ActivatedAre({2, 2}, items));
}

}  // namespace streaming_data_operator_test
}  // namespace
}  // namespace home
