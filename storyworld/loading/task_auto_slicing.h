#pragma once
// Lets asynchronous work go on within a frame until a millisecond budget is
// spent, then yields to a later frame. Only the work between two checkpoints
// counts: a checkpoint reached in a new frame starts the cost again at 0.
// The stopwatch and the frame count are injectable so that tests step time.

#include <chrono>
#include <functional>
#include <memory>

#include "runtime/core/task.h"

namespace storyworld {

class ISliceStopwatch {
public:
    virtual ~ISliceStopwatch() = default;
    virtual void Restart() = 0;
    virtual void Stop() = 0;
    // Up to the last Stop, or so far while it runs.
    virtual double ElapsedMilliseconds() const = 0;
    // The time since the last restart, restarting at that same instant.
    virtual double Lap() {
        Stop();
        const double ms = ElapsedMilliseconds();
        Restart();
        return ms;
    }
};

// The process's steady clock.
class SteadySliceStopwatch final : public ISliceStopwatch {
public:
    void Restart() override {
        _start = std::chrono::steady_clock::now();
        _running = true;
    }
    void Stop() override {
        if (_running) _elapsed = std::chrono::steady_clock::now() - _start;
        _running = false;
    }
    // While running: the time since the restart so far.
    double ElapsedMilliseconds() const override {
        const auto d = _running ? std::chrono::steady_clock::now() - _start : _elapsed;
        return std::chrono::duration<double, std::milli>(d).count();
    }
    // One clock read per checkpoint.
    double Lap() override {
        const auto now = std::chrono::steady_clock::now();
        const auto d = _running ? now - _start : _elapsed;
        _start = now;
        _running = true;
        return std::chrono::duration<double, std::milli>(d).count();
    }

private:
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::duration _elapsed{};
    bool _running = false;
};

// The engine's real clock. Over a virtual clock it stands still within a
// frame, so a headless run's slices do not depend on the machine's speed.
class EngineTimeSliceStopwatch final : public ISliceStopwatch {
public:
    void Restart() override;
    void Stop() override;
    double ElapsedMilliseconds() const override;

private:
    double _start = 0;
    double _elapsed = 0;
    bool _running = false;
};

class TaskAutoSlicing {
public:
    using StopwatchFactory = std::function<std::unique_ptr<ISliceStopwatch>()>;
    using FrameSource = std::function<int()>;
    using Yield = std::function<Framework::Tasks::Task<void>()>;

    TaskAutoSlicing() = default;
    // Tests give their own stopwatch, frame count and yield.
    TaskAutoSlicing(StopwatchFactory stopwatch, FrameSource frame, Yield yield)
        : _makeStopwatch(std::move(stopwatch)), _frameSource(std::move(frame)), _yield(std::move(yield)) {}

    // The stopwatch of every slicer and time budget made without one of its
    // own (null: the steady clock). Main thread, before the world loads.
    static void SetStopwatchFactory(StopwatchFactory factory);
    // Every such slice measured on the engine's clock: for a program whose
    // frames run on a virtual clock.
    static void MeasureOnEngineTime() {
        SetStopwatchFactory([] { return std::make_unique<EngineTimeSliceStopwatch>(); });
    }
    static std::unique_ptr<ISliceStopwatch> NewStopwatch();

    void Begin(float autoSliceTimestep);
    // Completes at once unless the budget of this frame is spent.
    Framework::Tasks::Task<void> Slicing();
    // The same checkpoint without a task: true when the caller must await
    // YieldFrame before going on (hot loops skip the task's allocation).
    bool Checkpoint();
    Framework::Tasks::Task<void> YieldFrame();
    // Waits on the slicer's checkpoint; completes at once without one.
    static Framework::Tasks::Task<void> AutoSlicing(TaskAutoSlicing* taskAutoSlicing);

    double cost() const { return _cost; }
    // How many times the slicer gave up its frame.
    int yields() const { return _yields; }

private:
    int Frame() const;
    void Restart();

    StopwatchFactory _makeStopwatch;
    FrameSource _frameSource;
    Yield _yield;
    std::unique_ptr<ISliceStopwatch> _stopwatch;
    float _autoSliceTimestep = 0.0f;
    int _frame = 0;
    double _cost = 0.0;
    int _yields = 0;
};

}  // namespace storyworld
