/*
 * Exercises the view commands against a small running level and checks what reaches the view. The
 * fixture opens a producer frame, a test issues static commands into it, Close ends the frame, and
 * the messages are then drained and matched by struct type. Payloads too large for a message are
 * looked up by the share-data id that the message carries. The commands share static state, the
 * animation-switch memo, which outlives a single level, so one test also starts a second level.
 * The memo class is tested alone as well, without a level.
 */
#include "match3/board/view_bridge.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/items/stack_items.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/core/match3_exception.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace view_bridge_test {

using testing::LogicToView;
using testing::MakeLevel;
using testing::ReadShareData;
using testing::MessageTrace;
using testing::RunningLevel;
using testing::TakeMessages;

// Commands take no level argument, so a test needs a level running and its frame open before it
// issues one. Each test ends the frame itself before it reads messages back.
class ViewBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows and columns count from zero: cell(0, 1) is the 2 in the first string and holds a
        // piece, while cell(0, 2) is the closing # and holds none. The tests rely on both.
        record = MakeLevel({"12#", "34#", "#5#"});
        level = std::make_unique<RunningLevel>(record.get());
        logic = level->logic.get();
        // Building the level already produces messages. Left in the channel, they would be counted
        // together with those of the test.
        TakeMessages<int>(*logic);  // drop the set-up frame
        logic->beginProducerFrame(0, 16);
    }
    void TearDown() override {
        // Most tests have closed the frame by now, so it is ended here only if it is still open.
        if (logic->producer()->IsFrameOpen()) logic->endProducerFrame();
    }
    void Close() { logic->endProducerFrame(); }
    // Members are destroyed in reverse order, so the record outlives the level that was given a
    // raw pointer to it. The logic pointer is borrowed from the level and must not be deleted.
    std::unique_ptr<LevelData> record;
    std::unique_ptr<RunningLevel> level;
    GameLogic* logic = nullptr;
};

// Stands for an item that has no view of its own, which is the case where the walk down the stack
// has to end.
class ViewlessCover : public StackItem {
public:
    bool NeedCreateItemView() const override { return false; }
};

TEST_F(ViewBridgeTest, CreateItemViewWalksTheStackTopFirstAndStopsAtAViewlessItem) {
    auto cage = CageItem::newByDataId(5, DataIdSource::Init, logic, 2, 2);
    auto soil = SoilItem::newByDataId(1, DataIdSource::Init, logic, 2, 2);
    auto piece = ColorItem::GetItem(2, 2, ColorType::Color1, DataIdSource::Init, false);
    static_cast<StackItem*>(soil.get())->setSubItem(piece.get());
    // Builds cage over soil over colour piece. The cage is passed alone, so the other two creates
    // can only come from following the sub-item links.
    static_cast<StackItem*>(cage.get())->setSubStackItem(static_cast<StackItem*>(soil.get()));
    ViewBridge::CreateItemView(cage.get());
    auto hidden = std::make_shared<ViewlessCover>();
    hidden->GameItem::init(2, 2, 1, 1, 1, ItemType::Pot, false);
    auto under = ColorItem::GetItem(2, 2, ColorType::Color2, DataIdSource::Init, false);
    // The piece under the viewless cover would normally get a view. The total of three creates
    // below shows that neither the cover nor anything beneath it was sent: three from the first
    // stack, none from the second.
    hidden->setSubItem(under.get());
    ViewBridge::CreateItemView(hidden.get());
    Close();
    auto creates = TakeMessages<CreateItemViewStruct>(*logic);
    ASSERT_EQ(creates.size(), 3u);
    EXPECT_EQ(creates[0].itemType, ItemType::Cage);
    EXPECT_EQ(creates[1].itemType, ItemType::Jelly);
    EXPECT_EQ(creates[2].hashCode, piece->GetHashCode());
    EXPECT_EQ(creates[2].width, 1);
}

TEST_F(ViewBridgeTest, AFailedSwapFromAnEmptyCellSendsBothMessagesAndNoLockRelease) {
    GameCell* empty = level->cell(0, 2);
    logic->swapState->swapFail(empty, level->cell(0, 1));
    Close();
    auto swaps = TakeMessages<SwapItemsActionStruct>(*logic);
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_TRUE(swaps[0].isFail);
    // A cell without an item is described by type None and -1 for both hash codes, but it keeps
    // its real position, so the view can still tell which cell was meant.
    EXPECT_EQ(swaps[0].item1.itemType, ItemType::None);
    EXPECT_EQ(swaps[0].item1.itemHashCode, -1);
    EXPECT_EQ(swaps[0].item1.subItemHashCode, -1);
    EXPECT_EQ(swaps[0].item1.rowCol, RowCol(0, 2));
    EXPECT_EQ(swaps[0].item2.itemHashCode, level->cell(0, 1)->item()->GetHashCode());
    // With no piece in the first cell no timed action is queued, so nothing would later set
    // canSwap on this path.
    EXPECT_TRUE(logic->logicRunner.actions().empty());
}

TEST_F(ViewBridgeTest, AFailedSwapIsShownAndReleasesTheSwapLockAfterSixteenFrames) {
    logic->swapState->swapFail(level->cell(0, 0), level->cell(0, 1));
    // Cleared by hand after the call, so that the loop below can only end through the action that
    // swapFail queued.
    logic->swapState->canSwap = false;
    Close();
    MessageTrace trace(*logic);
    EXPECT_EQ(trace.Count<SwapItemsActionStruct>(), 1);
    EXPECT_EQ(trace.Count<SwapFailStruct>(), 1);
    int steps = 0;
    // The cap of 40 makes a lock that is never released fail on the step count instead of looping
    // forever.
    while (!logic->swapState->canSwap && steps < 40) {
        logic->RunLogicFrame();
        ++steps;
    }
    EXPECT_EQ(steps, 17);  // 16/60 s = 267 ms
}

TEST_F(ViewBridgeTest, AnimationSwitchesSendOnlyChangesAndTheMemoStartsEmptyEachLevel) {
    // Traces the memo for one code: the first false finds no entry and is not sent, true is sent
    // as a change, the second true is dropped as a repeat, and the last false is sent. That leaves
    // two messages, true then false.
    ViewBridge::SetViewAniEnable(900, false);
    ViewBridge::SetViewAniEnable(900, true);
    ViewBridge::SetViewAniEnable(900, true);
    ViewBridge::SetViewAniEnable(900, false);
    Close();
    auto sent = TakeMessages<SetViewAniEnableStruct>(*logic);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].value);
    EXPECT_FALSE(sent[1].value);
    // The frame is closed, so no message goes out, but the memo still records On for 901. This is
    // the stale entry that the next level must not see.
    ViewBridge::SetViewAniEnable(901, true);
    // A new level: hash codes start again, so an old entry must not decide.
    GameLogic next;
    next.beginProducerFrame(0, 0);
    // With an emptied memo this is a first false and sends nothing. Had the On for 901 survived,
    // it would count as a change and one message would appear.
    ViewBridge::SetViewAniEnable(901, false);
    next.endProducerFrame();
    EXPECT_TRUE(TakeMessages<SetViewAniEnableStruct>(next).empty());
}

TEST(ViewAniEnableMemoTest, CodesOutsideTheByteRangeKeepTheirSwitchWhenTheRangeReachesThem) {
    using Last = ViewAniEnableMemo::Last;
    ViewAniEnableMemo memo;
    // With 1000 as the base, code 10 gives -990, which wraps to a huge unsigned index and so fails
    // the size check. The far code lies 196606 places past the base, beyond the range reserved at
    // the start.
    const int32_t first = 1000, below = 10, far = first + 3 * (1 << 16) - 2;
    EXPECT_EQ(memo.exchange(first, true), Last::None);
    EXPECT_EQ(memo.exchange(below, false), Last::None);
    EXPECT_EQ(memo.exchange(far, true), Last::None);
    // Growing the range to cover the far code must not hide what the map holds.
    EXPECT_EQ(memo.exchange(first + 2 * (1 << 16) - 1, false), Last::None);
    // The slot for a code may be empty while the map still holds its switch. Answering None here
    // would lose the On stored above, so an empty slot must send the lookup to the slow path as
    // long as the map has entries.
    EXPECT_EQ(memo.exchange(far, false), Last::On);
    EXPECT_EQ(memo.exchange(far, false), Last::Off);
    EXPECT_EQ(memo.exchange(below, true), Last::Off);
    EXPECT_EQ(memo.exchange(first, true), Last::On);
    memo.clear();
    // Clearing has to forget the map's codes as well as the byte range.
    EXPECT_EQ(memo.exchange(far, true), Last::None);
}

TEST_F(ViewBridgeTest, PiecesFlyToANewSpecialOnlyFromOtherEmptiedCells) {
    GameCell* gen = level->cell(0, 0);
    // The generating cell is its own only match, so the compose effect is sent but no piece flies.
    ViewBridge::GenEffectViewCommandPlay(gen, 77, {gen});
    GameCell* other = level->cell(0, 1);
    other->item()->setLevel(0);
    level->cell(1, 0)->item()->setLevel(1);  // still alive: skipped
    // Of the four cells only the second qualifies: the first is the generating cell, the third
    // holds a piece still at level 1, and the last has no item. Both calls send a compose message,
    // hence two of those and one flight.
    ViewBridge::GenEffectViewCommandPlay(gen, 78, {gen, other, level->cell(1, 0), level->cell(0, 2)});
    Close();
    MessageTrace trace(*logic);
    EXPECT_EQ(trace.Count<ShowComposeEffectViewStruct>(), 2);
    EXPECT_EQ(trace.Count<MatchItemPlayViewStruct>(), 1);
}

TEST_F(ViewBridgeTest, EffectRecordsCopyTheirListsAndKeepKeysOnlyByHashKey) {
    ViewDatabases data;
    data.row = 2;
    data.AddValue(ViewDatabasesKey::Level, 3);
    std::vector<int32_t> list{1, 2, 3};
    ViewBridge::CreateEffectView(42, list, data, false, "ignored", 0.5f);
    ViewBridge::CreateEffectView(43, list, data, true, "kept", 0.0f);
    // Changing the caller's list after the call shows that the record owns a copy: it must still
    // read 1, 2, 3 when the view gets to it.
    list.push_back(4);
    Close();
    auto effects = TakeMessages<CreateEffectViewStruct>(*logic);
    ASSERT_EQ(effects.size(), 2u);
    auto first = ReadShareData<CreateEffectViewShareData>(*logic, effects[0].shareDataInstanceId);
    auto second = ReadShareData<CreateEffectViewShareData>(*logic, effects[1].shareDataInstanceId);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->hashKey.empty());
    EXPECT_EQ(second->hashKey, "kept");
    EXPECT_EQ(first->dataArray, (std::vector<int32_t>{1, 2, 3}));
    int32_t level = 0;
    EXPECT_TRUE(first->userData->TryGetValue(ViewDatabasesKey::Level, level));
    EXPECT_EQ(level, 3);
    // The view data is copied too, so the caller's local object may go away before the record is
    // read.
    EXPECT_NE(first->userData.get(), &data);
}

TEST_F(ViewBridgeTest, PaperEffectKeysNameTheViewId) {
    // The key is hash code, view id name, row and column joined by underscores. An id without a
    // name, such as 9999, is written as its number, and negative values keep their sign.
    EXPECT_EQ(ViewBridge::CreatePaperEffectView(static_cast<EngineViewId>(555), 3, 4, 120),
              "120_Effect_ActivityPaperAirplane1_3_4");
    EXPECT_EQ(ViewBridge::CreatePaperEffectView(EngineViewId::None, 0, 0, 1), "1_None_0_0");
    EXPECT_EQ(ViewBridge::CreatePaperEffectView(static_cast<EngineViewId>(9999), -1, 2, -5), "-5_9999_-1_2");
    Close();
    auto papers = TakeMessages<CreatePaperEffectViewStruct>(*logic);
    ASSERT_EQ(papers.size(), 3u);
    auto record = ReadShareData<CreatePaperEffectViewShareData>(*logic, papers[0].shareDataInstanceId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->hashKey, "120_Effect_ActivityPaperAirplane1_3_4");
}

TEST_F(ViewBridgeTest, APortalFallIntoAHiddenCellTriggersNoPortalButSendsEverything) {
    auto enter = EnterPortalMapItem::getItem(0, 2, 1);
    auto exit = ExitPortalMapItem::getItem(2, 2, 1, RowCol(0, 2));
    TransmitData data;
    data.enterMapItem = enter.get();
    data.exitMapItem = exit.get();
    GameItem* piece = level->cell(0, 0)->item();
    ViewBridge::TransmitFallPlay(piece, data, true);
    // The hidden flag suppresses only the portals' own triggers. The message counts below are two
    // of each kind, so both calls sent the full sequence.
    EXPECT_EQ(enter->triggerCount + exit->triggerCount, 0);
    ViewBridge::TransmitFallPlay(piece, data, false);
    EXPECT_EQ(enter->triggerCount, 1);
    EXPECT_EQ(exit->triggerCount, 1);
    Close();
    MessageTrace trace(*logic);
    EXPECT_EQ(trace.Count<TransmitFallFromViewStruct>(), 2);
    EXPECT_EQ(trace.Count<CreateItemViewStruct>(), 2);
    EXPECT_EQ(trace.Count<TransmitFallToViewStruct>(), 2);
}

TEST_F(ViewBridgeTest, WithoutAnOpenFrameMessagesDropButShareDataStays) {
    Close();
    const int32_t before = LogicToView(*logic).ShareDataManager().RegisteredCount();
    // This command stores its key as a share-data record before it sends the message, so the
    // record count rises by one even though the message is dropped. RemoveItemView needs no record
    // and adds nothing.
    ViewBridge::RemoveEffectViewByHashKey("k");
    ViewBridge::RemoveItemView(5);
    EXPECT_EQ(LogicToView(*logic).ShareDataManager().RegisteredCount(), before + 1);
    EXPECT_TRUE(MessageTrace(*logic).types.empty());
}

TEST_F(ViewBridgeTest, MissingArgumentsFailBeforeAnythingIsSent) {
    EXPECT_THROW(ViewBridge::CreateItemView(nullptr), Match3Exception);
    EXPECT_THROW(ViewBridge::SwapItemsViewActionPlay(nullptr, level->cell(0, 0)), Match3Exception);
    // The null match cell must be found before the compose message is written. Otherwise the view
    // would get half of the effect, and the empty trace below would fail.
    EXPECT_THROW(ViewBridge::GenEffectViewCommandPlay(level->cell(0, 0), 1, {nullptr}), Match3Exception);
    Close();
    EXPECT_TRUE(MessageTrace(*logic).types.empty());
}

TEST_F(ViewBridgeTest, CollectionsToolsAndKeyFrames) {
    auto box = std::static_pointer_cast<MilkBoxItem>(MilkBoxItem::newByDataId(57, DataIdSource::Init, logic, 1, 1));
    // One queued level serves two calls: the first sends the queued 2 as 3, the second finds
    // nothing queued and sends 0.
    box->curtainLevelQueue = {2};
    ViewBridge::CurtainCollectActionPlay(9, box.get());
    ViewBridge::CurtainCollectActionPlay(9, box.get());
    ViewBridge::FlightCollectViewActionPlay(1, 1, ItemType::Cherry, ColorType::Color2, 0.5f, Vector3f{1, 2, 3}, 0.1f);
    std::vector<ToolVo> tools(2);
    ViewBridge::WinningStreakCRewardViewCommandPlay(tools, 3);
    auto frames = KeyFrameDataConfig::GetSwapLightItemAni();
    ViewBridge::KeyFramesPlay(12, frames);
    // The state must change before the collect command, because the message records whether the
    // level is in its success state at the moment of sending.
    logic->fsm.setCurrentState(logic->postSuccessState);  // bonus time
    ViewBridge::ActivityItemCollectViewCommand(1, 1, ColorType::Color1, ItemType::Color, 1, false);
    Close();
    std::vector<int32_t> curtainLevels;
    ItemType flightType = ItemType::None;
    MessageManager& view = LogicToView(*logic);
    const int frameCount = testing::DrainChannel(view, [&](const FrameMessage&, const MessageLocation& loc,
                                                           MessagePoolObjectHandle& h) {
        // Every message is tried against each struct in turn. Get fills the struct and returns
        // true only for a matching type, so each block handles one kind.
        CurtainCollectViewStruct curtain;
        if (h.Get(loc, curtain)) curtainLevels.push_back(curtain.level);
        CreateItemViewStruct create;
        if (h.Get(loc, create)) flightType = create.itemType;
        KeyFrameDataStruct keys;
        if (h.Get(loc, keys)) {
            auto data = std::dynamic_pointer_cast<KeyFrameDataShareData>(
                view.ShareDataManager().GetReadOnly(keys.shareDataInstanceId));
            // Inside a lambda a failed ASSERT returns from the lambda only, so draining goes on
            // with the next message.
            ASSERT_TRUE(data);
            EXPECT_EQ(data->keyFrameData, frames);  // the array itself
        }
        WinningStreakCRewardViewStruct reward;
        if (h.Get(loc, reward)) {
            auto data = std::dynamic_pointer_cast<WinningStreakCRewardViewShareData>(
                view.ShareDataManager().GetReadOnly(reward.shareDataInstanceId));
            ASSERT_TRUE(data);
            EXPECT_EQ(data->toolList.size(), 2u);
        }
        ActivityItemCollectViewStruct activity;
        if (h.Get(loc, activity)) {
            EXPECT_TRUE(activity.isSuccessState);
        }
    });
    EXPECT_EQ(frameCount, 1);
    EXPECT_EQ(curtainLevels, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(flightType, ItemType::Cherry);
}

}  // namespace view_bridge_test
}  // namespace
}  // namespace Core
