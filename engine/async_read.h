#pragma once
// The engine's asynchronous file-read service and its small job system.
// A read copies ranges of one file into caller-owned buffers on a file-read
// thread; the caller polls the read's handle, may wait on its completion
// dependency, and releases the handle once the read is no longer in progress.
// Jobs run on a job thread, optionally after such a dependency.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class ReadStatus : int32_t {
    Complete = 0,
    InProgress = 1,
    Failed = 2,
    Truncated = 4,
    Canceled = 5,
};

struct ReadCommand {
    void* Buffer = nullptr;
    int64_t Offset = 0;
    int64_t Size = 0;
};

namespace detail {
struct Completion;
struct ReadState;
}  // namespace detail

// A completion dependency. A default-constructed handle is already complete.
class JobHandle {
public:
    JobHandle() = default;
    bool IsValid() const { return c_ != nullptr; }
    bool IsCompleted() const;
    // Blocks the caller until the work behind the handle has finished.
    void Complete() const;
    // Runs `then` once the work has finished: on the thread that finished it,
    // as it finishes (at once on the caller when it has finished already).
    // It holds that thread, so it must be short and never wait for reads or
    // jobs; a throw is logged.
    void OnCompleted(std::function<void()> then) const;

private:
    friend class JobSystem;
    friend class AsyncReadManager;
    friend class ReadHandle;
    explicit JobHandle(std::shared_ptr<detail::Completion> c) : c_(std::move(c)) {}
    std::shared_ptr<detail::Completion> c_;
};

class ReadHandle {
public:
    ReadHandle() = default;
    // False for a default handle, a refused read and a released handle.
    bool IsValid() const;
    // Failed for a handle that is not valid.
    ReadStatus Status() const;
    int64_t GetBytesRead() const;
    JobHandle GetJobHandle() const;
    // A read not yet started ends Canceled; one already running goes on.
    void Cancel();
    // Releases the handle. Refused (false, logged) while the read is in
    // progress; releasing twice is harmless.
    bool Dispose();

private:
    friend class AsyncReadManager;
    explicit ReadHandle(std::shared_ptr<detail::ReadState> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::ReadState> s_;
};

class AsyncReadManager {
public:
    // Starts a read of `count` commands from the file at `path`. Returns a
    // handle that is not valid when the commands are unusable (none, a null
    // buffer, a negative offset or size). A missing file ends Failed; a file
    // shorter than a command's range ends Truncated.
    static ReadHandle Read(const std::string& path, const ReadCommand* commands, int32_t count);

    // Tools and tests: while suspended, queued reads stay in progress.
    static void Suspend();
    static void Resume();
    // Blocks until no read is queued or running. Must not be called while suspended.
    static void WaitIdle();
    // Reads started and not yet finished, and the most seen at once since ResetStats.
    static int32_t InFlight();
    static int32_t MaxInFlight();
    static int64_t StartedReads();
    static void ResetStats();
    // Reader threads started so far (they start as reads find none idle).
    static int32_t ReadThreads();
};

class JobSystem {
public:
    // Runs `job` on a job thread, after `dependsOn` has completed. An exception
    // thrown by the job is logged and swallowed.
    static JobHandle Schedule(std::function<void()> job, JobHandle dependsOn = {});
    // Blocks until every job scheduled so far has run; their dependencies must
    // be able to finish.
    static void CompleteAll();
    static int64_t PendingJobs();
    // Runs job(i) for every i in [0, count), in batches of batchSize indices
    // shared by the job threads and the caller; returns when every batch ran.
    // An exception of a batch is logged and the rest of that batch skipped.
    // Main thread (never from a job).
    template <typename F>
    static void ParallelFor(int count, int batchSize, F&& job) {
        RunBatches(count, batchSize, [&job](int begin, int end) {
            for (int i = begin; i < end; ++i) job(i);
        });
    }
    // The batches run so far (tests).
    static int64_t BatchesRun();

private:
    static void RunBatches(int count, int batchSize, const std::function<void(int, int)>& batch);
};

}  // namespace engine
