#include "match3/core/logic_frame_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
namespace logic_frame_loop_test {

using namespace Core;

// A level whose frames are scripted: per frame, whether the state needs time,
// whether it is idle in the swap state, and whether a message is posted.
class ScriptedHost : public ILogicFrameHost {
public:
    struct FrameLog {
        int32_t logicTime;
        bool delivered;
        int32_t messages;
    };

    bool hasStateMachine() const override { return inited; }
    bool currentStateNeedsTime() const override { return needsTime(frames); }
    void beginProducerFrame(int32_t, int32_t t) override {
        open = true;
        openTime = t;
        messages = 0;
    }
    void endProducerFrame() override {
        if (failEnd) throw std::runtime_error("bus closed");
        log.push_back({openTime, messages > 0, messages});
        open = false;
    }
    bool producerHasMsg() const override { return messages > 0; }
    void initLevel() override { inited = true; }
    void updateConsumer() override {}
    bool hasInstanceAndStateMachine() const override { return inited; }
    void TestUpdateLogic() override {
        ++frames;
        if (postEachFrame) ++messages;
        if (throwAt == frames) {
            ++messages;  // posted before the failure
            throw std::runtime_error("frame failed");
        }
        if (onFrame) onFrame(frames);
    }
    bool isIdleInSwapState() const override { return swapIdle; }
    bool isSwapState() const override { return swapIdle; }
    void onInSwapAndCanTouch() override {
        ++swapSignals;
        ++messages;
    }
    void saveOperLogIfNeeded() override {}
    void raiseGameLogicEnd() override {
        endRaised.store(true);
        endThread = std::this_thread::get_id();
    }
    void logException(const std::string& m) override { exceptions.push_back(m); }

    std::function<bool(int)> needsTime = [](int) { return true; };
    std::function<void(int)> onFrame;
    bool inited = false;
    bool swapIdle = false;
    bool postEachFrame = false;
    bool failEnd = false;
    int throwAt = -1;
    int frames = 0;
    bool open = false;
    int32_t openTime = 0;
    int32_t messages = 0;
    int swapSignals = 0;
    std::vector<FrameLog> log;
    std::vector<std::string> exceptions;
    std::atomic<bool> endRaised{false};
    std::thread::id endThread;
};

// Records the rests and the frame after which each was taken.
class VirtualClock : public ILogicClock {
public:
    explicit VirtualClock(const ScriptedHost& h) : host(h) {}
    void sleepMs(int32_t ms) override {
        elapsedMs += ms;
        sleptAfterFrame.push_back(host.frames);
    }
    const ScriptedHost& host;
    int64_t elapsedMs = 0;
    std::vector<int> sleptAfterFrame;
};

struct LoopFixture : ::testing::Test {
    void TearDown() override { LogicFrameLoop::RobotFast = false; }
    ScriptedHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(host);
    LogicFrameLoop loop{host, clock};
    void endAfter(int n) {
        host.onFrame = [this, n](int f) {
            if (f >= n) loop.GameEnd();
        };
    }
};

TEST_F(LoopFixture, FirstFrameHasTimeZeroThenSixteenWhileTimeRuns) {
    // needsTime(n): the state after logic step n needs time. The first frame has no
    // state machine yet, so it stays at 0.
    host.needsTime = [](int f) { return f < 3 || f == 5; };
    for (int i = 0; i < 7; ++i) loop.UpdateFrame();
    std::vector<int32_t> times;
    for (const auto& f : host.log) times.push_back(f.logicTime);
    EXPECT_EQ(times, (std::vector<int32_t>{0, 16, 32, 32, 32, 48, 48}));
}

TEST_F(LoopFixture, WorkerRestsOnlyOnIdleFramesAndAfterEvery1001BusyFrames) {
    host.needsTime = [](int f) { return f <= 2500; };
    endAfter(2503);
    loop.Start();
    // The first frame (no state machine yet) is not counted; then a rest after
    // every 1001 busy frames, and one per idle frame.
    EXPECT_EQ(clock->sleptAfterFrame, (std::vector<int>{1002, 2003, 2501, 2502}));
    EXPECT_EQ(clock->elapsedMs, 20);
    EXPECT_EQ(loop.GState(), GameState::End);
    EXPECT_TRUE(host.endRaised);
}

TEST_F(LoopFixture, HurryAndRobotFastNeverRest) {
    host.needsTime = [](int) { return false; };  // an idle board would rest every frame
    host.onFrame = [this](int f) {
        if (f == 200) loop.setHurryTag(2);  // the bonus is over
        if (f == 203) loop.GameEnd();
    };
    loop.setHurryTag(1);
    loop.Start();
    EXPECT_EQ(clock->sleptAfterFrame, (std::vector<int>{200, 201, 202}));

    ScriptedHost host2;
    auto clock2 = std::make_shared<VirtualClock>(host2);
    LogicFrameLoop robot(host2, clock2);
    host2.needsTime = [](int) { return false; };
    host2.onFrame = [&](int f) {
        if (f == 500) robot.GameEnd();
    };
    LogicFrameLoop::RobotFast = true;
    robot.Start();
    EXPECT_TRUE(clock2->sleptAfterFrame.empty());
    EXPECT_EQ(host2.frames, 500);
}

TEST_F(LoopFixture, GameEndDuringHurryStopsAfterTheCurrentFrame) {
    loop.setHurryTag(1);
    endAfter(10);
    loop.Start();
    EXPECT_EQ(host.frames, 10);
    EXPECT_EQ(loop.GState(), GameState::End);
    loop.UpdateFrame();  // no frame runs after the end
    EXPECT_EQ(host.frames, 10);
}

TEST_F(LoopFixture, SwapSignalOncePerVisitOnTheFirstQuietFrame) {
    host.needsTime = [](int) { return false; };
    host.swapIdle = true;
    for (int i = 0; i < 4; ++i) loop.UpdateFrame();
    EXPECT_EQ(host.swapSignals, 1);
    host.swapIdle = false;  // the machine leaves the swap state
    loop.UpdateFrame();
    host.swapIdle = true;
    host.postEachFrame = true;  // a frame with other messages is not quiet
    loop.UpdateFrame();
    EXPECT_EQ(host.swapSignals, 1);
    host.postEachFrame = false;
    loop.UpdateFrame();
    EXPECT_EQ(host.swapSignals, 2);
}

TEST_F(LoopFixture, ThrowingFrameIsLoggedAndFlushedWhole) {
    host.throwAt = 3;
    for (int i = 0; i < 5; ++i) loop.UpdateFrame();
    ASSERT_EQ(host.log.size(), 5u);
    EXPECT_TRUE(host.log[2].delivered);  // the message posted before the throw reached the view
    EXPECT_EQ(host.frames, 5);           // the loop went on
    ASSERT_EQ(host.exceptions.size(), 1u);
    EXPECT_EQ(host.exceptions[0], "[TestGameLogic] ExecUpdateFrame exception:frame failed");
    EXPECT_FALSE(loop.EndedWithError());

    host.failEnd = true;  // a frame that cannot be delivered ends the level
    loop.UpdateFrame();
    EXPECT_TRUE(loop.EndedWithError());
    EXPECT_TRUE(loop.GameIsEnd());
}

TEST(LogicFrameLoopThreaded, StartAndCloseOnAWorker) {
    for (int run = 0; run < 20; ++run) {
        ScriptedHost host;
        host.needsTime = [](int f) { return f % 3 != 0; };
        struct YieldClock : ILogicClock {
            void sleepMs(int32_t) override { std::this_thread::yield(); }
        };
        LogicFrameLoop loop(host, std::make_shared<YieldClock>());
        loop.StartWorker();
        while (loop.Frame() < 16 * 20) std::this_thread::yield();
        loop.GameEnd();
        loop.JoinWorker();
        EXPECT_TRUE(host.endRaised);
        EXPECT_NE(host.endThread, std::this_thread::get_id());
        EXPECT_EQ(loop.GState(), GameState::End);
    }
}

TEST(LogicFrameLoopThreaded, EndBeforeTheWorkerRuns) {
    ScriptedHost host;
    LogicFrameLoop loop(host, std::make_shared<SystemLogicClock>());
    loop.GameEnd();
    loop.StartWorker();
    loop.JoinWorker();
    EXPECT_EQ(host.frames, 0);
    EXPECT_TRUE(host.endRaised);
    EXPECT_EQ(loop.GState(), GameState::End);
}

}  // namespace logic_frame_loop_test
}  // namespace
