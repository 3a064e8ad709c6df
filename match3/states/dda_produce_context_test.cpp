// The producers' difficulty adjustments on their own: which colours a removal
// takes, when a reduction pass is refused, the move intervals and the turned
// shapes of the sequence drops.

#include "match3/board/dda_produce_context.h"

#include <gtest/gtest.h>

#include <numeric>

namespace Core {
namespace {
namespace dda_produce_context_test {

using C = DDAProduceContext;

// The adjustment state is static in the context, so one test's settings would reach the next. It
// is therefore reset on both sides of each test.
class DDAProduceTest : public ::testing::Test {
protected:
    void SetUp() override {
        C::Reset();
        // While this latch is false GetRemoveWeightsByStep gives no result, so it is set by hand
        // here; no level runs to open it.
        C::ddaWeightCanTrigger = true;
    }
    void TearDown() override { C::Reset(); }
};

// Giving each colour the same weight leaves only the tie order to decide which colours a removal
// takes.
DropWeights Equal(std::initializer_list<int32_t> ids, int32_t w = 100) {
    DropWeights out;
    for (int32_t id : ids) out.push_back({id, w});
    return out;
}

// Gives -1 for a colour missing from the list, which keeps it apart from a removed colour, still
// listed with weight 0.
int32_t Weight(const DropWeights& ws, int32_t id) {
    for (const DropWeight& w : ws)
        if (w.id == id) return w.num;
    return -1;
}

TEST_F(DDAProduceTest, RemovalSortsByWeightThenByTheTieOrderAndTakesFromTheEnd) {
    C::ddaRemoveWeight = true;
    C::removeNum = 2;
    const auto out = C::GetRemoveWeightsByStep(Equal({2, 3, 4, 5, 6, 7}), 0, 0);
    ASSERT_TRUE(out);
    std::vector<int32_t> ids;
    for (const DropWeight& w : *out) ids.push_back(w.id);
    // The list comes back in sorted order, not in the order passed in. With removeNum 2 the last
    // two entries, 2 and 3, drop to 0 but keep their places.
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 4, 6, 5, 2, 3}));
    EXPECT_EQ(Weight(*out, 3), 0);
    EXPECT_EQ(Weight(*out, 2), 0);
    EXPECT_EQ(Weight(*out, 5), 100);
    // Off, or not yet allowed in this level: the producer keeps its own weights.
    C::ddaWeightCanTrigger = false;
    EXPECT_FALSE(C::GetRemoveWeightsByStep(Equal({2, 3, 4, 5, 6, 7}), 0, 0));
}

// The two calls refuse differently: removal returns an empty optional, while the reduction hands
// back the weights it was given.
TEST_F(DDAProduceTest, TwoColoursAreNeverThinnedFurther) {
    C::ddaRemoveWeight = C::ddaChangeWeight = true;
    C::reduceTimes = 3;
    const DropWeights two = Equal({2, 3});
    EXPECT_FALSE(C::GetRemoveWeightsByStep(two, 1, 2));
    EXPECT_EQ(C::GetChangeWeights(two, two, 1, 2), two);
}

struct PassCase {
    const char* name;
    std::vector<int32_t> ids;
    int32_t rate3, rate4;
    bool applied;
    int32_t chosen;     // the colour that loses weight
    int32_t newWeight;  // its weight after the pass
};

// The single pass is called directly, so neither the switch nor the latch is set here, only the
// rates.
class ReductionPass : public ::testing::TestWithParam<PassCase> {
protected:
    void SetUp() override { C::Reset(); }
    void TearDown() override { C::Reset(); }
};

// The floor is a percentage of the total, picked by colour count. With four colours 70 of 400 is
// 17, which passes a rate4 of 10 and fails one of 20. The other rate in each row would give the
// opposite answer, so reading the wrong one fails the case.
TEST_P(ReductionPass, FloorByColourCount) {
    const PassCase& p = GetParam();
    C::reduceRate3 = p.rate3;
    C::reduceRate4 = p.rate4;
    DropWeights ws;
    for (int32_t id : p.ids) ws.push_back({id, 100});
    const auto out = C::GetChangeWeightsInternal(ws, ws, 0, 0);
    ASSERT_EQ(out.has_value(), p.applied);
    // A refused pass has no weights to look at; the zeros in those rows are never read.
    if (!out) return;
    EXPECT_EQ(Weight(*out, p.chosen), p.newWeight);
    const auto sum = [](const DropWeights& v) {
        return std::accumulate(v.begin(), v.end(), 0, [](int a, const DropWeight& w) { return a + w.num; });
    };
    EXPECT_EQ(sum(*out), sum(ws));  // weight moves, the total stays
}

// Four colours: the chosen one drops to 70 of 400 (17 %); three: 80 of 300 (26 %).
const PassCase kPasses[] = {
    {"FourColoursAboveRate4", {2, 3, 4, 5}, 50, 10, true, 5, 70},
    {"FourColoursAtRate4", {2, 3, 4, 5}, 0, 20, false, 0, 0},
    {"ThreeColoursAboveRate3", {2, 3, 4}, 20, 90, true, 4, 80},
    {"ThreeColoursAtRate3", {2, 3, 4}, 30, 0, false, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, ReductionPass, ::testing::ValuesIn(kPasses),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(DDAProduceTest, EndlessReductionStopsAtTheFloorAndZeroPassesChangeNothing) {
    C::ddaChangeWeight = true;
    C::reduceRate4 = 10;
    const DropWeights ws = Equal({2, 3, 4, 5});
    C::reduceTimes = 0;
    EXPECT_EQ(C::GetChangeWeights(ws, ws, 0, 0), ws);
    // Minus one sets no limit on the passes: they repeat until one is refused at the floor.
    C::reduceTimes = -1;
    const DropWeights out = C::GetChangeWeights(ws, ws, 0, 0);
    EXPECT_NE(out, ws);
    EXPECT_FALSE(C::GetChangeWeightsInternal(ws, out, 0, 0));  // one more pass would cross the floor
    EXPECT_TRUE(C::isTriggerDdaWeightChange());
}

// Interval 3 fires on counts 3 and 6 but not 4. Zero must be handled before any remainder is
// taken, since dividing by it is undefined.
TEST(DDAProduceInterval, ZeroNeverFiresMinusOneAlwaysDoes) {
    struct Case {
        int32_t count, interval;
        bool fires;
    };
    for (const Case& c : {Case{3, 3, true}, Case{6, 3, true}, Case{4, 3, false}, Case{5, 0, false}, Case{0, 0, false},
                          Case{7, -1, true}, Case{1, -1, true}})
        EXPECT_EQ(C::OnInterval(c.count, c.interval), c.fires) << c.count << " / " << c.interval;
}

TEST(DDAProduceShapes, AQuarterTurnSwapsRowsAndColumnsAndFourComeBack) {
    const C::Grid line = {{1, 1, 1, 1}};
    EXPECT_EQ(C::Turn(line), (C::Grid{{1}, {1}, {1}, {1}}));
    // The straight line can't show which way the turn goes. Here the corner moves from top right
    // to top left, so it is counter-clockwise.
    const C::Grid ell = {{1, 1, 1}, {0, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(C::Turn(ell), (C::Grid{{1, 1, 1}, {1, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(C::Turn(C::Turn(C::Turn(C::Turn(ell)))), ell);
}

}  // namespace dda_produce_context_test
}  // namespace
}  // namespace Core
