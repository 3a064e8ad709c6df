// The rules as played: taps, productions, tools, the reward box, drops,
// merges, covers, bubbles, generators and the merge hint.

#include "merge/merge_logic.h"

#include <gtest/gtest.h>

#include "merge/testing/merge_test_board.h"

namespace merge {
namespace {

using testing::ItemRow;
using testing::MergeBoardTest;
using testing::StandardItems;
using testing::StandardUpgrades;

// Other layout entries read as item id times ten plus cover id: 1012 is item 101 under cover 2,
// and 2010 is item 201 with no cover. This value fills a whole cell by itself.
constexpr int32_t kBox = MergeConst::layoutBoxValue;

class MergeLogicTest : public MergeBoardTest {
protected:
    // Selects the item, then clicks it, one frame each.
    void Click(int32_t row, int32_t col) {
        // The selecting tap is sent only when it is needed. A second tap on a generator that is
        // already selected would produce twice in one call.
        if (!At(row, col)->HasCom<SelectCMDCom>()) {
            Tap(row, col);
            Frame();
        }
        Tap(row, col);
        Frame();
    }
    // Looks the item up by its present cell, so after a drag or a swap the new cell must be
    // passed. The cell must hold an item, as the result of At is used directly.
    ProduceCom* Produce(int32_t row, int32_t col) { return At(row, col)->GetCom<ProduceCom>(); }
    bool Has(const std::string& call) const { return Count(call) > 0; }
};

TEST_F(MergeLogicTest, FirstTapSelectsSecondProducesInTheSameFrame) {
    Start({{2010}});
    main->GetCostPowerCount();  // the count is kept across boards: start from none
    Frame();
    // Take returns the recorded bridge calls and empties the record, so the exact list compared
    // below holds the calls of the selecting frame alone.
    Take();
    Tap(0, 0);
    Frame();
    // Selecting changes a group, so the board is saved too.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ShowItemDetails 201", "SetMergeGameData"}));
    // Nothing was produced by the first tap: the cell that the click fills further down is still
    // empty.
    EXPECT_EQ(At(0, 1), nullptr);
    sounds.clear();
    Tap(0, 0);
    Frame();
    EXPECT_EQ(Kind(0, 1), 101);
    EXPECT_EQ(Count("GuideStepOver"), 1);
    EXPECT_EQ(Count("SubEnergyValue 1"), 1);
    EXPECT_EQ(Count("GenOneMergeItem 101"), 1);
    EXPECT_EQ(Count("SetMergeGameData"), 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{200160});
    // Reading the count also resets it, so the first read gives the one energy spent and the
    // second gives 0.
    EXPECT_EQ(main->GetCostPowerCount(), 1);
    EXPECT_EQ(main->GetCostPowerCount(), 0);
}

TEST_F(MergeLogicTest, GeneratorCyclesThroughCoolDown) {
    Start({{2010}});
    for (int i = 0; i < 3; ++i) Click(0, 0);
    EXPECT_EQ(Produce(0, 0)->residueNum, 0);
    // Spending the last of the three charges starts the cool-down in the same click; no further
    // tap is needed. The board has 63 cells, so the generator and three products leave 59 empty.
    EXPECT_EQ(Produce(0, 0)->cdEndTimestamp, now + 600);
    EXPECT_EQ(manager.GetEmptyGrids().size(), 59u);
    Click(0, 0);
    EXPECT_EQ(manager.GetEmptyGrids().size(), 59u) << "a cooling generator does not produce";
    now += 600;
    Frame();
    EXPECT_EQ(Produce(0, 0)->residueNum, 0) << "the cool-down ends after its end second";
    now += 1;
    Frame();
    EXPECT_EQ(Produce(0, 0)->residueNum, 3);
    EXPECT_EQ(Produce(0, 0)->cdEndTimestamp, 0);
}

// Recovery is worked out from the time elapsed since a start stamp, so one late frame can win back
// several charges. When the generator is full again the stamp goes back to 0.
TEST_F(MergeLogicTest, AutoRecoveryWinsBackOnePer30Seconds) {
    auto items = StandardItems();
    items.push_back({.id = 203, .type = 1, .number = 10, .coolDown = 60, .generate = {101}, .weights = {1}});
    Start({{2030}}, items);
    ProduceCom* p = Produce(0, 0);
    const int32_t t = now;
    // Set by hand to 7 of 10 charges, which leaves room for exactly the three that the steps win
    // back.
    p->residueNum = 7;
    p->autoRecoveryStartTimestamp = t;
    struct Step {
        int32_t at, residue, start;
    } steps[] = {{t + 29, 7, t}, {t + 75, 9, t + 60}, {t + 90, 10, 0}};
    for (const Step& s : steps) {
        now = s.at;
        Frame();
        EXPECT_EQ(p->residueNum, s.residue) << s.at - t;
        EXPECT_EQ(p->autoRecoveryStartTimestamp, s.start) << s.at - t;
    }
}

// Generator 202 needs one 102 and one 103 before it cools down and fills. The layout holds a
// second 102 to show that a kind already delivered is not taken again.
TEST_F(MergeLogicTest, RequiredItemsStartTheCoolDownAndNeverAutoRecover) {
    Start({{2020, 1020, 1030, 1020}});
    Frame();
    Click(0, 0);
    EXPECT_EQ(View(At(0, 0))->steps.back(), "ShowTipsEffect");
    Drag(0, 1, 0, 0);
    Frame();
    EXPECT_EQ(At(0, 1), nullptr) << "delivered";
    EXPECT_EQ(Produce(0, 0)->hasRequires, std::vector<int32_t>{102});
    Settle();
    Drag(0, 3, 0, 0);
    Frame();
    Settle();
    EXPECT_EQ(Kind(0, 0), 102) << "a kind already delivered swaps";
    Drag(0, 2, 0, 3);  // the generator now sits on (0, 3)
    Frame();
    // Fetched only now because the swap moved the generator from column 0 to column 3.
    ProduceCom* p = Produce(0, 3);
    ASSERT_NE(p, nullptr);
    // The last delivery clears the list and starts the cool-down together, so the next round
    // begins with nothing delivered.
    EXPECT_TRUE(p->hasRequires.empty());
    EXPECT_EQ(p->cdEndTimestamp, now + 60);
    now += 61;
    Frame();
    EXPECT_EQ(p->residueNum, 2);
    Settle();
    Click(0, 3);
    Click(0, 3);
    EXPECT_EQ(p->residueNum, 0);
    // Spent charges start neither the recovery timer nor a cool-down here; otherwise the generator
    // would refill without its items.
    EXPECT_EQ(p->autoRecoveryStartTimestamp, 0);
    EXPECT_EQ(p->cdEndTimestamp, 0) << "waits for its items again";
}

TEST_F(MergeLogicTest, GuaranteedCapLeavesOnlyTheOtherKinds) {
    auto items = StandardItems();
    // The weights are equal, so it is the cap of 2 on kind 101 that rules out a third one. Five
    // charges allow three clicks without reaching the cool-down.
    items.push_back({.id = 204, .type = 1, .number = 5, .coolDown = 60, .generate = {101, 102}, .weights = {10, 10},
                     .guaranteed = {101, 2}});
    Start({{2040}}, items);
    for (int i = 0; i < 3; ++i) Click(0, 0);
    EXPECT_EQ(Produce(0, 0)->Produced(101), 2);
    EXPECT_EQ(Produce(0, 0)->Produced(102), 1);
}

TEST_F(MergeLogicTest, EnergyGatesProduction) {
    Start({{2010}});
    energy = 2;
    Click(0, 0);
    // The guide call comes from a click that still produces: the 60 empty cells at the end are 63
    // less the generator and two products.
    EXPECT_EQ(Count("GuideMergeProduceNoEnergy"), 1);
    energy = 1;
    Click(0, 0);
    EXPECT_EQ(energy, 0);
    Take();
    Click(0, 0);
    EXPECT_EQ(Count("ShowEnergyView"), 1);
    // The refused click costs no charge: three at the start less the two productions that were
    // paid for.
    EXPECT_EQ(Produce(0, 0)->residueNum, 1);
    EXPECT_EQ(manager.GetEmptyGrids().size(), 60u);
}

TEST_F(MergeLogicTest, NothingToDrawSpendsNothing) {
    auto items = StandardItems();
    // The only kind on its list is 999, which gives the draw no result. Charges, energy and cells
    // must then stay as they were, and the log names the generator.
    items.push_back({.id = 205, .type = 1, .number = 3, .coolDown = 60, .generate = {999}, .weights = {1}});
    Start({{2050}}, items);
    Click(0, 0);
    EXPECT_EQ(Produce(0, 0)->residueNum, 3);
    EXPECT_EQ(energy, 100);
    EXPECT_EQ(manager.GetEmptyGrids().size(), 62u);
    EXPECT_TRUE(log.Contains("generator 205"));
}

TEST_F(MergeLogicTest, GuidedProductionLandsOnItsCellOrTheNearestEmptyOne) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[0] = {2010};
    layout[3] = {0, 0, 0, 0, 1030};
    Start(layout);
    // The same cell as start and target makes this a guided tap; a guided drag names two different
    // cells.
    manager.SetGuideRowCol(0, 0, 0, 0, true);
    Click(0, 0);
    // (3, 4) is taken: the nearest empty cell in row order.
    EXPECT_EQ(Kind(2, 4), 520101);
    EXPECT_EQ(Kind(3, 4), 103) << "the item already there stays";
    // Checked besides the cell because the systems walk groups: an item still on the board but
    // dropped from its group would no longer be handled by them.
    EXPECT_TRUE(manager.GetGroup(GroupId::NoCoverGroup).Contains(At(3, 4)));
}

TEST_F(MergeLogicTest, ToolShortensCoolDownsAndRefillsThoseItEnds) {
    Start({{2010, 2010, 3010}});
    // The tool takes 100 seconds off each cool-down. 500 left becomes 400, while 50 left is used
    // up, so that generator is filled and its stamp goes to 0 instead of staying in the past.
    Produce(0, 0)->cdEndTimestamp = now + 50;
    Produce(0, 1)->cdEndTimestamp = now + 500;
    Click(0, 2);
    EXPECT_EQ(At(0, 2), nullptr) << "used up";
    EXPECT_EQ(Produce(0, 0)->residueNum, 3);
    EXPECT_EQ(Produce(0, 0)->cdEndTimestamp, 0);
    EXPECT_EQ(Produce(0, 1)->cdEndTimestamp, now + 400);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 200125), sounds.end());
}

TEST_F(MergeLogicTest, RewardBoxGivesTopFirstAndClosesWhenEmpty) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {kBox};
    Start(layout);
    MergeItem* box = At(6, 0);
    // The end of the list is the top of the stack, so 103 comes out first.
    box->GetCom<StackCom>()->items = {101, 102, 103};
    std::vector<int32_t> out;
    for (int i = 0; i < 3; ++i) {
        // A plain tap, not the Click helper: the box gives an item on the first tap and does not
        // become selected.
        Tap(6, 0);
        Frame();
        EXPECT_FALSE(box->HasCom<SelectCMDCom>());
        // Items fill the first empty cells by rows, starting at (0, 0), and not the cells beside
        // the box in row 6.
        out.push_back(Kind(0, i));
    }
    EXPECT_EQ(out, (std::vector<int32_t>{103, 102, 101}));
    EXPECT_EQ(Count("GuideShopBoxClick"), 3);
    auto& steps = View(box)->steps;
    // Only the tap that takes the last item closes the box; the two before it must not.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowClose"), 1);
}

TEST_F(MergeLogicTest, RewardBoxGivesNothingOnAFullBoard) {
    // All 7 by 9 cells are filled, so there is no target cell and the item must stay in the stack.
    std::vector<std::vector<int32_t>> layout(7, std::vector<int32_t>(9, 1030));
    layout[6][0] = kBox;
    Start(layout);
    At(6, 0)->GetCom<StackCom>()->items = {101};
    Tap(6, 0);
    Frame();
    EXPECT_EQ(At(6, 0)->GetCom<StackCom>()->items.size(), 1u);
}

TEST_F(MergeLogicTest, GuidedBoxItemLandsOnRow3Column3) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {kBox};
    Start(layout);
    At(6, 0)->GetCom<StackCom>()->items = {301};
    manager.SetGuideRowCol(6, 0, 6, 0, true);
    Tap(6, 0);
    Frame();
    // Without the guide the item would land on (0, 0), the first empty cell.
    EXPECT_EQ(Kind(3, 3), 301);
    EXPECT_EQ(Count("GuideMergeGenTool"), 1);
}

// Held piece on (0, 0), target on (0, 1).
struct DropCase {
    // Becomes the suffix of the test name, so it must be unique in the list and made of letters
    // and digits only.
    const char* name;
    int32_t held, target;
    enum { Occupy, Merge, Back, Swap, Deliver } outcome;
};

class MergeDropTest : public MergeLogicTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(MergeDropTest, DropOutcome) {
    const DropCase& c = GetParam();
    Start({{c.held, c.target}, {}, {}, {}, {}, {}, {}});
    // Both pointers are taken before the drag, because a swap of two equal kinds, such as two
    // bubbles, can be told from a return only by identity. The held piece is not used through its
    // pointer in the outcomes where it leaves the board.
    MergeItem* held = At(0, 0);
    MergeItem* target = At(0, 1);
    Frame();
    Drag(0, 0, 0, 1);
    Frame();
    Settle();
    switch (c.outcome) {
    case DropCase::Occupy:
        EXPECT_EQ(At(0, 1), held);
        EXPECT_EQ(At(0, 0), nullptr);
        break;
    case DropCase::Merge:
        EXPECT_EQ(Kind(0, 1), 102);
        // Also covers the cobweb case: the merged item comes out free even if the target was
        // covered.
        EXPECT_FALSE(At(0, 1)->HasCom<CoverCom>());
        EXPECT_TRUE(At(0, 1)->HasCom<SelectCMDCom>());
        EXPECT_EQ(At(0, 0), nullptr);
        EXPECT_EQ(Count("OnMerge"), 1);
        break;
    case DropCase::Back:
        EXPECT_EQ(At(0, 0), held);
        EXPECT_EQ(At(0, 1), target);
        // The drag moved the piece itself, so the right cell is not enough; it must also be back
        // at the centre of that cell.
        EXPECT_NEAR(held->GetPosition().x, manager.GetGridCenterXY(0, 0).x, 1e-4);
        break;
    case DropCase::Swap:
        EXPECT_EQ(At(0, 0), target);
        EXPECT_EQ(At(0, 1), held);
        // The position kept in each item must agree with the cell lookup, so a swap has to update
        // both items as well as both cells.
        EXPECT_EQ(held->GetCom<PosCom>()->col, 1);
        EXPECT_EQ(target->GetCom<PosCom>()->col, 0);
        break;
    case DropCase::Deliver:
        EXPECT_EQ(At(0, 0), nullptr);
        EXPECT_EQ(target->GetCom<ProduceCom>()->hasRequires.size(), 1u);
        break;
    }
    // Repeated for every outcome, so that a drop which only looks like a swap or a return cannot
    // have reported a merge.
    EXPECT_EQ(Count("OnMerge"), c.outcome == DropCase::Merge ? 1 : 0);
}

// Equal kinds merge when the held piece is free and the target is free or under a cobweb. Bubbles
// do not merge, but they move and swap like free pieces. Cobwebs, paper and the box do not give
// way, so any other drop on them goes back.
INSTANTIATE_TEST_SUITE_P(
    Covers, MergeDropTest,
    ::testing::Values(DropCase{"Empty", 1010, 0, DropCase::Occupy}, DropCase{"Equal", 1010, 1010, DropCase::Merge},
                      DropCase{"EqualUnderCobweb", 1010, 1011, DropCase::Merge},
                      DropCase{"OtherUnderCobweb", 1010, 1021, DropCase::Back},
                      DropCase{"EqualUnderPaper", 1010, 1012, DropCase::Back},
                      DropCase{"EqualUnderBubble", 1010, 1014, DropCase::Swap},
                      DropCase{"Other", 1010, 1020, DropCase::Swap}, DropCase{"Box", 1010, kBox, DropCase::Back},
                      DropCase{"BubbleOnBubble", 1014, 1014, DropCase::Swap},
                      DropCase{"BubbleOnCobweb", 1014, 1011, DropCase::Back},
                      DropCase{"BubbleOnPaper", 1014, 1012, DropCase::Back},
                      DropCase{"BubbleOnEqual", 1014, 1010, DropCase::Swap},
                      DropCase{"RequiredOnWaitingGenerator", 1020, 2020, DropCase::Deliver},
                      DropCase{"OnBusyGenerator", 1010, 2010, DropCase::Swap}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

TEST_F(MergeLogicTest, MergeTurnsNeighbouringPaperBoxesIntoCobwebs) {
    // The second 101 starts at (3, 3), away from the block, so the changed covers can only come
    // from the merge on (1, 1).
    Start({{1032, 1032, 1032}, {1032, 1010, 1032}, {1032, 1032, 1032}, {0, 0, 0, 1010}});
    Drag(3, 3, 1, 1);
    Frame();
    auto cover = [&](int r, int c) { return At(r, c)->GetCom<CoverCom>()->coverId; };
    EXPECT_EQ(Kind(1, 1), 102);
    // Only the four cells sharing a side with the merge change, from cover 2 to cover 1; the
    // diagonal ones keep their paper.
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 1}}) EXPECT_EQ(cover(r, c), 1) << r << "," << c;
    for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}}) EXPECT_EQ(cover(r, c), 2) << r << "," << c;
}

TEST_F(MergeLogicTest, BubbleCopyByProbabilityExpiresAfter120Seconds) {
    // 100 and 0 take chance out of the test: the copy either must appear or must not.
    for (int32_t probability : {100, 0}) {
        Start({{1010, 1010}}, StandardItems(), StandardUpgrades(probability));
        Take();
        const int32_t t = now;
        Drag(0, 0, 0, 1);
        Frame();
        // The copy takes the cell that the held piece left, which is otherwise empty after a
        // merge.
        MergeItem* bubble = At(0, 0);
        if (probability == 0) {
            EXPECT_EQ(bubble, nullptr);
            EXPECT_EQ(Count("GenOneMergeItem 102"), 1);
            main->Destroy();
            continue;
        }
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->GetCom<CoverCom>()->coverId, 4);
        // One call is for the merged item and one for its bubble copy.
        EXPECT_EQ(Count("GenOneMergeItem 102"), 2);
        Settle();
        EXPECT_EQ(Count("GuideMergeGenBubble"), 1);
        now = t + 120;
        Frame();
        EXPECT_NE(At(0, 0), nullptr);
        // The end second itself still counts as alive, as with cool-downs: the bubble is there at
        // 120 and gone at 121.
        now = t + 121;
        Frame();
        EXPECT_EQ(At(0, 0), nullptr);
        EXPECT_EQ(Count("RemoveOneMergeItem 102 " + std::to_string(bubble->id)), 1);
        main->Destroy();
    }
}

TEST_F(MergeLogicTest, BuyingCoversFree) {
    Start({{1012, 1011, 1012}, {0, 1014}});
    manager.BuyBubbleItem(At(1, 1)->id);
    EXPECT_FALSE(At(1, 1)->HasCom<CoverCom>());
    // Buying works on a cobweb as well as on a bubble, and opens the paper beside it as a merge
    // would. Both paper cells are diagonal to the bubble bought first, so their change comes from
    // this purchase.
    manager.BuyBubbleItem(At(0, 1)->id);
    EXPECT_EQ(At(0, 0)->GetCom<CoverCom>()->coverId, 1);
    EXPECT_EQ(At(0, 2)->GetCom<CoverCom>()->coverId, 1);
    manager.BuyBubbleItem(999);  // not covered: nothing
}

TEST_F(MergeLogicTest, HintShowsTheLowestMergeablePair) {
    // The first row shows that the lower kind wins over the pair found earlier. The others show
    // that one piece of the pair may be under a cobweb but not both, since one has to be
    // draggable, and that paper and bubbles do not count.
    struct Case {
        std::vector<int32_t> row;
        std::vector<int32_t> hintedCols;
    } cases[] = {
        {{1020, 1020, 1010, 1010}, {2, 3}},
        {{1010, 1011}, {0, 1}},
        {{1011, 1011}, {}},
        {{1010, 1012}, {}},
        {{1010, 1014}, {}},
    };
    for (const Case& c : cases) {
        Start({c.row});
        Frame();
        std::vector<int32_t> hinted;
        for (int32_t col = 0; col < 9; ++col)
            if (At(0, col) && At(0, col)->HasCom<MergeHintCMDCom>()) hinted.push_back(col);
        EXPECT_EQ(hinted, c.hintedCols) << c.row[0] << "," << c.row[1];
        main->Destroy();
    }
}

TEST_F(MergeLogicTest, ClicksAndGuidesStopTheHint) {
    Start({{1010, 1010, 1030}});
    Frame();
    ASSERT_TRUE(At(0, 0)->HasCom<MergeHintCMDCom>());
    Tap(0, 2);
    Frame();
    EXPECT_TRUE(At(0, 0)->HasCom<MergeHintCMDCom>()) << "a selecting tap keeps it";
    Tap(0, 2);
    Frame();
    // The click frame takes the hint away and the next one puts it back, hence two frames.
    Frame();
    EXPECT_TRUE(At(0, 0)->HasCom<MergeHintCMDCom>()) << "back after the click frame";
    // Setting a guide clears the hint at once, without a frame. The frame after it checks that the
    // hint system does not bring it back while the guide is on.
    manager.SetGuideRowCol(0, 0, 0, 1, false);
    EXPECT_FALSE(At(0, 0)->HasCom<MergeHintCMDCom>());
    Frame();
    EXPECT_FALSE(At(0, 0)->HasCom<MergeHintCMDCom>());
}

TEST_F(MergeLogicTest, GuidedDragOnlyFromItsCellAndOnlyOntoItsTarget) {
    Start({{1010, 1010, 1020}, {0, 0, 0}});
    manager.SetGuideRowCol(0, 0, 0, 1, true);
    EXPECT_FALSE(At(0, 2)->isCanDrag());
    // (1, 0) is empty and would normally accept the piece; only the guide makes it fly back.
    Drag(0, 0, 1, 0);
    Frame();
    Settle();
    EXPECT_EQ(Kind(0, 0), 101) << "off the guided target it flies back";
    Drag(0, 0, 0, 1);
    Frame();
    EXPECT_EQ(Kind(0, 1), 102);
}

TEST_F(MergeLogicTest, FailingBridgeCallsStillCompleteTheMerge) {
    Start({{1010, 1010}});
    // Set after Start, so the board is built with a working bridge and only the calls of the merge
    // fail.
    failing = {"OnMerge", "RemoveOneMergeItem", "GenOneMergeItem", "SetMergeGameData"};
    Drag(0, 0, 0, 1);
    Frame();
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(Kind(0, 1), 102);
    // Both merged pieces must be gone from the item list and the new one in it, even though the
    // calls reporting this failed.
    EXPECT_EQ(manager.allMergeItems.size(), 1u);
    EXPECT_TRUE(log.Contains("MergeBridge.OnMerge failed"));
    EXPECT_TRUE(log.Contains("MergeBridge.RemoveOneMergeItem failed"));
}

}  // namespace
}  // namespace merge
