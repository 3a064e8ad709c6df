/*
 * Arms interpreters on real events and counts how often they call back. Time passes through engine
 * frames, and the board, view state and Lua record come from the fixture, so each test changes one
 * of them and raises the event again. The checks look at both the call count and ArmedCount,
 * because a trigger that fired must also have removed its observer.
 */
#include "match3/guide/level/level_guide_interpreters.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "match3/guide/testing/level_guide_fixture.h"

namespace Core {
namespace {
namespace level_guide_interpreters_test {

using Core::Event::GameEventDef;
using guide_testing::LevelGuideTest;

class LevelGuideTriggerTest : public LevelGuideTest {
protected:
    LevelGuideConfig Step(int32_t guideId) {
        LevelGuideConfig s;
        s.guideId = guideId;
        return s;
    }
    int fired = 0;
    // The callback refers to the fixture's counter, so all triggers in one test add to the same
    // total.
    LevelGuideCallback Count() {
        return [this] { ++fired; };
    }
};

TEST_F(LevelGuideTriggerTest, DelayedEventIgnoresEarlyRaisings) {
    TimerRegisterEventLevelGuideTriggerInterpreter t;
    t.Invoke(std::string("3013"), Step(1), Count());
    // Only 0.5 s have passed since arming, less than the 0.85 s needed. After the next frame it is
    // 1.0 s, and the raise counts.
    engine::FrameDriver::RunFrame(0.5f);
    Raise(GameEventDef::GameUseStep);
    EXPECT_EQ(fired, 0);
    engine::FrameDriver::RunFrame(0.5f);
    Raise(GameEventDef::GameUseStep);
    EXPECT_EQ(fired, 1);
    Raise(GameEventDef::GameUseStep);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.ArmedCount(), 0u);
}

TEST_F(LevelGuideTriggerTest, SwapTriggerWaitsForAnUncoveredKind) {
    EnterSwapAndCheckItemTypeLevelGuideTriggerInterpreter t;
    Place(3, 3, ItemType::Jam);
    // The Jam is on the board but lies under a CurtainMap, so the first raise finds no visible
    // kind and the trigger stays armed.
    Place(3, 3, ItemType::CurtainMap);
    t.Invoke(std::string("Jam"), Step(1), Count());
    Raise(GameEventDef::GameInSwapAndCanTouch);
    EXPECT_EQ(fired, 0);
    // The cell now holds the Jam alone. The same observer fires on the next raise without another
    // Invoke.
    Cell(3, 3).itemDatas = {{ItemType::Jam, 0}};
    Raise(GameEventDef::GameInSwapAndCanTouch);
    EXPECT_EQ(fired, 1);
    // Already in the swap state with the kind in view: fires inside Invoke.
    viewLogic->gameViewData.state = StateName::SwapState;
    t.Invoke(std::string("Jam"), Step(2), Count());
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(t.ArmedCount(), 0u);
    // A kind the view counts none of never fires.
    t.Invoke(std::string("IceBall"), Step(3), Count());
    EXPECT_EQ(fired, 2);
}

TEST_F(LevelGuideTriggerTest, ActivityGuideShowsOncePerRecord) {
    ActivityLevelGuideTriggerInterpreter t(*runner);
    // On its event.
    t.Invoke(std::string("3014,SuperFive"), Step(1), Count());
    Raise(GameEventDef::GameInSwapAndCanTouch);
    EXPECT_EQ(fired, 0);  // not reported by the logic yet
    viewLogic->gameViewData.guideList[GuideType::SuperFive] = "2,3";
    Raise(GameEventDef::GameInSwapAndCanTouch);
    EXPECT_EQ(fired, 1);
    // The record was written by the firing on the event, under the kind's name.
    EXPECT_EQ(lua->activities, std::set<std::string>{"SuperFive"});
    // Recorded: never again.
    viewLogic->gameViewData.state = StateName::SwapState;
    // The state and the reported kind would allow an immediate call here, so only the record can
    // hold it back.
    t.Invoke(std::string("3014,SuperFive"), Step(2), Count());
    EXPECT_EQ(fired, 1);
    // At once on entering the swap state: shown, but not recorded, so it may show again.
    viewLogic->gameViewData.guideList[GuideType::CumulativeD4PatchGuide1] = "1,1";
    t.Invoke(std::string("3014,1"), Step(3), Count());
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(lua->activities.count("CumulativeD4PatchGuide1"), 0u);
    // The data now gives the name instead of the number 1, yet means the same kind. It fires again
    // because the immediate call before left no record.
    t.Invoke(std::string("3014,CumulativeD4PatchGuide1"), Step(4), Count());
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(lua->activities.count("CumulativeD4PatchGuide1"), 0u);
}

TEST_F(LevelGuideTriggerTest, OneObserverPerGuideAndBadDataArmsNothing) {
    RegisterEventLevelGuideTriggerInterpreter t;
    t.Invoke(std::string("3013"), Step(1), Count());
    // The second Invoke replaces the first observer, so one raise gives one call, not two.
    t.Invoke(std::string("3013"), Step(1), Count());
    EXPECT_EQ(t.ArmedCount(), 1u);
    Raise(GameEventDef::GameUseStep);
    EXPECT_EQ(fired, 1);
    ActivityLevelGuideTriggerInterpreter activity(*runner);
    TimerRegisterEventLevelGuideTriggerInterpreter timer;
    // These cover empty text, a sign, trailing letters and a fraction, each of which fails the
    // rule that the whole text be an unsigned number.
    for (const char* bad : {"", "-1", "30x", "3013.5"}) {
        t.Invoke(std::string(bad), Step(2), Count());
        timer.Invoke(std::string(bad), Step(2), Count());
    }
    // In turn: no kind, an empty kind, an unknown kind and a bad event id.
    for (const char* bad : {"3013", "3013,", "3013,Nothing", "x,SuperFive"}) activity.Invoke(std::string(bad), Step(2), Count());
    t.Invoke(std::nullopt, Step(2), Count());
    EXPECT_EQ(t.ArmedCount() + timer.ArmedCount() + activity.ArmedCount(), 0u);
    // Dispose drops what is armed.
    t.Invoke(std::string("3013"), Step(3), Count());
    t.Dispose();
    Raise(GameEventDef::GameUseStep);
    EXPECT_EQ(fired, 1);
}

TEST_F(LevelGuideTriggerTest, EventsSetTheCancelLockAndFinishExtras) {
    ToolsCanCancelGuideEventInterpreter tools;
    // Each "1" before another value sets the lock first, so the 0 that follows is seen to be
    // written and not just left over.
    for (auto [data, expected] : std::vector<std::pair<GuideText, int32_t>>{
             {std::string("1"), 1}, {std::string("0"), 0}, {std::string("1"), 1}, {std::string("x"), 0},
             {std::string("1"), 1}, {std::nullopt, 0}}) {
        tools.Invoke(data, Step(1));
        EXPECT_EQ(LevelGuideManager::Instance().canCancel, expected) << data.value_or("none");
    }
    guide_testing::StepRow row;
    row.guideId = 8;
    files[LevelGuideFile::GuideFileName(8)] = guide_testing::GuideFile({row});
    // The guide is loaded and waited for, so the extras event has a loaded guide to remove.
    runner->LoadGuideIds({8}).get();
    ExtrasGuideSaveLevelGuideEventInterpreter extras(*runner);
    LevelGuideConfig step = Step(8);
    extras.Invoke(std::string("Jam;Pot"), step);
    EXPECT_EQ(runner->m_currentLevelGuideConfigs.count(8), 0u);
    EXPECT_EQ(lua->extras.count("Jam;Pot"), 1u);
}

}  // namespace level_guide_interpreters_test
}  // namespace
}  // namespace Core
