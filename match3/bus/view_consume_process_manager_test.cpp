/*
 * Drives a view bus tick by tick with hand-made logic frames and checks in a shared log which
 * records play, in what order and in which tick. A frame enters through the level's producer; a
 * tick consumes and caches it, then moves the replay clock and plays what is due. The clock starts
 * at 0 and gains 0.02 s per unpaused tick while it is behind logicTime, so the expected lines
 * follow from counting ticks.
 */
#include "match3/bus/view_consume_process_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/testing/test_message_level.h"

namespace Core {
namespace {
namespace view_consume_process_manager_test {

using Log = std::vector<std::string>;
using testing::RecordingProcess;

// A level's bus with view handlers for a few record types; the logic side
// produces through the level's producer.
struct ViewSide {
    ViewSide() {
        // Init has to run before a test produces, since frames go through the producer the level
        // holds.
        center.Init(level);
        auto& map = center.ViewProcesses()->ProcessMap();
        auto removes = std::make_unique<RecordingProcess<RemoveItemViewStruct>>(
            "remove", &log, [](const RemoveItemViewStruct& m) { return m.hashCode; });
        // Taken before ownership moves into the map, so tests can still read kept() and set
        // throwOn.
        remove = removes.get();
        map.Add<RemoveItemViewStruct>(std::move(removes));
        map.Add<UsePropStruct>(std::make_unique<RecordingProcess<UsePropStruct>>(
            "prop", &log, [](const UsePropStruct& m) { return static_cast<int32_t>(m.toolType); }));
        map.Add<ToolChangeStruct>(std::make_unique<RecordingProcess<ToolChangeStruct>>("tool", &log));
        map.Add<ForTipOnSwapStateEnterStruct>(std::make_unique<RecordingProcess<ForTipOnSwapStateEnterStruct>>(
            "tip", &log, [](const ForTipOnSwapStateEnterStruct& m) { return static_cast<int32_t>(m.stateName); }));
    }
    void removeAt(int32_t time, int32_t hash) { level.frame<RemoveItemViewStruct>(time, {{hash}}); }
    void tick(bool pause = false, float step = 0.02f) { center.Update(pause, step); }
    float clock() const { return center.ViewProcesses()->ReplayClock(); }

    // Declared before the center, so it is destroyed after the center that was initialized with
    // it.
    testing::TestMessageLevel level;
    GameMessageViewCenter center;
    Log log;
    RecordingProcess<RemoveItemViewStruct>* remove = nullptr;
};

TEST(ViewReplayClock, FramesWaitUntilTheClockHasPassedTheirLogicTime) {
    ViewSide v;
    v.level.logicTime = 16;
    v.removeAt(32, 1);
    v.tick();  // consumed and cached; the logic is at 16, behind the record
    EXPECT_TRUE(v.log.empty());
    EXPECT_EQ(v.remove->kept(), 1);
    v.level.logicTime = 48;
    // The clock goes from 0.02 to 0.04 here and passes 0.032, so the record plays in this tick;
    // the next two ticks must not play it again.
    v.tick();
    v.tick();
    v.tick();
    EXPECT_EQ(v.log, (Log{"remove:1@32"}));
}

// The logic waits for the player with its time standing: what it sent at that
// very time plays once the clock has caught up, instead of waiting for ever.
TEST(ViewReplayClock, RecordsOfAStandingLogicTimePlayOnceTheClockCatchesUp) {
    ViewSide v;
    v.removeAt(0, 1);
    // Clock and logic both stand at 0, so 0 < 0 fails and only the rule for a standing logic lets
    // this record play.
    v.tick();
    EXPECT_EQ(v.log, (Log{"remove:1@0"}));
    v.level.logicTime = 32;
    // The clock stops at 0.04 after two steps, no longer behind 32 ms; the other three ticks leave
    // it there.
    for (int i = 0; i < 5; ++i) v.tick();
    v.removeAt(32, 2);
    v.tick();
    EXPECT_EQ(v.log.back(), "remove:2@32");
}

TEST(ViewReplayClock, OneFixedStepPerTickAndSeveralEntriesPerStep) {
    ViewSide v;
    v.removeAt(0, 1);
    // Paused ticks cache the frames but hold the clock at 0, so four different times build up as
    // four entries.
    v.tick(true);
    v.removeAt(16, 2);
    v.tick(true);
    v.removeAt(32, 3);
    v.tick(true);
    v.removeAt(48, 4);
    v.tick(true);  // paused while caching: nothing played
    EXPECT_TRUE(v.log.empty());
    ASSERT_EQ(v.center.ViewProcesses()->CacheList().size(), 4);
    v.level.logicTime = 100;
    // One step to 0.02 passes both 0 and 0.016, while 0.032 stays for the step to 0.04 and 0.048
    // for the step to 0.06.
    v.tick();
    EXPECT_EQ(v.log, (Log{"remove:1@0", "remove:2@16"}));
    v.tick();
    EXPECT_EQ(v.log.back(), "remove:3@32");
    v.tick();
    EXPECT_EQ(v.log.back(), "remove:4@48");
    EXPECT_EQ(v.log.size(), 4u);
    // The clock never runs more than a step past the logic.
    for (int i = 0; i < 10; ++i) v.tick();
    EXPECT_GE(v.clock() * 1000.0f, 100.0f);
    // Float steps may sum to just under 0.1, in which case one more step is taken; the bound
    // leaves room for about 120 ms.
    EXPECT_LT(v.clock() * 1000.0f, 120.5f);
    EXPECT_TRUE(v.center.NoLogicFrameExec());
    // A frame consumed after the clock passed its time plays in the tick that consumes it.
    v.removeAt(64, 5);
    v.tick();
    EXPECT_EQ(v.log.back(), "remove:5@64");
}

TEST(ViewReplayClock, FramesOfEqualLogicTimeShareOneEntry) {
    ViewSide v;
    v.removeAt(32, 1);
    // Paused so that the first entry is still waiting when the second frame comes; a message joins
    // the newest entry only if their times are equal.
    v.tick(true);
    v.removeAt(32, 2);
    v.tick(true);
    ASSERT_EQ(v.center.ViewProcesses()->CacheList().size(), 1);
    EXPECT_EQ(v.center.ViewProcesses()->CacheList().at(0).messages.size(), 2u);
}

TEST(ViewReplayClock, ToolRecordsPlayWhilePausedAndHintsPlayAtOnce) {
    ViewSide v;
    // Set by hand because this frame mixes record types and goes straight to the producer, without
    // the helper that moves logicTime.
    v.level.logicTime = 500;
    v.level.producer->BeginProduceFrame(0, 500);
    v.level.producer->AddMessage(RemoveItemViewStruct{1});
    v.level.producer->AddMessage(UsePropStruct{ToolType::Hammer});
    v.level.producer->AddMessage(ForTipOnSwapStateEnterStruct{StateName::SwapState, StateType::Enter, false});
    v.level.producer->AddMessage(ToolChangeStruct{ToolType::Rake, ToolUseState::Use});
    v.level.producer->EndProduceFrame();
    v.tick(true);
    // The hint in the consumer's step, with logic time 0; the tools in the same tick, forced.
    EXPECT_EQ(v.log, (Log{"tip:9@0", "prop:1004@500", "tool@500"}));
    // The forced list is already empty and the pause still holds the remove record, so nothing is
    // added.
    v.tick(true);
    EXPECT_EQ(v.log.size(), 3u);
    v.tick();
    v.log.clear();
    // Reaching 0.5 takes about 25 steps and one is done, so 30 ticks are enough, with a spare step
    // if rounding falls short.
    for (int i = 0; i < 30; ++i) v.tick();
    EXPECT_EQ(v.log, (Log{"remove:1@500"}));
}

TEST(ViewReplayClock, AStoppedClockPlaysWhatItPassedAndNothingLater) {
    ViewSide v;
    v.removeAt(0, 1);
    v.level.logicTime = 200;
    v.tick();
    v.removeAt(200, 2);
    // The clock is at 0.04, far from 0.2, so the second record is still waiting when the clock is
    // stopped.
    v.tick();
    EXPECT_EQ(v.log, (Log{"remove:1@0"}));
    v.center.SetViewStopExec();
    const float stopped = v.clock();
    v.level.frame<UsePropStruct>(200, {{ToolType::Glove}});
    for (int i = 0; i < 20; ++i) v.tick();
    EXPECT_EQ(v.clock(), stopped);
    // The prop plays because its list ignores the clock; the remove record at 200 stays cached, as
    // 40 ms never reaches 200.
    EXPECT_EQ(v.log, (Log{"remove:1@0", "prop:1006@200"}));
    EXPECT_FALSE(v.center.NoLogicFrameExec());
}

TEST(ViewReplayClock, APlayThatThrowsIsLoggedAndTheEntryGoesOn) {
    std::vector<std::string> logged;
    Match3LogBridge::SetLogNoConditional([&](std::string_view m) { logged.emplace_back(m); });
    ViewSide v;
    v.remove->throwOn = 2;
    // One frame gives one entry with three messages, so the throw comes in the middle of an entry
    // and the third must still play.
    v.level.frame<RemoveItemViewStruct>(0, {{1}, {2}, {3}});
    v.level.logicTime = 16;
    v.tick();
    EXPECT_EQ(v.log, (Log{"remove:1@0", "remove:2@0", "remove:3@0"}));
    EXPECT_EQ(logged, (std::vector<std::string>{"[TestGameLogic] CacheProgress exception:cannot play"}));
    // The sink refers to the local vector, so it is taken out before that vector goes away.
    Match3LogBridge::SetLogNoConditional(nullptr);
}

TEST(ViewReplayClock, TheHostFillsTheHandlerTableAndUnknownTypesAreIgnored) {
    Log log;
    GameLogicBridge::Callbacks cb;
    cb.viewConsumeProcessManagerInit = [&](ViewMessageProcessMap& map) {
        map.Add<PlaySoundEffectViewStruct>(std::make_unique<RecordingProcess<PlaySoundEffectViewStruct>>(
            "sound", &log, [](const PlaySoundEffectViewStruct& m) { return m.audioId; }));
    };
    int postMains = 0;
    cb.initPostMain = [&] { ++postMains; };
    // Installed before Init, because the handler table is filled through this callback while the
    // view side initializes.
    GameLogicBridge::Install(cb);
    {
        testing::TestMessageLevel level;
        GameMessageViewCenter center;
        center.Init(level);
        EXPECT_EQ(postMains, 1);
        EXPECT_EQ(center.ViewProcesses()->ProcessMap().Count(), 1);
        level.producer->BeginProduceFrame(0, 0);
        level.producer->AddMessage(OnFailStruct{});  // no handler: skipped
        level.producer->AddMessage(PlaySoundEffectViewStruct{200074});
        level.producer->EndProduceFrame();
        level.logicTime = 16;
        center.Update(false, 0.02f);
        EXPECT_EQ(log, (Log{"sound:200074@0"}));
    }
    // The callbacks refer to locals of this test and would otherwise stay installed for later
    // ones.
    GameLogicBridge::Reset();
}

}  // namespace view_consume_process_manager_test
}  // namespace
}  // namespace Core
