/*
 * Drives falls, portal moves, producer drops, conveyor moves and reshuffle glides on tiny levels,
 * and checks both the board and the messages sent to the view. Most tests build an action inside
 * InFrame, add it to a state, step that state, and then read the item's cell, status and fall
 * timing. TakeMessages uses up what it reads, so a call whose result is ignored marks the point
 * from which messages count. The fall step table and the refresh duration are settings shared by
 * all tests, so a test that changes one has to put it back.
 */
#include "match3/board/fall_action.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/config/game_config.h"
#include "match3/board/move_game_item_action.h"
#include "match3/bus/message_share_data.h"
#include "match3/testing/base_data_clips.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace fall_action_test {

using testing::MakeLevel;
using testing::RunningLevel;
using testing::TakeMessages;

// Runs fn between the start and end of one producer frame stamped with the logic's current frame
// number. Calls that share one InFrame therefore share a message frame, which the cloud test
// relies on when it counts frames.
void InFrame(GameLogic& logic, const std::function<void()>& fn) {
    logic.beginProducerFrame(0, logic.Frame());
    fn();
    logic.endProducerFrame();
}

// Steps the state until the action has ended; the number of steps.
int RunToEnd(GameLogic& logic, BaseState* state, GameAction* a) {
    // The limit of 200 steps keeps an action that never ends from hanging the run; the caller then
    // sees 200 instead of the count it expects.
    int steps = 0;
    while (!a->destroyed && steps < 200) {
        InFrame(logic, [&] { state->updateAction(); });
        ++steps;
    }
    return steps;
}

// Pins the fall step table to known values for each test and restores it afterwards, so the
// expected durations don't depend on the configured ones.
class FallTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GameConfig::FallActionFramesArray;
        // Entry 0 is the first cell of a fall and entry 8 the speed a long fall keeps. The times
        // shrink from 0.1 to 0.03, so each step is faster than the one before.
        GameConfig::FallActionFramesArray = {0.1f, 0.09f, 0.08f, 0.07f, 0.06f, 0.05f, 0.04f, 0.033f, 0.03f};
    }
    void TearDown() override { GameConfig::FallActionFramesArray = saved; }
    std::array<float, 9> saved{};
};

TEST_F(FallTest, ATenCellFallWalksTheStepTableAndKeepsItsLastSpeed) {
    // Eleven rows of one column leave ten cells to fall through. In the level text a digit is a
    // coloured piece, # an empty cell, and x in a later test a cell outside the board.
    std::vector<std::string> rows(11, "#");
    rows[0] = "1";
    auto record = MakeLevel(rows);
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    GameItem* piece = level.cell(0, 0)->item();
    ASSERT_NE(piece, nullptr);
    float total = 0.0f;
    for (int k = 1; k <= 10; ++k) {
        // The index stops at the last entry: k = 1 uses entry 0, k = 9 uses entry 8, and k = 10
        // uses entry 8 again.
        const int index = std::min(k - 1, 8);
        EXPECT_EQ(piece->fallActionFramesIndex, index);
        const float stepTime = GameConfig::FallActionFramesArray[index];
        EXPECT_FLOAT_EQ(piece->fallActionFrames, stepTime);
        std::shared_ptr<UpFallAction> a;
        InFrame(logic, [&] { a = UpFallAction::getAction(logic.fallMatchState, k, 0); });
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(level.cell(k, 0)->item(), piece);  // moved at set-up
        EXPECT_TRUE(level.cell(k - 1, 0)->isEmpty());
        EXPECT_TRUE(piece->isStatus(GameItemStatus::FallStart));
        EXPECT_EQ(a->getDuration(), GameLogic::TimeToFallMsTime(stepTime));
        // Fall durations are whole 16 ms steps, so the step count below divides without a
        // remainder.
        EXPECT_EQ(a->getDuration() % 16, 0);
        // The view command is sent by getAction itself, before the action joins the state. Taking
        // it here also leaves nothing over for the next cell's count.
        auto views = TakeMessages<GenericFallViewStruct>(logic);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_FLOAT_EQ(views[0].durationTime, stepTime);
        // The total holds the time of the earlier steps only, without the one being sent: 0 for
        // the first cell, 0.1 for the second, 0.19 for the third.
        EXPECT_FLOAT_EQ(views[0].totalDuration, total);
        logic.fallMatchState->addAction(a);
        const int steps = RunToEnd(logic, logic.fallMatchState, a.get());
        // The first cell lasts 96 ms, which is 6 steps. The lower bound of 1 is there because even
        // a fall of no length needs one update to end.
        EXPECT_EQ(steps, std::max(1, a->getDuration() / 16));
        EXPECT_TRUE(piece->isStatus(GameItemStatus::FallEnd));
        total += stepTime;
        EXPECT_FLOAT_EQ(piece->fallActionTotalFrames, total);
        logic.fallMatchState->updateAction();
    }
    EXPECT_EQ(UpFallAction::getAction(logic.fallMatchState, 0, 0), nullptr);  // nothing above row 0
}

TEST_F(FallTest, AStepOfHalfAFrameOrLessIsAZeroMillisecondFall) {
    // Times are cut to multiples of 16 ms: 0.1 s becomes 6 steps or 96 ms, and 0.05 s becomes 3
    // steps or 48 ms.
    EXPECT_EQ(GameLogic::TimeToFallMsTime(0.1f), 96);
    EXPECT_EQ(GameLogic::TimeToFallMsTime(0.05f), 48);
    EXPECT_EQ(GameLogic::TimeToFallMsTime(0.0083315f), 0);
    // Short enough to come out as 0 ms. The table is changed before the level is made, and
    // TearDown puts the old one back.
    GameConfig::FallActionFramesArray[0] = 0.008f;
    auto record = MakeLevel({"1", "#"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    level.cell(0, 0)->item()->ResetFallFrames();
    std::shared_ptr<UpFallAction> a;
    InFrame(logic, [&] { a = UpFallAction::getAction(logic.fallMatchState, 1, 0); });
    EXPECT_EQ(a->getDuration(), 0);
    logic.fallMatchState->addAction(a);
    // A zero-length action does not end at set-up; its first update ends it.
    EXPECT_EQ(RunToEnd(logic, logic.fallMatchState, a.get()), 1);
}

// A map item that counts how often the fall code calls its Enter and Exit hooks, without any other
// effect.
class HookCover : public MapItem, public IItemFallLogic {
public:
    int enters = 0, exits = 0;
    void Enter(Item*) override { ++enters; }
    void Exit(Item*) override { ++exits; }
};

// Puts a counting hook in the cell and hands back a shared pointer, so the test can read the
// counters after the falls.
std::shared_ptr<HookCover> AddHook(GameCell* cell) {
    auto hook = std::make_shared<HookCover>();
    hook->MapItem::init(cell->row, cell->col, 1, ItemType::HiddenBoardMap);
    cell->addItem(hook.get());
    return hook;
}

// One column for each case: a hook on the source only, on the receiving cell only, and on both.
// With hooks on both sides neither of them runs, so a piece moving about under one kind of cover
// triggers nothing.
TEST_F(FallTest, FallHooksRunOnlyWhenOneSideHasThem) {
    auto record = MakeLevel({"123", "###", "###"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    auto out = AddHook(level.cell(0, 0));
    auto in = AddHook(level.cell(2, 1));
    auto both1 = AddHook(level.cell(0, 2));
    auto both2 = AddHook(level.cell(1, 2));
    InFrame(logic, [&] {
        logic.fallMatchState->addAction(UpFallAction::getAction(logic.fallMatchState, 1, 0));
        logic.fallMatchState->addAction(UpFallAction::getAction(logic.fallMatchState, 1, 1));
        // This second fall of the same piece can be set up in the same frame because the first one
        // has already moved it to row 1 in the board.
        logic.fallMatchState->addAction(UpFallAction::getAction(logic.fallMatchState, 2, 1));
        logic.fallMatchState->addAction(UpFallAction::getAction(logic.fallMatchState, 1, 2));
    });
    EXPECT_EQ(out->exits, 1);
    EXPECT_EQ(in->enters, 1);
    EXPECT_EQ(both1->exits + both1->enters + both2->exits + both2->enters, 0);
}

// The source cell is not part of the board but holds a hook, a cloud and a piece. A straight fall
// out of it skips both the hook and the cloud pulse, while a diagonal fall still calls Exit.
TEST_F(FallTest, AFallFromOutsideTheBoardPulsesNothingButADiagonalOneStillRunsHooks) {
    auto record = MakeLevel({"x##", "###"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    GameCell* off = level.cell(0, 0);
    auto hook = AddHook(off);
    auto cloud = CloudMapItem::getItem(1, 0, 0);
    off->addItem(cloud.get());
    cloud->initView();
    off->addItem(ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false).get());
    testing::BaseDataClips clips;
    // Discards clip messages from the set-up, so that the check for none after the fall concerns
    // the fall alone.
    TakeMessages<OnItemBaseDataExecClipStruct>(logic);
    InFrame(logic, [&] { logic.fallMatchState->addAction(UpFallAction::getAction(logic.fallMatchState, 1, 0)); });
    EXPECT_EQ(hook->exits, 0);
    EXPECT_TRUE(TakeMessages<OnItemBaseDataExecClipStruct>(logic).empty());
    // The first piece has already moved to row 1, so the source needs a new one for the diagonal
    // fall.
    off->addItem(ColorItem::GetItem(0, 0, ColorType::Color2, DataIdSource::Init, false).get());
    // The left-up source of cell (1, 1) is (0, 0), the same outside cell as before.
    InFrame(logic, [&] { logic.fallMatchState->addAction(LeftUpFallAction::getAction(logic.fallMatchState, 1, 1)); });
    EXPECT_EQ(hook->exits, 1);
}

TEST_F(FallTest, AFallOutOfACloudCellPulsesItsFirstCustomDataToOne) {
    auto record = MakeLevel({"1", "#"});
    record->cloud.push_back(LevelData::RowColIdItem{1, 0, 0});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    Item* cloud = level.cell(0, 0)->getItemByType(ItemType::CloudMap);
    ASSERT_NE(cloud, nullptr);
    testing::BaseDataClips clips({5});
    TakeMessages<OnItemBaseDataExecClipStruct>(logic);
    InFrame(logic, [&] { logic.fallMatchState->addAction(UpFallAction::getAction(logic.fallMatchState, 1, 0)); });
    std::vector<int32_t> firsts;
    const int frames = testing::DrainChannel(
        testing::LogicToView(logic), [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
            OnItemBaseDataExecClipStruct m;
            // Skips messages of other types and clips meant for other items, so only the cloud's
            // own values are collected.
            if (!h.Get(loc, m) || m.hashCode != cloud->GetHashCode()) return;
            // The message carries just an id; the values themselves are in share data and have to
            // be looked up while the message is being handled.
            auto data = testing::ReadShareData<OnItemBaseDataExecClipShareData>(logic, m.shareDataInstanceId);
            testing::BaseDataClips::Values values{};
            ASSERT_TRUE(data && testing::BaseDataClips::Decode(*data, values));
            firsts.push_back(values[5]);
        });
    EXPECT_EQ(frames, 1);
    // The pulse is two writes in one frame, first 1 and then -1, and their order matters.
    EXPECT_EQ(firsts, (std::vector<int32_t>{1, -1}));
}

// The ball and the piece inside it have a view each, so one move through the portal sends two
// messages. Both must carry the one-scale flag, and the ball's comes second.
TEST_F(FallTest, AnIceBallThroughAPortalUsesScaleOneForBothViews) {
    auto record = MakeLevel({"1#", "##", "##"});
    record->stack[0][0] = 8;  // an ice ball around the piece
    record->portal.push_back(LevelData::Portal{0, 0, 0, 2, 1, 3});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    ASSERT_EQ(level.cell(0, 0)->item()->itemType, ItemType::IceBall);
    ASSERT_TRUE(level.cell(2, 1)->containItemType(ItemType::ExitPortalMap));
    TakeMessages<TransmitFallToViewStruct>(logic);
    std::shared_ptr<TransmitFallAction> a;
    InFrame(logic, [&] { a = TransmitFallAction::getAction(logic.fallMatchState, level.cell(0, 0), level.cell(2, 1)); });
    EXPECT_EQ(level.cell(2, 1)->item()->itemType, ItemType::IceBall);
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    auto to = TakeMessages<TransmitFallToViewStruct>(logic);
    ASSERT_EQ(to.size(), 2u);
    EXPECT_TRUE(to[0].isOriUseOneScale);
    EXPECT_TRUE(to[1].isOriUseOneScale);
    EXPECT_EQ(to[1].itemType, ItemType::IceBall);
    auto* enter = static_cast<TransmitMapItem*>(level.cell(0, 0)->getItemByType(ItemType::EnterPortalMap));
    // One fall of the ball counts as two triggers on the entrance, not one.
    EXPECT_EQ(enter->triggerCount, 2);
    // The portal data holds its duration in milliseconds, as getDuration does, while the plain
    // fall message above uses the table's own time unit.
    EXPECT_FLOAT_EQ(a->transmitData.durationTime, static_cast<float>(a->getDuration()));
}

// A multi-cell item that acts as its own part item. The test fills in the area by hand, and it
// must match the cells the item is added to.
class AreaPiece : public GameItem, public IAreaItem {
public:
    GameItem* PartItem() override { return this; }
    const std::vector<RowCol>& Area() const override { return area; }
    std::vector<RowCol> area;
};

TEST_F(FallTest, AMultiCellItemThroughAPortalIsAimedAtTheCentreOfItsArea) {
    auto record = MakeLevel({"###", "###", "###"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    auto big = std::make_shared<AreaPiece>();
    big->GameItem::init(1, 1, 2, 2, 1, ItemType::LargeStatue, false);
    big->area = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    // All four cells hold the same item. It is placed before the action is made, since the
    // view-only action leaves the board alone.
    for (RowCol rc : big->area) level.cell(rc.row, rc.col)->addItem(big.get());
    InFrame(logic, [&] {
        logic.fallMatchState->addAction(TransmitFallJustViewAction::getAction(
            logic.fallMatchState, level.cell(0, 0), level.cell(1, 1), big.get(), true));
    });
    auto to = TakeMessages<TransmitFallToViewStruct>(logic);
    ASSERT_EQ(to.size(), 1u);
    // Cells are 0.8 apart, so the centre of a 2 by 2 area lies 0.4 to the right of its top-left
    // cell and 0.4 below it. Y gets smaller as rows go down, hence the minus in the next check.
    EXPECT_FLOAT_EQ(to[0].fallToViewStruct.endX, level.cell(1, 1)->x + 0.4f);
    EXPECT_FLOAT_EQ(to[0].fallToViewStruct.endY, level.cell(1, 1)->y - 0.4f);
}

// With isDown false both halves of the move are mirrored: the item leaves entrance (2, 0) towards
// row 1 and comes into exit (1, 1) from row 2.
TEST_F(FallTest, ARisingItemLeavesAboveTheEntranceAndEntersBelowTheExit) {
    auto record = MakeLevel({"##", "##", "##", "##"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    auto balloon = ColorItem::GetItem(1, 1, ColorType::Color2, DataIdSource::Init, false);
    // The item is put in the exit cell first, because this action expects the board move to be
    // done already.
    level.cell(1, 1)->addItem(balloon.get());
    std::shared_ptr<TransmitFallJustViewAction> a;
    InFrame(logic, [&] {
        a = TransmitFallJustViewAction::getAction(logic.fallMatchState, level.cell(2, 0), level.cell(1, 1),
                                                  balloon.get(), false);
    });
    auto from = TakeMessages<TransmitFallFromViewStruct>(logic);
    ASSERT_EQ(from.size(), 1u);
    const Point above = logic.getXY(1, 0);
    EXPECT_FLOAT_EQ(from[0].fallFromViewStruct.endY, above.y);
    EXPECT_TRUE(balloon->isStatus(GameItemStatus::FallStart));
    EXPECT_EQ(a->transmitData.toCellStartXy, logic.getXY(2, 1));
    logic.fallMatchState->addAction(a);
    RunToEnd(logic, logic.fallMatchState, a.get());
    EXPECT_TRUE(balloon->isStatus(GameItemStatus::FallEnd));
    EXPECT_EQ(balloon->fallActionFramesIndex, 0);  // no acceleration carries over
}

TEST_F(FallTest, AProducerDropsItsPieceIntoItsCellAtOnce) {
    auto record = MakeLevel({"#", "#"});
    {
        LevelData::Produce producer;
        producer.row = 0;
        producer.col = 0;
        record->produce.push_back(producer);
    }
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    // Discards the creations sent while the level was set up, so the count of one below is the
    // producer's piece.
    TakeMessages<CreateItemViewStruct>(logic);
    std::shared_ptr<ProduceFallAction> a;
    // The producer's own cell is the receiving one. There is no source cell, so the piece is in
    // the board as soon as getAction returns.
    InFrame(logic, [&] { a = ProduceFallAction::getAction(logic.fallMatchState, 0, 0); });
    ASSERT_NE(a, nullptr);
    GameItem* piece = level.cell(0, 0)->item();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->row(), 0);
    testing::MessageTrace trace(logic);
    EXPECT_EQ(trace.Count<CreateItemViewStruct>(), 1);
    EXPECT_EQ(trace.Count<ProduceFallViewStruct>(), 1);
    EXPECT_EQ(trace.creates[0].row, -1);  // created above the producer's cell
}

TEST_F(FallTest, AConveyorMoveOfThirtyFramesTakesTwoStepsAndItsMaskCloneLivesHalfASecond) {
    auto record = MakeLevel({"1#", "##"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    // RunLogicFrame steps the current state, so the stable state has to be current for the move to
    // advance.
    logic.fsm.setCurrentState(logic.stableState);
    GameItem* piece = level.cell(0, 0)->item();
    MoveGameItemAction::moveParam p;
    p.moveItem = piece;
    p.fromCell = level.cell(0, 0);
    p.toCell = level.cell(0, 1);
    p.moveInMask = true;
    p.duration = 30;
    std::shared_ptr<MoveGameItemAction> a;
    InFrame(logic, [&] { a = MoveGameItemAction::getAction(logic.stableState, p); });
    auto ends = TakeMessages<ConveyorMoveEndItemViewStruct>(logic);
    ASSERT_EQ(ends.size(), 1u);
    // The message ties the piece's view to that of a clone made for the masked move; the new hash
    // code belongs to the clone.
    EXPECT_EQ(ends[0].oldHashCode, piece->GetHashCode());
    EXPECT_NE(ends[0].newHashCode, piece->GetHashCode());
    logic.stableState->addAction(a);
    ASSERT_EQ(logic.stableState->actions().size(), 2u);  // the move and the clone's delay
    // The order of the two actions is left open, so the delay is found as the one that is not the
    // move.
    GameAction* cloneDelay = logic.stableState->actions()[0].get() == a.get()
                                 ? logic.stableState->actions()[1].get()
                                 : logic.stableState->actions()[0].get();
    EXPECT_EQ(cloneDelay->getDuration(), 500);
    InFrame(logic, [&] { logic.RunLogicFrame(); });
    EXPECT_EQ(level.cell(0, 1)->item(), piece);  // placed at the first step
    EXPECT_TRUE(piece->isStatus(GameItemStatus::HalfStable));
    // One 16 ms step does not use up the duration of 30, so the move goes on although the piece
    // already sits in its new cell.
    EXPECT_FALSE(a->destroyed);
    InFrame(logic, [&] { logic.RunLogicFrame(); });
    EXPECT_TRUE(a->destroyed);  // 32 ms
    // The clone's delay has been running during the two steps above, so they count towards its
    // total.
    int steps = 2;
    while (!cloneDelay->destroyed) {
        InFrame(logic, [&] { logic.RunLogicFrame(); });
        ++steps;
    }
    // 31 steps make 496 ms, just short of 500, so the delay ends in step 32.
    EXPECT_EQ(steps, 32);
    // Then the clone's view goes, and the piece's own view, slid out past the
    // belt's end, is put on the piece's cell: no view is left over.
    std::vector<int32_t> removed;
    std::vector<SetViewRowColStruct> placed;
    testing::DrainChannel(testing::LogicToView(logic),
                 [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
                     RemoveItemViewStruct r;
                     if (h.Get(loc, r)) removed.push_back(r.hashCode);
                     SetViewRowColStruct s;
                     if (h.Get(loc, s)) placed.push_back(s);
                 });
    EXPECT_EQ(removed, std::vector<int32_t>{ends[0].newHashCode});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].fallItemHashCode, piece->GetHashCode());
    EXPECT_EQ(placed[0].rowCol, RowCol(0, 1));
}

// Unlike a fall, a glide changes the board only when it ends. That lets two pieces trade cells
// although each target is still occupied at set-up.
TEST_F(FallTest, ReshuffleGlidesPlaceThePieceAtTheirEnd) {
    auto record = MakeLevel({"12", "34"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    logic.fsm.setCurrentState(logic.runActionState);
    GameItem* a = level.cell(0, 0)->item();
    GameItem* b = level.cell(1, 1)->item();
    const int32_t ms = GameLogic::TimeToMsTime(GameConfig::RefreshItemDuration);
    InFrame(logic, [&] {
        logic.runActionState->addAction(RefreshItemGameAction::getAction(logic.runActionState, 1, 1, a, ms));
        logic.runActionState->addAction(ToolRefreshItemGameAction::getAction(logic.runActionState, 0, 0, b, ms));
    });
    auto z = TakeMessages<SetItemZOrderViewStruct>(logic);
    // Only one of the two glides sends a z order at set-up, and it lifts the whole item, as no
    // sub-item is named.
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].z, 10000);
    EXPECT_EQ(z[0].subItemType, ItemType::None);
    EXPECT_EQ(z[0].subItemHashCode, 0);
    // The run-action state hands over to the fall-and-match state once its glides end.
    for (int i = 0; i < 30 && logic.runActionState->hasPendingAction(); ++i)
        InFrame(logic, [&] { logic.RunLogicFrame(); });
    EXPECT_EQ(level.cell(1, 1)->item(), a);
    EXPECT_EQ(level.cell(0, 0)->item(), b);
    EXPECT_EQ(a->row(), 1);
    // A glided piece ends half stable, like one moved by a conveyor, and not with the FallEnd
    // status of a fall.
    EXPECT_TRUE(a->isStatus(GameItemStatus::HalfStable));
    EXPECT_EQ(TakeMessages<SetItemZOrderViewStruct>(logic).size(), 2u);
    // The fan variant ends in its first step and sends nothing.
    GameItem* c = level.cell(0, 1)->item();
    // The state has moved on after the glides, so it is made current again for the fan action to
    // be stepped.
    logic.fsm.setCurrentState(logic.runActionState);
    auto fan = FanRefreshItemGameAction::getAction(logic.runActionState, 1, 0, c);
    EXPECT_EQ(fan->getDuration(), 0);
    logic.runActionState->addAction(fan);
    InFrame(logic, [&] { logic.RunLogicFrame(); });
    EXPECT_EQ(level.cell(1, 0)->item(), c);
}

// A reshuffle glide lends its length to the piece's fall timing; once placed,
// the piece's next fall starts from rest again (a zero-length glide left a
// zero-length fall whose view never moved).
TEST_F(FallTest, AReshuffleGlideLeavesThePieceReadyToFallFromRest) {
    const float savedRefresh = GameConfig::RefreshItemDuration;
    // Zero covers the glide without length. 0.3 is longer than any entry of the step table, so a
    // glide time left on the piece would show up in the last check.
    for (const float glide : {0.0f, 0.3f}) {
        GameConfig::RefreshItemDuration = glide;
        auto record = MakeLevel({"1#", "##"});
        RunningLevel level(record.get());
        GameLogic& logic = *level.logic;
        GameItem* piece = level.cell(0, 0)->item();
        std::shared_ptr<ToolRefreshItemGameAction> a;
        InFrame(logic, [&] {
            a = ToolRefreshItemGameAction::getAction(logic.fallMatchState, 0, 1, piece,
                                                     GameLogic::TimeToMsTime(glide));
        });
        EXPECT_FLOAT_EQ(piece->fallActionFrames, glide);  // the view glides for this long
        logic.fallMatchState->addAction(a);
        RunToEnd(logic, logic.fallMatchState, a.get());
        EXPECT_EQ(level.cell(0, 1)->item(), piece);
        EXPECT_EQ(piece->fallActionFramesIndex, 0);
        EXPECT_FLOAT_EQ(piece->fallActionFrames, GameConfig::FallActionFramesArray[0]) << glide;
    }
    // TearDown restores the step table but not this value. The loop uses only EXPECT checks, which
    // don't return early, so this line is reached even when one fails.
    GameConfig::RefreshItemDuration = savedRefresh;
}

}  // namespace fall_action_test
}  // namespace
}  // namespace Core
