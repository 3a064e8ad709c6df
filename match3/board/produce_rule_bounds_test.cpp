#include "match3/board/produce_rule.h"

#include <gtest/gtest.h>

#include <map>

namespace Core {
namespace {
namespace produce_rule_bounds_test {

class RuleLevel : public IProduceRuleLevel {
public:
    int32_t step = 0;
    ProduceContext context;
    ProduceContext group;
    std::map<int32_t, int32_t> onBoard;
    int32_t useStepNum() const override { return step; }
    ProduceContext& produceContext() override { return context; }
    ProduceContext* groupProduceContext(int32_t groupId) override { return groupId == 1 ? &group : nullptr; }
    int32_t countProduceItemOnBoard(int32_t id) override { return onBoard[id]; }
};

TEST(ProduceRuleBounds, BandWithoutLimitsAnswersNext) {
    // Nothing on the board and no band: no chance roll either.
    EXPECT_EQ(PQRule::Verdict(0, 0, 0), RuleResult::Next);
    EXPECT_EQ(PQRule::Verdict(0, 3, 3), RuleResult::Next);
    EXPECT_EQ(PQRule::Verdict(3, 3, 3), RuleResult::Fail);
    EXPECT_EQ(PQRule::Verdict(4, 3, 3), RuleResult::ChanceProduce);
}

// N pieces per block of M used moves; the next block starts from nothing.
TEST(ProduceRuleBounds, QuotaPerBlockOfMoves) {
    RuleLevel level;
    MNRule rule(1, 0, 14, 5, 2);
    for (int32_t step : {0, 4}) {
        level.step = step;
        SCOPED_TRACE(step);
        const RuleResult first = rule.execute(level);
        if (step == 0) {
            EXPECT_EQ(first, RuleResult::Success);
            rule.addOneHasProduceNums(level);
            EXPECT_EQ(rule.execute(level), RuleResult::Success);
            rule.addOneHasProduceNums(level);
        }
        EXPECT_EQ(rule.execute(level), RuleResult::Fail);
    }
    level.step = 5;
    EXPECT_EQ(rule.execute(level), RuleResult::Success);
}

// A count inside the band [Q, P) only allows a roll; a number rule passes
// over that answer to its quota, which then decides.
TEST(ProduceRuleBounds, QuotaRulesPassOverTheBandsChance) {
    RuleLevel level;
    level.onBoard[14] = 2;  // inside [1, 5)
    NumberRule number(1, 0, 14, 10, 1, 5, 1, 0, 0, 0);
    EXPECT_EQ(number.execute(level), RuleResult::Success);
    number.addOneHasProduceNums(level);
    EXPECT_EQ(number.execute(level), RuleResult::Fail);
    StepRule step(1, 0, 15, 10, 1, 5, 1, 0, 0, 0);
    level.onBoard[15] = 2;
    EXPECT_EQ(step.execute(level), RuleResult::Success);
    step.addOneHasProduceNums(level);
    EXPECT_EQ(step.execute(level), RuleResult::Fail);
    // A chance rule answers the roll itself.
    ChanceRule chance(1, 0, 14, 50, 5, 1, 0, 0, 0, 1, 100);
    EXPECT_EQ(chance.execute(level), RuleResult::ChanceProduce);
}

}  // namespace produce_rule_bounds_test
}  // namespace
}  // namespace Core
