/*
 * Drives the task scheduler, its task library and the Lua-facing Scheduler through googletest
 * cases. The fixture cases step a CoScheduler by hand: each frame advances a manual clock and then
 * updates the scheduler, so the expected logs are exact and no real time passes. The library cases
 * use pool threads, and those that need code to come back to the main thread install the main
 * thread context first, pump its posted continuations in a bounded loop and clear the current
 * context at the end. Small routines write into a shared log, and the order of its entries shows
 * which step ran when.
 */
#include "runtime/core/co_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log_console.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/core/scheduler.h"

namespace {
namespace co_scheduler_test {

using namespace Framework::Tasks;

using Log = std::vector<std::string>;

// Needs one step more than the frame count, because the end entry is written by the step after the
// last yield. With 2 frames the steps write "0", "1" and "end". The log is held as a raw pointer
// inside the coroutine, so it must live as long as the routine can be stepped.
Routine Frames(Log* log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        log->push_back(name + " " + std::to_string(i));
        co_yield nullptr;
    }
    log->push_back(name + " end");
}

// The co_return is what makes this function a coroutine; with no yield before it, the routine ends
// within its first step.
Routine Instant(Log* log) {
    log->push_back("instant");
    co_return;
}

// The yield moves the throw into a later step, so the failure comes out of a frame update and not
// out of the call that starts the task.
Routine ThrowAfterAFrame(Log* log) {
    log->push_back("inner start");
    co_yield nullptr;
    throw std::runtime_error("deep failure");
}

// Yielding another routine nests it: the inner one runs its first step at once, in the same step
// as its parent, and the parent goes on only if the inner one ends normally.
Routine Middle(Log* log) {
    log->push_back("middle start");
    co_yield ThrowAfterAFrame(log);
    log->push_back("middle after");  // never: the failure ends every level
}

// Top of a three-level chain. Starting it writes "outer start", "middle start" and "inner start"
// before any frame has passed.
Routine Outer(Log* log) {
    log->push_back("outer start");
    co_yield Middle(log);
    log->push_back("outer after");
}

class CoSchedulerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the clock has to stay declared before the
    // scope that is built from it. The scheduler comes after both and is therefore destroyed while
    // the scoped clock is still in place.
    CoSchedulerTest() : scope(clock) {}
    // Time moves before the update, so routines stepped in this frame already see the new clock
    // value.
    void Frame(float dt = 1.0f / 60) {
        clock.Advance(dt);
        s.Update();
    }
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope;
    CoScheduler s;
    Log log;
};

TEST_F(CoSchedulerTest, TaskRunsItsFirstStepAtOnceThenOnePerFrame) {
    int id = s.Async(Frames(&log, "a", 2));
    EXPECT_NE(id, CoScheduler::InvalidId);
    EXPECT_TRUE(s.IsRunning(id));
    EXPECT_EQ(log, (Log{"a 0"}));
    Frame();
    EXPECT_EQ(log, (Log{"a 0", "a 1"}));
    Frame();
    EXPECT_EQ(log, (Log{"a 0", "a 1", "a end"}));
    EXPECT_FALSE(s.IsRunning(id));
    EXPECT_EQ(s.TaskCount(), 0u);
}

TEST_F(CoSchedulerTest, RoutineEndingInItsFirstStepIsNotRegistered) {
    // The direct form runs the routine first and gives no id for one that has already ended. Both
    // forms do run the body, hence the two "instant" entries checked at the end.
    EXPECT_EQ(s.Async(EnumeratorPtr(Instant(&log))), CoScheduler::InvalidId);
    EXPECT_EQ(s.TaskCount(), 0u);
    int id = s.Async([&]() -> EnumeratorPtr { return Instant(&log); });
    EXPECT_NE(id, CoScheduler::InvalidId);  // the callback form returns the id anyway
    EXPECT_FALSE(s.IsRunning(id));
    EXPECT_EQ(s.TaskCount(), 0u);
    EXPECT_EQ(log, (Log{"instant", "instant"}));
}

TEST_F(CoSchedulerTest, StoppedTaskIsNotAdvancedAgain) {
    int id = s.Async(Frames(&log, "a", 5));
    // The first step has already run inside Async, so stopping here leaves "a 0" as the only
    // entry, however many frames follow.
    s.StopTask(id);
    s.StopTask(id);       // no longer registered: nothing happens
    s.StopTask(123456);   // never registered
    EXPECT_FALSE(s.IsRunning(id));
    Frame();
    Frame();
    EXPECT_EQ(log, (Log{"a 0"}));
}

TEST_F(CoSchedulerTest, GuardedCallbackThrowingBeforeItsRoutineReportsOnce) {
    int reports = 0;
    // The throw happens while the callback is still producing its routine, so there is nothing to
    // step yet; the guard has to cover that call as well as the later steps.
    int id = s.CatchableAsync([]() -> EnumeratorPtr { throw std::runtime_error("no routine"); },
                              [&](std::exception_ptr) { ++reports; });
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(s.IsRunning(id));
    EXPECT_EQ(s.TaskCount(), 0u);
}

TEST_F(CoSchedulerTest, ExceptionTwoLevelsDeepReachesTheCallbackOnce) {
    std::vector<std::string> messages;
    int id = s.CatchableAsync(Outer(&log), [&](std::exception_ptr e) {
        try {
            // An exception_ptr gives no access to its content, so it is rethrown here to read the
            // message.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            messages.push_back(ex.what());
        }
    });
    EXPECT_TRUE(s.IsRunning(id));
    EXPECT_EQ(log, (Log{"outer start", "middle start", "inner start"}));
    Frame();
    EXPECT_EQ(messages, (std::vector<std::string>{"deep failure"}));
    EXPECT_FALSE(s.IsRunning(id));
    // One more frame after the failure shows that the ended task neither reports again nor resumes
    // an outer level.
    Frame();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(log, (Log{"outer start", "middle start", "inner start"}));
}

TEST_F(CoSchedulerTest, UnguardedFailureIsLoggedAndEndsTheTask) {
    // The capture has to exist before the failing frame, as the log entry is the only trace an
    // unguarded failure leaves.
    engine::ScopedLogCapture capture;
    int id = s.Async(Outer(&log));
    EXPECT_TRUE(s.IsRunning(id));
    Frame();
    EXPECT_FALSE(s.IsRunning(id));
    EXPECT_EQ(s.TaskCount(), 0u);
    EXPECT_EQ(capture.Count(engine::LogType::Exception), 1u);
    EXPECT_TRUE(capture.Contains("deep failure"));
}

TEST_F(CoSchedulerTest, WaitUntilCompleteForAnEndedTaskDoesNotWait) {
    Log outer;
    auto waiter = [this, &outer]() -> EnumeratorPtr {
        // A hand-written enumerator: returning true hands over the value put in y, and returning
        // false ends it. The step counter lives in the mutable lambda, so call 0 yields the wait
        // and call 1 logs "resumed". The wait for id 987, which is not registered here, ends
        // immediately, and both calls fall into the step run by Async.
        return std::make_shared<FuncEnumerator>([this, &outer, step = 0](YieldValue& y) mutable {
            if (step++ == 0) {
                y = s.WaitUntilComplete(987);
                return true;
            }
            outer.push_back("resumed");
            return false;
        });
    };
    s.Async(waiter());
    EXPECT_EQ(outer, (Log{"resumed"}));  // in the same step, no frame waited
}

// The ids are taken by value because coroutine parameters are copied into the frame; a reference
// to the caller's braced list would dangle after the first suspension.
Routine WaitForAll(CoScheduler* s, std::vector<int> ids, Log* log) {
    co_yield s->WaitUntilComplete(ids);
    log->push_back("all done");
}

TEST_F(CoSchedulerTest, WaitUntilCompleteWaitsForEachIdInTurn) {
    Log a, b;
    int first = s.Async(Frames(&a, "a", 2));
    int second = s.Async(Frames(&b, "b", 4));
    int ended = s.Async([&]() -> EnumeratorPtr { return Instant(&a); });
    s.Async(WaitForAll(&s, {first, ended, second}, &log));
    int frames = 0;
    // The second task writes "b 0" when started, "b 1" to "b 3" in frames 1 to 3 and its end in
    // frame 4, where the waiter also resumes. The limit of 10 turns a wait that never ends into a
    // failed check instead of a hang.
    while (log.empty() && frames < 10) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // the longest task decides
    EXPECT_FALSE(s.IsRunning(second));
}

TEST_F(CoSchedulerTest, AwaitWaitsExactlyOneFrame) {
    // Captures of a coroutine lambda stay in the closure object, while parameters are copied into
    // the coroutine frame. Passing the log as a parameter keeps the routine independent of the
    // lambda's lifetime.
    auto routine = [](Log* log) -> Routine {
        log->push_back("before");
        co_yield CoScheduler::Await();
        log->push_back("after");
    };
    s.Async(routine(&log));
    EXPECT_EQ(log, (Log{"before"}));
    Frame();
    EXPECT_EQ(log, (Log{"before", "after"}));
}

TEST_F(CoSchedulerTest, DelayTaskImpWaitsScaledSeconds) {
    TaskCompletionSource<bool> tcs;
    s.Async(CoScheduler::DelayTaskImp(0.5f, tcs));
    auto t = tcs.Task();
    // Four frames of 0.1 s give 0.4 s, short of the 0.5 s delay. The next frame runs at time scale
    // 0 and adds nothing, and the one after it reaches 0.5 s.
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_FALSE(t.IsCompleted());
    clock.SetTimeScale(0);
    Frame(0.1f);
    EXPECT_FALSE(t.IsCompleted());
    clock.SetTimeScale(1);
    Frame(0.1f);
    EXPECT_TRUE(t.Result());
}

TEST_F(CoSchedulerTest, CompletionRoutines) {
    TaskCompletionSource<bool> yieldDone, runDone;
    TaskCompletionSource<int> valueDone;
    int ran = 0, seen = 0;
    s.Async(CoScheduler::YieldTaskImp(yieldDone));
    s.Async(CoScheduler::RunTaskImp([&] { ++ran; }, runDone));
    s.Async(CoScheduler::RunTaskImp<int>(nullptr, [&](int v) { seen = v + 1; }, valueDone));
    // Only the yielding routine needs a frame. The two run routines finish inside Async, so their
    // results can be read before the first update.
    EXPECT_FALSE(yieldDone.Task().IsCompleted());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(runDone.Task().Result());
    EXPECT_EQ(valueDone.Task().Result(), 0);  // no function: the default value
    EXPECT_EQ(seen, 1);
    Frame();
    EXPECT_TRUE(yieldDone.Task().Result());
}

TEST_F(CoSchedulerTest, TaskIdsSkipTheLargestInt) {
    // The counter is static and shared by all tasks in the process, so the test puts the old value
    // back for the tests that follow.
    int saved = CoSchedulerTask::_gIDCounter;
    CoSchedulerTask::_gIDCounter = INT_MAX - 1;
    EXPECT_EQ(CoSchedulerTask::NextId(), INT_MAX - 1);
    // After handing out INT_MAX - 1 the counter wraps to 0, so INT_MAX is not given out and the
    // int does not overflow.
    EXPECT_EQ(CoSchedulerTask::NextId(), 0);
    CoSchedulerTask::_gIDCounter = saved;
}

TEST_F(CoSchedulerTest, DestroyStopsEveryTask) {
    int id = s.Async(Frames(&log, "a", 5));
    s.OnDestroy();
    EXPECT_FALSE(s.IsRunning(id));
    // Updating after the destroy is allowed and finds nothing left to step.
    s.Update();
    EXPECT_EQ(log, (Log{"a 0"}));
}

// Stands in for a timer: it records the length of each requested delay and keeps the completion
// until the test calls it, so delays end exactly when the test decides.
struct ManualDelays : IDelayScheduler {
    std::vector<int64_t> requested;
    std::vector<std::function<void()>> pending;
    void Schedule(std::chrono::milliseconds d, std::function<void()> done) override {
        requested.push_back(d.count());
        pending.push_back(std::move(done));
    }
};

TEST(CoSchedulerTaskLibrary, DelayTaskCutsTheFractionOfAMillisecond) {
    ManualDelays delays;
    CoScheduler::SetDelayScheduler(&delays);
    auto t = CoScheduler::DelayTask(1.9f);
    auto zero = CoScheduler::DelayTask(0.4f);
    // The library holds a plain pointer to the local object, so it is taken out before that object
    // goes out of scope. The completion already handed over still works afterwards.
    CoScheduler::SetDelayScheduler(nullptr);
    // 1.9 ms is cut to 1, not rounded to 2. The 0.4 ms delay becomes 0 and never reaches the
    // scheduler, which is why there is only one entry.
    EXPECT_EQ(delays.requested, (std::vector<int64_t>{1}));
    EXPECT_TRUE(zero.IsCompleted());  // 0 ms: already done
    EXPECT_FALSE(t.IsCompleted());
    delays.pending[0]();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_THROW(CoScheduler::DelayTask(-2.0f), std::out_of_range);
}

// Gets 41 from the pool, notes the thread it resumes on, yields once more and returns 42. The pool
// task is given a name first because awaiting a temporary Task does not compile.
Task<int> LoadOnPoolThenResume(std::thread::id* resumedOn) {
    auto vTask = CoScheduler::RunTask([] { return 41; });
    int v = co_await vTask;
    *resumedOn = std::this_thread::get_id();
    co_await CoScheduler::YieldTask();
    co_return v + 1;
}

// An async step that started on the main thread comes back to it through the
// main thread's posted continuations.
TEST(CoSchedulerTaskLibraryThreaded, AwaitedStepsResumeOnTheMainThread) {
    // The context must be current before the first await, since that is where the continuation is
    // posted back to.
    MainThreadContext::Instance().InstallOnThisThread();
    std::thread::id resumedOn;
    auto t = LoadOnPoolThenResume(&resumedOn);
    // Continuations run only when this thread pumps them, so blocking on the result here would
    // deadlock. The loop is bounded so that a lost continuation fails the assertion below.
    for (int i = 0; i < 10000 && !t.IsCompleted(); ++i) {
        MainThreadContext::Instance().RunPosted();
        std::this_thread::yield();
    }
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    SynchronizationContext::SetCurrent(nullptr);
}

// A value whose copies are counted; its text is long enough to live on the
// heap, so a copy destroyed twice is a double free under the sanitizer.
struct Tracked {
    // Atomic because objects are created on pool threads as well as on the main thread.
    static inline std::atomic<int> live{0};
    std::string text;
    explicit Tracked(std::string t) : text(std::move(t)) { ++live; }
    Tracked(const Tracked& o) : text(o.text) { ++live; }
    // A moved-from object is still destroyed, so a move has to count like a copy. Assignment
    // creates no object and leaves the count alone.
    Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};

// The inner task is a by-value parameter, so the coroutine frame keeps it alive across the await.
Task<Tracked> Relay(Task<Tracked> inner) {
    Tracked v = co_await inner;
    v.text += " relayed";
    co_return v;
}

// Gives a Task<void> whose completion the test controls by setting the gate.
Task<void> Nothing(TaskCompletionSource<bool> gate) {
    auto opened = gate.Task();
    co_await opened;
}

// Awaits every kind of task the tree awaits, each in the forms the tree uses
// (a declaration, an assignment inside an if, co_return co_await, a loop),
// each suspended before it completes.
Task<std::string> AwaitEveryKind(TaskCompletionSource<Tracked> source, TaskCompletionSource<bool> gate,
                                 std::vector<std::string>* seen) {
    auto fromSource = source.Task();
    Tracked first = co_await fromSource;
    seen->push_back(first.text);
    auto relayed = Relay(Task<Tracked>::FromResult(Tracked(std::string(40, 'r'))));
    // The relayed text is 40 letters plus " relayed"; skipping 41 characters drops the letters and
    // the space and leaves "relayed".
    seen->push_back((co_await relayed).text.substr(41));
    auto nothing = Nothing(gate);
    co_await nothing;
    seen->push_back("void");
    auto pooled = CoScheduler::RunTask([] { return Tracked(std::string(40, 'p')); });
    std::string fromPool;
    if (pooled.IsValid()) fromPool = (co_await pooled).text;
    seen->push_back(fromPool.substr(0, 3));
    // Each round asks for a new delay only after the previous one was fired, so the test has to
    // keep serving delays while it pumps.
    for (int i = 0; i < 2; ++i) {
        auto pause = CoScheduler::DelayTask(5.0f);
        co_await pause;
        co_await CoScheduler::YieldTask();
    }
    seen->push_back("delays");
    auto failing = CoScheduler::RunTask([]() -> Tracked { throw std::runtime_error(std::string(40, 'f')); });
    try {
        // The exception thrown on the pool comes out of the await itself, so an ordinary catch
        // around it works.
        co_await failing;
    } catch (const std::runtime_error& e) {
        seen->push_back(std::string(e.what()).substr(0, 2));
    }
    auto last = CoScheduler::RunTask([] { return std::string(40, 'z'); });
    co_return co_await last;
}

// Forwarding keeps the value category: Task<int>& asks about a named task and plain Task<int>
// about a temporary.
template <class T>
concept AwaitsDirectly = requires(T&& t) { std::forward<T>(t).operator co_await(); };
// A temporary task is refused at compile time; a named one is awaited.
static_assert(AwaitsDirectly<Task<int>&> && AwaitsDirectly<const Task<void>&>);
static_assert(!AwaitsDirectly<Task<int>> && !AwaitsDirectly<Task<void>&&>);

TEST(CoSchedulerTaskLibraryThreaded, EveryTaskKindIsAwaitedByNameAndEachValueDestroyedOnce) {
    MainThreadContext::Instance().InstallOnThisThread();
    ManualDelays delays;
    CoScheduler::SetDelayScheduler(&delays);
    std::vector<std::string> seen;
    {
        TaskCompletionSource<Tracked> source;
        TaskCompletionSource<bool> gate;
        auto all = AwaitEveryKind(source, gate, &seen);
        EXPECT_TRUE(seen.empty());  // suspended on the source
        source.SetResult(Tracked(std::string(40, 's')));
        MainThreadContext::Instance().RunPosted();
        gate.SetResult(true);
        for (int i = 0; i < 100000 && !all.IsCompleted(); ++i) {
            MainThreadContext::Instance().RunPosted();
            // The list is swapped out before its entries run, because a completion may lead to a
            // new Schedule call, and growing the vector during the loop would invalidate its
            // iterators.
            auto due = std::exchange(delays.pending, {});
            for (auto& d : due) d();
            std::this_thread::yield();
        }
        ASSERT_TRUE(all.IsCompleted());
        EXPECT_EQ(all.Result(), std::string(40, 'z'));
    }
    CoScheduler::SetDelayScheduler(nullptr);
    SynchronizationContext::SetCurrent(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(40, 's'), "relayed", "void", "ppp", "delays", "ff"}));
    // Checked after the inner block has closed, so that the source, the tasks and the values they
    // hold are already gone.
    EXPECT_EQ(Tracked::live.load(), 0);
}

TEST(CoSchedulerTaskLibraryThreaded, FailuresTravelThroughTheTasks) {
    auto failed = CoScheduler::RunTask([]() -> int { throw std::runtime_error("pool failure"); });
    // Result waits for the pool task and then rethrows its exception in the caller.
    EXPECT_THROW(failed.Result(), std::runtime_error);
    auto done = MultithreadAsyncOp::ExecuteTask([] {});
    done.Wait();
    EXPECT_FALSE(done.IsFaulted());
}

TEST(CoSchedulerTaskLibraryThreaded, FireAndForgetFailureIsReportedOnTheStartingContext) {
    engine::ScopedLogCapture capture;
    MainThreadContext::Instance().InstallOnThisThread();
    MultithreadAsyncOp::Execute([] { throw std::runtime_error("forgotten failure"); });
    // Waits until the failure has been posted without running it, so the next check can tell
    // posting from reporting.
    for (int i = 0; i < 100000 && MainThreadContext::Instance().Pending() == 0; ++i) std::this_thread::yield();
    EXPECT_FALSE(capture.Contains("forgotten failure"));  // not before the main thread runs its continuations
    MainThreadContext::Instance().RunPosted();
    EXPECT_TRUE(capture.Contains("forgotten failure"));
    SynchronizationContext::SetCurrent(nullptr);
}

// The Lua seam: every step is a call through moveNextCallback.
TEST(Scheduler, LuaRoutineEndsWhenItsStepSaysSo) {
    Scheduler sched;
    std::vector<std::pair<int, int>> calls;
    sched.moveNextCallback = [&](int task, int level, LuaEnumerator& e) {
        calls.emplace_back(task, level);
        e.Current(nullptr);
        // The call is recorded before the comparison, so calls 1 and 2 return true and call 3
        // returns false. The first call happens at the start and the next two in updates; the
        // remaining three updates make no call.
        return calls.size() < 3;
    };
    sched.getCallBack = [](int task, int level) { return "cb" + std::to_string(task) + "." + std::to_string(level); };
    auto co = sched.LuaStartCoroutine(7, 2);
    for (int i = 0; i < 5; ++i) sched.Update();
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(co->IsDone());
    EXPECT_EQ(calls[0], std::make_pair(7, 2));

    LuaEnumerator e;
    e.Init(3, 1, &sched);
    EXPECT_EQ(e.GetCallBack(), "cb3.1");

    bool destroyed = false;
    sched.onDestroy = [&] { destroyed = true; };
    sched.OnDestroy();
    EXPECT_TRUE(destroyed);
}

TEST(Scheduler, MissingStepCallbackFailsTheRoutine) {
    engine::ScopedLogCapture capture;
    Scheduler sched;
    // The first step runs inside the start call, so the missing callback shows at once as a
    // finished routine and one logged exception, not as a throw to the caller.
    auto co = sched.LuaStartCoroutine(1, 0);
    EXPECT_TRUE(co->IsDone());
    EXPECT_EQ(capture.Count(engine::LogType::Exception), 1u);
}

}  // namespace co_scheduler_test
}  // namespace
