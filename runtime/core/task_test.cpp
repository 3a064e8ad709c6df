#include "runtime/core/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/main_thread_task_manager.h"

namespace {
namespace task_test {

using Framework::Tasks::Task;
using Framework::Tasks::TaskAbandoned;
using Framework::Tasks::TaskCompletionSource;

// Counts its destruction, standing for a routine's locals.
struct Local {
    int* gone;
    ~Local() { ++*gone; }
};

Task<int> Inner(Task<int> answer, int* gone, int* after) {
    Local local{gone};
    const int v = co_await answer;
    ++*after;
    co_return v + 1;
}

Task<int> Outer(Task<int> answer, int* gone, int* after) {
    auto inner = Inner(std::move(answer), gone, after);
    Local local{gone};
    const int v = co_await inner;
    ++*after;
    co_return v * 10;
}

// No context: continuations run on the completing thread, so every step is seen at once.
class TaskEnd : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Framework::Tasks::SynchronizationContext::Current();
        Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
    }
    void TearDown() override { Framework::Tasks::SynchronizationContext::SetCurrent(previous_); }
    Framework::Tasks::SynchronizationContext* previous_ = nullptr;
};

TEST_F(TaskEnd, ASourceThatGoesWithoutAResultEndsTheRoutinesWaitingUpTheChain) {
    int gone = 0, after = 0, seen = 0;
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    auto outer = Outer(source->Task(), &gone, &after);
    outer.OnCompleted([&] { seen += outer.IsFaulted() ? 1 : 100; });
    ASSERT_FALSE(outer.IsCompleted());
    EXPECT_EQ(gone, 0);

    source.reset();
    EXPECT_EQ(gone, 2);   // both frames' locals destroyed
    EXPECT_EQ(after, 0);  // nothing after either wait ran
    EXPECT_EQ(seen, 1);   // a plain continuation sees the fault
    ASSERT_TRUE(outer.IsFaulted());
    EXPECT_THROW(outer.Result(), TaskAbandoned);
}

// A routine that catches around its wait: ended where it waits, it never
// sees the fault in its catch, so nothing after the wait runs and its task
// ends abandoned rather than with what the catch would give.
Task<int> Catching(Task<int> answer, int* gone, int* after, int* caught) {
    Local local{gone};
    try {
        const int v = co_await answer;
        ++*after;
        co_return v;
    } catch (...) {
        ++*caught;
    }
    ++*after;
    co_return -1;
}

TEST_F(TaskEnd, ARoutineCatchingAroundItsWaitIsEndedThereNotResumedWithTheFault) {
    int gone = 0, after = 0, caught = 0;
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    auto routine = Catching(source->Task(), &gone, &after, &caught);
    source.reset();
    EXPECT_EQ(caught, 0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(gone, 1);
    ASSERT_TRUE(routine.IsFaulted());
    EXPECT_THROW(routine.Result(), TaskAbandoned);
}

TEST_F(TaskEnd, ASourceWithACopyLeftOrAResultGivenEndsNothing) {
    int gone = 0, after = 0;
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    TaskCompletionSource<int> kept = *source;
    auto outer = Outer(source->Task(), &gone, &after);
    source.reset();  // a copy can still complete it
    EXPECT_FALSE(outer.IsCompleted());
    EXPECT_EQ(gone, 0);

    TaskCompletionSource<int> moved = std::move(kept);  // a move is no second source
    moved.SetResult(4);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(outer.Result(), 50);
    EXPECT_EQ(gone, 2);
}

// A queue that goes with a completion still in it: the routine waiting for
// that completion is freed with it (under the leak check its frame stayed).
TEST_F(TaskEnd, AMainThreadQueueThatGoesWithAnAnswerInItFreesTheRoutineWaitingForIt) {
    int gone = 0, after = 0;
    auto queue = std::make_shared<Global::MainThreadTaskManager>();
    std::optional<Task<int>> outer;
    {
        TaskCompletionSource<int> source;
        outer = Outer(source.Task(), &gone, &after);
        queue->RunOnMainThread([source] { source.SetResult(1); });
    }
    ASSERT_EQ(queue->Count(), 1u);
    EXPECT_EQ(gone, 0);
    queue.reset();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(outer->IsFaulted());
}

}  // namespace task_test
}  // namespace
