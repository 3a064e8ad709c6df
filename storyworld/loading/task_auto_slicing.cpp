/*
 * Meters asynchronous work in milliseconds and gives up the frame once its budget is spent. Begin
 * sets the budget and starts the stopwatch; after that a checkpoint adds the time since the
 * previous one to a running cost, and a spent budget leads to a yield, which clears the cost.
 * Stopwatches come from the slicer's own factory or from one shared by the process.
 */
#include "storyworld/loading/task_auto_slicing.h"

#include "engine/time.h"
#include "runtime/core/co_scheduler.h"

namespace storyworld {

namespace {

TaskAutoSlicing::StopwatchFactory& SharedStopwatches() {
    static TaskAutoSlicing::StopwatchFactory factory;
    return factory;
}

}  // namespace

void EngineTimeSliceStopwatch::Restart() {
    _start = engine::Time::realtimeSinceStartupAsDouble();
    _running = true;
}

void EngineTimeSliceStopwatch::Stop() {
    if (_running) _elapsed = engine::Time::realtimeSinceStartupAsDouble() - _start;
    _running = false;
}

double EngineTimeSliceStopwatch::ElapsedMilliseconds() const {
    return (_running ? engine::Time::realtimeSinceStartupAsDouble() - _start : _elapsed) * 1000.0;
}

void TaskAutoSlicing::SetStopwatchFactory(StopwatchFactory factory) { SharedStopwatches() = std::move(factory); }

std::unique_ptr<ISliceStopwatch> TaskAutoSlicing::NewStopwatch() {
    const StopwatchFactory& shared = SharedStopwatches();
    std::unique_ptr<ISliceStopwatch> made = shared ? shared() : nullptr;
    return made ? std::move(made) : std::make_unique<SteadySliceStopwatch>();
}

int TaskAutoSlicing::Frame() const { return _frameSource ? _frameSource() : engine::Time::frameCount(); }

void TaskAutoSlicing::Begin(float autoSliceTimestep) {
    _autoSliceTimestep = autoSliceTimestep;
    if (!_stopwatch) _stopwatch = _makeStopwatch ? _makeStopwatch() : NewStopwatch();
    _stopwatch->Restart();
    _frame = Frame();
    _cost = 0.0;
    // A budget of 0 or less turns slicing off: Checkpoint returns false before it reads the
    // stopwatch.
    if (_autoSliceTimestep <= 0.0f) _stopwatch->Stop();
}

void TaskAutoSlicing::Restart() {
    _frame = Frame();
    _stopwatch->Restart();
}

bool TaskAutoSlicing::Checkpoint() {
    if (_autoSliceTimestep <= 0.0f || !_stopwatch) return false;
    // The work since the last checkpoint; the next one is timed from here.
    _cost += _stopwatch->Lap();
    const int frame = Frame();
    // Compared after the lap, so work that crossed the frame boundary is dropped with the old
    // cost.
    if (frame != _frame) {
        // A checkpoint reached in a new frame starts the cost again.
        _frame = frame;
        _cost = 0.0;
        return false;
    }
    // With a budget of 5, laps of 3 and 2 in one frame reach 5 and ask for a yield; equality is
    // enough.
    return _cost >= static_cast<double>(_autoSliceTimestep);
}

Framework::Tasks::Task<void> TaskAutoSlicing::YieldFrame() {
    ++_yields;
    if (_yield) {
        auto wait = _yield();
        co_await wait;
    } else {
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
    _cost = 0.0;
    // Frame and stopwatch are taken afresh after resuming, so the time spent waiting is not
    // charged to the new frame.
    if (_stopwatch) Restart();
}

Framework::Tasks::Task<void> TaskAutoSlicing::Slicing() {
    if (!Checkpoint()) co_return;
    auto wait = YieldFrame();
    co_await wait;
}

Framework::Tasks::Task<void> TaskAutoSlicing::AutoSlicing(TaskAutoSlicing* taskAutoSlicing) {
    if (taskAutoSlicing == nullptr || !taskAutoSlicing->Checkpoint()) co_return;
    auto wait = taskAutoSlicing->YieldFrame();
    co_await wait;
}

}  // namespace storyworld
