#include "runtime/core/time_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "runtime/core/frame_clock.h"

using Core::Manager::ICancel;
using Core::Manager::TimeManager;
using Global::ManualFrameClock;

namespace {
namespace time_manager_test {

class TimeManagerTest : public ::testing::Test {
protected:
    TimeManagerTest() : scope(clock) { clock.SetMaximumDeltaTime(0.5f); }
    // One frame of `dt` seconds.
    void Frame(float dt) {
        clock.Advance(dt);
        tm.Update();
    }
    ManualFrameClock clock;
    Global::ScopedFrameClock scope;
    TimeManager tm;
};

TEST_F(TimeManagerTest, ZeroTimerFiresNextUpdateEvenWithTimeStopped) {
    clock.SetTimeScale(0);
    int calls = 0;
    tm.timer(0, [&] { ++calls; });
    Frame(0.016f);
    EXPECT_EQ(calls, 1);
    Frame(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tm.TimerCount(), 0u);
}

TEST_F(TimeManagerTest, ScaledTimersStopWithTimeScaleZeroUnscaledGoOn) {
    int scaled = 0, unscaled = 0;
    tm.timer(0.1f, [&] { ++scaled; });
    tm.timer(0.1f, [&] { ++unscaled; }, true);
    clock.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    clock.SetTimeScale(1);
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TimeManagerTest, UnscaledTimeIsCappedAtTheMaximumDelta) {
    int calls = 0;
    tm.timer(0.9f, [&] { ++calls; }, true);
    Frame(2.0f);  // counts as 0.5
    EXPECT_EQ(calls, 0);
    Frame(2.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimeManagerTest, TimerRegisteredInACallbackStartsNextUpdateWithThatFramesTime) {
    std::vector<std::string> log;
    tm.timer(0, [&] {
        log.push_back("outer");
        tm.timer(0.1f, [&] { log.push_back("inner"); });
    });
    Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    Frame(0.1f);  // the inner timer's first advance: 0.1 >= 0.1
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimeManagerTest, RepeaterKeepsTheRemainderAcrossFrames) {
    // Period 1 s, frames of 0.75 s: called in updates 2, 3, 4, 6, 7, 8.
    clock.SetMaximumDeltaTime(1.0f);
    std::vector<int> calledIn;
    int update = 0;
    tm.repeater(1.0f, [&] { calledIn.push_back(update); });
    for (update = 1; update <= 9; ++update) Frame(0.75f);
    EXPECT_EQ(calledIn, (std::vector<int>{2, 3, 4, 6, 7, 8}));
}

TEST_F(TimeManagerTest, ShortRepeaterRunsOncePerFrameAndAccumulates) {
    int calls = 0;
    auto h = tm.repeater(0.01f, [&] { ++calls; });
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_EQ(calls, 5);
    EXPECT_NEAR(std::static_pointer_cast<Core::Manager::Impl::Repeater>(h)->elapsed, 0.2f, 1e-5f);
}

TEST_F(TimeManagerTest, PollingTrueOnFirstCallIsCalledOnce) {
    int calls = 0;
    tm.polling(0, [&] {
        ++calls;
        return true;
    });
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tm.PollingCount(), 0u);
}

TEST_F(TimeManagerTest, PollingRunsUntilItsPredicateHolds) {
    int calls = 0;
    tm.polling(0.2f, [&] { return ++calls == 3; });
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimeManagerTest, PauseAndResumeKeepTheElapsedTime) {
    int calls = 0;
    auto h = tm.timer(0.3f, [&] { ++calls; });
    Frame(0.2f);
    h->pause();
    for (int i = 0; i < 5; ++i) Frame(0.2f);
    EXPECT_EQ(std::static_pointer_cast<Core::Manager::Impl::Timer>(h)->elapsed, 0.2f);
    h->resume();
    EXPECT_EQ(calls, 0);
    Frame(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimeManagerTest, CancelledFromAnEarlierCallbackIsNotCalledAndDropped) {
    int second = 0;
    std::shared_ptr<ICancel> h2;
    tm.timer(0, [&] { h2->cancel(); });
    h2 = tm.timer(0, [&] { ++second; });
    Frame(0.1f);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(tm.TimerCount(), 0u);
    h2->cancel();  // the handle stays usable
    h2->resume();
}

TEST_F(TimeManagerTest, CallbacksMayCancelOrReuseTheirOwnItem) {
    int repeats = 0, updates = 0;
    std::shared_ptr<ICancel> r, u;
    r = tm.repeater(0, [&] {
        if (++repeats == 2) r->cancel();
    });
    u = tm.updater([&] {
        ++updates;
        std::static_pointer_cast<Core::Manager::Impl::Updater>(u)->reuse();  // callback dropped while it runs
    });
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(tm.RepeaterCount(), 0u);
    EXPECT_EQ(tm.UpdaterCount(), 0u);
}

TEST_F(TimeManagerTest, ItemsWithoutCallbackEndAtTheirFirstStep) {
    tm.timer(0, nullptr);
    tm.updater(nullptr);
    tm.repeater(0, nullptr);
    tm.polling(0, nullptr);
    Frame(0.1f);
    EXPECT_EQ(tm.TimerCount() + tm.UpdaterCount() + tm.RepeaterCount() + tm.PollingCount(), 0u);
}

TEST_F(TimeManagerTest, ItemsRegisteredDuringAnUpdateRunBeforeItsSurvivors) {
    std::vector<std::string> log;
    bool spawned = false;
    tm.updater([&] {
        log.push_back("old");
        if (!spawned) tm.updater([&] { log.push_back("new"); });
        spawned = true;
    });
    Frame(0.1f);
    log.clear();
    Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"new", "old"}));
}

TEST_F(TimeManagerTest, ThrowingCallbacksAreLoggedAndTheUpdateGoesOn) {
    engine::ScopedLogCapture capture;
    int timerCalls = 0, after = 0;
    auto t = tm.timer(0, [&] {
        ++timerCalls;
        throw std::runtime_error("boom");
    });
    std::static_pointer_cast<Core::Manager::Impl::Timer>(t)->callName = "T1";
    auto r = tm.repeater(0, [] { throw std::runtime_error("r"); });
    std::static_pointer_cast<Core::Manager::Impl::Repeater>(r)->callName = "R1";
    tm.updater([] { throw std::runtime_error("u"); });
    tm.polling(0, []() -> bool { throw std::runtime_error("p"); });
    tm.timer(0, [&] { ++after; });
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(timerCalls, 2);  // a throwing timer stays
    EXPECT_EQ(after, 1);
    t->cancel();
    Frame(0.1f);
    EXPECT_EQ(timerCalls, 2);

    auto lines = capture.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_EQ(lines[0].text, "TimeManager - 执行timer: T1 失败!boom ");  // std exceptions carry no stack
    EXPECT_EQ(lines[1].text, "TimeManager - 执行repeater: R1 失败!r");
    EXPECT_EQ(lines[2].text, "TimeManager - 执行updater:  失败!u");
    EXPECT_EQ(lines[3].text, "TimeManager - 执行polling:  失败!p");
}

TEST_F(TimeManagerTest, ItemsResetAndRecycleIntoTheirKindsPool) {
    auto t = Core::Manager::Impl::Timer::GetItem(1.5f, [] {}, true);
    t->callName = "x";
    t->elapsed = 1;
    EXPECT_EQ(t->pool, &Core::Manager::Impl::Timer::queue);
    int before = Core::Manager::Impl::Timer::queue.Count();
    Core::Manager::Impl::Timer::Recycle(t);
    EXPECT_EQ(Core::Manager::Impl::Timer::queue.Count(), before + 1);
    EXPECT_FALSE(t->callBack);
    EXPECT_EQ(t->delayTime, 0);
    EXPECT_EQ(t->elapsed, 0);
    EXPECT_TRUE(t->callName.empty());
    EXPECT_FALSE(t->useUnscaledDelta);
}

}  // namespace time_manager_test
}  // namespace
