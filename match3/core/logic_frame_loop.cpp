/*
 * Runs a level frame by frame until an end flag is set. Start repeats ExecUpdateFrame, which calls
 * UpdateFrame, which runs the host's work between opening and closing a producer frame. The end
 * flag, state, logic time and hurry tag are atomics that other threads may use, while the frame
 * counter and swap tag are plain and belong to the thread running the frames.
 */
#include "match3/core/logic_frame_loop.h"

#include <chrono>
#include <exception>

#include "runtime/core/exception.h"

namespace Core {

void SystemLogicClock::sleepMs(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

LogicFrameLoop::LogicFrameLoop(ILogicFrameHost& host, std::shared_ptr<ILogicClock> clock)
    : host_(host), clock_(clock ? std::move(clock) : std::make_shared<SystemLogicClock>()) {}

// The flag must be set before the wait, since the worker leaves its loop only on it. The host must
// still be alive here, as the worker may call it until it ends.
LogicFrameLoop::~LogicFrameLoop() {
    GameEnd();
    JoinWorker();
}

void LogicFrameLoop::runFrameBody() {
    host_.initLevel();
    host_.updateConsumer();
    if (!host_.hasInstanceAndStateMachine()) return;
    host_.TestUpdateLogic();
    if (!host_.producerHasMsg() && host_.isIdleInSwapState()) {
        if (canTriggerSwapTag) {
            // Cleared before the call, so the signal comes once per visit. A swap-state frame that
            // has messages neither fires nor re-arms it.
            canTriggerSwapTag = false;
            host_.onInSwapAndCanTouch();
        }
    } else if (!host_.isSwapState()) {
        canTriggerSwapTag = true;
    }
    host_.saveOperLogIfNeeded();
}

void LogicFrameLoop::UpdateFrame() {
    if (GameIsEnd()) return;
    if (host_.hasStateMachine()) {
        ++_frameUpdateNum;
        // Judged by the state the previous frame left, and added before the frame opens, so the
        // frame carries its new time.
        if (host_.currentStateNeedsTime()) _frame.fetch_add(_taskDelayTime, std::memory_order_acq_rel);
    }
    host_.beginProducerFrame(0, Frame());
    try {
        runFrameBody();
    } catch (...) {
        // What the frame did before it failed is sent whole, so the view
        // shows exactly the state the logic is in.
        host_.logException("[TestGameLogic] ExecUpdateFrame exception:" + Global::ExceptionMessage(std::current_exception()));
    }
    try {
        host_.endProducerFrame();
    } catch (...) {
        // The frame cannot reach the view: end the level rather than let the
        // two sides drift apart.
        host_.logException("[TestGameLogic] frame not delivered, level ended:" + Global::ExceptionMessage(std::current_exception()));
        // Stored before the end flag, so a thread that sees this end also sees the error.
        _endedWithError.store(true, std::memory_order_release);
        GameEnd();
    }
}

void LogicFrameLoop::ExecUpdateFrame() {
    _gameState.store(GameState::Gaming, std::memory_order_release);
    if (GameIsEnd()) {
        _gameState.store(GameState::End, std::memory_order_release);
        return;
    }
    while (!GameIsEnd()) {
        if (hurryTag() == 1) {
            while (hurryTag() == 1 && !GameIsEnd()) UpdateFrame();
        } else {
            UpdateFrame();
        }
        if (GameIsEnd()) break;
        if (!RobotFast.load(std::memory_order_acquire) && host_.hasInstanceAndStateMachine()) {
            // The test is "greater than", so busy frames get one rest per 1001 counted.
            if (!host_.currentStateNeedsTime() || _frameUpdateNum > FrameUpdateNumSleepInterval) {
                _frameUpdateNum = 0;
                clock_->sleepMs(IdleSleepMs);
            }
        }
    }
    _gameState.store(GameState::End, std::memory_order_release);
}

void LogicFrameLoop::Start() {
    while (!GameIsEnd()) {
        try {
            ExecUpdateFrame();
        } catch (...) {
            // After a throw the state is still Gaming, so the loop enters again.
            host_.logException("[TestGameLogic] ExecUpdateFrame exception:" + Global::ExceptionMessage(std::current_exception()));
        }
        if (GState() == GameState::End) break;
    }
    // The end flag may be set before the loop ever ran.
    _gameState.store(GameState::End, std::memory_order_release);
    // Stays last: the handler may destroy this loop, so no member is touched afterwards.
    host_.raiseGameLogicEnd();
}

void LogicFrameLoop::StartWorker(std::function<void()> onStart) {
    // A worker that has finished but was not joined still counts, so a restart needs JoinWorker
    // first.
    if (worker_.joinable()) return;
    worker_ = std::thread([this, onStart = std::move(onStart)] {
        if (onStart) onStart();
        Start();
    });
}

void LogicFrameLoop::JoinWorker() {
    if (!worker_.joinable()) return;
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach();  // torn down from its own end handler
    } else {
        worker_.join();
    }
}

}  // namespace Core
