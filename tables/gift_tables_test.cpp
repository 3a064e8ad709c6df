// The isolated slot walk as a pure rule: which replacement gifts a row
// acquires and which gift's style it selects, in the row's order.

#include "tables/gift_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/log_console.h"
#include "tables/fid_math.h"

namespace tables {
namespace {
namespace gift_tables_test {

using Kind = IsolateSlotStep::Kind;

// The vectors are parallel, one entry per position. With defaultAcquired left at 0, a replacement
// has to come through its style gift.
struct Row {
    std::vector<int64_t> styles;
    std::vector<int32_t> styleGifts;
    std::vector<int32_t> replace;
    int32_t defaultAcquired = 0;
};

// Serializes the row into a standalone buffer. The bytes are copied out because the builder frees
// its own memory on return; a row pointer taken from them is valid as long as the vector lives
// unchanged.
std::vector<uint8_t> Build(const Row& r) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(Gift::CreateIsolateFurnitureSlotDirect(fbb, fid::Compose(1, 2, 1, 5, 3, 0), &r.styles, &r.styleGifts,
                                                      &r.replace, r.defaultAcquired));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// Each case gives a row, the gifts held beforehand and the chosen style. A choice of -1 matches no
// style, so those cases show acquisition alone. In the case of the style's own gift, 6 is held: 11
// needs 5 and is passed over, 12 comes through 6, and 13 has no style gift.
TEST(IsolateSlotWalk, AcquiresReplacementsAndSelectsTheChosenStyle) {
    const int64_t s1 = fid::Compose(1, 2, 1, 5, 1, 0), s2 = fid::Compose(1, 2, 1, 5, 2, 7), s3 = fid::Compose(1, 2, 1, 5, 3, 0);
    struct Case {
        const char* name;
        Row row;
        std::set<int32_t> before;
        int64_t chosen;
        std::vector<IsolateSlotStep> steps;
        bool apply;
    } cases[] = {
        {"acquired from the start", {{s1, s2}, {0, 0}, {11, 12}, 1}, {}, -1,
         {{Kind::Acquire, 11}, {Kind::Acquire, 12}}, true},
        {"through the style's own gift", {{s1, s2, s3}, {5, 6, 0}, {11, 12, 13}}, {6}, -1, {{Kind::Acquire, 12}}, true},
        {"a replacement below 1 is skipped", {{s1, s2}, {5, 5}, {0, 12}}, {5}, s1, {{Kind::Acquire, 12}}, true},
        {"the chosen style ignores state digits", {{s1, s2}, {0, 0}, {11, 12}}, {12}, s2 / 100 * 100,
         {{Kind::SelectGiftStyle, 12}}, true},
        {"no style gift and an unacquired replacement skip the position", {{s1}, {0}, {11}}, {}, s1, {}, true},
        {"a gift acquired earlier in the walk counts", {{s1, s2}, {5, 11}, {11, 12}}, {5}, -1,
         {{Kind::Acquire, 11}, {Kind::Acquire, 12}}, true},
        {"unequal vectors: only the lock", {{s1, s2}, {0}, {11, 12}, 1}, {}, s1, {}, false},
    };
    // One capture spans all cases; the unequal row, with 2, 1 and 2 entries, is the one that
    // produces the message checked after the loop.
    engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Build(c.row);
        const auto* row = flatbuffers::GetRoot<Gift::IsolateFurnitureSlot>(bytes.data());
        IsolateSlotWalk walk = WalkIsolateSlot(row, c.chosen, [&](int32_t g) { return c.before.count(g) != 0; });
        EXPECT_EQ(walk.steps, c.steps) << c.name;
        EXPECT_EQ(walk.applyStyle, c.apply) << c.name;
    }
    EXPECT_TRUE(log.Contains("has 2 styles, 1 style gifts and 2 replacement gifts; only the lock applies"));
}

TEST(IsolateSlotWalk, AGiftTheStoreRefusesIsNotCountedAsAcquired) {
    const int64_t s1 = fid::Compose(1, 2, 1, 5, 1, 0), s2 = fid::Compose(1, 2, 1, 5, 2, 0);
    // 12 comes through 11, which comes through 5; 11 is chosen, so its style is selected.
    std::vector<uint8_t> bytes = Build({{s1, s2}, {5, 11}, {11, 12}});
    const auto* row = flatbuffers::GetRoot<Gift::IsolateFurnitureSlot>(bytes.data());
    std::vector<IsolateSlotStep> tried;
    IsolateSlotWalk walk = WalkIsolateSlot(
        row, s1, [](int32_t g) { return g == 5; },
        [&](const IsolateSlotStep& s) {
            // Recorded before the answer is given, so tried also holds the refused step that
            // walk.steps leaves out.
            tried.push_back(s);
            return !(s.kind == Kind::Acquire && s.giftId == 11);  // the store is full for 11
        });
    // The second position needs 11, which was refused, so 12 is not even offered. Selecting 11 is
    // still offered, since the style match does not depend on the acquire being accepted.
    EXPECT_EQ(tried, (std::vector<IsolateSlotStep>{{Kind::Acquire, 11}, {Kind::SelectGiftStyle, 11}}));
    EXPECT_EQ(walk.steps, (std::vector<IsolateSlotStep>{{Kind::SelectGiftStyle, 11}}));
    EXPECT_TRUE(walk.applyStyle);
    // Taken, 11 counts at once.
    walk = WalkIsolateSlot(row, s1, [](int32_t g) { return g == 5; }, [](const IsolateSlotStep&) { return true; });
    // With 11 accepted, the second position finds its style gift among the walk's own gifts and 12
    // follows, though the lambda still answers yes for 5 alone.
    EXPECT_EQ(walk.steps, (std::vector<IsolateSlotStep>{{Kind::Acquire, 11}, {Kind::SelectGiftStyle, 11}, {Kind::Acquire, 12}}));
}

}  // namespace gift_tables_test
}  // namespace
}  // namespace tables
