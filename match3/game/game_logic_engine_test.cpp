/*
 * Drives the level engine by hand, one logic frame at a time, and checks what it did through its
 * public state and the messages drained from its channel to the view. The fixture turns off the
 * worker thread, so UpdateFrame runs the logic on the test's own thread and results can be read
 * straight after it. The first UpdateFrame does the initialisation, so tests call it before
 * touching the board or the state machine. Messages posted outside UpdateFrame need a producer
 * frame opened and closed around them. Thread mode, the current instance, bridges, pools and
 * tables are static, so tests that change them put them back. One test runs the real worker thread
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "match3/bus/message_structs.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/states/stable_state.h"
#include "match3/testing/board_fixture.h"
#include "runtime/pools/referenced_pool.h"

namespace {
namespace game_logic_engine_test {

using namespace Core;

// The seed in the file is overwritten, so a test picks its own random sequence. The caller owns
// the record and must keep it alive as long as the logic, which is handed a raw pointer to it.
std::unique_ptr<LevelData> SampleLevel(int32_t seed) {
    std::string json = level_fixture::ReadText(level_fixture::SourceDir() + "/assets/levels/level_1.json");
    auto record = LevelData::Load(level_fixture::Bytes(json, true), "level_1");
    record->seed = seed;
    return record;
}

// Frames handed to the view, with their logic time and whether they hold T.
template <typename T>
std::vector<std::pair<int32_t, bool>> drainFrames(GameLogic& logic) {
    // The first callback runs for each message and the second when its frame closes, so the flag
    // gathers over one frame and is cleared for the next. Draining also takes the frames away,
    // which lets a test call this just to discard what came before.
    std::vector<std::pair<int32_t, bool>> out;
    bool has = false;
    Core::testing::DrainChannel(
        Core::testing::LogicToView(logic),
        [&](const FrameMessage&, const MessageLocation&, MessagePoolObjectHandle& h) {
            has = has || h.MessageType() == RecordType::Of<T>();
        },
        [&](const FrameMessage& frame) {
            out.emplace_back(frame.ProduceFrame(), has);
            has = false;
        });
    return out;
}

// Holds the static thread switch off for one scope. It must be constructed before the GameLogic
// and outlive it, because its destructor also clears the static Instance pointer.
struct MainThreadMode {
    MainThreadMode() { GameLogic::isThreadLogic = false; }
    ~MainThreadMode() {
        GameLogic::isThreadLogic = true;
        GameLogic::Instance = nullptr;
    }
};

// The logic is a local of the test body, so it is destroyed before the record and the thread mode
// held here.
class GameLogicEngineTest : public ::testing::Test {
protected:
    MainThreadMode mode;
    std::unique_ptr<LevelData> record = SampleLevel(1234);
    // levelData borrows the fixture's record, so a change such as record->seed = 0 counts for any
    // logic built afterwards.
    GameLogicInitData data() {
        GameLogicInitData d;
        d.levelData = record.get();
        d.version = "1.0";
        return d;
    }
};

// Logic time moves 16 ms a frame: the initialising frame leaves it at 0 and the next two bring it
// to 32.
TEST_F(GameLogicEngineTest, FirstFrameInitsAndLogicTimeRunsOnlyWhileTheStateNeedsTime) {
    GameLogic logic(data());
    logic.gameMode->toolState->resetToolLogic();  // the host has shown the level
    EXPECT_EQ(logic.fsm.currentState(), nullptr);
    logic.UpdateFrame();  // init: the machine did not exist when time would be added
    EXPECT_TRUE(logic.isInit);
    // The init state is entered and left within the first frame.
    EXPECT_TRUE(logic.initState->isInited);
    EXPECT_EQ(logic.fsm.currentState(), logic.fallMatchState);
    EXPECT_EQ(logic.Frame(), 0);
    logic.UpdateFrame();
    logic.UpdateFrame();
    EXPECT_EQ(logic.Frame(), 32);  // the fall-and-match state needs time

    // Entering the swap state by hand and draining at once separates the earlier frames from those
    // of the five updates that follow.
    logic.fsm.setCurrentState(logic.swapState);
    drainFrames<InSwapStateAndCanTouchViewConsumeStruct>(logic);
    for (int i = 0; i < 5; ++i) logic.UpdateFrame();
    EXPECT_EQ(logic.Frame(), 32);  // waiting for the player: time stands still
    auto frames = drainFrames<InSwapStateAndCanTouchViewConsumeStruct>(logic);
    // Five updates give a single frame: the one with the signal that the player may touch. The
    // other four held nothing to show.
    ASSERT_EQ(frames.size(), 1u);  // quiet frames are not handed over
    EXPECT_TRUE(frames[0].second);
    EXPECT_EQ(frames[0].first, 32);

    // The signal is sent once per stay in the swap state, so the state has to be left for a frame
    // before it can come again. The two updates after the second entry still give one signal, and
    // enterSwapNum counts both entries.
    logic.fsm.setCurrentState(logic.fallMatchState);
    logic.UpdateFrame();
    logic.fsm.setCurrentState(logic.swapState);
    logic.UpdateFrame();
    logic.UpdateFrame();
    frames = drainFrames<InSwapStateAndCanTouchViewConsumeStruct>(logic);
    int signals = 0;
    for (auto& f : frames) signals += f.second ? 1 : 0;
    EXPECT_EQ(signals, 1);  // once more after leaving and entering again
    EXPECT_EQ(logic.enterSwapNum, 2);
}

// sameBatch is static and outlives a single logic. The entry put in here stands for a finished
// move's tally, and entering the swap state must empty it.
TEST_F(GameLogicEngineTest, EachNewMoveStartsTheGoalsTallyOfTheMoveAgain) {
    GameLogic logic(data());
    logic.UpdateFrame();
    TargetMode::sameBatch[1] = 2;
    logic.fsm.setCurrentState(logic.swapState);
    EXPECT_TRUE(TargetMode::sameBatch.empty());
}

// A seed of 0 asks the engine to draw one. The drawn value has to reach the operation log, since a
// replay can only repeat the level with the seed that was really used.
TEST_F(GameLogicEngineTest, SeedBelowOneIsDrawnAndRecorded) {
    record->seed = 0;
    GameLogic logic(data());
    logic.UpdateFrame();
    EXPECT_GE(logic.seed, 0);
    EXPECT_LE(logic.seed, 2147483645);
    EXPECT_EQ(logic.operLog.seed, logic.seed);
    EXPECT_EQ(logic.operLog.levelId, record->levelId);
    EXPECT_EQ(logic.operLog.version, "1.0");

    // A seed of one or more is taken as it stands, so 77 is logged as 77.
    record->seed = 77;
    GameLogic again(data());
    again.UpdateFrame();
    EXPECT_EQ(again.operLog.seed, 77);
}

// The pool is static, so it is emptied first to make the counts below independent of earlier
// tests.
TEST_F(GameLogicEngineTest, DestroyingALevelDropsTheLogicThreadsIdleTemporaryLists) {
    using Lists = ReferencedPool_Thread_1<std::vector<int>>;
    Lists::Clear();
    GameLogic logic(data());
    logic.UpdateFrame();
    {
        // The handle gives its list back to the pool at the end of this block, which is why one
        // free list is expected after it.
        auto taken = Lists::Get();
        taken->ins = {1, 2, 3};
    }
    ASSERT_EQ(Lists::FreeCount(), 1u) << "the used list waits for its next user";
    logic.destroy();
    EXPECT_EQ(Lists::FreeCount(), 0u);
    // After destroy the pool has nothing to reuse, and the list now handed out must not show the
    // old 1, 2, 3.
    auto next = Lists::Get();
    EXPECT_TRUE(next->ins.empty());
}

// Only an open producer frame can take a message. One posted before the first UpdateFrame is lost,
// and it must not turn up in the first frame that opens later.
TEST_F(GameLogicEngineTest, MessagesOutsideAFrameAreDropped) {
    GameLogic logic(data());
    logic.ProducerAddMessage(OnUseStepViewConsumeStruct{});  // during creation: no frame is open
    logic.UpdateFrame();
    auto frames = drainFrames<OnUseStepViewConsumeStruct>(logic);
    for (auto& f : frames) EXPECT_FALSE(f.second);
}

// One used move has three effects: an entry in the operation log, a message to the view and the
// onUseStep event.
TEST_F(GameLogicEngineTest, UsedMoveIsRecordedPostedAndRaised) {
    GameLogic logic(data());
    logic.UpdateFrame();
    int raised = 0;
    logic.gameEvents.onUseStep += [&] { ++raised; };
    EXPECT_TRUE(logic.isFirstStep());
    // onUseStep is called here outside UpdateFrame, so the frame its message goes into is opened
    // and closed by hand. Without it the message would be dropped.
    logic.beginProducerFrame(0, logic.Frame());
    logic.onUseStep(logic.getCell(4, 4), logic.getCell(4, 5));
    logic.endProducerFrame();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(logic.isFirstStep());
    ASSERT_EQ(logic.operLog.logs.size(), 1u);
    // The log keeps the start cell and a direction, not the second cell: (4,4) to (4,5) is the
    // same row and one column on, so Right. The step number counts from 0.
    EXPECT_EQ(RowCol(logic.operLog.logs[0].row, logic.operLog.logs[0].col), RowCol(4, 4));
    EXPECT_EQ(logic.operLog.logs[0].dir, static_cast<int32_t>(SwapTipDirection::Right));
    EXPECT_EQ(logic.operLog.logs[0].step, 0);
    EXPECT_EQ(logic.operLog.logs[0].tool, 0);
    EXPECT_TRUE(drainFrames<OnUseStepViewConsumeStruct>(logic).back().second);
    // Neither an empty list nor three cells is a valid touch, and both are refused with an
    // exception.
    EXPECT_THROW(logic.touchCells({}), std::invalid_argument);
    EXPECT_THROW(logic.touchCells({{0, 0}, {0, 1}, {0, 2}}), std::invalid_argument);
}

// A change the recovery part declines (its saving off, or a replay holding a
// record) is done with: the file is written at the next change, not at the
// next frame. Only a write that failed is tried again.
TEST_F(GameLogicEngineTest, TheRecordIsWrittenAtItsNextChangeAndAFailedWriteAgain) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path base = fs::temp_directory_path() / ("tessily_oper_log_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    const fs::path file = base / "data/levelRecord/record.txt";
    // The save switch and the held replay record are static, so they are reset both here and at
    // the end.
    RecoveryLevelUtils::ResetForTests();
    GameLogicInitData d = data();
    d.persistentDataPath = base.string();
    GameLogic logic(d);
    logic.UpdateFrame();
    // One full change: the log is altered inside an open frame, then the save that follows a frame
    // is asked for. needSave afterwards tells whether the change is settled or still waiting.
    auto change = [&] {
        logic.beginProducerFrame(0, logic.Frame());
        logic.operLog.OnFail();
        logic.endProducerFrame();
        logic.saveOperLogIfNeeded();
    };
    RecoveryLevelUtils::setSaveTag(false);  // after a delete, before the scripts start a level
    change();
    EXPECT_FALSE(logic.operLog.needSave);
    EXPECT_FALSE(fs::exists(file));
    RecoveryLevelUtils::setSaveTag(true);
    // The log's own JSON serves as the replay record. While it is held, a change is declined and
    // needSave is cleared, just as with saving switched off.
    ASSERT_TRUE(RecoveryLevelUtils::TestRecovery(base.string(), logic.operLog.ToJson()));  // a replay holds a record
    change();
    EXPECT_FALSE(logic.operLog.needSave);
    EXPECT_FALSE(fs::exists(file));
    RecoveryLevelUtils::ClearOperLog();  // the replay ended
    // The flag was cleared when the change was declined, so ending the replay does not bring that
    // change back. The file appears only after the next call of change().
    logic.saveOperLogIfNeeded();
    EXPECT_FALSE(fs::exists(file));  // nothing changed since
    change();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(logic.operLog.needSave);

    // A plain file named data stands where the folder must be, so data/levelRecord cannot be
    // created and the write fails.
    fs::remove_all(base / "data");
    { std::ofstream(base / "data") << "a file where the folder goes"; }
    change();
    EXPECT_TRUE(logic.operLog.needSave);  // the write failed: tried again at the next frame
    // With the obstacle gone, the save succeeds without a new change, because the failed write
    // left needSave set.
    fs::remove(base / "data");
    logic.saveOperLogIfNeeded();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(logic.operLog.needSave);
    RecoveryLevelUtils::ResetForTests();
    fs::remove_all(base);
}

// An exception in a scheduled step must not stop the level. It is logged once, the frame still
// closes with what was posted before the throw, and the game goes on.
TEST_F(GameLogicEngineTest, ThrowingStepIsLoggedAndItsMessagesDelivered) {
    std::vector<std::string> logged;
    Match3LogBridge::ClearMessageNum();
    Match3LogBridge::SetLogException([&](std::string_view m) { logged.emplace_back(m); });
    GameLogic logic(data());
    logic.UpdateFrame();
    // The delay is about one frame of 16 ms, so three updates are enough to reach the step. The
    // message is posted before the throw to show that it survives.
    logic.logicRunner.delay(0.016f, [&] {
        logic.ProducerAddMessage(OnFailStruct{});
        throw std::runtime_error("step failed");
    });
    for (int i = 0; i < 3; ++i) logic.UpdateFrame();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("[TestGameLogic] ExecUpdateFrame exception:step failed"), std::string::npos);
    bool delivered = false;
    for (auto& f : drainFrames<OnFailStruct>(logic)) delivered = delivered || f.second;
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(logic.GameIsEnd());
    // The callback captures a local vector by reference and the bridge is static, so it has to be
    // removed before the test returns.
    Match3LogBridge::SetLogException(nullptr);
}

TEST_F(GameLogicEngineTest, CountersAndHostServices) {
    GameLogic logic(data());
    logic.UpdateFrame();
    // Counting stops once the level is in its post-success state: 3 is added before it, the later
    // 5 is ignored, and the total stays 3.
    logic.TryAddHitByFiveNum(3);
    logic.fsm.setCurrentState(logic.postSuccessState);
    logic.TryAddHitByFiveNum(5);
    EXPECT_EQ(logic.hitByFiveNum, 3);

    // A row of -1 and a column of 99 lie off the board. Both calls must return without touching a
    // cell.
    logic.setCellProducedIndexZero(-1, 0);
    logic.setCellProducedIndexZero(0, 99);
    logic.triggerBoardShaken(12);  // no host callback: ignored
    int shaken = 0;
    GameLogicBridge::Callbacks cb;
    cb.triggerBoardShaken = [&](int32_t s) { shaken = s; };
    GameLogicBridge::Install(cb);
    logic.triggerBoardShaken(12);
    EXPECT_EQ(shaken, 12);
    // The installed callback refers to the local shaken, so it must not stay installed after this
    // test.
    GameLogicBridge::Reset();

    // Row and column are compared in order: (2,3) is found and (3,2) is not.
    logic.fiveClonedItems.push_back({2, 3});
    EXPECT_TRUE(logic.isFiveClonedProp({2, 3}));
    EXPECT_FALSE(logic.isFiveClonedProp({3, 2}));
}

TEST_F(GameLogicEngineTest, EachItemKindRegistersItsStableHandlerOnceInFirstAskOrder) {
    GameLogic logic(data());
    logic.UpdateFrame();
    // Taken by value on purpose. The list grows below, and the copy keeps the state from before
    // the requests.
    const std::vector<std::string> built = logic.stableState->stableHandlersStringList;
    ASSERT_FALSE(built.empty());  // the board's water cells have one
    // Seven requests add three names. A kind asked for again adds nothing, and a kind whose
    // handler is already in the list does not either.
    for (ItemType t : {ItemType::Strawberry, ItemType::Color, ItemType::Mushroom, ItemType::Strawberry,
                       ItemType::WaterMap, ItemType::Mushroom, ItemType::Snail})
        logic.addStableHandleByItemType(t);
    const std::vector<std::string>& names = logic.stableState->stableHandlersStringList;
    ASSERT_EQ(names.size(), built.size() + 3);
    EXPECT_TRUE(std::equal(built.begin(), built.end(), names.begin()));
    // New names follow the built ones in the order of the first request. They are searched for a
    // part of the text, so two separate entries can both contain the mushroom handler's name.
    EXPECT_NE(names[built.size()].find("GameItemStableHandler"), std::string::npos);
    EXPECT_NE(names[built.size() + 1].find("MushroomItemStableHandler"), std::string::npos);
    EXPECT_NE(names[built.size() + 2].find("MushroomItemStableHandler"), std::string::npos);
    // Handlers and their names are kept in two lists that must grow together.
    EXPECT_EQ(logic.stableState->stableHandlers.size(), names.size());
}

TEST(GameLogicTimeTest, ConversionsFollowSinglePrecisionRounding) {
    // Halves go to the even neighbour: 12.5 ms becomes 12 and 13.5 ms becomes 14.
    EXPECT_EQ(GameLogic::TimeToMsTime(0.0125f), 12);
    EXPECT_EQ(GameLogic::TimeToMsTime(0.0135f), 14);
    // Fall times are brought to whole logic frames, so every result is a multiple of 16.
    for (float t = 0.0f; t < 2.0f; t += 0.0071f) EXPECT_EQ(GameLogic::TimeToFallMsTime(t) % 16, 0) << t;
    // Here the fraction is cut off, not rounded: 0.51 s at 60 frames a second is 30.6 and gives
    // 30. Likewise seven frames last 116.67 ms and give 116.
    EXPECT_EQ(GameLogic::AniTimeToFrame(0.51f), 30);
    EXPECT_EQ(GameLogic::OriFrameToMsTime(7), 116);
    const int32_t saved = GameLogic::LogicFrameRate;
    // Rates of one or less all count as one, so half a second stays 30 frames. A rate of 2 halves
    // that to 15.
    for (int32_t rate : {0, -3, 1}) {
        GameLogic::LogicFrameRate = rate;
        EXPECT_EQ(GameLogic::TimeToFrame(0.5f), 30);
        EXPECT_FLOAT_EQ(GameLogic::FrameToTime(30), 0.5f);
    }
    GameLogic::LogicFrameRate = 2;
    EXPECT_EQ(GameLogic::TimeToFrame(0.5f), 15);
    // The rate is static and would change the timing of later tests if left at 2.
    GameLogic::LogicFrameRate = saved;
}

TEST(GameLogicGeometryTest, CellsPointsAndDirections) {
    MainThreadMode mode;
    GameLogic logic;
    // The board has 9 rows and 12 columns. Rows 1 to 7 and columns 2 to 9 are centred on the
    // origin: the middle is row 4 and column 5.5, which is why the point between cells (4,5) and
    // (4,6) must be (0,0).
    logic.initGeometry(9, 12, 5, 1, 7, 2, 9);
    logic.buildBoardArrays();
    Point centre = logic.getCenterXY(4, 5, 4, 6);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 12; ++c) {
            Point p = logic.getXY(r, c);
            EXPECT_EQ(logic.getRowCol(p.x, p.y), RowCol(r, c));
            // Cells are 0.8 wide and getXY gives their middle, so 0.39 to the right is still
            // inside and 0.41 is in the next column. At the last column this gives 12: the result
            // is not clamped to the board.
            EXPECT_EQ(logic.getRowCol(p.x + 0.39f, p.y), RowCol(r, c));
            EXPECT_EQ(logic.getRowCol(p.x + 0.41f, p.y), RowCol(r, c + 1));
        }
    }
    // Off the top and the left the numbers go below zero a whole cell at a time.
    const Point first = logic.getXY(0, 0);
    EXPECT_EQ(logic.getRowCol(first.x - 0.41f, first.y), RowCol(0, -1));
    // 2.4 is three cells to the left and 1.6 two cells up, giving column -3 and row -2. y grows
    // upward while row numbers grow downward.
    EXPECT_EQ(logic.getRowCol(first.x - 2.4f, first.y + 1.6f), RowCol(-2, -3));
    EXPECT_EQ(logic.getCell(-1, 0), nullptr);
    EXPECT_EQ(logic.getCell(0, 12), nullptr);
    EXPECT_EQ(logic.getLeftBorder(9, 0), nullptr);
    // Cells in one row or column give a direction at any distance, here four columns apart. A
    // diagonal gives None, and a cell compared with itself gives Right.
    EXPECT_EQ(GameLogic::GetDirByCells(3, 3, 3, 7), AroundDir::Right);
    EXPECT_EQ(GameLogic::GetDirByCells(3, 3, 1, 3), AroundDir::Top);
    EXPECT_EQ(GameLogic::GetDirByCells(3, 3, 4, 4), AroundDir::None);
    EXPECT_EQ(GameLogic::GetDirByCells(3, 3, 3, 3), AroundDir::Right);
    // The result has fixed places, with null where the board ends. Index 1 is the cell below and
    // index 3 the one to the right.
    auto around = logic.GetFourDirGameCells(0, 0);
    EXPECT_EQ(around[0], nullptr);
    EXPECT_EQ(around[2], nullptr);
    EXPECT_EQ(around[1], logic.getCell(1, 0));
    EXPECT_EQ(around[3], logic.getCell(0, 1));
    // Only cells that share an edge are neighbours, so the diagonal (3,3) does not count.
    EXPECT_TRUE(GameLogic::CheckIsAround({2, 2}, {2, 3}));
    EXPECT_FALSE(GameLogic::CheckIsAround({2, 2}, {3, 3}));
    EXPECT_TRUE(GameLogic::checkIsAroundCore({2, 2}, 3, 3));
    // The horizontal border of a cell lies on its upper edge, half of 0.8 above the middle.
    Point border = logic.getBorderXY(2, 2, BorderDirection::Horizontal);
    EXPECT_FLOAT_EQ(border.y, logic.getXY(2, 2).y + 0.4f);
}

// Runs with the worker thread, so it does without MainThreadMode and clears Instance itself. Three
// runs in a row show that a closed level leaves nothing behind that stops the next one.
TEST(GameLogicThreaded, StartsOnAWorkerAndClosesCleanly) {
    struct YieldClock : ILogicClock {
        // Yielding in place of sleeping lets the worker run its frames as fast as it can.
        void sleepMs(int32_t) override { std::this_thread::yield(); }
    };
    auto record = SampleLevel(99);
    for (int run = 0; run < 3; ++run) {
        GameLogicInitData d;
        d.levelData = record.get();
        auto logic = std::make_unique<GameLogic>(d, std::make_shared<YieldClock>());
        logic->gameMode->toolState->resetToolLogic();  // the host has shown the level
        std::atomic<bool> ended{false};
        std::atomic<bool> waitsForPlayer{false};
        std::thread::id endThread;
        // Once the board waits for the player logic time stands still.
        logic->gameEvents.InSwapAndCanTouch += [&] { waitsForPlayer = true; };
        // The thread id is stored before the atomic flag is set. The test reads it only after
        // seeing the flag, so the plain variable needs no lock.
        logic->gameEvents.GameLogicEnd += [&] {
            endThread = std::this_thread::get_id();
            ended = true;
        };
        logic->StartGameMessageMode();
        // The view takes frames while the worker produces them.
        MessageManager& view = Core::testing::LogicToView(*logic);
        // Waits for 800 ms of logic time, which is 50 frames, or for the board to wait for the
        // player. The second way out is needed because time then stops and 800 might never be
        // reached.
        while ((logic->Frame() < 16 * 50 && !waitsForPlayer) || view.RequestCount() == 0) {
            logic->UpdateGameMessageMode(false, 1.0f / 60.0f);
            std::this_thread::yield();
        }
        // One add and two subs: a surplus sub must not make the view look unfinished.
        logic->ViewCountAdd();
        EXPECT_TRUE(logic->HasViewUnFinished());
        logic->ViewCountSub();
        logic->ViewCountSub();
        EXPECT_FALSE(logic->HasViewUnFinished());
        logic->CloseGameMessageMode();
        while (!ended) std::this_thread::yield();
        // The worker may still be using the logic until it has raised its end event, so destroy
        // comes after the wait.
        logic->destroy();
        EXPECT_EQ(logic->GState(), GameState::End);
        EXPECT_NE(endThread, std::this_thread::get_id());
        // Destroyed here, while the flags that its event handlers captured by reference still
        // exist.
        logic.reset();
        GameLogic::Instance = nullptr;
    }
}

}  // namespace game_logic_engine_test
}  // namespace

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/in_level_view_generated.h"
#include "match3/config/view_data_config.h"

namespace {
namespace game_logic_engine_test {

// A parameter is found in two steps: the item table gives the kind's name, and the view table of
// that name holds the parameters. Whichever step finds nothing, the result is 0 and not an error.
TEST(GameLogicCustomDataTest, ItemViewParametersByKey) {
    ViewDataConfig::ResetForTests();
    test_support::TableFixture fx;
    {
        flatbuffers::FlatBufferBuilder b;
        // Keys and values are parallel lists, so MoveTime at index 0 belongs to 0.4 at index 0.
        b.Finish(LevelDataViewConfig::CreateViewConfigTable(b, 0, 0, b.CreateVectorOfStrings({"MoveTime"}),
                                                            b.CreateVector(std::vector<float>{0.4f})));
        fx.tables["InLevelViewConfig/Cat"] = test_support::finished(b);
    }
    {
        flatbuffers::FlatBufferBuilder b;
        // The name Cat in this row is what leads to the table stored above as
        // InLevelViewConfig/Cat. Toy gets no row, which gives the missing-kind case below.
        auto row = InLevelView::CreateInLevelItem(b, ToInt(ItemType::Cat), 5, 201, b.CreateString("Cat"));
        b.Finish(InLevelView::CreateInLevelItemTable(b, b.CreateVector(std::vector{row})));
        fx.tables[ViewDataConfig::ItemTableName] = test_support::finished(b);
    }
    // The tables in the fixture must be filled by now, and each one is loaded before it is read.
    ViewDataConfig::LoadTable();
    ViewDataConfig::ReadTable();
    ViewDataConfig::LoadItemTable();
    ViewDataConfig::ReadItemTable();
    EXPECT_FLOAT_EQ(GameLogic::GetCustomData(ItemType::Cat, "MoveTime"), 0.4f);
    EXPECT_EQ(GameLogic::GetCustomData(ItemType::Cat, "Missing"), 0.0f);
    EXPECT_EQ(GameLogic::GetCustomData(ItemType::Toy, "MoveTime"), 0.0f);
    ViewDataConfig::ResetForTests();
}

}  // namespace game_logic_engine_test
}  // namespace

namespace {
namespace game_logic_engine_test {

// Positions for a split must not spoil the move that is hinted to the player, so the cells of the
// first hint are left out.
TEST_F(GameLogicEngineTest, SplitPositionsKeepTheShownMoveFree) {
    GameLogic logic(data());
    logic.UpdateFrame();
    // The board's move hints: the first one's cells must stay free.
    logic.swapTipSource = [] {
        return std::vector<SwapTip>{SwapTip(RowCol(4, 4), {RowCol(4, 5), RowCol(4, 6)}, SwapTipDirection::Left, {})};
    };
    // A count of -1 asks for every possible position. The size of this list is the upper limit
    // used at the end.
    auto all = logic.GetSplitRowColList(RowCol(0, 0), -1);
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->empty());
    for (const RowCol& p : *all) {
        EXPECT_FALSE(logic.checkCellIsSwapTip(p.row, p.col));
        EXPECT_TRUE(logic.checkIsCanSplit(logic.getCell(p)));
    }
    EXPECT_TRUE(logic.checkCellIsSwapTip(4, 5));
    auto three = logic.GetSplitRowColList(RowCol(0, 0), 3);  // continues the generator's sequence
    ASSERT_TRUE(three);
    EXPECT_EQ(three->size(), 3u);
    // Asking for one more than there are gives no list at all, not a shorter one, so callers must
    // test the result before using it.
    EXPECT_FALSE(logic.GetSplitRowColList(RowCol(0, 0), static_cast<int32_t>(all->size()) + 1));
}

}  // namespace game_logic_engine_test
}  // namespace
