// The slicer measures the work between checkpoints within one frame only.

#include "storyworld/loading/task_auto_slicing.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/frame_driver.h"

#include "storyworld/testing/slice_clock.h"

namespace storyworld {
namespace {
namespace task_auto_slicing_test {

using testing::SliceClock;

TEST(TaskAutoSlicingTest, YieldsOnlyWhenOneFrameSpendsItsBudget) {
    SliceClock clock;
    TaskAutoSlicing off = clock.Make();
    off.Begin(0.0f);
    clock.now += 100;
    auto t0 = off.Slicing();
    EXPECT_TRUE(t0.IsCompleted());  // a budget of 0 never slices

    TaskAutoSlicing slicer = clock.Make();
    slicer.Begin(5.0f);
    clock.now += 3;
    auto t1 = slicer.Slicing();
    EXPECT_TRUE(t1.IsCompleted());
    clock.now += 2;  // 5 ms in this frame: the budget is spent
    auto t2 = slicer.Slicing();
    EXPECT_FALSE(t2.IsCompleted());
    ASSERT_EQ(clock.yields.size(), 1u);
    ++clock.frame;
    clock.yields[0].SetResult();
    EXPECT_TRUE(t2.IsCompleted());
    EXPECT_EQ(slicer.cost(), 0.0);

    // Work spread over frames never adds up.
    for (int i = 0; i < 5; ++i) {
        clock.now += 4.9;
        ++clock.frame;
        auto t = slicer.Slicing();
        EXPECT_TRUE(t.IsCompleted()) << i;
    }
    EXPECT_EQ(slicer.yields(), 1);
}

// A virtual clock stands still within a frame: however long the work takes,
// a slicer on the engine's time never gives up its frame; the render grid's
// release budget takes the same stopwatch.
TEST(TaskAutoSlicingTest, ASharedEngineTimeStopwatchMeasuresOnlyTheFramesTime) {
    struct Reset {
        ~Reset() { TaskAutoSlicing::SetStopwatchFactory(nullptr); }
    } reset;
    EXPECT_NE(dynamic_cast<SteadySliceStopwatch*>(TaskAutoSlicing::NewStopwatch().get()), nullptr);
    TaskAutoSlicing::MeasureOnEngineTime();
    ASSERT_NE(dynamic_cast<EngineTimeSliceStopwatch*>(TaskAutoSlicing::NewStopwatch().get()), nullptr);

    TaskAutoSlicing slicer;
    slicer.Begin(0.001f);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(5)) {
    }
    auto t = slicer.Slicing();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(slicer.cost(), 0.0);

    std::unique_ptr<ISliceStopwatch> watch = TaskAutoSlicing::NewStopwatch();
    watch->Restart();
    engine::FrameDriver::AdvanceRealtime(0.25f);
    watch->Stop();
    EXPECT_NEAR(watch->ElapsedMilliseconds(), 250.0, 1e-3);
}

}  // namespace task_auto_slicing_test
}  // namespace
}  // namespace storyworld
