/*
 * Runs file reads and general jobs on two separate sets of background threads. Read checks its
 * commands, puts them in a shared ReadState and queues that; a reader thread fills the caller's
 * buffers, stores the status and then finishes the state's Completion. Jobs take the same route
 * through JobService and end in a Completion too, so a job can depend on a read as well as on
 * another job. Handles only point at this shared state and can be polled, waited on or given
 * continuations. Once the process is stopping its workers, work runs on the thread that hands it
 * in. RunBatches splits a loop between the caller and the job threads.
 */
#include "engine/async_read.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/exit_stopped_workers.h"
#include "engine/log_console.h"

namespace engine {
namespace detail {

// A one-time event: done goes from false to true and never back. It is held by shared pointers, so
// a handle can still ask after the work is long gone.
struct Completion {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::vector<std::function<void()>> continuations;

    // The continuations are swapped out under the lock but run after it is dropped: the mutex is
    // not recursive, so a continuation that asked this same Completion anything would otherwise
    // lock up.
    void Finish() {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
            run.swap(continuations);
        }
        // Waiters are woken before the continuations run, so returning from Wait does not mean
        // that the continuations have finished.
        cv.notify_all();
        for (auto& f : run) f();
    }
    bool IsDone() {
        std::lock_guard<std::mutex> lock(m);
        return done;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return done; });
    }
    // Runs f now when already done, otherwise on completion.
    void OnDone(std::function<void()> f) {
        {
            // Finish sets done under this same lock, so f is either in the list Finish takes or
            // sees done and runs below; it cannot be lost or run twice.
            std::lock_guard<std::mutex> lock(m);
            if (!done) {
                continuations.push_back(std::move(f));
                return;
            }
        }
        f();
    }
};

// One read, shared by its handles, the queue and the reader. The path and commands are fixed
// before it is queued; what changes afterwards is atomic, because handles look at it while the
// reader works.
struct ReadState {
    std::string path;
    std::vector<ReadCommand> commands;
    // Stored with release after the buffers are filled and loaded with acquire by the handle, so
    // whoever sees Complete also sees the bytes.
    std::atomic<ReadStatus> status{ReadStatus::InProgress};
    std::atomic<int64_t> bytesRead{0};
    std::atomic<bool> canceled{false};
    // Marks the handle as disposed of; the memory itself goes with the last shared pointer.
    std::atomic<bool> released{false};
    std::shared_ptr<Completion> completion = std::make_shared<Completion>();
};

}  // namespace detail

namespace {

// An upper limit, since readers start on demand, whereas the job threads are all started at once.
constexpr int kReadThreads = 4;
constexpr int kJobThreads = 2;

class ReadService {
public:
    static ReadService& Get() {
        // Never destroyed: worker threads may run until the process ends.
        static ReadService* s = new ReadService();
        return *s;
    }

    void Enqueue(std::shared_ptr<detail::ReadState> st) {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Counted before the read is queued, so WaitIdle cannot see zero while a read is on
            // its way in.
            inFlight_++;
            started_++;
            maxInFlight_ = std::max(maxInFlight_, inFlight_);
            if (!workers_.stopping()) {
                GrowForOneMore();
                queue_.push_back(std::move(st));
                // A null st tells the code after the lock that the read was queued; when it is
                // still set, the caller has to do the read itself.
                st = nullptr;
            }
        }
        if (!st) {
            cv_.notify_one();
            return;
        }
        // The process is exiting and the readers have ended: read here.
        Perform(*st);
        Complete(*st);
    }

    // Holds back only reads no reader has taken yet; those already running go on to their end.
    // Reads queued meanwhile still count as in flight.
    void Suspend() {
        std::lock_guard<std::mutex> lock(m_);
        suspended_ = true;
    }
    void Resume() {
        {
            std::lock_guard<std::mutex> lock(m_);
            suspended_ = false;
        }
        cv_.notify_all();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(m_);
        // Held-back reads would never bring the count to zero, so waiting here could last forever;
        // throwing shows the mistake instead.
        if (suspended_ && inFlight_ > 0) throw std::logic_error("AsyncReadManager::WaitIdle while suspended");
        idle_.wait(lock, [this] { return inFlight_ == 0; });
    }
    int32_t InFlight() {
        std::lock_guard<std::mutex> lock(m_);
        return inFlight_;
    }
    int32_t MaxInFlight() {
        std::lock_guard<std::mutex> lock(m_);
        return maxInFlight_;
    }
    int64_t Started() {
        std::lock_guard<std::mutex> lock(m_);
        return started_;
    }
    void ResetStats() {
        std::lock_guard<std::mutex> lock(m_);
        // Restarts from the current count and not from zero, so the maximum is never below what is
        // in flight: with 3 reads running it becomes 3.
        maxInFlight_ = inFlight_;
        started_ = 0;
    }
    int32_t Threads() {
        std::lock_guard<std::mutex> lock(m_);
        return static_cast<int32_t>(workers_.size());
    }

private:
    // Readers start as reads find none idle, up to kReadThreads: reads made
    // one after another keep to one thread, whose cache and core stay warm
    // (a shared wake-up hands each read to the longest-idle of a fixed crowd,
    // so every read of a large file started on another core).
    ReadService() { workers_.Enlist(); }

    // Under m_, before one more read is queued.
    void GrowForOneMore() {
        // Reads already queued have a claim on the idle readers. With two readers, one of them
        // busy, and an empty queue, 1 > 1 is false and no thread starts; with one read already
        // waiting, 2 > 1 starts a third.
        const size_t idle = workers_.size() - workers_.busy();
        if (queue_.size() + 1 > idle && workers_.size() < static_cast<size_t>(kReadThreads))
            workers_.Grow([this] { Worker(); });
    }

    void Worker() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return workers_.stopping() || (!suspended_ && !queue_.empty()); });
            // The wait ends with nothing to read only when the workers are stopping. Reads still
            // queued and not suspended are done first, so a reader does not leave them behind.
            if (suspended_ || queue_.empty()) return;  // stopping, nothing to read now
            std::shared_ptr<detail::ReadState> st = std::move(queue_.front());
            queue_.pop_front();
            workers_.Begin();
            // The file is read without the lock, so other threads can queue and take reads
            // meanwhile.
            lock.unlock();
            Perform(*st);
            // Idle again before the read is seen done: the next read, queued
            // as soon as its caller sees this one complete (or by a
            // continuation on this thread), finds this reader instead of
            // starting another. Continuations are short, so this reader is
            // back waiting at once.
            lock.lock();
            workers_.End();
            lock.unlock();
            Complete(*st);
            lock.lock();
        }
    }

    // A read done: its completion, then one read fewer in flight.
    void Complete(detail::ReadState& st) {
        // The continuations run before the count drops. A continuation that starts another read
        // raises the count first, so WaitIdle waits for the whole chain; one that called WaitIdle
        // itself would wait for its own read and never return.
        st.completion->Finish();
        {
            std::lock_guard<std::mutex> lock(m_);
            inFlight_--;
        }
        idle_.notify_all();
    }

    // Carries out the commands in order on one open file and stops at the first that fails or
    // falls short, leaving the later buffers untouched. The status is stored on every way out,
    // before Complete wakes anyone.
    static void Perform(detail::ReadState& st) {
        // The only place cancelling is looked at: once past this point the read runs to its end.
        if (st.canceled.load()) {
            st.status.store(ReadStatus::Canceled, std::memory_order_release);
            return;
        }
        std::FILE* f = std::fopen(st.path.c_str(), "rb");
        if (f == nullptr) {
            st.status.store(ReadStatus::Failed, std::memory_order_release);
            return;
        }
        ReadStatus result = ReadStatus::Complete;
        for (const ReadCommand& c : st.commands) {
            if (fseeko(f, static_cast<off_t>(c.Offset), SEEK_SET) != 0) {
                result = ReadStatus::Failed;
                break;
            }
            size_t got = std::fread(c.Buffer, 1, static_cast<size_t>(c.Size), f);
            st.bytesRead.fetch_add(static_cast<int64_t>(got));
            // A command of 100 bytes at offset 50 of a 120-byte file gets 70: they are added to
            // bytesRead and the read ends as Truncated. A command of size 0 gets 0 and passes.
            if (got < static_cast<size_t>(c.Size)) {
                result = std::ferror(f) ? ReadStatus::Failed : ReadStatus::Truncated;
                break;
            }
        }
        std::fclose(f);
        st.status.store(result, std::memory_order_release);
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<detail::ReadState>> queue_;
    bool suspended_ = false;
    int32_t inFlight_ = 0;
    int32_t maxInFlight_ = 0;
    int64_t started_ = 0;
    // Takes the mutex and the condition variable above, which therefore have to be declared before
    // it: members are built in declaration order.
    ExitStoppedWorkers workers_{m_, cv_};
};

// pending_ counts each job from Schedule until it has run, also while it waits for a dependency;
// queue_ holds only the jobs that are ready.
class JobService {
public:
    static JobService& Get() {
        static JobService* s = new JobService();
        return *s;
    }

    std::shared_ptr<detail::Completion> Schedule(std::function<void()> job, const std::shared_ptr<detail::Completion>& dep);
    // Waits for jobs still held by a dependency too. A job must not call this, because it counts
    // as pending itself until it returns.
    void CompleteAll() {
        std::unique_lock<std::mutex> lock(m_);
        allDone_.wait(lock, [this] { return pending_ == 0; });
    }
    int64_t Pending() {
        std::lock_guard<std::mutex> lock(m_);
        return pending_;
    }

private:
    struct Job {
        std::function<void()> fn;
        std::shared_ptr<detail::Completion> done;
    };

    JobService() { workers_.Start(kJobThreads, [this] { Worker(); }); }

    void Push(Job j) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (!workers_.stopping()) {
                queue_.push_back(std::move(j));
                // A moved-from std::function may hold anything, so it is emptied explicitly; the
                // test after the lock relies on that to tell a queued job from one to run here.
                j.fn = nullptr;
            }
        }
        if (!j.fn) {
            cv_.notify_one();
            return;
        }
        // The process is exiting and the workers have ended: the job runs here.
        Run(j);
    }

    void Worker() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return workers_.stopping() || !queue_.empty(); });
            // A stopping worker leaves only once the queue is empty, so jobs already queued are
            // still run.
            if (queue_.empty()) return;  // stopping, nothing left to run
            Job j = std::move(queue_.front());
            queue_.pop_front();
            workers_.Begin();
            lock.unlock();
            Run(j);
            lock.lock();
            workers_.End();
        }
    }

    void Run(Job& j) {
        // An exception leaving a thread's function would end the process. A job that throws is
        // logged and still counts as done, so its dependents run and waiters wake.
        try {
            j.fn();
        } catch (const std::exception& e) {
            LogConsole::Write(LogType::Exception, std::string("JobSystem: job threw: ") + e.what());
        } catch (...) {
            LogConsole::Write(LogType::Exception, "JobSystem: job threw");
        }
        // Finishing first lets waiting jobs be pushed before this one leaves the count. They were
        // counted when scheduled, so CompleteAll does not return between the two.
        j.done->Finish();
        {
            std::lock_guard<std::mutex> lock(m_);
            pending_--;
        }
        allDone_.notify_all();
    }

    friend class engine::JobSystem;
    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable allDone_;
    std::deque<Job> queue_;
    int64_t pending_ = 0;
    ExitStoppedWorkers workers_{m_, cv_};
};

std::shared_ptr<detail::Completion> JobService::Schedule(std::function<void()> job, const std::shared_ptr<detail::Completion>& dep) {
    auto done = std::make_shared<detail::Completion>();
    {
        std::lock_guard<std::mutex> lock(m_);
        // Counted before the dependency is looked at, so PendingJobs and CompleteAll know of a job
        // that cannot start yet.
        pending_++;
    }
    Job j{std::move(job), done};
    if (dep) {
        // Until dep finishes, its Completion holds the job; the thread that finishes it then does
        // the push. If dep is done already, the push happens here at once.
        dep->OnDone([this, j]() mutable { Push(std::move(j)); });
    } else {
        Push(std::move(j));
    }
    return done;
}

}  // namespace

// A default handle stands for no work and counts as completed.
bool JobHandle::IsCompleted() const { return c_ == nullptr || c_->IsDone(); }

void JobHandle::Complete() const {
    if (c_) c_->Wait();
}

// The continuation may run on a reader or job thread, inside Finish, where an exception would skip
// the continuations after it and could end the process; hence the guard. When the work is already
// done it runs at once on the calling thread.
void JobHandle::OnCompleted(std::function<void()> then) const {
    auto guarded = [then = std::move(then)] {
        try {
            then();
        } catch (const std::exception& e) {
            LogConsole::Write(LogType::Exception, std::string("JobHandle: continuation threw: ") + e.what());
        } catch (...) {
            LogConsole::Write(LogType::Exception, "JobHandle: continuation threw");
        }
    };
    if (c_)
        c_->OnDone(std::move(guarded));
    else
        guarded();
}

// The released flag lies in the shared state, so disposing of one handle invalidates its copies
// too.
bool ReadHandle::IsValid() const { return s_ != nullptr && !s_->released.load(); }

ReadStatus ReadHandle::Status() const {
    // An invalid handle reports Failed whatever the read did, so the status has to be read before
    // Dispose.
    if (!IsValid()) return ReadStatus::Failed;
    return s_->status.load(std::memory_order_acquire);
}

int64_t ReadHandle::GetBytesRead() const { return IsValid() ? s_->bytesRead.load() : 0; }

JobHandle ReadHandle::GetJobHandle() const {
    // Asks only whether there is a state, not whether it was released, so waiting on a read still
    // works after Dispose.
    if (!s_) return JobHandle();
    return JobHandle(s_->completion);
}

// Only a request: a read that has already started keeps going and ends with its own status. A
// cancelled read still completes, so its waiters and continuations run.
void ReadHandle::Cancel() {
    if (IsValid()) s_->canceled.store(true);
}

// Returns true for an empty or already released handle, so a second call does no harm. A read in
// progress is refused with an error and the handle stays usable.
bool ReadHandle::Dispose() {
    if (!s_ || s_->released.load()) return true;
    if (s_->status.load(std::memory_order_acquire) == ReadStatus::InProgress) {
        LogConsole::Write(LogType::Error, "AsyncReadManager: cannot release the handle of a read in progress");
        return false;
    }
    s_->released.store(true);
    return true;
}

ReadHandle AsyncReadManager::Read(const std::string& path, const ReadCommand* commands, int32_t count) {
    if (commands == nullptr || count < 1) return ReadHandle();
    auto st = std::make_shared<detail::ReadState>();
    st->path = path;
    for (int32_t i = 0; i < count; ++i) {
        const ReadCommand& c = commands[i];
        // One bad command refuses the whole read: the handle comes back empty and nothing is
        // queued. A file that cannot be opened is not noticed here; it shows later as Failed.
        if (c.Offset < 0 || c.Size < 0 || (c.Buffer == nullptr && c.Size > 0)) return ReadHandle();
        // Copies the command but not the memory it points to, so the buffer must stay alive until
        // the read has completed.
        st->commands.push_back(c);
    }
    ReadService::Get().Enqueue(st);
    return ReadHandle(st);
}

void AsyncReadManager::Suspend() { ReadService::Get().Suspend(); }
void AsyncReadManager::Resume() { ReadService::Get().Resume(); }
void AsyncReadManager::WaitIdle() { ReadService::Get().WaitIdle(); }
int32_t AsyncReadManager::InFlight() { return ReadService::Get().InFlight(); }
int32_t AsyncReadManager::MaxInFlight() { return ReadService::Get().MaxInFlight(); }
int64_t AsyncReadManager::StartedReads() { return ReadService::Get().Started(); }
int32_t AsyncReadManager::ReadThreads() { return ReadService::Get().Threads(); }
void AsyncReadManager::ResetStats() { ReadService::Get().ResetStats(); }

JobHandle JobSystem::Schedule(std::function<void()> job, JobHandle dependsOn) {
    return JobHandle(JobService::Get().Schedule(std::move(job), dependsOn.c_));
}

void JobSystem::CompleteAll() { JobService::Get().CompleteAll(); }

int64_t JobSystem::PendingJobs() { return JobService::Get().Pending(); }

namespace {

std::atomic<int64_t> batchesRun{0};
constexpr int kParallelMinCount = 32768;

// One batch; a throw is logged and ends only that batch.
void RunBatch(const std::function<void(int, int)>& job, int begin, int end) {
    try {
        job(begin, end);
    } catch (const std::exception& e) {
        LogConsole::Write(LogType::Exception, std::string("JobSystem: parallel batch threw: ") + e.what());
    } catch (...) {
        LogConsole::Write(LogType::Exception, "JobSystem: parallel batch threw");
    }
    batchesRun.fetch_add(1, std::memory_order_relaxed);
}

// Batches are claimed from a counter, so a helper that starts late finds
// nothing left and never touches the caller's job; the caller waits for the
// batches, not for the helpers.
struct BatchRun {
    const std::function<void(int, int)>* job = nullptr;
    int count = 0, size = 1, batches = 0;
    // Goes past batches, as each thread claims one number too many before it leaves; finished is
    // what tells when the work is over.
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex m;
    std::condition_variable cv;

    void Work() {
        for (;;) {
            const int b = next.fetch_add(1);
            if (b >= batches) return;
            // With count 70000 and size 30000, batch 2 begins at 60000 and its end is cut from
            // 90000 to 70000.
            const int begin = b * size;
            RunBatch(*job, begin, std::min(count, begin + size));
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == batches) {
                // finished changes outside the mutex, so the lock is taken before notifying:
                // otherwise the caller could check the count, miss this wake-up and then sleep for
                // good.
                std::lock_guard<std::mutex> lock(m);
                cv.notify_all();
            }
        }
    }
};

}  // namespace

void JobSystem::RunBatches(int count, int batchSize, const std::function<void(int, int)>& job) {
    if (count <= 0) return;
    if (batchSize < 1) batchSize = 1;
    // Waking a job thread costs more than a small run does: those stay on the
    // caller, without the shared run state helpers would need.
    if (count < kParallelMinCount) {
        // Small runs go through the same RunBatch in ascending order, so batch bounds, logging and
        // the batch count are the same as in a shared run.
        for (int begin = 0; begin < count; begin += batchSize) RunBatch(job, begin, std::min(count, begin + batchSize));
        return;
    }
    auto run = std::make_shared<BatchRun>();
    run->job = &job;
    run->count = count;
    run->size = batchSize;
    // Rounds up: 70000 items in batches of 30000 give 99999 / 30000 = 3. The sum is made in 64
    // bits because it can exceed an int.
    run->batches = static_cast<int>((static_cast<int64_t>(count) + batchSize - 1) / batchSize);
    // The caller takes batches as well, so three batches need at most two helpers and a single
    // batch needs none.
    const int helpers = std::min(kJobThreads, run->batches - 1);
    // Each helper holds run by shared pointer, so one that starts after this call has returned
    // still finds valid counters and leaves.
    for (int i = 0; i < helpers; ++i) JobService::Get().Schedule([run] { run->Work(); }, nullptr);
    // The caller works through the batches itself, so the run finishes even when the job threads
    // are busy or the call comes from a job. Afterwards it waits only for batches that helpers
    // have already claimed.
    run->Work();
    std::unique_lock<std::mutex> lock(run->m);
    run->cv.wait(lock, [&] { return run->finished.load(std::memory_order_acquire) == run->batches; });
}

int64_t JobSystem::BatchesRun() { return batchesRun.load(); }

}  // namespace engine
