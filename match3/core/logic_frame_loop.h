#pragma once
// The frame loop of a running level: one logic frame per call, 16 ms of logic
// time per frame while the current state needs time, and the worker loop that
// computes frames as fast as it can, resting 5 ms on idle frames. The level
// supplies the frame's content through ILogicFrameHost; the rests go through
// an injectable clock so that tests drive the loop without wall time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Core {

enum class GameState : int32_t { Start = 0, Gaming = 1, End = 2 };

// What one frame does, supplied by the level.
class ILogicFrameHost {
public:
    virtual ~ILogicFrameHost() = default;
    // The state machine exists (it does not before the first frame's init).
    virtual bool hasStateMachine() const = 0;
    // The current state needs logic time (BaseState.isNeedAddTime).
    virtual bool currentStateNeedsTime() const = 0;

    virtual void beginProducerFrame(int32_t delay, int32_t logicTimeMs) = 0;
    virtual void endProducerFrame() = 0;
    virtual bool producerHasMsg() const = 0;

    // The level's init (does nothing after the first frame).
    virtual void initLevel() = 0;
    // One frame of view-to-logic messages, when a consumer is installed.
    virtual void updateConsumer() = 0;
    // Instance and its state machine exist.
    virtual bool hasInstanceAndStateMachine() const = 0;
    virtual void TestUpdateLogic() = 0;
    // In the swap state, accepting touches, the logic runner idle and the
    // booster state not in its start pause.
    virtual bool isIdleInSwapState() const = 0;
    virtual bool isSwapState() const = 0;
    // Raise InSwapAndCanTouch and post InSwapStateAndCanTouchViewConsumeStruct.
    virtual void onInSwapAndCanTouch() = 0;
    virtual void saveOperLogIfNeeded() = 0;

    // The worker has left its loop.
    virtual void raiseGameLogicEnd() = 0;
    virtual void logException(const std::string& message) = 0;
};

class ILogicClock {
public:
    virtual ~ILogicClock() = default;
    virtual void sleepMs(int32_t ms) = 0;
};

// Sleeps on the thread's wall clock.
class SystemLogicClock : public ILogicClock {
public:
    void sleepMs(int32_t ms) override;
};

class LogicFrameLoop {
public:
    static constexpr int32_t IdleSleepMs = 5;
    static constexpr int32_t FrameUpdateNumSleepInterval = 1000;

    // When set the worker never rests (automatic play).
    static inline std::atomic<bool> RobotFast{false};
    // Milliseconds of logic time per frame while time runs.
    static inline int32_t _taskDelayTime = 16;
    static int32_t TaskDelayTime() { return _taskDelayTime; }

    LogicFrameLoop(ILogicFrameHost& host, std::shared_ptr<ILogicClock> clock = nullptr);
    ~LogicFrameLoop();
    LogicFrameLoop(const LogicFrameLoop&) = delete;
    LogicFrameLoop& operator=(const LogicFrameLoop&) = delete;

    // One frame.
    void UpdateFrame();
    // The worker loop on the calling thread until the level ends; raises
    // GameLogicEnd on it.
    void Start();
    // The inner loop.
    void ExecUpdateFrame();

    // Starts the worker on its own thread / waits for it to leave.
    // onStart runs first on the worker thread.
    void StartWorker(std::function<void()> onStart = {});
    void JoinWorker();
    bool WorkerRunning() const { return worker_.joinable(); }

    void GameEnd() { _gameEnd.store(true, std::memory_order_release); }
    bool GameIsEnd() const { return _gameEnd.load(std::memory_order_acquire); }
    GameState GState() const { return _gameState.load(std::memory_order_acquire); }
    // A frame failed and could not be flushed: the level was ended.
    bool EndedWithError() const { return _endedWithError.load(std::memory_order_acquire); }

    int32_t Frame() const { return _frame.load(std::memory_order_acquire); }
    int32_t FrameUpdateNum() const { return _frameUpdateNum; }

    int32_t hurryTag() const { return hurryTag_.load(std::memory_order_acquire); }
    void setHurryTag(int32_t v) { hurryTag_.store(v, std::memory_order_release); }

    bool canTriggerSwapTag = true;

private:
    void runFrameBody();

    ILogicFrameHost& host_;
    std::shared_ptr<ILogicClock> clock_;
    std::atomic<bool> _gameEnd{false};
    std::atomic<GameState> _gameState{GameState::Start};
    std::atomic<bool> _endedWithError{false};
    std::atomic<int32_t> _frame{0};
    std::atomic<int32_t> hurryTag_{0};
    int32_t _frameUpdateNum = 0;
    std::thread worker_;
};

}  // namespace Core
