/*
 * Checks the producer's rule engine against a scripted level, so that each random draw, board
 * count and move number is chosen by the test. FakeLevel logs the tag and bounds of every draw,
 * which lets a test prove that a draw was made, or that none was. The tests cover the weight
 * arithmetic, the choice of a move window, the verdicts and counters of the rules, container
 * wrapping, the bonus-time pools and the build from a level record. A logic keeps a reference to
 * its level, so each test declares the level first.
 */
#include "match3/board/produce_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "match3/core/randomizer.h"

namespace Core {
namespace {
namespace produce_logic_test {

// A scripted level: draws come from a queue (the lower bound when it runs
// dry), items are tokens that stand for the produce id they were made for.
class FakeLevel : public IProduceLevel {
public:
    int32_t step = 0;
    // Holds the counters that rules keep under their keys; it lives in the level, so two logics on
    // one FakeLevel share it.
    ProduceContext context;
    // Three groups, stored from 0 but addressed from 1: groups[1] belongs to group 2.
    std::vector<ProduceContext> groups = std::vector<ProduceContext>(3);
    std::map<int32_t, int32_t> onBoard;
    std::deque<int32_t> draws;
    // When set, draws come from this generator instead, and are kept in drawn.
    Randomizer* generator = nullptr;
    // Filled on the generator path alone; scripted draws do not appear here.
    std::vector<int32_t> drawn;
    std::vector<std::string> drawTags;
    std::vector<std::pair<int32_t, int32_t>> drawBounds;
    bool goalsMet = false;
    // In percent: 20 makes the logic's itemReduceRate 0.2.
    float reduceRate = 20.0f;
    bool resetWeight = false;
    int32_t wrapped = 0;
    bool targets = false;
    int32_t completeTargets = 0;
    bool ddaTrigger = false;
    // The address of a char in these two arrays encodes an id, so ids must stay within 0 to 255.
    // Separate arrays tell a bare piece from a wrapped one.
    std::array<char, 256> tokens{};
    std::array<char, 256> containers{};

    int32_t useStepNum() const override { return step; }
    ProduceContext& produceContext() override { return context; }
    ProduceContext* groupProduceContext(int32_t groupId) override {
        return groupId >= 1 && groupId <= static_cast<int32_t>(groups.size()) ? &groups[groupId - 1] : nullptr;
    }
    int32_t countProduceItemOnBoard(int32_t id) override { return onBoard[id]; }
    int32_t rand(int32_t min, int32_t max, const char* tag) override {
        // Logged before the source of the number is chosen, so scripted, default and generated
        // draws all leave a trace.
        drawTags.emplace_back(tag);
        drawBounds.emplace_back(min, max);
        if (generator != nullptr) return drawn.emplace_back(generator->rand(min, max));
        if (draws.empty()) return min;
        int32_t v = draws.front();
        draws.pop_front();
        // A scripted value outside the bounds is pulled to the nearest one, so a test that scripts
        // 1 for a range of 0 to 0 gets 0.
        return std::clamp(v, std::min(min, max), std::max(min, max));
    }
    // Once the goals are met, only ids up to 7 and from 17 to 22 may still drop; 14, the coin, is
    // refused.
    bool isCanProduce(int32_t id) override { return !(goalsMet && id > 7 && (id < 17 || id > 22)); }
    // Non-owning references to tokens stand in for items.
    static ItemRef Token(char* at) { return ItemRef(std::shared_ptr<void>(), reinterpret_cast<GameItem*>(at)); }
    ItemRef newProduceItem(int32_t id, int32_t, int32_t) override {
        // Id 36 plays the produce id that has no item.
        return id == 36 ? nullptr : Token(&tokens[static_cast<size_t>(id)]);
    }
    ItemRef wrapInContainer(const ItemRef&, int32_t containerId) override {
        ++wrapped;
        return Token(&containers[static_cast<size_t>(containerId)]);
    }
    bool isTargetItem(const ItemRef&) override { return targets; }
    int32_t completeTargetsCountingType(const ItemRef&) override { return completeTargets; }
    std::optional<DropWeights> ddaChangeWeights(const DropWeights&, const DropWeights&, int32_t, int32_t) override {
        // An empty optional means no adjustment, so the tests see the plain weights.
        return std::nullopt;
    }
    std::optional<DropWeights> ddaRemoveWeightsByStep(const DropWeights&, int32_t, int32_t) override {
        return std::nullopt;
    }
    bool isTriggerDdaWeightChange() override { return ddaTrigger; }
    float configReduceRate() override { return reduceRate; }
    bool configResetWeight() override { return resetWeight; }

    // Reverses Token: a bare piece gives its produce id, a container gives 1000 plus its produce
    // id (68 becomes 1068), and null gives 0.
    int32_t idOf(const ItemRef& item) const {
        auto* p = reinterpret_cast<const char*>(item.get());
        if (p >= tokens.data() && p < tokens.data() + tokens.size()) return static_cast<int32_t>(p - tokens.data());
        if (p >= containers.data() && p < containers.data() + containers.size()) {
            return 1000 + static_cast<int32_t>(p - containers.data());
        }
        return 0;
    }
};

std::vector<int32_t> Nums(const DropWeights& w) {
    std::vector<int32_t> out;
    for (const auto& e : w) out.push_back(e.num);
    return out;
}

// At rate 0.2 ids 3 and 4 gain a fifth of their initial weights, 600 and 800, and id 2 pays the
// 1400: 3000 becomes 1600. In the second step the rate is 0.16, so the gains are 480 and 640 and
// id 2 drops by 1120 to 480.
TEST(ProduceWeights, AntiStreakGoldenNumbers) {
    DropWeights working{{2, 3000}, {3, 3000}, {4, 4000}};
    const DropWeights initial = working;
    const float rate = static_cast<float>(20.0f * 0.01);
    ProduceLogic::CalcNewWeights(working, initial, 2, rate);
    EXPECT_EQ(Nums(working), (std::vector<int32_t>{1600, 3600, 4800}));
    // 1600 is below 0.2 x 10000, so the rate becomes 1600 / 10000.
    ProduceLogic::CalcNewWeights(working, initial, 2, rate);
    EXPECT_EQ(Nums(working), (std::vector<int32_t>{480, 4080, 5440}));

    DropWeights pair{{2, 5000}, {3, 5000}};
    // Working and initial weights are the same vector here; the gain of 1000 still comes from the
    // values before the step.
    ProduceLogic::CalcNewWeights(pair, pair, 2, rate);
    EXPECT_EQ(Nums(pair), (std::vector<int32_t>{4000, 6000}));
}

// A fifth of 3333 is 666.6, so truncation leaves a remainder to place. The list starts with a zero
// weight to show that the remainder never lands there: an id with weight 0 must not become
// drawable.
TEST(ProduceWeights, SumIsKeptAndZerosStay) {
    DropWeights working{{2, 0}, {3, 3333}, {4, 3333}, {5, 3334}};
    const DropWeights initial = working;
    for (int i = 0; i < 20; ++i) {
        ProduceLogic::CalcNewWeights(working, initial, 3 + i % 3, 0.2f);
        int32_t sum = 0;
        for (const auto& e : working) sum += e.num;
        ASSERT_EQ(sum, 10000) << "after step " << i;
        ASSERT_EQ(working[0].num, 0);
    }
}

TEST(ProduceWeights, WeightedDrawThroughTheLogic) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    // Main weights are stored times 100, so 30, 30 and 40 become 3000, 3000 and 4000, and the draw
    // runs from 1 to their sum.
    logic.setMainDropWeights({{2, 30}, {3, 30}, {4, 40}});
    level.draws = {1};  // first entry
    auto d = logic.getGameItemDecision(0, 0);
    EXPECT_EQ(d.id, 2);
    EXPECT_EQ(level.drawTags.back(), "ProduceLogic4");
    EXPECT_EQ(level.drawBounds.back(), std::make_pair(1, 10000));
    EXPECT_EQ(Nums(logic.curDropWeights), (std::vector<int32_t>{1600, 3600, 4800}));
    // An entry's upper end belongs to it: with a weight of 1600, a draw of 1600 is still id 2.
    // Below, 481 is the first value past a weight of 480 and goes to id 3.
    level.draws = {1600};
    EXPECT_EQ(logic.getGameItemDecision(0, 0).id, 2);
    EXPECT_EQ(Nums(logic.curDropWeights), (std::vector<int32_t>{480, 4080, 5440}));
    level.draws = {481};
    EXPECT_EQ(logic.getGameItemDecision(0, 0).id, 3);
}

TEST(ProduceWeights, NoDrawWithoutWeight) {
    FakeLevel level;
    ProduceLogic zero(level, 1);
    zero.setMainDropWeights({{2, 0}, {3, 0}});
    EXPECT_EQ(zero.getGameItem(0, 0), nullptr);

    // Only ids governed by chance rules: all zeroed.
    ProduceLogic governed(level, 1);
    governed.addChanceRule({{14, 10}}, 14, 0, 0, 0, 0, 0, 0, 100);
    // An id with a chance rule must not also come from the weighted draw, so its main weight of 50
    // is dropped to 0.
    governed.setMainDropWeights({{14, 50}});
    EXPECT_EQ(governed.getGameItem(0, 0), nullptr);
    // Both logics share this level, so the empty log covers both: with a total weight of 0 there
    // is nothing to draw from.
    EXPECT_TRUE(level.drawTags.empty());
    EXPECT_EQ(governed.curDropWeights[0].num, 0);
}

TEST(ProduceWeights, RefusedEntryPassesTheChoiceOn) {
    FakeLevel level;
    level.goalsMet = true;
    ProduceLogic logic(level, 1);
    logic.setMainDropWeights({{2, 10}, {14, 10}, {4, 10}});
    // The entries cover 1 to 1000, 1001 to 2000 and 2001 to 3000, which puts 1500 in the second.
    level.draws = {1500};  // lands on the coin, refused once the goals are met
    EXPECT_EQ(logic.getGameItemDecision(0, 0).id, 4);
}

TEST(ProduceWeights, WindowChoice) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    logic.addDropRuleWeights(0, 0, {{2, 1}});
    logic.addDropRuleWeights(3, 5, {{3, 1}});
    logic.addDropRuleWeights(4, 9, {{4, 1}});
    logic.setMainDropWeights({{7, 1}});
    struct Case {
        int32_t move;
        int32_t id;
    };
    // On moves 4 and 5 two windows overlap and the one added later wins. Move 10 lies in no window
    // and falls back to the 0 to 0 window, not to the main weights.
    for (const Case c : {Case{0, 2}, Case{3, 3}, Case{4, 4}, Case{5, 4}, Case{6, 4}, Case{10, 2}}) {
        EXPECT_EQ(logic.getCurrWeights(c.move, 0, 0)[0].id, c.id) << "move " << c.move;
    }
    ProduceLogic main(level, 1);
    main.addDropRuleWeights(3, 5, {{3, 1}});
    main.setMainDropWeights({{7, 2}});
    // Without a 0 to 0 window the main weights serve as fallback, and lastWeightsIndex stays empty
    // to mark that no window is in use.
    EXPECT_EQ(main.getCurrWeights(0, 0, 0)[0].num, 200);
    EXPECT_FALSE(main.lastWeightsIndex.has_value());
}

TEST(ProduceWeights, ResetWeightAtEachNewMove) {
    FakeLevel level;
    level.resetWeight = true;
    ProduceLogic logic(level, 1);
    logic.setMainDropWeights({{2, 50}, {3, 50}});
    logic.getCurrWeights(0, 0, 0);
    logic.calcNewWeights(2);
    // Within a move the reduced weight persists, 5000 to 4000; the first request for another move
    // restores the initial 5000.
    EXPECT_EQ(logic.getCurrWeights(0, 0, 0)[0].num, 4000);
    EXPECT_EQ(logic.getCurrWeights(1, 0, 0)[0].num, 5000);
}

TEST(ProduceRules, KeyNames) {
    TRule t(2, 0, 14, 3);
    EXPECT_EQ(t.dataKey, "Coin1_2");
    FakeLevel level;
    // The 27 pieces of group 2 fall in the block that starts at 20 for blocks of 10, and that
    // start ends the key. A new block therefore means a new key and a fresh count.
    level.groups[1].totalProduceNum = 27;
    NumberMNRule mn(2, 0, 14, 10, 1);
    EXPECT_EQ(mn.currentKey(level), "Coin1_0_2_20");
    // Here the block comes from the moves: move 7 with a period of 5 gives 5. Id 102 appears as a
    // number, where 14 appears as a name.
    level.step = 7;
    MNRule steps(1, 3, 102, 5, 1);
    EXPECT_EQ(steps.currentKey(level), "102_3_1_5");
}

TEST(ProduceRules, SimpleVerdicts) {
    FakeLevel level;
    TRule unlimited(1, 0, 14, 0);
    // The count is kept in the level, not in the rule, and execute does not raise it: the caller
    // must do so after each produced piece.
    TRule three(1, 0, 14, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three.execute(level), RuleResult::Next);
        three.addOneHasProduceNums(level);
    }
    EXPECT_EQ(three.execute(level), RuleResult::Fail);
    EXPECT_EQ(unlimited.execute(level), RuleResult::Next);

    // An end of 0 leaves the window open on every move, even on moves before the start of 5. With
    // a real end, both ends are included.
    ModeRule openEnd(1, 0, 14, 5, 0);
    ModeRule window(1, 0, 14, 2, 4);
    for (int32_t step : {0, 1, 2, 4, 5, 30}) {
        level.step = step;
        EXPECT_EQ(openEnd.execute(level), RuleResult::Next);
        EXPECT_EQ(window.execute(level), step >= 2 && step <= 4 ? RuleResult::Next : RuleResult::Fail);
    }

    struct Band {
        int32_t P, Q, n;
        RuleResult want;
    };
    // With both limits set to 4 and 2, a board count below 2 forces production, 2 and 3 leave it
    // to chance, and 4 forbids it. A limit of 0 is switched off; with both off the verdict passes
    // to the next rule.
    for (const Band b : {Band{0, 0, 5, RuleResult::Next}, Band{3, 0, 3, RuleResult::Fail},
                         Band{3, 0, 2, RuleResult::ChanceProduce}, Band{0, 2, 1, RuleResult::Success},
                         Band{0, 2, 2, RuleResult::Next}, Band{4, 2, 1, RuleResult::Success},
                         Band{4, 2, 3, RuleResult::ChanceProduce}, Band{4, 2, 4, RuleResult::Fail}}) {
        EXPECT_EQ(PQRule::Verdict(b.P, b.Q, b.n), b.want) << b.P << "/" << b.Q << " with " << b.n;
    }
}

TEST(ProduceRules, ChanceRuleFiresUpToLimitPlusOnePerMove) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    // Weight 10 of 100: chance 10; no band, so it must produce.
    logic.addChanceRule({{14, 10}, {2, 90}}, 14, 0, 0, 0, 0, 0, 1, 100);
    logic.setMainDropWeights({{2, 1}});
    EXPECT_EQ(logic.chanceRules[0]->chance, 10);
    int fired = 0;
    // The queue is empty, so each roll is the lower bound.
    for (int i = 0; i < 5; ++i) fired += logic.getItemDecision(0, 0, {}).id == 14;
    // A limit of 1 per move lets two through, since the rule stops only after the count has passed
    // the limit. A new move starts the count again.
    EXPECT_EQ(fired, 2);
    level.step = 1;
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 14);
    // One draw per call that reached a chance rule.
    EXPECT_EQ(level.drawTags.size(), 6u);
    EXPECT_EQ(level.drawTags[0], "ProduceLogic2");
}

TEST(ProduceRules, ChanceRuleRollInTheBand) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    logic.addChanceRule({{14, 25}, {2, 75}}, 14, 5, 1, 0, 0, 0, 10, 100);
    logic.setMainDropWeights({{2, 1}});
    level.onBoard[14] = 2;   // inside [Q, P): roll against chance 25
    // A roll equal to the chance still hits: 26 misses and 25 produces.
    level.draws = {26, 25};
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 0);
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 14);
    level.onBoard[14] = 0;  // below Q: must produce whatever the roll
    level.draws = {100};
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 14);
    // Not in the allowed list: skipped, and no draw either.
    const size_t before = level.drawTags.size();
    // An empty list, as in the calls above, allows every id; a list that is not empty admits just
    // its own ids.
    EXPECT_EQ(logic.getItemDecision(0, 0, {2}).id, 0);
    EXPECT_EQ(level.drawTags.size(), before);
}

TEST(ProduceRules, NumberRuleQuotaPerBlockOfGroupPieces) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    // Two coins for every 10 pieces of the group.
    logic.addNumberRule(0, 14, 10, 2, 0, 0, 0, 0, 0);
    logic.setMainDropWeights({{2, 1}});
    std::vector<int> coinsPerBlock(3, 0);
    for (int piece = 0; piece < 30; ++piece) {
        if (logic.getItemDecision(0, 0, {}).id == 14) ++coinsPerBlock[static_cast<size_t>(piece / 10)];
        // The logic leaves this count to its caller. Without the increment the block would stay at
        // 0, and there would be two coins in total.
        ++level.groups[0].totalProduceNum;  // the producer counts every piece
    }
    EXPECT_EQ(coinsPerBlock, (std::vector<int>{2, 2, 2}));

    // Below Q the band forces production despite the spent quota.
    ProduceLogic forced(level, 1);
    // The quota is 0 and the board holds one piece against a minimum of 2, so only the minimum can
    // explain the result.
    forced.addNumberRule(1, 16, 10, 0, 0, 2, 0, 0, 0);
    forced.setMainDropWeights({{2, 1}});
    level.onBoard[16] = 1;
    EXPECT_EQ(forced.getItemDecision(0, 0, {}).id, 16);
}

TEST(ProduceRules, WindowsOfAGroupShareOneQuota) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    // Both windows use rule index 0 for the same id, so their keys match. The group count stays at
    // 0, which keeps move 6 in the block whose single coin was spent on move 1.
    logic.addNumberRule(0, 14, 10, 1, 0, 0, 0, 1, 5);
    logic.addNumberRule(0, 14, 10, 1, 0, 0, 0, 6, 9);
    logic.setMainDropWeights({{2, 1}});
    level.step = 1;
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 14);
    level.step = 6;
    EXPECT_NE(logic.getItemDecision(0, 0, {}).id, 14);
}

TEST(ProduceRules, ContainerWrapping) {
    struct Case {
        int32_t percent;
        int32_t draw;
        bool wraps;
    };
    // The draw runs 0..100, both ends included; only p < r leaves the piece bare.
    for (const Case c : {Case{0, 0, true}, Case{0, 1, false}, Case{0, 100, false}, Case{100, 100, true},
                         Case{100, 0, true}, Case{30, 29, true}, Case{30, 30, true}, Case{30, 31, false}}) {
        // A fresh level for each case, since a wrap raises the count that the limit of 5 is
        // checked against.
        FakeLevel level;
        ProduceLogic logic(level, 2);
        logic.setContainerRule(8, 5, {c.percent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        logic.setMainDropWeights({{2, 1}});
        level.draws = {c.draw};
        ItemRef item = logic.produceGameItemByItemId(2, 0, 0);
        // Container 8 has produce id 68, which idOf reports as 1068.
        EXPECT_EQ(level.idOf(item), c.wraps ? 1068 : 2) << c.percent << "% on " << c.draw;
        ASSERT_EQ(level.drawTags.size(), 1u);
        EXPECT_EQ(level.drawTags[0], "ProduceLogic1");
        EXPECT_EQ(level.drawBounds[0], std::make_pair(0, 100));
        // The count's key joins the container's produce id and the group; a piece left bare does
        // not use up any of the total.
        EXPECT_EQ(level.context.getHasProduceNums("68_2"), c.wraps ? 1 : 0);
    }
}

// The wrap draw from the level's seeded generator: these seeds' first draws over
// 0..100 (over 0..99 seed 19 would give 96, and 0 % and 49 % would leave seeds 20 and 7 bare).
TEST(ProduceRules, ContainerWrapDrawsFromTheSeededGenerator) {
    struct Case {
        int32_t seed, percent, draw;
        bool wraps;
    };
    for (const Case c : {Case{20, 0, 0, true}, Case{7, 49, 49, true}, Case{19, 96, 97, false}}) {
        FakeLevel level;
        Randomizer generator(c.seed);
        level.generator = &generator;
        ProduceLogic logic(level, 2);
        logic.setContainerRule(8, 5, {c.percent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        logic.setMainDropWeights({{2, 1}});
        ItemRef item = logic.produceGameItemByItemId(2, 0, 0);
        ASSERT_EQ(level.drawn.size(), 1u) << "seed " << c.seed;
        EXPECT_EQ(level.drawn[0], c.draw) << "seed " << c.seed;
        EXPECT_EQ(level.idOf(item), c.wraps ? 1068 : 2) << "seed " << c.seed;
    }
}

TEST(ProduceRules, ContainerLimitsAndTable) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    logic.setContainerRule(23, 2, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    logic.setMainDropWeights({{2, 1}});
    EXPECT_EQ(logic.containerRule->produceId, 72);
    EXPECT_EQ(logic.containerRule->probabilityOf(9), 100);  // slot 7 is Column
    EXPECT_EQ(logic.containerRule->probabilityOf(14), -1);
    // The draws default to 0, so each of the first two pieces is wrapped; the next two meet the
    // limit of 2.
    for (int i = 0; i < 4; ++i) logic.produceGameItemByItemId(3, 0, 0);
    EXPECT_EQ(level.wrapped, 2);
    EXPECT_EQ(level.drawTags.size(), 2u);  // no draw once the total is reached
    level.drawTags.clear();
    logic.produceGameItemByItemId(14, 0, 0);  // a coin has no percentage
    EXPECT_TRUE(level.drawTags.empty());
    // A container id with no produce id gives 0.
    EXPECT_EQ(ContainerRule::ContainerProduceId(21), 0);
}

TEST(ProduceRules, BonusTimeCyclesFourColoursPerPosition) {
    // The pools are static and outlive any logic, so the test empties them first and again at the
    // end, or its result would depend on the tests run before it.
    ProduceLogic::ResetSuccessStatePools();
    FakeLevel level;
    ProduceLogic logic(level, 1);
    logic.setMainDropWeights({});
    for (int round = 0; round < 3; ++round) {
        std::vector<int32_t> seen;
        for (int i = 0; i < 4; ++i) {
            // Alternating 0 and 1 takes the colours out of list order. Each pick leaves the pool,
            // so four picks give each colour once, and then the pool refills.
            level.draws = {i % 2 == 0 ? 0 : 1};
            seen.push_back(logic.getSuccessItemDecision(0, 3).id);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int32_t>{4, 5, 6, 7}));
    }
    // A half-used pool does not leak into the next level.
    logic.getSuccessItemDecision(0, 3);
    ProduceLogic::ResetSuccessStatePools();
    level.drawBounds.clear();
    logic.getSuccessItemDecision(0, 3);
    // The bounds reveal the pool size: 0 to 3 means four colours, whereas a pool with one colour
    // already taken would give a smaller upper bound.
    EXPECT_EQ(level.drawBounds[0], std::make_pair(0, 3));
    ProduceLogic::ResetSuccessStatePools();
}

// The weight of the produced id is reduced from its initial value, whatever
// its place in the list; the remainder of the truncations goes to the first entry.
TEST(ProduceWeights, AntiStreakWithTheProducedIdLast) {
    DropWeights working{{3, 3000}, {4, 4000}, {2, 3000}};
    const DropWeights initial = working;
    const float rate = static_cast<float>(20.0f * 0.01);
    ProduceLogic::CalcNewWeights(working, initial, 2, rate);
    // The same weights as in the golden numbers, rotated: each id gets the same result as there.
    EXPECT_EQ(Nums(working), (std::vector<int32_t>{3600, 4800, 1600}));
    ProduceLogic::CalcNewWeights(working, initial, 2, rate);
    EXPECT_EQ(Nums(working), (std::vector<int32_t>{4080, 5440, 480}));
}

TEST(ProduceWeights, NoAntiStreakWhileTheDifficultyChangesWeights) {
    FakeLevel level;
    level.ddaTrigger = true;
    ProduceLogic logic(level, 1);
    logic.setMainDropWeights({{2, 30}, {3, 30}, {4, 40}});
    level.draws = {1};
    EXPECT_EQ(logic.getGameItemDecision(0, 0).id, 2);
    // The draw still takes place, but the produced id keeps its full 3000.
    EXPECT_EQ(Nums(logic.curDropWeights), (std::vector<int32_t>{3000, 3000, 4000}));
}

TEST(ProduceWeights, AWeightWindowIncludesItsLastMove) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    logic.addDropRuleWeights(0, 0, {{2, 1}});
    logic.addDropRuleWeights(4, 9, {{4, 1}});
    logic.setMainDropWeights({{7, 1}});
    EXPECT_EQ(logic.getCurrWeights(9, 0, 0)[0].id, 4);
    EXPECT_EQ(logic.getCurrWeights(10, 0, 0)[0].id, 2);
}

TEST(ProduceWeights, ARefusedEntryPassesTheChoiceOverZeroWeights) {
    FakeLevel level;
    level.goalsMet = true;
    ProduceLogic logic(level, 1);
    logic.setMainDropWeights({{2, 10}, {14, 10}, {3, 0}, {4, 10}});
    level.draws = {1500};  // on the coin, refused; the zero weight is no entry
    EXPECT_EQ(logic.getGameItemDecision(0, 0).id, 4);
}

TEST(ProduceRules, OneRollForAllChanceRulesOfACall) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    // The first rule's window is closed (Fail), the second has no band (Success).
    logic.addChanceRule({{14, 10}, {2, 90}}, 14, 0, 0, 0, 5, 9, 10, 100);
    logic.addChanceRule({{16, 10}, {2, 90}}, 16, 0, 0, 0, 0, 0, 10, 100);
    logic.setMainDropWeights({{2, 1}});
    // Move 0 lies outside the first rule's window of 5 to 9. Its Fail ends that rule alone, and
    // the next one is tried with the same roll.
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 16);
    EXPECT_EQ(level.drawTags, (std::vector<std::string>{"ProduceLogic2"}));
}

TEST(ProduceRules, ChanceShrinksForEachCompleteTarget) {
    FakeLevel level;
    level.targets = true;
    level.completeTargets = 2;
    ProduceLogic logic(level, 1);
    // Chance 100 (no weight for the id), reduce rate 50 %.
    logic.addChanceRule({{2, 100}}, 14, 0, 0, 0, 0, 0, 10, 50);
    logic.setMainDropWeights({{2, 1}});
    ASSERT_EQ(logic.chanceRules[0]->chance, 100);
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 14);
    // Each complete target halves the chance once: 100 to 50 to 25. The cut comes after the piece
    // is made, so it affects later rolls.
    EXPECT_EQ(logic.chanceRules[0]->chance, 25);
    level.targets = false;
    // The piece is no longer a target, so the chance stays at 25 although two targets are still
    // complete. With no board limits the rule fires regardless of the chance.
    EXPECT_EQ(logic.getItemDecision(0, 0, {}).id, 14);
    EXPECT_EQ(logic.chanceRules[0]->chance, 25);
}

TEST(ProduceRules, NoContainerDrawForAnIdWithoutPercentage) {
    FakeLevel level;
    ProduceLogic logic(level, 1);
    // None of the total of 5 is used yet, so the missing draw can only come from the coin having
    // no percentage.
    logic.setContainerRule(8, 5, std::vector<int32_t>(12, 100));
    logic.setMainDropWeights({{2, 1}});
    ItemRef coin = logic.produceGameItemByItemId(14, 0, 0);
    EXPECT_EQ(level.idOf(coin), 14);
    EXPECT_TRUE(level.drawTags.empty());
    EXPECT_EQ(level.wrapped, 0);
}

}  // namespace produce_logic_test
}  // namespace
}  // namespace Core

namespace Core {
namespace {
namespace produce_logic_test {

TEST(ProduceRules, BuiltFromTheGeneratorGroup) {
    LevelData record;
    record.mainDropWeights = {{2, 10}, {3, 10}};
    LevelData::GroupRule group;
    LevelData::DropRule early;
    early.moveStart = 1;
    early.moveEnd = 5;
    // The sum is 100 with both entries of id 14 counted.
    early.weights = {{2, 30}, {14, 10}, {14, 20}, {4, 40}};
    early.spawnLimits = {LevelData::SpawnLimit{14, 4, 1, 1, 6, 50}, LevelData::SpawnLimit{16, 0, 0, 0, 0, 100}};
    early.numberRules = {LevelData::NewNumberRule{31, 3, 0, 9, 2, 0}};
    LevelData::ContainerRules box;
    box.containers = {{17, 1}, {8, 1}};
    box.maxTotal = 4;
    box.probabilitys.assign(12, 25);
    early.containerRules = box;
    LevelData::DropRule late;
    late.moveStart = 6;
    late.moveEnd = 9;
    late.weights = {{5, 1}};
    late.numberRules = {LevelData::NewNumberRule{31, 0, 0, 0, 1, 1}, LevelData::NewNumberRule{32, 0, 0, 0, 1, 1}};
    group.dropRules = {early, late};
    // The empty first group shows that group 2 selects the second entry of the list.
    record.generatorGroups = {LevelData::GroupRule{}, group};

    FakeLevel level;
    auto logic = ProduceLogic::Create(level, record, 2);
    ASSERT_EQ(logic->chanceRules.size(), 2u);
    // The last entry of an id counts: 20 of 100.
    EXPECT_EQ(logic->chanceRules[0]->chance, 20);
    EXPECT_EQ(logic->chanceRules[0]->maxPerRound, 1);
    EXPECT_EQ(logic->chanceRules[0]->reduceRate, 50);
    // An id without a weight counts as 100.
    EXPECT_EQ(logic->chanceRules[1]->chance, 100);
    // One rule from the early window and two from the late one; the index restarts, so both rules
    // for id 31 have index 0.
    ASSERT_EQ(logic->numberRules.size(), 3u);
    EXPECT_EQ(logic->numberRules[0]->ruleIndex, 0);
    EXPECT_EQ(logic->numberRules[2]->ruleIndex, 1);
    EXPECT_EQ(logic->numberRules[2]->id, 32);
    ASSERT_NE(logic->containerRule, nullptr);
    EXPECT_EQ(logic->containerRule->produceId, 36);  // first container: Pot1
    EXPECT_EQ(logic->containerRule->dataKey, "36_2");
    ASSERT_EQ(logic->startAndEndWeights.size(), 2u);
    EXPECT_EQ(logic->getCurrWeights(7, 0, 0)[0].id, 5);
    // Move 0 is before both windows and there is no 0 to 0 window, so the record's main weights
    // apply, times 100.
    EXPECT_EQ(Nums(logic->getCurrWeights(0, 0, 0)), (std::vector<int32_t>{1000, 1000}));
    EXPECT_FLOAT_EQ(logic->itemReduceRate, 0.2f);
}

}  // namespace produce_logic_test
}  // namespace
}  // namespace Core
