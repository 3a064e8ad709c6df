// Producers: fixed drop sequences and their weights on a seeded board, the
// fall-backs after them, the counts, and the balloon producer's limits.

#include "match3/items/up_down_produce_map_item.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "match3/board/produce_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/testing/table_fixture.h"
#include "match3/items/collect_items.h"
#include "match3/items/map_items.h"
#include "match3/items/special_items.h"
#include "match3/states/game_states.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace up_down_produce_map_item_test {

using testing::ItemLevel;

// Each item is an id, a count and a third value that stays 0 in these tests. The count acts as a
// weight, so {kRed, 3, 0} stands for three equal chances of red within the sequence.
LevelData::FixedSequence Sequence(std::vector<LevelData::IdNumItemHasSub> items, bool isDefault = false) {
    LevelData::FixedSequence s;
    s.isDefault = isDefault;
    s.items = std::move(items);
    return s;
}

// A one-column board whose top cell produces; the record is adjusted by the test.
struct ProducerLevel {
    // The configure callback runs before the record is pushed into the level data, so a test can
    // change the record and the rest of the level in one place. Row and column are preset to the
    // top cell, where producer() looks for the item.
    explicit ProducerLevel(const std::function<void(LevelData::Produce&, LevelData&)>& configure)
        : level({"#", "#"}, [&](LevelData& d) {
              LevelData::Produce p;
              p.row = 0;
              p.col = 0;
              configure(p, d);
              d.produce.push_back(p);
          }) {}
    UpDownProduceMapItem* producer() {
        // The cast is unchecked and relies on cell (0, 0) holding a ProduceMap item of this class.
        // A test that moves the record to another cell would break it.
        return static_cast<UpDownProduceMapItem*>(level.cell(0, 0)->getItemByType(ItemType::ProduceMap));
    }
    std::shared_ptr<GameItem> produce() {
        std::shared_ptr<GameItem> piece;
        // The call has to be the overload without arguments, which makes a piece; the static
        // getItem(row, col) returns a producer instead.
        level.inFrame([&] { piece = producer()->getItem(); });
        return piece;
    }
    ItemLevel level;
};

// Colour ids of the producer tables: Color1 is 2 ... Color6 is 7.
constexpr int32_t kRed = 2, kGreen = 3, kBlue = 4;

TEST(Producer, FixedSequencesInOrderThenTheDefault) {
    ProducerLevel p([](LevelData::Produce& r, LevelData&) {
        // The default sits in the middle on purpose. Calls 1 to 3 take indexes 0, 1 and 2, which
        // shows that the default also gets its normal turn; calls 4 and 5 find no unused sequence
        // and go back to index 1, blue.
        r.fixedSequences = {Sequence({{kRed, 1, 0}}), Sequence({{kBlue, 1, 0}}, true), Sequence({{kGreen, 1, 0}})};
    });
    std::vector<ColorType> made;
    for (int i = 0; i < 5; ++i) made.push_back(p.produce()->color());
    // The default is the first flagged sequence; once all have been used it is used again and again.
    EXPECT_EQ(made, (std::vector<ColorType>{ColorType::Color1, ColorType::Color3, ColorType::Color2,
                                            ColorType::Color3, ColorType::Color3}));
    // Repeats of the default count like the other pieces, so both totals reach 5.
    EXPECT_EQ(p.producer()->getHasProduceNum(), 5);
    EXPECT_EQ(p.level.L().produceContext.totalProduceNum, 5);
}

TEST(Producer, SequenceWeightsAreItemCountsDrawnFromTheLevelSeed) {
    ProducerLevel p([](LevelData::Produce& r, LevelData&) {
        // Three reds and one green make a list of four entries. A draw of 0 to 2 lands on red and
        // 3 on green.
        r.fixedSequences = {Sequence({{kRed, 3, 0}, {kGreen, 1, 0}}, true)};
    });
    // This is a copy taken after the level is built, so both generators start from the same state
    // and drawing from one doesn't move the other. The test holds only while the producer makes
    // one draw per piece with the same range.
    Randomizer shadow = p.level.L().randomizer;
    for (int i = 0; i < 30; ++i) {
        const int32_t k = shadow.rand(0, 3);
        EXPECT_EQ(p.produce()->color(), k < 3 ? ColorType::Color1 : ColorType::Color2) << i;
    }
    // Equal seeds at the end show that no extra draw was made, not even after the last piece. An
    // added draw would shift the random results that follow in a level.
    EXPECT_EQ(p.level.L().randomizer.seed(), shadow.seed());
}

TEST(Producer, ASequenceThatMayNoLongerDropIsSkippedInTheSameProduction) {
    // 76 (a dog treat) may not be produced without a dog walking.
    ProducerLevel p([](LevelData::Produce& r, LevelData&) {
        r.fixedSequences = {Sequence({{76, 2, 0}}), Sequence({{kGreen, 1, 0}})};
    });
    // A single call gives the green piece: the first sequence yields nothing and the second is
    // tried at once, without leaving the cell empty.
    EXPECT_EQ(p.produce()->color(), ColorType::Color2);
    // One piece was made but the count is 2, because the skipped sequence takes a step as well.
    // Don't read this number as the pieces that really dropped.
    EXPECT_EQ(p.producer()->getHasProduceNum(), 2);
    // The count of 2 gave two entries for 76, and both are gone from the list after the one failed
    // attempt.
    EXPECT_TRUE(p.producer()->randomIdListMap[0].empty());
}

TEST(Producer, AnIdTheFactoryCannotMakeFallsThroughToAPlainPiece) {
    test_support::TableFixture log;
    ProducerLevel p([](LevelData::Produce& r, LevelData&) { r.fixedSequences = {Sequence({{999, 1, 0}})}; });
    std::shared_ptr<GameItem> piece = p.produce();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->itemType, ItemType::Color);
    EXPECT_TRUE(log.logged("999"));
    // Unlike the skipped sequence above, the failed id and the plain piece that replaces it
    // together count as one production.
    EXPECT_EQ(p.producer()->getHasProduceNum(), 1);
}

TEST(Producer, AProducerWithoutAGroupCountsOnlyTheLevelTotalAndSaysSo) {
    test_support::TableFixture log;
    std::vector<std::string> lines;
    // The sink is set before the level is built, so lines written during the build are caught too.
    // It keeps a reference to the local vector and must be removed before that vector goes away.
    Match3LogBridge::SetLog([&lines](std::string_view m) { lines.emplace_back(m); });
    ProducerLevel p([](LevelData::Produce&, LevelData&) {});
    EXPECT_EQ(p.producer()->GetGroupId(), 0);
    EXPECT_EQ(p.producer()->GetProduceLogic(), nullptr);
    // The index of a piece follows the level total, so three pieces in a row carry 1, 2 and 3 even
    // without a group.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(p.produce()->beProducedIndex, i);
    EXPECT_EQ(p.level.L().produceContext.totalProduceNum, 3);
    // A level may give a producer no group: said once, as a plain line, no fault.
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("has no produce group 0") != std::string::npos; }),
              1)
        << "logged once, not per piece";
    // Only EXPECT checks come before this reset, so a failed check doesn't skip it and leave the
    // sink pointing at a dead vector.
    Match3LogBridge::SetLog(nullptr);
}

// A producer with rules: group 1 drops only red by weight.
void RedRules(LevelData::Produce& r, LevelData& d) {
    LevelData::GroupRule group;
    LevelData::DropRule drop;
    drop.weights = {{kRed, 1}};
    group.dropRules = {drop};
    d.generatorGroups = {group};
    // Group ids start at 1 while the lists start at 0: group 1 is generatorGroups[0], and its
    // counts are read from groupProduceContext[0]. An id of 0 means no group.
    r.groupId = 1;
    r.colorChances = {1};
}

TEST(Producer, DifficultyDropsComeFromTheBackAndAZeroYieldsNothing) {
    ProducerLevel p(RedRules);
    ASSERT_NE(p.producer()->GetProduceLogic(), nullptr);
    // The list is read from the back, so the first call meets the 0 and the second meets blue.
    p.producer()->ddaDropList = {kBlue, 0};
    EXPECT_EQ(p.produce()->color(), ColorType::Color1) << "the 0 is dropped, the weights decide";
    EXPECT_EQ(p.producer()->ddaDropList, std::vector<int32_t>{kBlue});
    std::shared_ptr<GameItem> drop = p.produce();
    EXPECT_EQ(drop->color(), ColorType::Color3);
    EXPECT_TRUE(p.producer()->ddaDropList.empty());
    // The difficulty drop counts for the group and the producer, not for the level.
    EXPECT_EQ(p.level.L().produceContext.totalProduceNum, 1);
    // The red piece and the blue drop both count here, giving 2, while the level total stays at 1
    // for the red piece alone.
    EXPECT_EQ(p.level.L().groupProduceContext[0].totalProduceNum, 2);
    EXPECT_EQ(p.producer()->getHasProduceNum(), 2);
    // The drop didn't raise the level total, so its index is 1 and not 2.
    EXPECT_EQ(drop->beProducedIndex, 1);
}

TEST(Producer, BonusTimeTakesTheBonusPoolAndCountsNothing) {
    ProducerLevel p(RedRules);
    // Bonus time is the post-success state.
    p.level.enterState(p.level.L().postSuccessState);
    // The pools are static and outlive a level. They are reset before the draws and again at the
    // end, so that this test neither takes over another test's pool nor leaves its own behind.
    ProduceLogic::ResetSuccessStatePools();
    for (int i = 0; i < 3; ++i) ASSERT_NE(p.produce(), nullptr);
    EXPECT_EQ(p.producer()->getHasProduceNum(), 0);
    EXPECT_EQ(p.level.L().produceContext.totalProduceNum, 0);
    ProduceLogic::ResetSuccessStatePools();
}

TEST(Producer, BuilderIconsSkipColoursAndMapContainers) {
    LevelData::GroupRule rule;
    LevelData::DropRule drop;
    // The colour is left out and 24 becomes the first icon.
    drop.weights = {{kRed, 5}, {24, 1}};
    // 11 is added after the weights; the second 24 adds nothing because it is already in the list.
    drop.numberRules = {LevelData::NewNumberRule{11, 0, 0, 0, 1, 1}, LevelData::NewNumberRule{24, 0, 0, 0, 1, 1}};
    LevelData::ContainerRules containers;
    // Container 18 gives icon 37 and 17 gives 36, in the order of this list and not sorted, while
    // 99 gives no icon.
    containers.containers = {{18, 1}, {99, 1}, {17, 1}};
    drop.containerRules = containers;
    rule.dropRules = {drop};
    EXPECT_EQ(UpDownProduceMapItem::getBuilderItemDataId(rule), (std::vector<int32_t>{24, 11, 37, 36}));
}

// ---- balloon producer ----------------------------------------------------------------------------------

struct StepGoals : testing::Goals {
    int32_t used = 0;
    int32_t usedSteps() const override { return used; }
};

struct BalloonLevel {
    // The board is a single cell described by one character, by default a plain Color1 piece. The
    // 4 in the producer record and in rule.id must agree, since it ties the producer to its rule
    // and is the key of the counts.
    explicit BalloonLevel(LevelData::NewNumberRule numbers, int32_t moveStart = 0, const char* row = "1")
        : level({row}, [&](LevelData& d) {
              d.produceNewBalloon.push_back(LevelData::ProduceNewBalloonData{0, 0, 4});
              LevelData::ProduceNewBalloonGroupRule rule;
              rule.id = 4;
              rule.moveStart = moveStart;
              rule.numberRule = numbers;
              d.produceNewBalloonGroups.push_back(rule);
          }) {
        level.L().levelMode = &goals;
    }
    // The level holds a plain pointer to goals, so it is cleared before the members are destroyed.
    ~BalloonLevel() { level.L().levelMode = nullptr; }
    ProduceNewBalloonMapItem* producer() {
        return static_cast<ProduceNewBalloonMapItem*>(level.cell(0, 0)->getItemByType(ItemType::NewBalloonMap));
    }
    bool run() {
        bool placed = false;
        level.inFrame([&] { placed = producer()->onStableHandler(); });
        return placed;
    }
    // Declared before level so that it is built first and destroyed last, and the pointer in the
    // level never outlasts it.
    StepGoals goals;
    ItemLevel level;
};

TEST(BalloonProducer, BelowTheMinimumOnBoardItIgnoresPerDropAndGeneratePieces) {
    // id, max on board, min on board, max total, generate pieces, per drop.
    BalloonLevel b(LevelData::NewNumberRule{0, 5, 3, 10, 0, 2});
    b.goals.used = 1;  // per drop 2 would not let move 1 through
    auto& context = b.level.L().produceNewBalloonContext;
    // The context keeps its own move number beside the goals, so a test sets both to the same
    // move.
    context.SetStep(1);
    ASSERT_TRUE(b.run());
    EXPECT_EQ(b.level.piece(0, 0)->itemType, ItemType::NewBalloon);
    // The balloon takes over the colour of the piece it replaces.
    EXPECT_EQ(b.level.piece(0, 0)->color(), ColorType::Color1);
    EXPECT_EQ(context.newBalloonNum, 1);
    EXPECT_EQ(context.GetGroupOneStepProduceNum(4), 1);
    EXPECT_EQ(context.GetGroupAllProduceNum(4), 1);
    // At the minimum the per-drop rule applies again, and a balloon is no plain piece.
    context.newBalloonNum = 3;
    EXPECT_FALSE(b.run());
}

// The minimum on board is 0 in these cases, so the shortcut for too few balloons never applies and
// each limit is tested on its own. The maximum on board refuses only when the count is above it:
// with a maximum of 1, one balloon still lets another in, and two don't.
TEST(BalloonProducer, Limits) {
    struct Case {
        const char* name;
        LevelData::NewNumberRule numbers;
        int32_t used, onBoard, thisStep, total;
        bool placed;
    };
    const Case cases[] = {
        {"on a per-drop move", {0, 5, 0, 10, 1, 2}, 2, 1, 0, 0, true},
        {"between per-drop moves", {0, 5, 0, 10, 1, 2}, 1, 1, 0, 0, false},
        {"per drop 0 lets only the start move", {0, 5, 0, 10, 1, 0}, 0, 1, 0, 0, true},
        {"per drop 0 after the start", {0, 5, 0, 10, 1, 0}, 1, 1, 0, 0, false},
        {"above max on board", {0, 1, 0, 10, 1, 1}, 0, 2, 0, 0, false},
        {"at max on board", {0, 1, 0, 10, 1, 1}, 0, 1, 0, 0, true},
        {"max total reached", {0, 5, 0, 2, 1, 1}, 0, 1, 0, 2, false},
        {"generate pieces reached", {0, 5, 0, 10, 1, 1}, 0, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalloonLevel b(c.numbers);
        b.goals.used = c.used;
        auto& context = b.level.L().produceNewBalloonContext;
        // The move is set first because a change of move clears the counts per move.
        context.SetStep(c.used);
        // Each call raises the total, the count of this move and the number on board. The next two
        // lines must therefore come after the loop: in "max total reached" they put the move count
        // back to 0, so that only the total of 2 can refuse.
        for (int i = 0; i < c.total; ++i) context.AddGroupProduceNum(4);
        context.oneStepProduceNumByGroup[4] = c.thisStep;
        context.newBalloonNum = c.onBoard;
        EXPECT_EQ(b.run(), c.placed);
    }
}

TEST(BalloonProducer, NothingOnASpecialABlockerOrBeforeTheStartMove) {
    // With a minimum of 3 and no balloon on board, this rule would place one on a plain piece at
    // once, so a refusal below comes from the cell or from the start move.
    const LevelData::NewNumberRule eager{0, 5, 3, 10, 5, 1};
    BalloonLevel special(eager, 0, "r");
    EXPECT_FALSE(special.run());
    EXPECT_EQ(special.level.piece(0, 0)->itemType, ItemType::Line);
    BalloonLevel empty(eager, 0, "#");
    EXPECT_FALSE(empty.run());
    BalloonLevel early(eager, 3);
    // The rule starts at move 3, so move 2 is the last one that must be refused.
    early.goals.used = 2;
    EXPECT_FALSE(early.run());
}

TEST(BalloonProducer, ContextCountsPerMove) {
    ProduceNewBalloonContext context;
    context.SetStep(1);
    context.AddGroupProduceNum(7);
    context.AddGroupProduceNum(7);
    // Setting the same move again keeps the counts; only a different number, as with 2 below,
    // clears those of the move, while the totals stay.
    context.SetStep(1);
    EXPECT_EQ(context.GetGroupOneStepProduceNum(7), 2);
    context.SetStep(2);
    EXPECT_EQ(context.GetGroupOneStepProduceNum(7), 0);
    EXPECT_EQ(context.GetGroupAllProduceNum(7), 2);
    // A group that never produced reads as 0.
    EXPECT_EQ(context.GetGroupAllProduceNum(8), 0);
    context.RemoveNum(1);
    context.AddInitNum(3);
    // Two produced, one removed and three added at the start: 2 - 1 + 3 = 4.
    EXPECT_EQ(context.newBalloonNum, 4);
}

}  // namespace up_down_produce_map_item_test
}  // namespace
}  // namespace Core
