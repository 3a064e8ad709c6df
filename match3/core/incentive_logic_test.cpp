#include "match3/core/incentive_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace Core {
namespace {
namespace incentive_logic_test {

TEST(IncentiveLogicTest, ChainedMovesCountTheirExtraMatches) {
    struct Case {
        std::vector<int32_t> matchPasses;  // matches found by each pass of one move
        bool won;
        int32_t comboStep, bestMatch;
    };
    const Case cases[] = {
        {{}, false, 0, 0},
        {{1}, false, 0, 0},
        {{1, 1, 1, 1}, false, 1, 3},  // a cascade of four matches
        {{3}, false, 1, 2},
        {{1, 1, 1, 1}, true, 0, 0},  // the level is won: nothing counts
    };
    for (const Case& c : cases) {
        IncentiveLogic l;
        for (int32_t n : c.matchPasses) l.addMatchTime(n);
        l.run(c.won);
        EXPECT_EQ(l.comboStep, c.comboStep);
        EXPECT_EQ(l.bestMatch, c.bestMatch);
    }
}

TEST(IncentiveLogicTest, ResetClearsOnlyTheMovesMatches) {
    IncentiveLogic l;
    l.addMatchTime(2);
    l.run(false);
    // A second end of the same move counts its matches again.
    l.run(false);
    EXPECT_EQ(l.comboStep, 2);
    EXPECT_EQ(l.bestMatch, 2);
    l.reset();
    EXPECT_EQ(l.matchTimes, 0);
    EXPECT_EQ(l.comboStep, 2);
    EXPECT_EQ(l.bestMatch, 2);
}

}  // namespace incentive_logic_test
}  // namespace
}  // namespace Core
