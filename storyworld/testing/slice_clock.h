#pragma once
// Test time for the slicer: a stopwatch over a clock the test advances, the
// frame count the test sets, and yields the test completes one by one.

#include <memory>
#include <vector>

#include "runtime/core/task.h"
#include "storyworld/loading/task_auto_slicing.h"

namespace storyworld::testing {

// A stopwatch the test advances; every restart starts from 0.
struct SteppedStopwatch final : ISliceStopwatch {
    explicit SteppedStopwatch(double* now) : now_(now) {}
    void Restart() override { start_ = *now_; running_ = true; }
    void Stop() override {
        if (running_) elapsed_ = *now_ - start_;
        running_ = false;
    }
    double ElapsedMilliseconds() const override { return elapsed_; }
    double* now_;
    double start_ = 0, elapsed_ = 0;
    bool running_ = false;
};

struct SliceClock {
    double now = 0;
    int frame = 0;
    std::vector<Framework::Tasks::TaskCompletionSource<void>> yields;
    // A slicer on this clock.
    TaskAutoSlicing Make() {
        return TaskAutoSlicing([this] { return std::make_unique<SteppedStopwatch>(&now); }, [this] { return frame; },
                               [this] {
                                   yields.emplace_back();
                                   return yields.back().Task();
                               });
    }
};

}  // namespace storyworld::testing
